// The search view inside a real main window, over FreePWING test books placed
// in a private dictionary place and configured through the settings file.
#include "app/vexawindow.h"
#include "book/qbookentry.h"
#include "config/vexaconf.h"
#include "library/booklistrows.h"
#include "library/places.h"
#include "media/sound.h"
#include "platform/config.h"
#include "platform/imageregistry.h"
#include "tests/support/testsupport.h"
#include "view/displayfont.h"
#include "view/hitlistitem.h"
#include "view/qhistorylineedit.h"
#include "view/vexa.h"

#include <QDir>
#include <QPointer>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using TestSupport::TestRoot;

namespace {

const char kHome[] = "/home/zaurus/dict/";
const char kSd[] = "/mnt/card/dict/";
const char kCf[] = "/mnt/cf/dict/";

// Headings of the test book as the heading hooks write them.
const QString kApple = QString::fromUtf8("apple&nbsp;【林檎】");
const QString kBanana = QString::fromUtf8("banana&nbsp;【バナナ】");
const QString kPineapple = QStringLiteral("pineapple");

// One configured dictionary.
struct Dict {
    QString alt;             // alternative title, also the title
    QString place = kHome;   // dictionary place, or "" for a path nowhere
    int subbook = 0;         // of the EPWING test book
    QMap<int, int> priority; // group -> priority
    QString color = QStringLiteral("#ff0000");
    bool missing = false; // configured under the place, but no book there
};

QStringList rowTexts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Headings only, without the titles, for lists whose titles do not matter.
QStringList rowBooks(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        const auto* hit = static_cast<const HitListItem*>(list->item(i));
        out << (hit->book ? hit->book->getAltTitle() : QStringLiteral("-"));
    }
    return out;
}

QString alt(const QString& title, const QString& color = QStringLiteral("#ff0000")) {
    return QStringLiteral("<font color=\"%1\">%2</font>").arg(color, title);
}

// Whether the child has ended (reaped or not), waiting up to two seconds.
bool childEnded(pid_t pid) {
    for (int i = 0; i < 400; ++i) {
        siginfo_t info{};
        if (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0)
            return errno == ECHILD; // reaped already
        if (info.si_pid == pid)
            return true;
        usleep(5000);
    }
    return false;
}

} // namespace

class TestSearchView : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void constructionEndsWithBlankText();
    void fullSearchListsHeadings_data();
    void fullSearchListsHeadings();
    void stemmingPasses_data();
    void stemmingPasses();
    void noMatchesAndNoDictionary_data();
    void noMatchesAndNoDictionary();
    void quickLookupLimits();
    void allDictionariesGroup();
    void selectedDictionaryMenu();
    void incrementalLimits_data();
    void incrementalLimits();
    void contentModes_data();
    void contentModes();
    void focusRule_data();
    void focusRule();
    void rowDelegateSwapsGaijiWhenSelected();
    void openBooksResult_data();
    void openBooksResult();
    void openBooksDeletesProgressBar_data();
    void openBooksDeletesProgressBar();
    void cardsCloseSeparately();
    void cardPulledBetweenSearches();
    void dictionaryRemovedBetweenSearches();
    void bookListRows();
    void reloadForgetsMedia();
    void changeFontStoresPixelSize();
    void searchKeysStopTheSound_data();
    void searchKeysStopTheSound();

private:
    // Places books, writes the settings file and opens a window on it; the
    // dictionaries are opened as the start-up timer would.
    void open(const QList<Dict>& dicts, const QMap<QString, QVariant>& main = {});
    Vexa* view() const { return m_window->view; }
    QString browserText() const { return view()->ContentBrowser->toPlainText(); }

    std::unique_ptr<TestRoot> m_root;
    std::unique_ptr<VexaWindow> m_window;
};

void TestSearchView::init() {
    m_root = std::make_unique<TestRoot>();
    QVERIFY(m_root->isValid());
    ImageRegistry::clear();
}

void TestSearchView::cleanup() {
    m_window.reset();
    m_root.reset();
}

void TestSearchView::open(const QList<Dict>& dicts, const QMap<QString, QVariant>& main) {
    {
        Config cfg(QStringLiteral("quorl"), Config::User);
        cfg.setGroup(QStringLiteral("Main"));
        // Quiet defaults; rows of a table override them.
        const QMap<QString, QVariant> defaults{{"GroupNumber", 1},
                                               {"CurrentMatch", 0},
                                               {"Stemming", false},
                                               {"AltBookDisplay", true},
                                               {"AutoContentDisplay", false},
                                               {"IncrementalSearch", true},
                                               {"EnableProgressBar", false},
                                               {"EnableClipSearch", false},
                                               {"EnableSD", true},
                                               {"EnableCF", true}};
        QMap<QString, QVariant> all = defaults;
        all.insert(main);
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            if (it->typeId() == QMetaType::Bool)
                cfg.writeEntry(it.key(), it->toBool());
            else
                cfg.writeEntry(it.key(), it->toInt());
        }
        cfg.writeEntry(QStringLiteral("NumberOfBooks"), int(dicts.size()));
        for (int k = 0; k < dicts.size(); ++k) {
            const Dict& d = dicts[k];
            QString path = m_root->path(d.place) + QStringLiteral("book%1").arg(k);
            if (!d.missing) {
                path = m_root->placeBook(d.place, QStringLiteral("book%1").arg(k),
                                         TestSupport::testBooks().epwing);
                QVERIFY(!path.isEmpty());
            } else {
                QVERIFY(!m_root->makeDir(d.place).isEmpty());
            }
            cfg.setGroup(QStringLiteral("Book%1").arg(k));
            cfg.writeEntry(QStringLiteral("BookTitle"), d.alt);
            cfg.writeEntry(QStringLiteral("BookAltTitle"), d.alt);
            cfg.writeEntry(QStringLiteral("BookAltTitleColor"), d.color);
            cfg.writeEntry(QStringLiteral("BookPath"), path);
            cfg.writeEntry(QStringLiteral("BookSubPos"), d.subbook);
            for (auto it = d.priority.cbegin(); it != d.priority.cend(); ++it)
                cfg.writeEntry(QStringLiteral("Priority%1").arg(it.key()), it.value());
        }
        QVERIFY(cfg.write());
    }
    m_window = std::make_unique<VexaWindow>(nullptr);
    QCoreApplication::processEvents(); // the start-up timer opens the books
}

void TestSearchView::constructionEndsWithBlankText() {
    open({});
    QCOMPARE(view()->viewMode, content_mode::ContentOnly);
    QVERIFY(view()->contentVisible);
    QVERIFY(view()->EntryList->isHidden());
    QCOMPARE(view()->focusTarget, FocusTarget::Content);
    QCOMPARE(view()->currentBook, nullptr);
    QCOMPARE(view()->EntryList->focusPolicy(), Qt::NoFocus);
    QCOMPARE(view()->ContentBrowser->focusPolicy(), Qt::NoFocus);
    view()->reload();
    QCOMPARE(browserText(), QStringLiteral("Quorl version 1.9.24\nBlank Text"));
}

void TestSearchView::fullSearchListsHeadings_data() {
    QTest::addColumn<bool>("altFirst");
    QTest::addColumn<bool>("autoContent");
    QTest::addColumn<int>("match");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("rows");

    const QString a = alt("A"), b = alt("B", "#0000ff");
    QTest::newRow("titles before headings")
        << true << false << 0 << "apple" << QStringList{a + " " + kApple, b + " " + kApple};
    QTest::newRow("titles after headings")
        << false << false << 0 << "apple"
        << QStringList{kApple + " " + a + " ", kApple + " " + b + " "};
    QTest::newRow("backward match, dictionaries in list order")
        << true << false << 1 << "apple"
        << QStringList{a + " " + kApple, a + " " + kPineapple, b + " " + kApple,
                       b + " " + kPineapple};
    QTest::newRow("marker picks keyword mode")
        << true << false << 0 << "'yellow"
        << QStringList{a + " " + kBanana, a + " " + kPineapple, b + " " + kBanana,
                       b + " " + kPineapple};
    QTest::newRow("content shown at once")
        << true << true << 0 << "apple" << QStringList{a + " " + kApple, b + " " + kApple};
}

void TestSearchView::fullSearchListsHeadings() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(bool, altFirst);
    QFETCH(bool, autoContent);
    QFETCH(int, match);
    QFETCH(QString, word);
    QFETCH(QStringList, rows);

    open({{"A", kHome, 0, {{1, 1}}}, {"B", kHome, 1, {{1, 2}}, "#0000ff"}},
         {{"AltBookDisplay", altFirst},
          {"AutoContentDisplay", autoContent},
          {"CurrentMatch", match}});
    view()->lookup(word);
    QCOMPARE(rowTexts(view()->EntryList), rows);

    auto* first = static_cast<HitListItem*>(view()->EntryList->item(0));
    QCOMPARE(first->type(), HitListItem::Type);
    QCOMPARE(first->book.data(), view()->books.first());
    QCOMPARE(first->hitIndex, 0);
    QCOMPARE(view()->EntryList->currentRow(), 0);
    QVERIFY(first->isSelected());
    QCOMPARE(view()->focusTarget, FocusTarget::HitList);
    QCOMPARE(view()->currentBook, view()->books.first());
    if (autoContent) {
        QCOMPARE(view()->viewMode, content_mode::ListAndContent);
        QVERIFY2(browserText().contains("A round fruit"), qPrintable(browserText()));
    } else {
        QCOMPARE(view()->viewMode, content_mode::ListOnly);
        QVERIFY(!view()->contentVisible);
    }
}

void TestSearchView::stemmingPasses_data() {
    QTest::addColumn<int>("match");
    QTest::addColumn<bool>("stemming");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("lines"); // what the search line showed, in order
    QTest::addColumn<QStringList>("rows");  // headings found; empty: "No matches"

    QTest::newRow("four letters shortened until found")
        << 0 << true << "appz" << QStringList{"app*"} << QStringList{kApple};
    QTest::newRow("four letters, nothing down to one letter")
        << 0 << true << "zzzq" << QStringList{"zzz*", "zz*", "z*"} << QStringList{};
    QTest::newRow("exact falls back to forward once")
        << 2 << true << "appl" << QStringList{} << QStringList{kApple};
    QTest::newRow("exact, then forward, then shorter")
        << 2 << true << "bana!" << QStringList{"bana*"} << QStringList{kBanana};
    QTest::newRow("backward keeps its mode while shortening")
        << 1 << true << "applex" << QStringList{"apple*"} << QStringList{kApple, kPineapple};
    QTest::newRow("stemming off") << 0 << false << "appz" << QStringList{} << QStringList{};
    QTest::newRow("one letter, no retry") << 0 << true << "z" << QStringList{} << QStringList{};
    QTest::newRow("character without EUC-JP form dropped")
        << 0 << true << QString::fromUtf8("appleก") << QStringList{"apple*"} << QStringList{kApple};
    QTest::newRow("only a character without EUC-JP form")
        << 0 << false << QString::fromUtf8("ก") << QStringList{} << QStringList{};
    QTest::newRow("character outside the BMP goes whole")
        << 0 << true << QString::fromUtf8("ba😀") << QStringList{"ba*"} << QStringList{kBanana};
    QTest::newRow("only markers") << 0 << true << "\"\"" << QStringList{"\"*"} << QStringList{};
    QTest::newRow("only stars") << 0 << false << "**" << QStringList{} << QStringList{};
    QStringList lines;
    for (int n = 999; n >= 1; --n)
        lines << QString(n, QLatin1Char('b')) + QLatin1Char('*');
    QTest::newRow("1000 characters")
        << 0 << true << QString(1000, QLatin1Char('b')) << lines << QStringList{kBanana};
}

void TestSearchView::stemmingPasses() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(int, match);
    QFETCH(bool, stemming);
    QFETCH(QString, word);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, rows);

    open({{"A", kHome, 0, {{1, 1}}}},
         {{"CurrentMatch", match}, {"Stemming", stemming}, {"AltBookDisplay", false}});
    view()->searchLine->setEditText(word);
    QSignalSpy shown(view()->searchLine, &QHistoryLineEdit::textChanged);
    view()->search();

    QStringList seen;
    for (const QList<QVariant>& args : shown)
        seen << args.at(0).toString();
    QCOMPARE(seen, lines);
    QStringList headings;
    for (const QString& row : rowTexts(view()->EntryList))
        headings << row.section(QLatin1Char(' '), 0, 0);
    QCOMPARE(headings, rows);
    if (rows.isEmpty()) {
        QCOMPARE(browserText(), QStringLiteral("No matches"));
        QCOMPARE(view()->viewMode, content_mode::ContentOnly);
    }
}

void TestSearchView::noMatchesAndNoDictionary_data() {
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("text");

    QTest::newRow("no word found") << 1 << false << "zzz"
                                   << "No matches";
    QTest::newRow("book that cannot be bound") << 1 << true << "apple"
                                               << "No matches";
    QTest::newRow("group without dictionaries") << 3 << false << "apple"
                                                << "No dictionary";
    QTest::newRow("empty word never searches") << 3 << false << ""
                                               << "";
}

void TestSearchView::noMatchesAndNoDictionary() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(int, group);
    QFETCH(bool, missing);
    QFETCH(QString, word);
    QFETCH(QString, text);

    Dict d{"A", kHome, 0, {{1, 1}}};
    d.missing = missing;
    open({d}, {{"GroupNumber", group}, {"Stemming", true}});
    view()->ContentBrowser->setPlainText(QStringLiteral("old"));
    view()->lookup(word);
    QCOMPARE(browserText(), text);
    QCOMPARE(view()->EntryList->count(), 0);
    QCOMPARE(view()->viewMode, word.isEmpty() ? content_mode::ListOnly : content_mode::ContentOnly);
}

void TestSearchView::quickLookupLimits() {
    QUORL_REQUIRE_TEST_BOOKS();
    // Three dictionaries with two backward hits each.
    open({{"A", kHome, 0, {{1, 1}}}, {"B", kHome, 1, {{1, 2}}}, {"C", kHome, 0, {{1, 3}}}},
         {{"CurrentMatch", 1},
          {"ClipSearchMaxDicts", 2},
          {"ClipSearchMaxHits", 10},
          {"ClipSearchMaxHitsEach", 1}});
    config->quickLookup = true;
    view()->lookup(QStringLiteral("apple"));
    config->quickLookup = false;
    QCOMPARE(rowBooks(view()->EntryList), (QStringList{"A", "B"}));
    // A quick lookup always shows the first entry.
    QCOMPARE(view()->viewMode, content_mode::ListAndContent);
}

void TestSearchView::allDictionariesGroup() {
    QUORL_REQUIRE_TEST_BOOKS();
    open({{"A", kHome, 0, {{1, 1}}}, {"B", kHome, 1, {}}, {"C", kHome, 0, {{0, 1}}}},
         {{"GroupNumber", 11}});
    view()->lookup(QStringLiteral("banana"));
    QCOMPARE(rowBooks(view()->EntryList), (QStringList{"A", "B", "C"}));
}

void TestSearchView::selectedDictionaryMenu() {
    QUORL_REQUIRE_TEST_BOOKS();
    open({{"A", kHome, 0, {{1, 1}}}, {"B", kHome, 1, {{10, 1}}}}, {{"GroupNumber", 10}});
    QSignalSpy history(view(), &Vexa::makeHistory);
    view()->lookup(QString());
    QVERIFY(view()->currentBook);
    QCOMPARE(view()->currentBook->getAltTitle(), QStringLiteral("B"));
    QCOMPARE(view()->viewMode, content_mode::ContentOnly);
    QVERIFY2(browserText().contains(QString::fromUtf8("メニュー")), qPrintable(browserText()));
    QCOMPARE(view()->historyIndex, -1);
    QCOMPARE(history.count(), 0);
}

void TestSearchView::incrementalLimits_data() {
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("each");
    QTest::addColumn<bool>("incremental");
    QTest::addColumn<QStringList>("books");

    // Each dictionary has three hits for the keyword.
    QTest::newRow("total reached after two")
        << 5 << 4 << true << QStringList{"A", "A", "A", "B", "B", "B"};
    QTest::newRow("each limits every dictionary")
        << 5 << 2 << true << QStringList{"A", "A", "B", "B", "D", "D"};
    QTest::newRow("total is tested before a dictionary only")
        << 1 << 3 << true << QStringList{"A", "A", "A"};
    QTest::newRow("each of zero lists nothing") << 5 << 0 << true << QStringList{};
    QTest::newRow("incremental search off") << 5 << 4 << false << QStringList{};
}

void TestSearchView::incrementalLimits() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(int, total);
    QFETCH(int, each);
    QFETCH(bool, incremental);
    QFETCH(QStringList, books);

    // C is in the current group but not in the core group, which the
    // incremental search asks instead.
    open({{"A", kHome, 0, {{0, 1}}},
          {"B", kHome, 1, {{0, 2}}},
          {"C", kHome, 0, {{1, 1}}},
          {"D", kHome, 0, {{0, 3}}}},
         {{"IncrementalSearchMaxHitsTotal", total},
          {"IncrementalSearchMaxHitsEach", each},
          {"IncrementalSearch", incremental},
          {"CurrentMatch", 2}});
    view()->searchLine->setEditText(QStringLiteral("'fruit"));
    QCOMPARE(rowBooks(view()->EntryList), books);
    QCOMPARE(view()->EntryList->currentRow(), -1);
    QCOMPARE(view()->EntryList->selectedItems().size(), 0);
    QCOMPARE(view()->focusTarget, FocusTarget::SearchLine);
    QCOMPARE(view()->viewMode, content_mode::ListOnly);
}

// A focus target no request sets: what a refused request leaves in place.
constexpr auto kNoFocusTarget = static_cast<FocusTarget>(-1);

void TestSearchView::contentModes_data() {
    QTest::addColumn<content_mode>("from");
    QTest::addColumn<content_mode>("request");
    QTest::addColumn<content_mode>("mode");
    QTest::addColumn<FocusTarget>("focus");

    using enum content_mode;
    constexpr FocusTarget list = FocusTarget::HitList, content = FocusTarget::Content;
    QTest::newRow("1 list only") << ListAndContent << ListOnly << ListOnly << list;
    QTest::newRow("2 content only") << ListOnly << ContentOnly << ContentOnly << content;
    QTest::newRow("3 both") << ContentOnly << ListAndContent << ListAndContent << list;
    QTest::newRow("4 from content") << ContentOnly << AddList << ListAndContent << list;
    QTest::newRow("4 from list: no change") << ListOnly << AddList << ListOnly << kNoFocusTarget;
    QTest::newRow("5 from list") << ListOnly << AddContent << ListAndContent << list;
    QTest::newRow("5 from both: no change")
        << ListAndContent << AddContent << ListAndContent << kNoFocusTarget;
    QTest::newRow("6 from content") << ContentOnly << TowardList << ListAndContent << list;
    QTest::newRow("6 otherwise list") << ListAndContent << TowardList << ListOnly << list;
    QTest::newRow("7 from list") << ListOnly << TowardContent << ListAndContent << list;
    QTest::newRow("7 otherwise content")
        << ListAndContent << TowardContent << ContentOnly << content;
    QTest::newRow("8 content to list") << ContentOnly << NextMode << ListOnly << list;
    QTest::newRow("8 list to both") << ListOnly << NextMode << ListAndContent << list;
    QTest::newRow("8 both to content") << ListAndContent << NextMode << ContentOnly << content;
    QTest::newRow("unknown request")
        << ListAndContent << static_cast<content_mode>(9) << ListAndContent << kNoFocusTarget;
}

void TestSearchView::contentModes() {
    QFETCH(content_mode, from);
    QFETCH(content_mode, request);
    QFETCH(content_mode, mode);
    QFETCH(FocusTarget, focus);
    open({});
    QVERIFY(QMetaObject::invokeMethod(view(), "contentMode", Q_ARG(content_mode, from),
                                      Q_ARG(bool, false)));
    view()->focusTarget = kNoFocusTarget; // unchanged when the request is refused
    QVERIFY(QMetaObject::invokeMethod(view(), "contentMode", Q_ARG(content_mode, request),
                                      Q_ARG(bool, false)));
    QCOMPARE(view()->viewMode, mode);
    QCOMPARE(view()->focusTarget, focus);
    QCOMPARE(view()->EntryList->isHidden(), mode == content_mode::ContentOnly);
    QCOMPARE(view()->ContentBrowser->isHidden(), mode == content_mode::ListOnly);
    QCOMPARE(view()->contentVisible, mode != content_mode::ListOnly);
}

void TestSearchView::focusRule_data() {
    QTest::addColumn<bool>("quick");
    QTest::addColumn<bool>("menuHidden");
    QTest::addColumn<content_mode>("mode");
    QTest::addColumn<QString>("focus");

    using enum content_mode;
    QTest::newRow("normally the search line") << false << false << ListOnly << "LineEdit";
    QTest::newRow("quick lookup with menus shown") << true << false << ContentOnly << "LineEdit";
    QTest::newRow("menus hidden without quick lookup") << false << true << ListOnly << "LineEdit";
    QTest::newRow("quick lookup, list only") << true << true << ListOnly << "EntryList";
    QTest::newRow("quick lookup, content only") << true << true << ContentOnly << "ContentBrowser";
    QTest::newRow("quick lookup, both") << true << true << ListAndContent << "ContentBrowser";
}

void TestSearchView::focusRule() {
    QFETCH(bool, quick);
    QFETCH(bool, menuHidden);
    QFETCH(content_mode, mode);
    QFETCH(QString, focus);
    open({});
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->menuToolBar->setHidden(menuHidden);
    config->quickLookup = quick;
    QVERIFY(QMetaObject::invokeMethod(view(), "contentMode", Q_ARG(content_mode, mode),
                                      Q_ARG(bool, false)));
    config->quickLookup = false;
    QWidget* target = m_window->focusWidget();
    QVERIFY(target);
    // The combo box hands its focus on to its line editor.
    if (target->parentWidget() == m_window->searchLine)
        target = m_window->searchLine;
    QCOMPARE(target->objectName(), focus);
}

void TestSearchView::rowDelegateSwapsGaijiWhenSelected() {
    // Normal variant black, highlighted variant red.
    QImage normal(16, 16, QImage::Format_RGB32), high(16, 16, QImage::Format_RGB32);
    normal.fill(Qt::black);
    high.fill(Qt::red);
    ImageRegistry::registerImage(QStringLiteral("n-font_wb021"), normal);
    ImageRegistry::registerImage(QStringLiteral("h-font_wb021"), high);

    QListWidget list;
    QListBoxRichText::install(&list);
    QFont font = list.font();
    font.setPixelSize(16);
    list.setFont(font);
    list.resize(300, 120);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QString html =
        QStringLiteral("<img src=\"n-font_wb021\" alt=\"GAIJI(b021)\" width=16 height=16> x");
    auto* row = new HitListItem(html, nullptr, 0, &list);
    new HitListItem(QStringLiteral("plain"), nullptr, 1, &list);

    auto pixel = [&] {
        QCoreApplication::processEvents(); // the list lays out its rows lazily
        const QImage shot = list.viewport()->grab().toImage();
        const QRect r = list.visualItemRect(row);
        return QColor(shot.pixel(r.topLeft() + QPoint(8, 8)));
    };
    QCOMPARE(pixel(), QColor(Qt::black));
    const QTextDocument* layout = row->layout();
    QVERIFY(layout);
    pixel();
    QCOMPARE(row->layout(), layout); // drawn again from the cache

    row->setSelected(true);
    QCOMPARE(pixel(), QColor(Qt::red));
    QVERIFY(row->richText.contains("src=\"h-font_wb021\""));
    QCOMPARE(row->text(), html);

    row->setSelected(false);
    QCOMPARE(pixel(), QColor(Qt::black));
    QCOMPARE(row->richText, html);

    font.setPixelSize(24);
    list.setFont(font);
    pixel();
    QCOMPARE(row->layout()->defaultFont().pixelSize(), 24);
}

void TestSearchView::openBooksResult_data() {
    QTest::addColumn<QList<int>>(
        "broken"); // 0 good, 1 broken core, 2 broken other, 3 broken unwanted
    QTest::addColumn<bool>("all");
    QTest::addColumn<int>("result");

    QTest::newRow("all bound") << QList<int>{0, 0} << false << 0;
    QTest::newRow("other dictionary fails") << QList<int>{0, 2} << false << 1;
    QTest::newRow("core dictionary fails") << QList<int>{1, 0} << false << -1;
    QTest::newRow("core failure wins, core first") << QList<int>{1, 2} << false << -1;
    QTest::newRow("core failure wins, core last") << QList<int>{2, 1} << false << -1;
    QTest::newRow("dictionary outside the group ignored") << QList<int>{0, 3} << false << 0;
    QTest::newRow("all asks every dictionary") << QList<int>{0, 3} << true << 1;
}

void TestSearchView::openBooksResult() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(QList<int>, broken);
    QFETCH(bool, all);
    QFETCH(int, result);

    QList<Dict> dicts;
    for (int kind : broken) {
        Dict d{kind == 0 ? "ok" : "broken", kHome, 0, {}};
        d.missing = kind != 0;
        if (kind == 0 || kind == 2)
            d.priority = {{1, 1}};
        else if (kind == 1)
            d.priority = {{0, 1}};
        else
            d.priority = {{5, 1}};
        dicts << d;
    }
    open(dicts);
    QCOMPARE(view()->openBooks(all, nullptr), result);
    for (const QBookEntry* book : view()->books)
        QCOMPARE(book->isOpened(), book->getAltTitle() == QLatin1String("ok"));
}

void TestSearchView::openBooksDeletesProgressBar_data() {
    QTest::addColumn<bool>("progressSetting");
    QTest::newRow("bars on") << true;
    QTest::newRow("bars off") << false;
}

void TestSearchView::openBooksDeletesProgressBar() {
    QFETCH(bool, progressSetting);
    open({}, {{"EnableProgressBar", progressSetting}});
    QPointer<QProgressBar> bar = new QProgressBar;
    QCOMPARE(view()->openBooks(false, bar), 0);
    QVERIFY(bar.isNull());
    // A bar of its own is gone afterwards too.
    view()->openBooks(false, nullptr);
    QVERIFY(m_window->findChildren<QProgressBar*>().isEmpty());
}

void TestSearchView::cardsCloseSeparately() {
    QUORL_REQUIRE_TEST_BOOKS();
    open({{"H", kHome, 0, {{1, 1}}}, {"S", kSd, 0, {{1, 2}}}, {"C", kCf, 0, {{1, 3}}}});
    for (const QBookEntry* book : view()->books)
        QVERIFY(book->isOpened());
    view()->closeSD();
    QCOMPARE(view()->books.at(0)->isOpened(), true);
    QCOMPARE(view()->books.at(1)->isOpened(), false);
    QCOMPARE(view()->books.at(2)->isOpened(), true);
    view()->closeCF();
    QCOMPARE(view()->books.at(2)->isOpened(), false);
    QCOMPARE(view()->books.at(0)->isOpened(), true);
}

void TestSearchView::cardPulledBetweenSearches() {
    QUORL_REQUIRE_TEST_BOOKS();
    open({{"H", kHome, 0, {{0, 1}, {1, 1}}}, {"S", kSd, 0, {{0, 2}, {1, 2}}}});
    view()->lookup(QStringLiteral("apple"));
    QCOMPARE(rowBooks(view()->EntryList), (QStringList{"H", "S"}));

    QVERIFY(QDir(m_root->path("/mnt/card")).removeRecursively());
    // Typing notices the missing card; the full search then skips it.
    view()->lookup(QStringLiteral("banana"));
    QCOMPARE(rowBooks(view()->EntryList), (QStringList{"H"}));
    view()->closeSD();
    view()->lookup(QStringLiteral("banana"));
    QCOMPARE(rowBooks(view()->EntryList), (QStringList{"H"}));
}

void TestSearchView::dictionaryRemovedBetweenSearches() {
    QUORL_REQUIRE_TEST_BOOKS();
    open({{"A", kHome, 0, {{1, 1}}}, {"B", kHome, 1, {{1, 2}}}});
    view()->lookup(QStringLiteral("apple"));
    QCOMPARE(rowBooks(view()->EntryList), (QStringList{"A", "B"}));

    // The dictionary list dialog takes B out and it is deleted while its row
    // is still listed.
    std::unique_ptr<QBookEntry> gone(view()->books.takeAt(1));
    gone.reset();
    auto* orphan = static_cast<HitListItem*>(view()->EntryList->item(1));
    QVERIFY(orphan->book.isNull());
    QMetaObject::invokeMethod(view(), "itemPressed", Q_ARG(QListWidgetItem*, orphan));
    QCOMPARE(view()->currentBook, view()->books.at(0));

    view()->lookup(QStringLiteral("apple"));
    QCOMPARE(rowBooks(view()->EntryList), (QStringList{"A"}));

    // A book whose files vanish while it is bound: nothing breaks.
    QVERIFY(QDir(view()->books.at(0)->path).removeRecursively());
    view()->lookup(QStringLiteral("banana"));
    if (view()->EntryList->count() == 0) {
        QCOMPARE(browserText(), QStringLiteral("No matches"));
    } else {
        // The EB Library still holds the files open: the entry reads or fails plainly.
        QCOMPARE(view()->EntryList->count(), 1);
        QMetaObject::invokeMethod(view(), "itemPressed",
                                  Q_ARG(QListWidgetItem*, view()->EntryList->item(0)));
        QVERIFY(browserText().contains(QStringLiteral("yellow fruit")) ||
                browserText().startsWith(QStringLiteral("Read Error\n")));
    }
}

void TestSearchView::bookListRows() {
    QUORL_REQUIRE_TEST_BOOKS();
    // Read in the order of group 2: Second, First, Third.
    open({{"First", kHome, 0, {{0, 1}, {2, 2}}},
          {"Second", kSd, 1, {{2, 1}}, "#00ff00"},
          {"Third", kHome, 0, {}, "#zz"}},
         {{"GroupNumber", 2}});
    QTreeWidget standIn;
    view()->bookListView = &standIn;
    auto titles = [&] {
        QStringList rows;
        for (int i = 0; i < standIn.topLevelItemCount(); ++i)
            rows << standIn.topLevelItem(i)->text(0);
        return rows;
    };

    view()->showBookList(false);
    QStringList order;
    for (const QBookEntry* book : view()->books)
        order << book->getAltTitle();
    QCOMPARE(order, (QStringList{"Second", "First", "Third"}));
    QStringList titleOrder;
    for (const QBookEntry* book : view()->books)
        titleOrder << book->getTitle();
    QCOMPARE(titles(), titleOrder);
    const QTreeWidgetItem* second = standIn.topLevelItem(0);
    const QTreeWidgetItem* first = standIn.topLevelItem(1);
    QCOMPARE(first->text(1), QStringLiteral("HOME"));
    QCOMPARE(first->text(2), QStringLiteral("001"));
    QCOMPARE(first->text(3), QStringLiteral("ZZZ"));
    QCOMPARE(first->text(4), QStringLiteral("002"));
    QCOMPARE(first->text(13), QStringLiteral("001")); // everyone is in group 11
    QCOMPARE(first->data(0, BookPathRole).toString(), view()->books.at(1)->path);
    QCOMPARE(first->data(0, BookIndexRole).toInt(), 1);
    QCOMPARE(second->text(1), QStringLiteral("SD"));
    QCOMPARE(second->text(2), QStringLiteral("ZZZ"));
    QCOMPARE(second->data(0, BookSubbookRole).toInt(), 1);
    QCOMPARE(second->foreground(0).color(), QColor(0, 255, 0));
    QCOMPARE(standIn.topLevelItem(2)->foreground(5).color(), QColor(Qt::black));

    // Sorting by the core group puts its only member first, list and rows alike.
    QBookEntry::setGroupNumber(0);
    view()->showBookList(true);
    order.clear();
    titleOrder.clear();
    for (const QBookEntry* book : view()->books) {
        order << book->getAltTitle();
        titleOrder << book->getTitle();
    }
    QCOMPARE(order, (QStringList{"First", "Second", "Third"}));
    QCOMPARE(titles(), titleOrder);
    QCOMPARE(standIn.sortColumn(), 2);
    view()->bookListView = nullptr;
}

void TestSearchView::reloadForgetsMedia() {
    QUORL_REQUIRE_TEST_BOOKS();
    open({{"A", kHome, 0, {{1, 1}}}}, {{"AutoContentDisplay", true}});
    view()->lookup(QStringLiteral("apple"));
    QVERIFY(view()->currentBook);
    view()->reload();
    QCOMPARE(view()->currentBook, nullptr);
    QCOMPARE(view()->focusTarget, FocusTarget::SearchLine);
    QCOMPARE(DiskStat::enabled, 0);
    QCOMPARE(browserText(), QStringLiteral("Quorl version 1.9.24\nBlank Text"));
    view()->diskChanged();
    QVERIFY(DiskStat::enabled != 0);
}

void TestSearchView::changeFontStoresPixelSize() {
    open({});
    QFont font(QStringLiteral("Sans"));
    font.setPointSize(12); // no pixel size of its own
    view()->changeFont(font);
    QVERIFY(config->fontSize > 0);
    // The settings keep the chosen family; the widgets get the Latin font in front.
    QCOMPARE(config->fontFamily, font.family());
    const QFont display = DisplayFont::compose(font);
    QCOMPARE(view()->EntryList->font(), display);
    QCOMPARE(view()->ContentBrowser->font(), display);
    QCOMPARE(QBookEntry::font, display);
}

void TestSearchView::searchKeysStopTheSound_data() {
    QTest::addColumn<bool>("second"); // execSearch2 (Right) instead of execSearch (Return)
    QTest::addColumn<FocusTarget>("focus");
    QTest::newRow("Return in the search line") << false << FocusTarget::SearchLine;
    QTest::newRow("Return on the hit list") << false << FocusTarget::HitList;
    QTest::newRow("Return on the content") << false << FocusTarget::Content;
    QTest::newRow("Right in the search line") << true << FocusTarget::SearchLine;
    QTest::newRow("Right on the hit list") << true << FocusTarget::HitList;
}

// A sound still playing ends at the next explicit search or opened row.
void TestSearchView::searchKeysStopTheSound() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(bool, second);
    QFETCH(FocusTarget, focus);
    open({{"A", kHome, 0, {{1, 1}}}});
    view()->lookup(QStringLiteral("apple"));
    QCOMPARE(view()->EntryList->count(), 1);

    // The device is a FIFO nobody reads: the child stays in playback.
    const QString device = m_root->root() + QStringLiteral("/unread-device");
    QCOMPARE(mkfifo(QFile::encodeName(device).constData(), 0600), 0);
    qputenv("QUORL_SOUND_DEVICE", QFile::encodeName(device));
    const QByteArray sound(441000, '\0');
    PlaySound(sound.constData(), int(sound.size()));
    qunsetenv("QUORL_SOUND_DEVICE");
    const pid_t child = g_sound_pid;
    QVERIFY(child > 0);
    // Whatever the outcome, the child does not outlive the test.
    const auto reap = qScopeGuard([child] {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    });
    usleep(20000);
    siginfo_t info{};
    QCOMPARE(waitid(P_PID, child, &info, WEXITED | WNOHANG | WNOWAIT), 0);
    QCOMPARE(info.si_pid, 0); // still playing

    view()->focusTarget = focus;
    QVERIFY(QMetaObject::invokeMethod(view(), second ? "execSearch2" : "execSearch"));
    QCOMPARE(g_sound_pid, pid_t(0));
    QVERIFY(childEnded(child));
    // The key did its own work too.
    QCOMPARE(view()->EntryList->count(), 1);
}

QTEST_MAIN(TestSearchView)
#include "tst_searchview.moc"
