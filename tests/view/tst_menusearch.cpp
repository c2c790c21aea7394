// The menu-search and multi-search menus and the information page of the
// search view, inside a real main window over dictionaries configured through
// the settings file: the FreePWING test book, patched copies of it, and the
// real books of the shared folder when it is there.
#include "app/vexawindow.h"
#include "book/qbookentry.h"
#include "config/vexaconf.h"
#include "forms/idmenu.h"
#include "library/places.h"
#include "media/vexaimage.h"
#include "platform/config.h"
#include "platform/imageregistry.h"
#include "tests/search/bookpatch.h"
#include "tests/support/testsupport.h"
#include "view/vexa.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTextBrowser>
#include <QtTest>
#include <memory>

using TestSupport::TestRoot;

namespace {

const char kHome[] = "/home/zaurus/dict/";
const char kSd[] = "/mnt/card/dict/";

// Which copy of the test book a dictionary is in.
enum class Variant {
    Plain,         // a menu
    MultiAndImage, // a menu, a picture menu and one multi search
    NoMenu,        // neither menu nor multi search
};

// One configured dictionary.
struct Dict {
    QString title;
    QMap<int, int> priority; // group -> priority
    bool menuEnabled = true;
    Variant variant = Variant::Plain;
    int subbook = 0;
    bool onAbsentCard = false; // on the SD card, which is not there
};
using Dicts = QList<Dict>;

Dict dict(const QString& title, QMap<int, int> priority, Variant variant = Variant::Plain,
          bool menuEnabled = true) {
    Dict d;
    d.title = title;
    d.priority = std::move(priority);
    d.variant = variant;
    d.menuEnabled = menuEnabled;
    return d;
}

// n dictionaries T0, T1, ... in group 1.
Dicts numbered(int n, Variant variant = Variant::Plain) {
    Dicts out;
    for (int i = 0; i < n; ++i)
        out << dict(QStringLiteral("T%1").arg(i), {{1, 1}}, variant);
    return out;
}

QString sharedBooks() {
    return QFile::decodeName(qgetenv("QUORL_SHARED_DIR")) + QStringLiteral("/books");
}

QStringList menuTexts(const IdMenu* menu) {
    QStringList out;
    for (int i = 0; i < menu->count(); ++i)
        out << menu->actions().at(i)->text();
    return out;
}

// Chooses the entry at index as a click would.
void choose(IdMenu* menu, int index) {
    QVERIFY(index < menu->count());
    menu->actions().at(index)->trigger();
}

} // namespace

Q_DECLARE_METATYPE(Dicts)

class TestMenuSearch : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuEntries_data();
    void menuEntries();
    void choosingAMenu_data();
    void choosingAMenu();
    void multiSearchEntries_data();
    void multiSearchEntries();
    void pictureMenuChoice();
    void information();
    void selectOneMenu_data();
    void selectOneMenu();
    void realBookMenu_data();
    void realBookMenu();

private:
    // Writes the settings file for dicts and opens a window on it; the
    // dictionaries are opened as the start-up timer would. A dictionary on a
    // real book names it in its title ("real:DIR").
    void open(const Dicts& dicts, int group);
    QString placed(Variant variant);
    // Shows a place of book as following a link would, with a history entry.
    void showEntry(QBookEntry* book, EB_Position pos);
    Vexa* view() const { return m_window->view; }
    QString browserText() const { return view()->ContentBrowser->toPlainText(); }

    std::unique_ptr<TestRoot> m_root;
    std::unique_ptr<VexaWindow> m_window;
    QMap<Variant, QString> m_placed;
};

void TestMenuSearch::init() {
    m_root = std::make_unique<TestRoot>();
    QVERIFY(m_root->isValid());
    m_placed.clear();
    ImageRegistry::clear();
}

void TestMenuSearch::cleanup() {
    m_window.reset();
    m_root.reset();
}

// One copy per variant, shared by the dictionaries that use it.
QString TestMenuSearch::placed(Variant variant) {
    if (m_placed.contains(variant))
        return m_placed.value(variant);
    const QString path = m_root->placeBook(kHome, QStringLiteral("book%1").arg(int(variant)),
                                           TestSupport::testBooks().epwing);
    bool ok = !path.isEmpty();
    if (ok && variant == Variant::MultiAndImage)
        ok = BookPatch::addMultiSearchAndImageMenu(path);
    if (ok && variant == Variant::NoMenu)
        ok = BookPatch::removeMenu(path);
    m_placed.insert(variant, ok ? path : QString());
    return m_placed.value(variant);
}

void TestMenuSearch::open(const Dicts& dicts, int group) {
    {
        Config cfg(QStringLiteral("quorl"), Config::User);
        cfg.setGroup(QStringLiteral("Main"));
        cfg.writeEntry(QStringLiteral("GroupNumber"), group);
        cfg.writeEntry(QStringLiteral("IncrementalSearch"), false);
        cfg.writeEntry(QStringLiteral("EnableProgressBar"), false);
        cfg.writeEntry(QStringLiteral("EnableClipSearch"), false);
        cfg.writeEntry(QStringLiteral("EnableSD"), true);
        cfg.writeEntry(QStringLiteral("NumberOfBooks"), int(dicts.size()));
        for (int k = 0; k < dicts.size(); ++k) {
            const Dict& d = dicts[k];
            QString path;
            if (d.title.startsWith(QLatin1String("real:"))) {
                QVERIFY(!m_root->makeDir(kHome).isEmpty());
                path = m_root->path(kHome) + d.title.mid(5);
                // The real books stay where they are.
                QVERIFY(QFileInfo::exists(path) ||
                        QFile::link(sharedBooks() + QLatin1Char('/') + d.title.mid(5), path));
            } else if (d.onAbsentCard) {
                path = m_root->path(kSd) + QStringLiteral("book");
            } else {
                path = placed(d.variant);
                QVERIFY(!path.isEmpty());
            }
            cfg.setGroup(QStringLiteral("Book%1").arg(k));
            cfg.writeEntry(QStringLiteral("BookTitle"), d.title);
            cfg.writeEntry(QStringLiteral("BookAltTitle"), d.title);
            cfg.writeEntry(QStringLiteral("BookPath"), path);
            cfg.writeEntry(QStringLiteral("BookSubPos"), d.subbook);
            cfg.writeEntry(QStringLiteral("MenuEnabled"), d.menuEnabled);
            for (auto it = d.priority.cbegin(); it != d.priority.cend(); ++it)
                cfg.writeEntry(QStringLiteral("Priority%1").arg(it.key()), it.value());
        }
        QVERIFY(cfg.write());
    }
    m_window = std::make_unique<VexaWindow>(nullptr);
    QCoreApplication::processEvents(); // the start-up timer opens the books
    // Binding gave the dictionaries their subbook titles; the configured
    // ones tell them apart in the menus.
    for (QBookEntry* book : std::as_const(view()->books))
        book->title = book->getAltTitle();
}

void TestMenuSearch::showEntry(QBookEntry* book, EB_Position pos) {
    view()->currentBook = book;
    view()->addHistory(&pos, book);
    view()->showHistory(view()->historyIndex);
}

void TestMenuSearch::menuEntries_data() {
    QTest::addColumn<Dicts>("dicts");
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QStringList>("entries"); // a prefix of the menu, or all of it

    QTest::newRow("eleventh entry takes a letter")
        << numbered(11) << 1 << false
        << QStringList{"(&0) T0", "(&1) T1", "(&2) T2", "(&3) T3", "(&4) T4", "(&5) T5",
                       "(&6) T6", "(&7) T7", "(&8) T8", "(&9) T9", "(&A) T10"};
    // Two entries each: menu and picture menu.
    QStringList long_;
    for (int k = 0; k < 38; ++k) {
        const QString prefix = k < 10   ? QStringLiteral("(&%1) ").arg(k)
                               : k < 36 ? QStringLiteral("(&%1) ").arg(QChar(u'A' + k - 10))
                                        : QString();
        long_ << prefix + QStringLiteral("T%1").arg(k / 2) + (k % 2 ? " [image]" : "");
    }
    QTest::newRow("menus and picture menus, 37th without accelerator")
        << numbered(19, Variant::MultiAndImage) << 1 << false << long_;
    QTest::newRow("menu search switched off, or no menu, or outside the group")
        << Dicts{dict("on", {{1, 1}}), dict("off", {{1, 1}}, Variant::Plain, false),
                 dict("none", {{1, 1}}, Variant::NoMenu), dict("other", {{2, 1}}),
                 dict("core", {{0, 1}})}
        << 1 << false << QStringList{"(&0) on", "(&1) core"};
    QTest::newRow("all: every dictionary with a menu")
        << Dicts{dict("off", {{1, 1}}, Variant::Plain, false), dict("other", {{2, 1}})} << 1 << true
        << QStringList{"(&0) off", "(&1) other"};
    QTest::newRow("select one: its dictionary, switched on or not")
        << Dicts{dict("core", {{0, 1}}), dict("chosen", {{10, 1}}, Variant::Plain, false)} << 10
        << false << QStringList{"(&0) chosen"};
    QTest::newRow("no menu anywhere") << Dicts{dict("none", {{1, 1}}, Variant::NoMenu),
                                               dict("off", {{1, 1}}, Variant::Plain, false)}
                                      << 1 << false << QStringList{"No Menu Search"};
    QTest::newRow("ampersand in a title")
        << Dicts{dict("Q&A", {{1, 1}})} << 1 << false << QStringList{"(&0) Q&&A"};
}

void TestMenuSearch::menuEntries() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(Dicts, dicts);
    QFETCH(int, group);
    QFETCH(bool, all);
    QFETCH(QStringList, entries);

    open(dicts, group);
    view()->findMenues(all);
    QCOMPARE(menuTexts(view()->menuPopup), entries);
    const bool none = entries == QStringList{"No Menu Search"};
    QCOMPARE(view()->menuBooks.size(), none ? 0 : entries.size());
    QCOMPARE(view()->menuPositions.size(), view()->menuBooks.size());
    for (int k = 0; k < view()->menuBooks.size(); ++k)
        QCOMPARE(view()->menuPopup->idAt(k), k);
}

const int kAsFound = -99;

void TestMenuSearch::choosingAMenu_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("page");     // put into the entry's position first
    QTest::addColumn<QString>("text"); // what it starts with; empty: nothing shown
    const QString menu = QString::fromUtf8("メニュー");
    QTest::newRow("first dictionary's menu") << 0 << kAsFound << menu;
    QTest::newRow("second dictionary's menu") << 1 << kAsFound << menu;
    QTest::newRow("page 0") << 0 << 0 << "";
    QTest::newRow("page below 0") << 1 << -1 << "";
    QTest::newRow("no such entry") << 5 << kAsFound << "";
    QTest::newRow("page past the text says where")
        << 1 << 99999 << "Read Error\nB: page 99999, offset 0";
}

void TestMenuSearch::choosingAMenu() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(int, index);
    QFETCH(int, page);
    QFETCH(QString, text);

    open({dict("A", {{1, 1}}), dict("B", {{1, 2}})}, 1);
    QCOMPARE(view()->menuBooks.size(), 2);
    view()->lookup(QStringLiteral("apple"));
    view()->ContentBrowser->setPlainText(QStringLiteral("old"));
    QBookEntry* before = view()->currentBook;
    if (page != kAsFound)
        view()->menuPositions[index].page = page;
    if (index < view()->menuPopup->count())
        choose(view()->menuPopup, index);
    else
        emit view()->menuPopup->activated(index);

    if (text.isEmpty()) {
        QCOMPARE(browserText(), QStringLiteral("old"));
        QCOMPARE(view()->currentBook, before);
        QCOMPARE(view()->historyIndex, -1);
        return;
    }
    QVERIFY2(browserText().startsWith(text), qPrintable(browserText()));
    QCOMPARE(view()->currentBook, view()->books.at(index));
    QCOMPARE(view()->viewMode, content_mode::ContentOnly);
    QCOMPARE(view()->EntryList->count(), 0);
    QCOMPARE(view()->historyIndex, 0);
    QCOMPARE(view()->historyBooks.at(0), view()->books.at(index));
    QCOMPARE(view()->historyPositions.at(0).page, view()->menuPositions.at(index).page);
    QCOMPARE(view()->historyPositions.at(0).offset, view()->menuPositions.at(index).offset);
}

void TestMenuSearch::multiSearchEntries_data() {
    QTest::addColumn<Dicts>("dicts");
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QStringList>("entries");

    const QString fruit = QString::fromUtf8(" 果物検索");
    QTest::newRow("not switched on")
        << numbered(1, Variant::MultiAndImage) << 1 << false << QStringList{"No Multi Search"};
    QTest::newRow("all") << numbered(1, Variant::MultiAndImage) << 1 << true
                         << QStringList{"(&0) T0" + fruit};
    QTest::newRow("book without multi search")
        << numbered(2) << 1 << true << QStringList{"No Multi Search"};
    QStringList eleven;
    for (int k = 0; k < 11; ++k)
        eleven << (k < 10 ? QStringLiteral("(&%1) ").arg(k) : QString()) +
                      QStringLiteral("T%1").arg(k) + fruit;
    QTest::newRow("digits only, none from the eleventh")
        << numbered(11, Variant::MultiAndImage) << 1 << true << eleven;
    QTest::newRow("select one keeps to its dictionary, also with all")
        << Dicts{dict("core", {{0, 1}, {1, 1}}, Variant::MultiAndImage),
                 dict("chosen", {{10, 1}}, Variant::MultiAndImage)}
        << 10 << true << QStringList{"(&0) chosen" + fruit};
}

void TestMenuSearch::multiSearchEntries() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(Dicts, dicts);
    QFETCH(int, group);
    QFETCH(bool, all);
    QFETCH(QStringList, entries);

    open(dicts, group);
    view()->findMultiSearches(all);
    QCOMPARE(menuTexts(view()->multiPopup), entries);
    const bool none = entries == QStringList{"No Multi Search"};
    QCOMPARE(view()->multiSearches.size(), none ? 0 : entries.size());
    for (const MultiSearchItem& item : std::as_const(view()->multiSearches))
        QCOMPARE(item.multiId, 0);
    // Asking again starts afresh.
    view()->findMultiSearches(all);
    QCOMPARE(menuTexts(view()->multiPopup), entries);
}

// A picture menu closed without choosing leaves the page on display and the
// history as they were; a place chosen is shown and recorded, so that going
// back and forward to it shows it without asking again.
void TestMenuSearch::pictureMenuChoice() {
    QUORL_REQUIRE_TEST_BOOKS();
    open({dict("F", {{1, 1}}, Variant::MultiAndImage)}, 1);
    const QStringList entries = menuTexts(view()->menuPopup);
    QCOMPARE(entries.size(), 2);
    QVERIFY2(entries.at(1).endsWith(QStringLiteral(" [image]")), qPrintable(entries.at(1)));
    QBookEntry* book = view()->books.at(0);
    QVERIFY(book->search(QStringLiteral("banana"), QBookEntry::ExactMatch) > 0);
    const EB_Position banana = book->getHitPosition(0);
    choose(view()->menuPopup, 0);
    const QString menu = browserText();
    const qsizetype recorded = view()->historyPositions.size();
    QVERIFY(!menu.isEmpty());

    // Every image page the viewer shows: closed, or answered with banana.
    int asked = 0;
    bool answer = false;
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, this, [&] {
        auto* viewer = qobject_cast<VexaImage*>(QApplication::activeModalWidget());
        if (!viewer || !viewer->isVisible())
            return;
        ++asked;
        if (answer) {
            viewer->page = banana.page;
            viewer->offset = banana.offset;
            viewer->done(QDialog::Accepted);
        } else {
            viewer->reject();
        }
    });
    watch.start();

    choose(view()->menuPopup, 1);
    QCOMPARE(asked, 1);
    QCOMPARE(browserText(), menu);
    QCOMPARE(view()->historyPositions.size(), recorded);
    QCOMPARE(view()->currentBook, book);

    answer = true;
    choose(view()->menuPopup, 1);
    QCOMPARE(asked, 2);
    QVERIFY2(browserText().contains(QStringLiteral("banana")), qPrintable(browserText()));
    QCOMPARE(view()->historyPositions.size(), recorded + 1);
    QCOMPARE(view()->historyPositions.last().page, banana.page);
    QCOMPARE(view()->historyPositions.last().offset, banana.offset);

    view()->back();
    QCOMPARE(browserText(), menu);
    view()->forward();
    QVERIFY(browserText().contains(QStringLiteral("banana")));
    QCOMPARE(asked, 2);
}

// The information page, reached from the main window's menu: the program,
// its memory and one line of flags per dictionary.
void TestMenuSearch::information() {
    QUORL_REQUIRE_TEST_BOOKS();
    Dict absent = dict("absent", {{1, 2}});
    absent.onAbsentCard = true;
    Dict second = dict("second", {{1, 3}});
    second.subbook = 1;
    open({dict("first", {{1, 1}}), absent, second}, 1);

    IdMenu* property = m_window->propertyMenu;
    const int info = menuTexts(property).indexOf(QStringLiteral("Application Infomation"));
    QVERIFY(info >= 0);
    choose(property, info);

    QCOMPARE(view()->viewMode, content_mode::ContentOnly);
    const QStringList lines = browserText().split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("Quorl Version 1.9.24"));
    QVERIFY2(lines.value(1).startsWith(QLatin1String("VmSize:")), qPrintable(browserText()));
    QVERIFY2(lines.value(2).startsWith(QLatin1String("VmRSS:")), qPrintable(browserText()));
    const QString book = placed(Variant::Plain);
    QCOMPARE(lines.mid(3), (QStringList{"Books = 3", "001: ORB " + book + ":0",
                                        "002: --- " + m_root->path(kSd) + "book:0",
                                        "003: ORB " + book + ":1", ""}));
}

void TestMenuSearch::selectOneMenu_data() {
    QTest::addColumn<bool>("entryBefore");
    QTest::newRow("nothing shown before") << false;
    QTest::newRow("another dictionary's entry on display") << true;
}

// "Select one" with an empty search line shows the menu of its dictionary,
// read from that dictionary, without a history entry.
void TestMenuSearch::selectOneMenu() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(bool, entryBefore);
    open({dict("chosen", {{DictionaryGroups::kSelectOne, 1}}),
          dict("other", {{1, 1}}, Variant::NoMenu)},
         DictionaryGroups::kSelectOne);
    QBookEntry* chosen = view()->books.at(0);
    QBookEntry* other = view()->books.at(1);
    if (entryBefore) {
        QVERIFY(other->search(QStringLiteral("banana"), QBookEntry::ForwardMatch) > 0);
        showEntry(other, other->getHitPosition(0));
    }
    const int history = view()->historyIndex;

    view()->lookup(QString());
    QCOMPARE(view()->currentBook, chosen);
    QVERIFY2(browserText().startsWith(QString::fromUtf8("メニュー")), qPrintable(browserText()));
    QCOMPARE(view()->viewMode, content_mode::ContentOnly);
    QCOMPARE(view()->historyIndex, history);
    QCOMPARE(view()->historyPositions.size(), history + 1);
}

void TestMenuSearch::realBookMenu_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("before"); // "book:subbook" whose menu was shown before, or ""
    QTest::addColumn<QString>("start");
    const QString jargon = QStringLiteral("Index by first letter\n [#1]0-9 and symbols\n");
    const QString kanjidic = QString::fromUtf8(" [#1]→ How to use KanjiDic\n [#2]");
    QTest::newRow("jargon") << "jargon-devil"
                            << "" << jargon;
    QTest::newRow("kanjidic") << "kanjidic-en"
                              << "" << kanjidic;
    // The entry on display is shown again when the content comes back into
    // view; the menu is then still read from its own dictionary.
    QTest::newRow("jargon after devil") << "jargon-devil"
                                        << "jargon-devil:1" << jargon;
    QTest::newRow("kanjidic after jargon") << "kanjidic-en"
                                           << "jargon-devil:0" << kanjidic;
}

// An empty search line in "select one" shows the dictionary's menu, and so
// does its entry in the menu-search menu.
void TestMenuSearch::realBookMenu() {
    QFETCH(QString, book);
    QFETCH(QString, before);
    QFETCH(QString, start);
    for (const QString& b : {book, before.section(QLatin1Char(':'), 0, 0)}) {
        if (!b.isEmpty() && !QDir(sharedBooks() + QLatin1Char('/') + b).exists())
            QSKIP("a book of this test is not in the shared folder");
    }

    Dicts dicts{dict("real:" + book, {{DictionaryGroups::kSelectOne, 1}})};
    if (!before.isEmpty()) {
        Dict other = dict("real:" + before.section(QLatin1Char(':'), 0, 0), {{1, 1}});
        other.subbook = before.section(QLatin1Char(':'), 1).toInt();
        dicts << other;
    }
    open(dicts, DictionaryGroups::kSelectOne);
    if (!before.isEmpty()) {
        QBookEntry* other = view()->books.at(1);
        EB_Position pos{-1, 0};
        QVERIFY(other->menuPosition(&pos));
        showEntry(other, pos);
    }

    view()->lookup(QString());
    QVERIFY2(browserText().startsWith(start), qPrintable(browserText().left(300)));
    QCOMPARE(view()->currentBook, view()->books.at(0));

    view()->ContentBrowser->clear();
    QCOMPARE(view()->menuBooks.size(), 1);
    choose(view()->menuPopup, 0);
    QVERIFY2(browserText().startsWith(start), qPrintable(browserText().left(300)));
    QCOMPARE(view()->currentBook, view()->books.at(0));
}

QTEST_MAIN(TestMenuSearch)
#include "tst_menusearch.moc"
