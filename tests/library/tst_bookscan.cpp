// Finding books: the dictionary places and the data place in their order,
// any folder, what a damaged place does to the scan, and adding what was
// found to the list as the dictionary setup's OK does.
#include "book/qbookentry.h"
#include "library/booklist.h"
#include "library/bookscan.h"
#include "library/places.h"
#include "platform/textcodec.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <climits>
#include <memory>
#include <unistd.h>

using TestSupport::testBooks;
using TestSupport::TestRoot;

namespace {

const char kHome[] = "/home/zaurus/dict/";
const char kDocuments[] = "/home/zaurus/Documents/dict/";
const char kCard[] = "/mnt/card/dict/";

// "PLACE path#subbook" of each found book, relative to root.
QStringList summary(const QList<FoundBook>& found, const QString& root) {
    QStringList rows;
    for (const FoundBook& f : found) {
        QString path = f.path;
        if (path.startsWith(root))
            path = path.mid(root.size());
        rows << QStringLiteral("%1 %2#%3%4")
                    .arg(f.place, path)
                    .arg(f.subbook)
                    .arg(f.listed ? QStringLiteral(" listed") : QString());
    }
    return rows;
}

QString catalogOf(const QString& book) {
    for (const QString& name : QDir(book).entryList(QDir::Files)) {
        if (name.compare(QLatin1String("catalogs"), Qt::CaseInsensitive) == 0)
            return book + QLatin1Char('/') + name;
    }
    return QString();
}

} // namespace

class TestBookScan : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void placesInOrder_data();
    void placesInOrder();
    void listedBooksAreMarked();
    void damagedPlaces_data();
    void damagedPlaces();
    void manyEntries();
    void catalogClaimsMoreSubbooks();
    void folders_data();
    void folders();
    void sameBookThroughALinkOnce();
    void progressAndCancel();
    void addGivesNextFreePriority();
    void addSkipsVanishedFolder();
    void bookOutsidePlacesSearches();
    void openProblems_data();
    void openProblems();
    void problemsToldOnce();
};

void TestBookScan::initTestCase() {
    initCodecs();
    installPlaces();
}

// Which places a scan reads and how it labels what it finds there.
void TestBookScan::placesInOrder_data() {
    QTest::addColumn<QStringList>("layout"); // "place|name" put there (place "DATA": data home)
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("home, card and data place, place order")
        << QStringList{"DATA|zeta", QString(kCard) + "|b", QString(kHome) + "|a"}
        << QStringList{"HOME /home/zaurus/dict/a#0",
                       "HOME /home/zaurus/dict/a#1",
                       "SD /mnt/card/dict/b#0",
                       "SD /mnt/card/dict/b#1",
                       "DATA /xdg-data/quorl/dict/zeta#0",
                       "DATA /xdg-data/quorl/dict/zeta#1"};
    QTest::newRow("documents passed over while home is readable")
        << QStringList{QString(kHome) + "|a", QString(kDocuments) + "|d"}
        << QStringList{"HOME /home/zaurus/dict/a#0", "HOME /home/zaurus/dict/a#1"};
    QTest::newRow("documents stands in for a missing home")
        << QStringList{QString(kDocuments) + "|d"}
        << QStringList{"DOCUMENT /home/zaurus/Documents/dict/d#0",
                       "DOCUMENT /home/zaurus/Documents/dict/d#1"};
    QTest::newRow("entries in byte order")
        << QStringList{QString(kHome) + "|b", QString(kHome) + "|B", QString(kHome) + "|a"}
        << QStringList{"HOME /home/zaurus/dict/B#0", "HOME /home/zaurus/dict/B#1",
                       "HOME /home/zaurus/dict/a#0", "HOME /home/zaurus/dict/a#1",
                       "HOME /home/zaurus/dict/b#0", "HOME /home/zaurus/dict/b#1"};
    QTest::newRow("nothing anywhere") << QStringList{} << QStringList{};
}

void TestBookScan::placesInOrder() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(QStringList, layout);
    QFETCH(QStringList, expected);
    TestRoot root;
    for (const QString& item : layout) {
        const QString place = item.section('|', 0, 0);
        const QString name = item.section('|', 1);
        if (place == QLatin1String("DATA")) {
            QVERIFY(
                TestSupport::copyTree(testBooks().epwing, root.dataHome() + "/quorl/dict/" + name));
        } else {
            QVERIFY(!root.placeBook(place, name, testBooks().epwing).isEmpty());
        }
    }
    BookScan scan;
    QVERIFY(scan.scanPlaces());
    QCOMPARE(summary(scan.found(), root.root()), expected);
    if (!scan.found().isEmpty())
        QCOMPARE(scan.found().first().title, QString::fromUtf8("試験用辞書 SAMPLE(1)"));
}

void TestBookScan::listedBooksAreMarked() {
    QUORL_REQUIRE_TEST_BOOKS();
    TestRoot root;
    const QString a = root.placeBook(kHome, "a", testBooks().epwing);
    QVERIFY(!root.placeBook(kHome, "b", testBooks().eb).isEmpty());
    // The list names the book through a link to it: still the same book.
    QVERIFY(QFile::link(a, root.path("/elsewhere-link")));
    BookList list;
    list.append(std::make_unique<QBookEntry>("a1", root.path("/elsewhere-link"), 1));

    BookScan scan(&list);
    QVERIFY(scan.scanPlaces());
    QCOMPARE(summary(scan.found(), root.root()),
             (QStringList{"HOME /home/zaurus/dict/a#0", "HOME /home/zaurus/dict/a#1 listed",
                          "HOME /home/zaurus/dict/b#0"}));
    QCOMPARE(scan.newBooks().size(), 2);

    // Scanning again after adding adds nothing.
    QCOMPARE(addFoundBooks(list, scan.found(), {0, 1}).added, 2);
    BookScan again(&list);
    QVERIFY(again.scanPlaces());
    QVERIFY(again.newBooks().isEmpty());
    QCOMPARE(addFoundBooks(list, again.found(), {0, 1}).added, 0);
    QCOMPARE(list.size(), 3);
}

// Places and entries that are not what they should be are passed over.
void TestBookScan::damagedPlaces_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("place is a regular file") << "file place";
    QTest::newRow("place is a link loop") << "looped place";
    QTest::newRow("entry is a link loop") << "looped entry";
    QTest::newRow("entry links to its place") << "entry to parent";
    QTest::newRow("entry is a file named like a book") << "file entry";
    QTest::newRow("entry is a dangling link") << "dangling entry";
    QTest::newRow("place cannot be read") << "unreadable place";
    QTest::newRow("entry cannot be read") << "unreadable entry";
}

void TestBookScan::damagedPlaces() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(QString, damage);
    TestRoot root;
    // A good book in the card place, scanned after the damaged home place.
    QVERIFY(!root.placeBook(kCard, "good", testBooks().eb).isEmpty());
    const QString home = root.path(kHome);
    const QString homeNoSlash = home.chopped(1);
    QDir().mkpath(root.path("/home/zaurus"));
    bool unreadable = false;
    if (damage == "file place") {
        QFile f(homeNoSlash);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (damage == "looped place") {
        QVERIFY(QFile::link(homeNoSlash, homeNoSlash));
    } else {
        QVERIFY(QDir().mkpath(home));
        if (damage == "looped entry") {
            QVERIFY(QFile::link(home + "x", home + "x"));
            QVERIFY(QFile::link(home + "y", home + "z"));
            QVERIFY(QFile::link(home + "z", home + "y"));
        } else if (damage == "entry to parent") {
            QVERIFY(QFile::link(home, home + "up"));
        } else if (damage == "file entry") {
            QFile f(home + "book");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("CATALOGS");
        } else if (damage == "dangling entry") {
            QVERIFY(QFile::link(home + "gone", home + "book"));
        } else if (damage == "unreadable place") {
            QVERIFY(!root.placeBook(kHome, "hidden", testBooks().epwing).isEmpty());
            QVERIFY(QFile::setPermissions(home, QFileDevice::Permissions()));
            unreadable = true;
        } else if (damage == "unreadable entry") {
            const QString book = root.placeBook(kHome, "hidden", testBooks().epwing);
            QVERIFY(QFile::setPermissions(book, QFileDevice::Permissions()));
            unreadable = true;
        }
    }
    BookScan scan;
    const bool finished = scan.scanPlaces();
    if (unreadable) {
        // Put back so the temporary directory can go.
        QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
        QFile::setPermissions(home + "hidden", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
        if (::geteuid() == 0)
            QSKIP("root reads every directory");
    }
    QVERIFY(finished);
    QStringList expected{"SD /mnt/card/dict/good#0"};
    // With the home place unreadable, the documents place (absent) stands in.
    QCOMPARE(summary(scan.found(), root.root()), expected);
}

void TestBookScan::manyEntries() {
    QUORL_REQUIRE_TEST_BOOKS();
    TestRoot root;
    const QString home = root.makeDir(kHome);
    // 10,000 entries: files and empty folders, one book in the middle.
    for (int i = 0; i < 10000; ++i) {
        const QString name = home + QStringLiteral("e%1").arg(i, 5, 10, QLatin1Char('0'));
        if (i % 10 == 0)
            QVERIFY(QDir().mkdir(name));
        else
            QVERIFY(QFile(name).open(QIODevice::WriteOnly));
    }
    QVERIFY(!root.placeBook(kHome, "e05000x", testBooks().eb).isEmpty());
    int lastTotal = 0;
    int calls = 0;
    BookScan scan;
    scan.setProgress([&](const QString& label, int done, int total) {
        if (label == QLatin1String("HOME")) {
            lastTotal = total;
            ++calls;
            Q_ASSERT(done <= total);
        }
        return true;
    });
    QVERIFY(scan.scanPlaces());
    QCOMPARE(summary(scan.found(), root.root()), QStringList{"HOME /home/zaurus/dict/e05000x#0"});
    QCOMPARE(lastTotal, 10001);
    QCOMPARE(calls, 10002); // before each entry, and once at the end
}

// A catalog that says it has 50 subbooks but holds records for 2.
void TestBookScan::catalogClaimsMoreSubbooks() {
    QUORL_REQUIRE_TEST_BOOKS();
    TestRoot root;
    const QString book = root.placeBook(kHome, "claims", testBooks().epwing);
    QVERIFY(!root.placeBook(kHome, "other", testBooks().eb).isEmpty());
    QFile catalog(catalogOf(book));
    QVERIFY(catalog.open(QIODevice::ReadWrite));
    QVERIFY(catalog.seek(0));
    QVERIFY(catalog.write(QByteArray("\x00\x32", 2)) == 2);
    catalog.close();

    BookScan scan;
    QVERIFY(scan.scanPlaces());
    // What the claiming book gives is what the EB Library makes of it; the
    // other book is found in any case, and every subbook found opens.
    QStringList rows = summary(scan.found(), root.root());
    QVERIFY(rows.contains("HOME /home/zaurus/dict/other#0"));
    DiskStat::update(false, false);
    BookList list;
    for (const FoundBook& f : scan.found()) {
        QVERIFY2(f.subbook < 2 || !f.path.endsWith("claims"), qPrintable(f.path));
    }
    addFoundBooks(list, scan.found(), {0});
    for (QBookEntry* b : list)
        QCOMPARE(b->search(QStringLiteral("apple"), QBookEntry::ExactMatch) >= 0, true);
}

void TestBookScan::folders_data() {
    QTest::addColumn<QString>("given"); // relative to root
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("a book") << "/shelf/one" << true
                            << QStringList{"??? /shelf/one#0", "??? /shelf/one#1"};
    QTest::newRow("a book, trailing slash and dots")
        << "/shelf/./one/" << true << QStringList{"??? /shelf/one#0", "??? /shelf/one#1"};
    QTest::newRow("a folder of books")
        << "/shelf" << true
        << QStringList{"??? /shelf/one#0", "??? /shelf/one#1", "??? /shelf/two#0"};
    QTest::newRow("a folder in a place is labelled by it")
        << "/mnt/card/dict" << true << QStringList{"SD /mnt/card/dict/c#0"};
    QTest::newRow("missing") << "/nowhere" << false << QStringList{};
    QTest::newRow("a file") << "/shelf/note" << false << QStringList{};
    QTest::newRow("a folder without books") << "/shelf/empty" << true << QStringList{};
}

void TestBookScan::folders() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(QString, given);
    QFETCH(bool, ok);
    QFETCH(QStringList, expected);
    TestRoot root;
    QVERIFY(!root.placeBook("/shelf/", "one", testBooks().epwing).isEmpty());
    QVERIFY(!root.placeBook("/shelf/", "two", testBooks().eb).isEmpty());
    QVERIFY(!root.placeBook(kCard, "c", testBooks().eb).isEmpty());
    root.makeDir("/shelf/empty");
    QVERIFY(QFile(root.path("/shelf/note")).open(QIODevice::WriteOnly));

    BookScan scan;
    QCOMPARE(scan.scanFolder(root.path(given)), ok);
    QCOMPARE(scan.error().isEmpty(), ok);
    if (!ok)
        QVERIFY2(scan.error().contains(root.path(given).chopped(given.endsWith('/') ? 1 : 0)),
                 qPrintable(scan.error()));
    QCOMPARE(summary(scan.found(), root.root()), expected);
}

void TestBookScan::sameBookThroughALinkOnce() {
    QUORL_REQUIRE_TEST_BOOKS();
    TestRoot root;
    const QString book = root.placeBook(kHome, "real", testBooks().eb);
    QVERIFY(QFile::link(book, root.path(kHome) + "alias"));
    BookScan scan;
    QVERIFY(scan.scanPlaces());
    QVERIFY(scan.scanFolder(book));
    QVERIFY(scan.scanFolder(root.path(kHome) + "alias"));
    // "alias" sorts first: the book is found once, under the first name met.
    QCOMPARE(summary(scan.found(), root.root()), QStringList{"HOME /home/zaurus/dict/alias#0"});
}

void TestBookScan::progressAndCancel() {
    QUORL_REQUIRE_TEST_BOOKS();
    TestRoot root;
    for (const char* name : {"a", "b", "c"})
        QVERIFY(!root.placeBook(kHome, name, testBooks().eb).isEmpty());
    QVERIFY(!root.placeBook(kCard, "d", testBooks().eb).isEmpty());

    QStringList seen;
    BookScan all;
    all.setProgress([&](const QString& label, int done, int total) {
        seen << QStringLiteral("%1 %2/%3").arg(label).arg(done).arg(total);
        return true;
    });
    QVERIFY(all.scanPlaces());
    QCOMPARE(seen,
             (QStringList{"HOME 0/3", "HOME 1/3", "HOME 2/3", "HOME 3/3", "SD 0/1", "SD 1/1"}));
    QVERIFY(!all.cancelled());

    // Cancelled before the third entry: two books found, nothing after.
    BookScan some;
    some.setProgress([](const QString&, int done, int) { return done < 2; });
    QVERIFY(!some.scanPlaces());
    QVERIFY(some.cancelled());
    QCOMPARE(summary(some.found(), root.root()),
             (QStringList{"HOME /home/zaurus/dict/a#0", "HOME /home/zaurus/dict/b#0"}));
    QVERIFY(!some.scanFolder(root.path(kCard)));
    QCOMPARE(some.found().size(), 2);
}

void TestBookScan::addGivesNextFreePriority() {
    QUORL_REQUIRE_TEST_BOOKS();
    TestRoot root;
    QVERIFY(!root.placeBook(kHome, "a", testBooks().epwing).isEmpty());
    DiskStat::update(false, false);
    BookList list;
    auto first = std::make_unique<QBookEntry>("old", root.path("/old"), 0);
    first->priority[0] = 4;
    first->priority[1] = INT_MAX; // as a hand-edited file may have it
    first->priority[3] = 7;
    list.append(std::move(first));

    BookScan scan(&list);
    QVERIFY(scan.scanPlaces());
    const AddedBooks added = addFoundBooks(list, scan.found(), {0, 1});
    QCOMPARE(added.added, 2);
    QVERIFY(added.skipped.isEmpty());
    QCOMPARE(list.size(), 3);
    for (int i = 1; i < 3; ++i) {
        const QBookEntry* b = list.at(i);
        QCOMPARE(b->path, root.path(kHome) + "a");
        QCOMPARE(b->subbook, i - 1);
        QCOMPARE(b->priority[0], 4 + i);
        QCOMPARE(b->priority[1], INT_MAX);
        QCOMPARE(b->priority[3], 0);
        QCOMPARE(b->priority[DictionaryGroups::kAll], 1);
        QVERIFY(b->isOpened());
    }
    QCOMPARE(list.at(2)->getTitle(), QString::fromUtf8("第2辞書:ABC"));
}

void TestBookScan::addSkipsVanishedFolder() {
    QUORL_REQUIRE_TEST_BOOKS();
    TestRoot root;
    const QString gone = root.placeBook(kHome, "gone", testBooks().eb);
    QVERIFY(!root.placeBook(kHome, "kept", testBooks().eb).isEmpty());
    BookScan scan;
    QVERIFY(scan.scanPlaces());
    QCOMPARE(scan.found().size(), 2);
    QVERIFY(QDir(gone).removeRecursively()); // between the scan and OK
    BookList list;
    const AddedBooks added = addFoundBooks(list, scan.found(), {0, 1});
    QCOMPARE(added.added, 1);
    QCOMPARE(added.skipped.size(), 1);
    QVERIFY(added.skipped.first().contains(gone));
    QCOMPARE(list.at(0)->path, root.path(kHome) + "kept");
}

// A book added from a folder outside every place opens and finds words.
void TestBookScan::bookOutsidePlacesSearches() {
    QUORL_REQUIRE_TEST_BOOKS();
    TestRoot root;
    const QString book = root.placeBook("/srv/books/", "sample", testBooks().epwing);
    DiskStat::update(false, false);
    BookScan scan;
    QVERIFY(scan.scanFolder(root.path("/srv/books")));
    BookList list;
    QCOMPARE(addFoundBooks(list, scan.found(), {0, 1}).added, 2);
    QCOMPARE(list.at(0)->storage, 0);
    QVERIFY(list.at(0)->isOpened());
    QVERIFY(list.at(0)->search(QStringLiteral("apple"), QBookEntry::ExactMatch) > 0);
    list.at(0)->unbindBook();
    QVERIFY(list.at(0)->search(QStringLiteral("apple"), QBookEntry::ExactMatch) > 0);
}

// Why a configured dictionary does not open, as the list and the view say it.
void TestBookScan::openProblems_data() {
    QTest::addColumn<QString>("fixedPath");
    QTest::addColumn<int>("subbook");
    QTest::addColumn<QString>("reason"); // with %1 for the path; empty: it opens
    QTest::newRow("opens") << "/srv/book" << 1 << QString();
    QTest::newRow("folder gone") << "/srv/gone" << 0 << "the folder %1 does not exist";
    QTest::newRow("a file") << "/srv/note" << 0 << "%1 is not a folder";
    QTest::newRow("not a book")
        << "/srv" << 0 << "%1 holds no EB or EPWING book (no readable CATALOG or CATALOGS file)";
    QTest::newRow("subbook missing")
        << "/srv/book" << 2 << "the book in %1 has no subbook 2 (it has 2)";
    QTest::newRow("negative subbook")
        << "/srv/book" << -1 << "the book in %1 has no subbook -1 (it has 2)";
}

void TestBookScan::openProblems() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(QString, fixedPath);
    QFETCH(int, subbook);
    QFETCH(QString, reason);
    TestRoot root;
    QVERIFY(!root.placeBook("/srv/", "book", testBooks().epwing).isEmpty());
    QVERIFY(QFile(root.path("/srv/note")).open(QIODevice::WriteOnly));
    DiskStat::update(false, false);
    const QString path = root.path(fixedPath);
    const QString expected = reason.isEmpty() ? QString() : reason.arg(path);
    QCOMPARE(BookList::diagnose(path, subbook), expected);

    BookList list;
    list.append(std::make_unique<QBookEntry>("T", path, subbook));
    QBookEntry* book = list.at(0);
    QCOMPARE(list.open(book), reason.isEmpty());
    QCOMPARE(list.problem(book), expected);
}

void TestBookScan::problemsToldOnce() {
    QUORL_REQUIRE_TEST_BOOKS();
    TestRoot root;
    const QString book = root.placeBook("/srv/", "book", testBooks().eb);
    DiskStat::update(false, false);
    BookList list;
    list.append(std::make_unique<QBookEntry>("Gone", root.path("/srv/gone"), 0));
    list.append(std::make_unique<QBookEntry>("Good", book, 0));
    auto third = std::make_unique<QBookEntry>("Other group", root.path("/srv/none"), 0);
    third->priority[2] = 1;
    list.append(std::move(third));
    list.at(0)->priority[1] = 1;
    list.at(1)->priority[1] = 2;

    list.checkOpened(1);
    QCOMPARE(list.takeNewProblems(),
             QStringList{QStringLiteral("Could not open \"Gone\": the folder %1 does not exist")
                             .arg(root.path("/srv/gone"))});
    QVERIFY(list.takeNewProblems().isEmpty());
    list.checkOpened(1);
    QVERIFY(list.takeNewProblems().isEmpty()); // said once
    list.checkOpened();
    QCOMPARE(list.takeNewProblems().size(), 1); // the other group's book

    // Once the folder is back the book opens and the problem goes.
    QVERIFY(TestSupport::copyTree(book, root.path("/srv/gone")));
    QVERIFY(list.open(list.at(0)));
    QVERIFY(list.problem(list.at(0)).isEmpty());
    // Taken out of the list, a book leaves nothing behind.
    auto taken = list.takeAt(2);
    QVERIFY(list.problem(taken.get()).isEmpty());
}

QTEST_GUILESS_MAIN(TestBookScan)
#include "tst_bookscan.moc"
