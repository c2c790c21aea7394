// Full-text search in the window: the scan runs from the event loop, its hits
// join the hit list while it reads, Escape, a new search or closing the
// window end it, and an entry opened from its rows shows the matches marked.
// FreePWING test books in a private dictionary place.
#include "app/vexawindow.h"
#include "book/qbookentry.h"
#include "config/vexaconf.h"
#include "platform/config.h"
#include "tests/support/testsupport.h"
#include "view/fulltextrun.h"
#include "view/hitlistitem.h"
#include "view/qhistorylineedit.h"
#include "view/vexa.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QtTest>
#include <algorithm>
#include <memory>

using TestSupport::TestRoot;

namespace {

const char kHome[] = "/home/zaurus/dict/";

// Where a row leads, as "TITLE HEADING-START".
QStringList rowBooks(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        if (item->type() != FullTextHitItem::Type) {
            out << QStringLiteral("(not a full-text row)");
            continue;
        }
        const auto* row = static_cast<const FullTextHitItem*>(item);
        out << (row->book ? row->book->getAltTitle() : QStringLiteral("-"));
    }
    return out;
}

// The words of the entry's text that are marked, in order.
QStringList markedTexts(const QTextEdit* browser) {
    QStringList out;
    for (const QTextEdit::ExtraSelection& mark : browser->extraSelections())
        out << mark.cursor.selectedText();
    return out;
}

} // namespace

class TestFullTextView : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hitsArriveWhileTheLoopRuns();
    void endsOn_data();
    void endsOn();
    void outcomes_data();
    void outcomes();
    void choosingRowMarksMatches();

private:
    // count dictionaries (subbook 0, then 1, ...) in group 1, with the
    // full-text match chosen; missing names a title configured with no book.
    void open(int count, const QString& missing = QString(),
              const QMap<QString, QVariant>& main = {});
    Vexa* view() const { return m_window->view; }
    // Searches word as Return does, the scan reading as little as it can
    // per step so that it takes many.
    void searchSlowly(const QString& word);
    // Runs the event loop until the scan has ended.
    bool finish();
    QString browserText() const { return view()->ContentBrowser->toPlainText(); }
    QString status() const { return view()->fullTextStatusText->text(); }

    std::unique_ptr<TestRoot> m_root;
    std::unique_ptr<VexaWindow> m_window;
};

void TestFullTextView::init() {
    m_root = std::make_unique<TestRoot>();
    QVERIFY(m_root->isValid());
}

void TestFullTextView::cleanup() {
    m_window.reset();
    m_root.reset();
}

void TestFullTextView::open(int count, const QString& missing,
                            const QMap<QString, QVariant>& main) {
    {
        Config cfg(QStringLiteral("quorl"), Config::User);
        cfg.setGroup(QStringLiteral("Main"));
        QMap<QString, QVariant> all{
            {"GroupNumber", 1},          {"CurrentMatch", int(QBookEntry::FullTextMatch)},
            {"AltBookDisplay", true},    {"AutoContentDisplay", false},
            {"IncrementalSearch", true}, {"EnableProgressBar", true},
            {"EnableClipSearch", false}};
        all.insert(main);
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            if (it->typeId() == QMetaType::Bool)
                cfg.writeEntry(it.key(), it->toBool());
            else
                cfg.writeEntry(it.key(), it->toInt());
        }
        const int books = count + (missing.isEmpty() ? 0 : 1);
        cfg.writeEntry(QStringLiteral("NumberOfBooks"), books);
        for (int k = 0; k < books; ++k) {
            const bool absent = k == count;
            const QString name = QStringLiteral("book%1").arg(k);
            QString path = m_root->path(kHome) + name;
            if (!absent) {
                path = m_root->placeBook(kHome, name, TestSupport::testBooks().epwing);
                QVERIFY(!path.isEmpty());
            }
            const QString title = absent ? missing : QStringLiteral("D%1").arg(k);
            cfg.setGroup(QStringLiteral("Book%1").arg(k));
            cfg.writeEntry(QStringLiteral("BookTitle"), title);
            cfg.writeEntry(QStringLiteral("BookAltTitle"), title);
            cfg.writeEntry(QStringLiteral("BookAltTitleColor"), QStringLiteral("#ff0000"));
            cfg.writeEntry(QStringLiteral("BookPath"), path);
            cfg.writeEntry(QStringLiteral("BookSubPos"), 0);
            cfg.writeEntry(QStringLiteral("Priority1"), k + 1);
        }
        QVERIFY(cfg.write());
    }
    m_window = std::make_unique<VexaWindow>(nullptr);
    QCoreApplication::processEvents(); // the start-up timer opens the books
}

void TestFullTextView::searchSlowly(const QString& word) {
    view()->searchLine->setEditText(word);
    QVERIFY(!view()->fullTextRun); // typing scans nothing
    emit view()->searchLine->lineEdit()->returnPressed();
    QVERIFY(view()->fullTextRun);
    view()->fullTextRun->setStepBudget(std::chrono::milliseconds(0));
    // Nothing is read before the event loop runs.
    QCOMPARE(view()->EntryList->count(), 0);
}

bool TestFullTextView::finish() {
    for (int i = 0; i < 100000 && view()->fullTextRun; ++i)
        QCoreApplication::processEvents();
    return !view()->fullTextRun;
}

void TestFullTextView::hitsArriveWhileTheLoopRuns() {
    QUORL_REQUIRE_TEST_BOOKS();
    open(8);
    searchSlowly(QStringLiteral("fruit"));
    QPointer<FullTextRun> run = view()->fullTextRun;
    QVERIFY(view()->fullTextStatus->isVisibleTo(view()));
    QVERIFY(view()->fullTextProgress->isVisibleTo(view()));

    // Rows are listed between steps while the scan goes on, the progress
    // moves, and other events of the loop are served meanwhile.
    int rowsWhileRunning = -1;
    bool served = false;
    QTimer::singleShot(0, this, [&] { served = true; });
    QSignalSpy progress(run.data(), &FullTextRun::progressed);
    // Connected after the view: its rows for these hits are in the list.
    connect(run, &FullTextRun::hitsFound, this, [&] {
        if (rowsWhileRunning < 0 && run->isRunning())
            rowsWhileRunning = view()->EntryList->count();
    });
    QVERIFY(finish());
    QVERIFY(served);
    QVERIFY2(rowsWhileRunning > 0, "no rows were listed while the scan ran");
    QVERIFY(std::any_of(progress.cbegin(), progress.cend(), [](const QList<QVariant>& args) {
        return args.at(0).toInt() > 0 && args.at(0).toInt() < 100;
    }));

    // Every dictionary's two entries with "fruit" in their text, in group
    // order, one row each.
    QStringList expected;
    for (int k = 0; k < 8; ++k)
        expected << QStringLiteral("D%1").arg(k) << QStringLiteral("D%1").arg(k);
    QCOMPARE(rowBooks(view()->EntryList), expected);
    const QString first = view()->EntryList->item(0)->text();
    QVERIFY2(first.contains(QStringLiteral("apple")), qPrintable(first));
    QVERIFY2(first.contains(QStringLiteral("<b>fruit</b>"), Qt::CaseInsensitive),
             qPrintable(first));
    // The first hit was chosen as an ordinary search's first hit is.
    QCOMPARE(view()->EntryList->currentRow(), 0);
    QCOMPARE(view()->focusTarget, FocusTarget::HitList);
    QVERIFY2(status().endsWith(QStringLiteral(": 16 entries found")), qPrintable(status()));
    QVERIFY(!view()->fullTextProgress->isVisibleTo(view()));
    QVERIFY(!run || !run->isRunning());
}

void TestFullTextView::endsOn_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("Escape on the search line") << "escape";
    QTest::newRow("a new full-text search") << "new search";
    QTest::newRow("a key typed on the line") << "typing";
    QTest::newRow("the group changed") << "group";
    QTest::newRow("the window closed") << "close";
}

void TestFullTextView::endsOn() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(QString, action);
    open(8);
    searchSlowly(QStringLiteral("apple"));
    QPointer<FullTextRun> run = view()->fullTextRun;
    // Under way, with something found.
    while (run && run->isRunning() && view()->EntryList->count() == 0)
        QCoreApplication::processEvents();
    QVERIFY(run && run->isRunning());
    QSignalSpy found(run.data(), &FullTextRun::hitsFound);

    if (action == "escape") {
        QTest::keyClick(view()->searchLine->lineEdit(), Qt::Key_Escape);
    } else if (action == "new search") {
        view()->searchLine->setEditText(QStringLiteral("yellow"));
        emit view()->searchLine->lineEdit()->returnPressed();
        QVERIFY(view()->fullTextRun && view()->fullTextRun != run);
    } else if (action == "typing") {
        QTest::keyClick(view()->searchLine->lineEdit(), Qt::Key_S);
        QVERIFY(!view()->fullTextRun);
    } else if (action == "group") {
        m_window->setDictionaryGroupId(m_window->groupItemIds[2]);
    } else {
        m_window.reset();
    }
    // The old scan is gone at once, not after some more steps.
    QVERIFY(!run || !run->isRunning());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!run);
    QCOMPARE(found.count(), 0);
    if (action == "escape") {
        // What was found stays, and the status says the search was stopped.
        QVERIFY(view()->EntryList->count() > 0);
        QVERIFY2(status().contains(QStringLiteral("stopped")), qPrintable(status()));
        QVERIFY(!view()->fullTextProgress->isVisibleTo(view()));
        // A second Escape is the window's again: nothing left to stop.
        QVERIFY(!view()->stopFullText());
    }
    if (action == "new search")
        QVERIFY(finish());
}

void TestFullTextView::outcomes_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("missing"); // a configured dictionary with no book
    QTest::addColumn<int>("maxHits");     // "MaxHits"; 0: the default
    QTest::addColumn<int>("fullTextRows");
    QTest::addColumn<int>("ordinaryRows");
    QTest::addColumn<QString>("content"); // first line of the content; empty: not checked
    QTest::addColumn<QString>("statusHas");

    QTest::newRow("word in no entry: No matches") << "zzyzx"
                                                  << "" << 0 << 0 << 0 << "No matches"
                                                  << "0 entries found";
    QTest::newRow("a word in one entry of each dictionary") << "yellow"
                                                            << "" << 0 << 2 << 0 << ""
                                                            << "2 entries found";
    QTest::newRow("dictionary that does not open is named, the rest scanned")
        << "yellow"
        << "Gone" << 0 << 2 << 0 << ""
        << "skipped: Gone: ";
    QTest::newRow("nothing found and a dictionary skipped") << "zzyzx"
                                                            << "Gone" << 0 << 0 << 0 << "No matches"
                                                            << "Gone";
    QTest::newRow("hit limit reached") << "fruit"
                                       << "" << 3 << 3 << 0 << ""
                                       << "the first 3 entries found (the hit limit)";
    QTest::newRow("a marker chooses an ordinary search") << "banana*"
                                                         << "" << 0 << 0 << 2 << ""
                                                         << "";
}

void TestFullTextView::outcomes() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(QString, word);
    QFETCH(QString, missing);
    QFETCH(int, maxHits);
    QFETCH(int, fullTextRows);
    QFETCH(int, ordinaryRows);
    QFETCH(QString, content);
    QFETCH(QString, statusHas);
    QMap<QString, QVariant> main;
    if (maxHits > 0)
        main.insert(QStringLiteral("MaxHits"), maxHits);
    open(2, missing, main);
    view()->lookup(word);
    QVERIFY(finish());

    int full = 0, ordinary = 0;
    for (int i = 0; i < view()->EntryList->count(); ++i) {
        const int type = view()->EntryList->item(i)->type();
        full += type == FullTextHitItem::Type;
        ordinary += type == HitListItem::Type;
    }
    QCOMPARE(full, fullTextRows);
    QCOMPARE(ordinary, ordinaryRows);
    if (!content.isEmpty()) {
        QCOMPARE(browserText().section(QLatin1Char('\n'), 0, 0), content);
        QCOMPARE(view()->viewMode, content_mode::ContentOnly);
    }
    if (!missing.isEmpty() && fullTextRows == 0)
        QVERIFY2(browserText().contains(missing), qPrintable(browserText()));
    if (statusHas.isEmpty())
        QVERIFY(!view()->fullTextStatus || !view()->fullTextStatus->isVisibleTo(view()));
    else
        QVERIFY2(status().contains(statusHas), qPrintable(status()));
}

void TestFullTextView::choosingRowMarksMatches() {
    QUORL_REQUIRE_TEST_BOOKS();
    open(1);
    // The phrase as a user types it: other case, blanks doubled.
    view()->lookup(QStringLiteral("Yellow  FRUIT"));
    QVERIFY(finish());
    QCOMPARE(view()->EntryList->count(), 1);
    auto* row = view()->EntryList->item(0);
    QVERIFY(row->text().contains(QStringLiteral("banana")));

    QVERIFY(QMetaObject::invokeMethod(view(), "itemPressed", Q_ARG(QListWidgetItem*, row)));
    QVERIFY2(browserText().contains(QStringLiteral("A long yellow fruit")),
             qPrintable(browserText()));
    QCOMPARE(markedTexts(view()->ContentBrowser), QStringList{QStringLiteral("yellow fruit")});
    // Shown again (another layout, back and forward): still marked.
    QVERIFY(QMetaObject::invokeMethod(view(), "contentMode",
                                      Q_ARG(content_mode, content_mode::ListAndContent),
                                      Q_ARG(bool, true)));
    QCOMPARE(markedTexts(view()->ContentBrowser), QStringList{QStringLiteral("yellow fruit")});

    // A link to another entry shows that one unmarked.
    QCOMPARE(view()->currentBook, view()->books.first());
    const EB_Position banana = view()->historyPositions.at(view()->historyIndex);
    view()->down();
    QVERIFY(view()->historyIndex >= 1);
    QVERIFY(markedTexts(view()->ContentBrowser).isEmpty());
    view()->back();
    QCOMPARE(view()->historyPositions.at(view()->historyIndex).page, banana.page);
    QCOMPARE(markedTexts(view()->ContentBrowser), QStringList{QStringLiteral("yellow fruit")});

    // An ordinary search's entry is never marked.
    view()->searchLine->setEditText(QStringLiteral("\"banana\""));
    view()->search();
    QCOMPARE(view()->EntryList->item(0)->type(), int(HitListItem::Type));
    QVERIFY(QMetaObject::invokeMethod(view(), "itemPressed",
                                      Q_ARG(QListWidgetItem*, view()->EntryList->item(0))));
    QVERIFY(browserText().contains(QStringLiteral("A long yellow fruit")));
    QVERIFY(markedTexts(view()->ContentBrowser).isEmpty());
}

QTEST_MAIN(TestFullTextView)
#include "tst_fulltextview.moc"
