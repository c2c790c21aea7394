// Browsing in the real main window on the sample book: links, the
// navigation history with the Back and Forward actions, the search-word
// history, and every key of the search view's keyboard tables.
#include "app/vexawindow.h"
#include "book/qbookentry.h"
#include "config/vexaconf.h"
#include "platform/config.h"
#include "tests/support/testsupport.h"
#include "view/qbookbrowser.h"
#include "view/qhistorylineedit.h"
#include "view/vexa.h"

#include <QAction>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextCursor>
#include <QToolBar>
#include <QtTest>
#include <memory>

namespace {

const QString kApple = QStringLiteral("A round fruit");
const QString kBanana = QStringLiteral("A long yellow fruit");
const QString kPineapple = QStringLiteral("Ends with");

// Presses a space-separated list of keys ("Down", "Shift+Up", "Ctrl+1") on w.
void press(QWidget* w, const QString& keys) {
    for (const QString& k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QKeyCombination c = QKeySequence::fromString(k)[0];
        QTest::keyClick(w, c.key(), c.keyboardModifiers());
    }
}

} // namespace

class TestBrowse : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void linkShowsTargetAndRecordsHistory();
    void backAndForward();
    void newEntryAfterBackIsAppended();
    void sameEntryTwiceIsOneEntry();
    void navigationAtTheEnds_data();
    void navigationAtTheEnds();
    void reshowingMiddleEntryKeepsForward();
    void previousAndNextEntry();
    void nextEntryWithContentHidden();
    void deletedDictionaryInHistory();
    void historyLineEdit();

    void keys_data();
    void keys();
    void linkKeys_data();
    void linkKeys();
    void jumpField_data();
    void jumpField();
    void quickLookupEnds_data();
    void quickLookupEnds();
    void scrolling();
    void pagingTheHitList_data();
    void pagingTheHitList();
    void layoutDirection();

private:
    // The window in one of the states the key tables start from.
    void setUp(const QString& setup);
    // Shows the entry of word (exact match) as opening its hit does.
    void open(const QString& word);
    // Clicks the link labelled label ("[#1]") in the content browser.
    void clickLink(const QString& label);
    // The view's layout request (contentMode is the view's own slot).
    void setMode(content_mode mode);
    QString shown() const;
    QString state() const;
    QLineEdit* line() const { return m_window->searchLine->lineEdit(); }
    // Where typed keys go: the search combo, which has the focus.
    QWidget* typing() const { return m_window->searchLine; }

    std::unique_ptr<TestSupport::TestRoot> m_root;
    std::unique_ptr<VexaWindow> m_window;
    Vexa* m_view = nullptr;
    QBookEntry* m_book = nullptr;
};

void TestBrowse::init() {
    QUORL_REQUIRE_TEST_BOOKS();
    m_root = std::make_unique<TestSupport::TestRoot>();
    QVERIFY(m_root->isValid());
    const QString path =
        m_root->placeBook(QStringLiteral("/home/zaurus/dict/"), QStringLiteral("sample"),
                          TestSupport::testBooks().epwing);
    QVERIFY(!path.isEmpty());
    {
        Config cfg(QStringLiteral("quorl"), Config::User);
        cfg.setGroup(QStringLiteral("Main"));
        cfg.writeEntry(QStringLiteral("NumberOfBooks"), 1);
        cfg.writeEntry(QStringLiteral("IncrementalSearch"), false);
        cfg.writeEntry(QStringLiteral("AutoContentDisplay"), false);
        cfg.writeEntry(QStringLiteral("EnableProgressBar"), false);
        cfg.writeEntry(QStringLiteral("FontSize"), 14);
        cfg.setGroup(QStringLiteral("Book0"));
        cfg.writeEntry(QStringLiteral("BookTitle"), QStringLiteral("Sample"));
        cfg.writeEntry(QStringLiteral("BookPath"), path);
        cfg.writeEntry(QStringLiteral("BookSubPos"), 0);
        for (int g = 0; g <= 10; ++g)
            cfg.writeEntry(QStringLiteral("Priority%1").arg(g), 1);
        QVERIFY(cfg.write());
    }
    m_window = std::make_unique<VexaWindow>();
    m_window->resize(640, 480);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_view = m_window->view;
    m_view->diskChanged();
    QCOMPARE(m_view->books.size(), 1);
    m_book = m_view->books.first();
    QVERIFY(m_book->isOpened());
    QApplication::clipboard()->clear();
}

void TestBrowse::cleanup() {
    m_window.reset();
    m_root.reset();
    m_view = nullptr;
    m_book = nullptr;
}

void TestBrowse::open(const QString& word) {
    config->currentMatch = QBookEntry::ExactMatch;
    config->autoContentDisplay = true;
    m_view->lookup(word);
    config->autoContentDisplay = false;
}

void TestBrowse::clickLink(const QString& label) {
    QBookBrowser* b = m_view->ContentBrowser;
    const QTextCursor found = b->document()->find(label);
    QVERIFY2(!found.isNull(), qPrintable(label));
    QTextCursor at(b->document());
    at.setPosition(found.selectionStart() + 1);
    b->ensureCursorVisible();
    QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, b->cursorRect(at).center());
}

void TestBrowse::setMode(content_mode mode) {
    QVERIFY(QMetaObject::invokeMethod(m_view, "contentMode", Q_ARG(content_mode, mode),
                                      Q_ARG(bool, true)));
}

QString TestBrowse::shown() const {
    const QString text = m_view->ContentBrowser->toPlainText();
    if (text.contains(kApple))
        return QStringLiteral("apple");
    if (text.contains(kBanana))
        return QStringLiteral("banana");
    if (text.contains(kPineapple))
        return QStringLiteral("pineapple");
    return QStringLiteral("other");
}

// The observable state as "name=value" words; key tables compare a subset.
QString TestBrowse::state() const {
    const QListWidgetItem* cur = m_view->EntryList->currentItem();
    QWidget* focus = QApplication::focusWidget();
    const bool onLine = focus == line() || focus == m_window->searchLine;
    const QString focusName = onLine                            ? "line"
                              : focus == m_window->jumpEdit     ? "jump"
                              : focus == m_view->EntryList      ? "list"
                              : focus == m_view->ContentBrowser ? "browser"
                                                                : "other";
    return QStringLiteral("mode=%1 target=%2 row=%3 sel=%4 shows=%5 hist=%6/%7 line=%8 cursor=%9 "
                          "focus=%10 rows=%11")
        .arg(int(m_view->viewMode))
        .arg(int(m_view->focusTarget))
        .arg(m_view->EntryList->currentRow())
        .arg(cur && cur->isSelected() ? 1 : 0)
        .arg(shown())
        .arg(m_view->historyIndex)
        .arg(m_view->historyPositions.size())
        .arg(line()->text())
        .arg(line()->cursorPosition())
        .arg(focusName)
        .arg(m_view->EntryList->count());
}

void TestBrowse::setUp(const QString& setup) {
    config->currentMatch = QBookEntry::KeywordMatch;
    if (setup == QLatin1String("hits")) {
        // Three hits, the first current and selected, list only.
        m_view->lookup(QStringLiteral("fruit"));
    } else if (setup == QLatin1String("both")) {
        // The first hit opened beside the list.
        config->autoContentDisplay = true;
        m_view->lookup(QStringLiteral("fruit"));
        config->autoContentDisplay = false;
    } else if (setup == QLatin1String("content")) {
        // Return on the first hit: its entry alone.
        m_view->lookup(QStringLiteral("fruit"));
        QTest::keyClick(typing(), Qt::Key_Return);
    } else if (setup == QLatin1String("typed")) {
        // Hits of an incremental search: nothing current, focus on the line.
        config->incrementalSearch = true;
        m_window->searchLine->setEditText(QStringLiteral("apple"));
        config->incrementalSearch = false;
    }
    QVERIFY2(setup == QLatin1String("start") || m_view->EntryList->count() > 0,
             qPrintable(state()));
}

void TestBrowse::linkShowsTargetAndRecordsHistory() {
    QSignalSpy made(m_view, &Vexa::makeHistory);
    open(QStringLiteral("apple"));
    QCOMPARE(shown(), QStringLiteral("apple"));
    QCOMPARE(m_view->historyIndex, 0);
    QCOMPARE(made.count(), 0); // the first entry enables nothing
    QVERIFY(!m_window->backAction->isEnabled());

    clickLink(QStringLiteral("[#1]"));
    QCOMPARE(shown(), QStringLiteral("banana"));
    QCOMPARE(m_view->historyIndex, 1);
    QCOMPARE(m_view->historyPositions.size(), 2);
    QCOMPARE(m_view->historyBooks.at(1).data(), m_book);
    QCOMPARE(made.count(), 1);
    QVERIFY(m_window->backAction->isEnabled());
    QVERIFY(!m_window->forwardAction->isEnabled());

    // And back through banana's own link.
    clickLink(QStringLiteral("[#1]"));
    QCOMPARE(shown(), QStringLiteral("apple"));
    QCOMPARE(m_view->historyIndex, 2);
}

void TestBrowse::backAndForward() {
    open(QStringLiteral("apple"));
    clickLink(QStringLiteral("[#1]"));
    clickLink(QStringLiteral("[#1]")); // apple, banana, apple

    QSignalSpy follow(m_view, &Vexa::followHistory);
    QSignalSpy begin(m_view, &Vexa::beginningOfHistory);
    QSignalSpy end(m_view, &Vexa::endOfHistory);

    press(typing(), QStringLiteral("Home"));
    QCOMPARE(shown(), QStringLiteral("banana"));
    QCOMPARE(m_view->historyIndex, 1);
    QCOMPARE(m_view->viewMode, content_mode::ContentOnly);
    QVERIFY(m_window->backAction->isEnabled());
    QVERIFY(m_window->forwardAction->isEnabled());

    m_window->backAction->trigger();
    QCOMPARE(shown(), QStringLiteral("apple"));
    QCOMPARE(m_view->historyIndex, 0);
    QCOMPARE(begin.count(), 1);
    QVERIFY(!m_window->backAction->isEnabled());
    QVERIFY(m_window->forwardAction->isEnabled());

    press(typing(), QStringLiteral("End"));
    QCOMPARE(shown(), QStringLiteral("banana"));
    m_window->forwardAction->trigger();
    QCOMPARE(m_view->historyIndex, 2);
    QCOMPARE(end.count(), 1);
    QCOMPARE(follow.count(), 4);
    QVERIFY(m_window->backAction->isEnabled());
    QVERIFY(!m_window->forwardAction->isEnabled());
    // Moving through the log never adds to it.
    QCOMPARE(m_view->historyPositions.size(), 3);
}

void TestBrowse::newEntryAfterBackIsAppended() {
    open(QStringLiteral("apple"));
    clickLink(QStringLiteral("[#1]"));
    open(QStringLiteral("pineapple")); // apple, banana, pineapple
    m_view->back();
    m_view->back();
    QCOMPARE(m_view->historyIndex, 0);
    QCOMPARE(shown(), QStringLiteral("apple"));

    clickLink(QStringLiteral("[#1]"));
    QCOMPARE(m_view->historyPositions.size(), 4);
    QCOMPARE(m_view->historyIndex, 3);
    QVERIFY(!m_window->forwardAction->isEnabled());
    m_view->back();
    QCOMPARE(shown(), QStringLiteral("pineapple"));
}

void TestBrowse::sameEntryTwiceIsOneEntry() {
    open(QStringLiteral("apple"));
    open(QStringLiteral("apple"));
    QCOMPARE(m_view->historyPositions.size(), 1);
    open(QStringLiteral("banana"));
    open(QStringLiteral("apple"));
    QCOMPARE(m_view->historyPositions.size(), 3);
}

void TestBrowse::navigationAtTheEnds_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("goBack");
    QTest::addColumn<QString>("signalsSeen");

    // Back and Forward stay disabled where they lead nowhere.
    QTest::newRow("back, empty history") << 0 << true << "follow begin end";
    QTest::newRow("forward, empty history") << 0 << false << "follow begin end";
    QTest::newRow("back, one entry") << 1 << true << "follow begin end";
    QTest::newRow("forward, one entry") << 1 << false << "follow begin end";
    QTest::newRow("forward at the last of two") << 2 << false << "follow end";
}

void TestBrowse::navigationAtTheEnds() {
    QFETCH(int, entries);
    QFETCH(bool, goBack);
    QFETCH(QString, signalsSeen);
    if (entries >= 1)
        open(QStringLiteral("apple"));
    if (entries >= 2)
        clickLink(QStringLiteral("[#1]"));
    const QString before = m_view->ContentBrowser->toHtml();
    const int index = m_view->historyIndex;

    QStringList seen;
    connect(m_view, &Vexa::followHistory, this, [&] { seen << "follow"; });
    connect(m_view, &Vexa::beginningOfHistory, this, [&] { seen << "begin"; });
    connect(m_view, &Vexa::endOfHistory, this, [&] { seen << "end"; });
    connect(m_view, &Vexa::makeHistory, this, [&] { seen << "make"; });
    if (goBack)
        m_view->back();
    else
        m_view->forward();

    QCOMPARE(seen.join(' '), signalsSeen);
    QCOMPARE(m_view->historyIndex, index);
    QCOMPARE(m_view->ContentBrowser->toHtml(), before);
    QVERIFY(!m_window->forwardAction->isEnabled());
    QCOMPARE(m_window->backAction->isEnabled(), entries >= 2);
}

void TestBrowse::reshowingMiddleEntryKeepsForward() {
    open(QStringLiteral("apple"));
    clickLink(QStringLiteral("[#1]"));
    clickLink(QStringLiteral("[#1]")); // apple, banana, apple
    m_view->back();                    // banana, in the middle
    QVERIFY(m_window->forwardAction->isEnabled());
    open(QStringLiteral("banana"));
    QCOMPARE(m_view->historyPositions.size(), 3);
    QCOMPARE(m_view->historyIndex, 1);
    QVERIFY(m_window->backAction->isEnabled());
    QVERIFY(m_window->forwardAction->isEnabled());
}

void TestBrowse::previousAndNextEntry() {
    open(QStringLiteral("apple"));
    m_view->ContentBrowser->verticalScrollBar()->setValue(0);
    config->currentMatch = QBookEntry::ExactMatch;

    // Focus target 2 (content) and 1 (list) bind Shift+Down/Up alike.
    QCOMPARE(m_view->focusTarget, FocusTarget::HitList);
    press(typing(), QStringLiteral("Shift+Down"));
    QCOMPARE(shown(), QStringLiteral("banana"));
    QCOMPARE(m_view->historyIndex, 1);
    press(typing(), QStringLiteral("Shift+Up"));
    QCOMPARE(shown(), QStringLiteral("apple"));
    QCOMPARE(m_view->historyIndex, 2);

    setMode(content_mode::ContentOnly);
    QCOMPARE(m_view->focusTarget, FocusTarget::Content);
    press(typing(), QStringLiteral("Shift+Down"));
    QCOMPARE(shown(), QStringLiteral("banana"));
    QCOMPARE(m_view->historyPositions.size(), 4);

    // Before the first entry there is nothing: no change.
    m_view->up();
    m_view->up();
    QCOMPARE(shown(), QStringLiteral("apple"));
    const int count = int(m_view->historyPositions.size());
    m_view->up();
    QCOMPARE(m_view->historyPositions.size(), count);
}

void TestBrowse::nextEntryWithContentHidden() {
    open(QStringLiteral("apple"));
    setMode(content_mode::ListOnly);
    QVERIFY(!m_view->contentVisible);
    m_view->currentBook = nullptr;
    const QString before = m_view->ContentBrowser->toHtml();

    press(typing(), QStringLiteral("Shift+Down"));
    QCOMPARE(m_view->currentBook, m_book);
    QCOMPARE(m_view->historyPositions.size(), 1);
    QCOMPARE(m_view->ContentBrowser->toHtml(), before);
}

void TestBrowse::deletedDictionaryInHistory() {
    open(QStringLiteral("apple"));
    clickLink(QStringLiteral("[#1]"));
    // The dictionary list dialog can drop a dictionary the log still names.
    QVERIFY(m_view->books.take(m_book)); // deleted at once
    m_book = nullptr;
    m_view->back();
    QCOMPARE(m_view->historyIndex, 0);
    QVERIFY(!m_view->currentBook);
    m_view->forward();
    m_view->down();
    QVERIFY(!m_view->currentBook);
}

void TestBrowse::historyLineEdit() {
    QHistoryLineEdit* combo = m_window->searchLine;
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->itemText(0), QString());
    QVERIFY(combo->isEditable());

    QSignalSpy returns(combo, &QHistoryLineEdit::returnPressed);
    config->currentMatch = QBookEntry::ExactMatch;
    for (int i = 0; i < 2; ++i) {
        combo->setEditText(QStringLiteral("apple"));
        QTest::keyClick(typing(), Qt::Key_Return);
        QCOMPARE(m_view->focusTarget, FocusTarget::HitList); // searched: hits listed
        m_view->entryListEscape();
    }
    QCOMPARE(returns.count(), 2);
    QCOMPARE(combo->count(), 2); // the word once, at the bottom
    QCOMPARE(combo->itemText(1), QStringLiteral("apple"));

    // Enter is not Return.
    QTest::keyClick(typing(), Qt::Key_Enter);
    QCOMPARE(returns.count(), 2);

    // addCurrentText keeps duplicates and makes the new item current.
    combo->setEditText(QStringLiteral("banana"));
    combo->addCurrentText();
    combo->addCurrentText();
    QCOMPARE(combo->count(), 4);
    QCOMPARE(combo->currentIndex(), 3);
    QCOMPARE(combo->itemText(2), QStringLiteral("banana"));
    QCOMPARE(combo->itemText(3), QStringLiteral("banana"));
}

void TestBrowse::keys_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected"); // words of state() that must hold

    // Hit list (focus target 0 and 1).
    QTest::newRow("typed: Down enters the first hit") << "typed"
                                                      << "Down"
                                                      << "target=1 row=0 sel=1 mode=1";
    QTest::newRow("hits: Down moves to the next hit") << "hits"
                                                      << "Down"
                                                      << "target=1 row=1";
    QTest::newRow("hits: Down at the last hit stays") << "hits"
                                                      << "Down Down Down Down"
                                                      << "row=2";
    QTest::newRow("hits: Up on the first hit returns to the line")
        << "hits"
        << "Up"
        << "target=0 row=0 sel=0 mode=1 cursor=5 rows=3";
    QTest::newRow("hits: Up, Down selects the first hit again") << "hits"
                                                                << "Up Down"
                                                                << "target=1 row=0 sel=1";
    QTest::newRow("hits: Down, Up goes back a row") << "hits"
                                                    << "Down Up"
                                                    << "target=1 row=0";
    QTest::newRow("typed: Up without a current row") << "typed"
                                                     << "Up"
                                                     << "target=0 mode=1";
    QTest::newRow("hits: Left in list-only mode moves the cursor") << "hits"
                                                                   << "Left"
                                                                   << "mode=1 cursor=4";
    QTest::newRow("both: Left hides the entry") << "both"
                                                << "Left"
                                                << "mode=1 target=1";
    QTest::newRow("hits: Right at the end opens the hit") << "hits"
                                                          << "Right"
                                                          << "mode=3 shows=apple hist=0/1";
    QTest::newRow("hits: Right inside the text moves the cursor") << "hits"
                                                                  << "Left Right"
                                                                  << "mode=1 cursor=5 shows=other";
    QTest::newRow("hits: Return opens the hit alone") << "hits"
                                                      << "Return"
                                                      << "mode=2 target=2 shows=apple";
    QTest::newRow("both: Down shows the next hit") << "both"
                                                   << "Down"
                                                   << "row=1 mode=3 shows=banana";
    QTest::newRow("hits: Escape changes nothing") << "hits"
                                                  << "Esc"
                                                  << "mode=1 target=1";

    // Content (focus target 2).
    QTest::newRow("content: Return shows the list") << "content"
                                                    << "Return"
                                                    << "mode=1 target=1";
    QTest::newRow("content: Left shows both panes") << "content"
                                                    << "Left"
                                                    << "mode=3 target=1";
    QTest::newRow("content: Right goes to the jump field") << "content"
                                                           << "Right"
                                                           << "focus=jump";
    QTest::newRow("content: Right, Left comes back") << "content"
                                                     << "Right Left"
                                                     << "focus=line";
    QTest::newRow("content: Up and Down keep the entry") << "content"
                                                         << "Up Down"
                                                         << "mode=2 shows=apple hist=0/1";
    QTest::newRow("content: Shift+Down shows the next entry") << "content"
                                                              << "Shift+Down"
                                                              << "shows=banana hist=1/2";
    QTest::newRow("content: c goes to the line") << "content"
                                                 << "C"
                                                 << "line=c";

    // Global keys.
    QTest::newRow("Backspace edits the line") << "hits"
                                              << "Backspace"
                                              << "line=frui";
    QTest::newRow("Home with one entry stays") << "content"
                                               << "Home"
                                               << "hist=0/1";
    QTest::newRow("Ctrl+0 selects no link") << "content"
                                            << "Ctrl+0"
                                            << "hist=0/1 shows=apple";
    QTest::newRow("Ctrl+1 follows the first link") << "content"
                                                   << "Ctrl+1"
                                                   << "hist=1/2 shows=banana";
    QTest::newRow("Ctrl+1 in the list follows it too") << "both"
                                                       << "Ctrl+1"
                                                       << "hist=1/2 shows=banana";
}

void TestBrowse::keys() {
    QFETCH(QString, setup);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    setUp(setup);
    if (setup == QLatin1String("content"))
        QCOMPARE(m_view->focusTarget, FocusTarget::Content);
    press(typing(), keys);
    const QStringList now = state().split(' ');
    for (const QString& word : expected.split(' '))
        QVERIFY2(now.contains(word), qPrintable(word + QStringLiteral(" in ") + state()));
}

void TestBrowse::linkKeys_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("lineText");

    // Control+C copies (labels skip C); V and X stay with the line editor.
    QTest::newRow("Ctrl+C copies the selection") << "Ctrl+C"
                                                 << "round"
                                                 << "fruit";
    QTest::newRow("Ctrl+V in the list pastes into the line") << "Ctrl+V"
                                                             << "clip"
                                                             << "fruitclip";
}

void TestBrowse::linkKeys() {
    QFETCH(QString, keys);
    QFETCH(QString, clipboard);
    QFETCH(QString, lineText);
    setUp(QStringLiteral("both"));
    QCOMPARE(shown(), QStringLiteral("apple"));
    if (clipboard == QLatin1String("clip"))
        QApplication::clipboard()->setText(clipboard);
    const QTextCursor word = m_view->ContentBrowser->document()->find(QStringLiteral("round"));
    m_view->ContentBrowser->setTextCursor(word);
    line()->end(false);

    press(typing(), keys);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
    QCOMPARE(line()->text(), lineText);
    QCOMPARE(m_view->historyPositions.size(), 1);
}

void TestBrowse::jumpField_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shows");
    QTest::addColumn<int>("entries");

    QTest::newRow("1 follows link [#1]") << "1"
                                         << "banana" << 2;
    QTest::newRow("01 is the same link") << "01"
                                         << "banana" << 2;
    QTest::newRow("no link 9 on the page") << "9"
                                           << "apple" << 1;
    QTest::newRow("three characters follow nothing") << "001"
                                                     << "apple" << 1;
    QTest::newRow("not a number") << "#1"
                                  << "apple" << 1;
    QTest::newRow("0 is no link") << "0"
                                  << "apple" << 1;
}

void TestBrowse::jumpField() {
    QFETCH(QString, typed);
    QFETCH(QString, shows);
    QFETCH(int, entries);
    setUp(QStringLiteral("content"));
    press(typing(), QStringLiteral("Right"));
    QCOMPARE(QApplication::focusWidget(), m_window->jumpEdit);
    QTest::keyClicks(m_window->jumpEdit, typed);
    QCOMPARE(m_window->jumpEdit->text(), typed); // typing is not filtered
    QTest::keyClick(m_window->jumpEdit, Qt::Key_Return);

    QCOMPARE(m_window->jumpEdit->text(), QString());
    QCOMPARE(QApplication::focusWidget(), m_window->searchLine);
    QCOMPARE(shown(), shows);
    QCOMPARE(m_view->historyPositions.size(), entries);
}

void TestBrowse::quickLookupEnds_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("rows");

    QTest::newRow("Escape") << "Esc" << 3;
    QTest::newRow("F33") << "F33" << 3;
    QTest::newRow("Left in list-only mode also drops the hits") << "Left" << 0;
}

void TestBrowse::quickLookupEnds() {
    QFETCH(QString, keys);
    QFETCH(int, rows);
    setUp(QStringLiteral("hits"));
    config->quickLookup = true;
    m_window->drawToolBar();
    // The key reaches the filter from whichever pane has the focus.
    QWidget* target = m_view->focusWidget() ? m_view->focusWidget() : typing();
    press(target, keys);
    QVERIFY(!config->quickLookup);
    QVERIFY(m_window->searchToolBar->isVisible());
    QCOMPARE(m_view->EntryList->count(), rows);
}

void TestBrowse::scrolling() {
    setUp(QStringLiteral("content"));
    QString html;
    for (int i = 0; i < 200; ++i)
        html += QStringLiteral("<p>line %1</p>").arg(i);
    m_view->ContentBrowser->setHtml(html);
    QScrollBar* bar = m_view->ContentBrowser->verticalScrollBar();
    QVERIFY(bar->maximum() > 1000);
    const int page = m_view->ContentBrowser->height() * 9 / 10;

    press(typing(), QStringLiteral("Down Down"));
    QCOMPARE(bar->value(), 2 * config->fontSize);
    press(typing(), QStringLiteral("Up"));
    QCOMPARE(bar->value(), config->fontSize);
    press(typing(), QStringLiteral("PgDown"));
    QCOMPARE(bar->value(), config->fontSize + page);
    press(typing(), QStringLiteral("PgUp PgUp"));
    QCOMPARE(bar->value(), 0);

    // Line keys with the entry hidden bring it back beside the list.
    setMode(content_mode::ListOnly);
    m_view->contentLineDown();
    QCOMPARE(m_view->viewMode, content_mode::ListAndContent);
}

void TestBrowse::pagingTheHitList_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("middle"); // current row in the middle of what is in sight
    QTest::addColumn<int>("row");     // else this row

    QTest::newRow("PgDown pages and picks the middle row") << "PgDown" << true << -1;
    QTest::newRow("PgDown, PgUp back at the top") << "PgDown PgUp" << true << -1;
    QTest::newRow("PgDown at the end stays on screen")
        << "PgDown PgDown PgDown PgDown PgDown" << true << -1;
}

void TestBrowse::pagingTheHitList() {
    QFETCH(QString, keys);
    QFETCH(bool, middle);
    QFETCH(int, row);
    setUp(QStringLiteral("hits"));
    for (int i = 0; i < 60; ++i)
        m_view->EntryList->addItem(QStringLiteral("row %1").arg(i));
    QVERIFY(!m_view->contentVisible);
    QListWidget* list = m_view->EntryList;
    QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0); // laid out
    const int before = list->verticalScrollBar()->value();

    press(typing(), keys);
    QVERIFY(list->currentRow() >= 0);
    if (keys == QLatin1String("PgDown"))
        QVERIFY(list->verticalScrollBar()->value() > before);
    if (keys == QLatin1String("PgDown PgUp"))
        QCOMPARE(list->verticalScrollBar()->value(), before);
    if (middle) {
        QList<int> inSight;
        for (int i = 0; i < list->count(); ++i) {
            if (list->visualItemRect(list->item(i)).intersects(list->viewport()->rect()))
                inSight << i;
        }
        QVERIFY(!inSight.isEmpty());
        QCOMPARE(list->currentRow(), (inSight.first() + inSight.last()) / 2);
    } else {
        QCOMPARE(list->currentRow(), row);
    }
}

void TestBrowse::layoutDirection() {
    QHBoxLayout* layout = m_view->contentLayout;
    m_window->resize(640, 480);
    QTRY_COMPARE(layout->direction(), QBoxLayout::LeftToRight);
    m_window->resize(300, 600);
    QTRY_COMPARE(layout->direction(), QBoxLayout::TopToBottom);
    QCOMPARE(m_view->EntryList->minimumSize(), QSize(m_view->width() / 3, m_view->height() / 4));

    setUp(QStringLiteral("both"));
    press(typing(), QStringLiteral("Shift+Backspace"));
    QCOMPARE(layout->direction(), QBoxLayout::LeftToRight);
    QCOMPARE(line()->text(), QStringLiteral("fruit")); // not a deletion
    press(typing(), QStringLiteral("Ctrl+Backspace"));
    QCOMPARE(layout->direction(), QBoxLayout::TopToBottom);
    QCOMPARE(m_view->EntryList->minimumWidth(), m_view->ContentBrowser->width());
}

QTEST_MAIN(TestBrowse)
#include "tst_browse.moc"
