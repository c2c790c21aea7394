#include "book/bookplaces.h"
#include "book/qbookentry.h"
#include "library/places.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QTest>

using TestSupport::TestRoot;

class TestPlaces : public QObject {
    Q_OBJECT
private slots:
    void tablesLieUnderRoot();
    void tablesFollowRootChange();
    void memoryAndLabel_data();
    void memoryAndLabel();
    void updateSeesPresentPlaces();
    void enginePlaces_data();
    void enginePlaces();
    void appendixPlaces_data();
    void appendixPlaces();
};

void TestPlaces::tablesLieUnderRoot() {
    TestRoot root;
    const QByteArray r = QFile::encodeName(root.root());
    const QVector<PlaceRow>& dict = g_dict_path();
    QCOMPARE(dict.size(), 10);
    QCOMPARE(dict.first().directory, r + "/home/zaurus/dict/");
    QCOMPARE(dict[8].directory, r + "/mnt/net/dict/");
    QVERIFY(dict.last().directory.isEmpty());
    QCOMPARE(QByteArray(dict.last().label), QByteArray("UNKNOWN"));
    QCOMPARE(dict.last().storage, 0);

    const QVector<PlaceRow>& appendix = g_appendix_path();
    QCOMPARE(appendix.size(), 11);
    QCOMPARE(appendix[6].directory, r + "/mnt/card/appendix/");
    QCOMPARE(QByteArray(appendix[9].label), QByteArray("APACK"));
    QCOMPARE(appendix[9].directory, r + "/usr/local/share/dict/app-pack/");
    QVERIFY(appendix.last().directory.isEmpty());
}

void TestPlaces::tablesFollowRootChange() {
    QByteArray first;
    {
        TestRoot root;
        first = g_dict_path().first().directory;
        QVERIFY(first.startsWith(QFile::encodeName(root.root())));
    }
    TestRoot other;
    QVERIFY(g_dict_path().first().directory != first);
    QVERIFY(g_appendix_path().first().directory.startsWith(QFile::encodeName(other.root())));
}

void TestPlaces::memoryAndLabel_data() {
    QTest::addColumn<QString>("fixedPath");
    QTest::addColumn<int>("storage");
    QTest::addColumn<QByteArray>("label");
    QTest::newRow("home") << "/home/zaurus/dict/book" << 0x10 << QByteArray("HOME");
    QTest::newRow("documents") << "/home/zaurus/Documents/dict/book" << 0x10
                               << QByteArray("DOCUMENT");
    QTest::newRow("dict1 is not dict")
        << "/home/zaurus/Documents/dict1/book" << 0x20 << QByteArray("DOCUMENT1");
    QTest::newRow("qtpalmtop2") << "/home/QtPalmtop/dict2/x" << 0x40 << QByteArray("QTPALMTOP2");
    QTest::newRow("sd") << "/mnt/card/dict/book" << 0x02 << QByteArray("SD");
    QTest::newRow("cf") << "/mnt/cf/dict/book" << 0x01 << QByteArray("CF");
    QTest::newRow("net") << "/mnt/net/dict/book" << 0x04 << QByteArray("NET");
    QTest::newRow("place itself without slash") << "/home/zaurus/dict" << 0 << QByteArray("???");
    QTest::newRow("elsewhere") << "/tmp/book" << 0 << QByteArray("???");
    QTest::newRow("data place") << "/xdg-data/quorl/dict/book" << 0 << QByteArray("DATA");
    QTest::newRow("data place itself") << "/xdg-data/quorl/dict" << 0 << QByteArray("???");
}

void TestPlaces::memoryAndLabel() {
    QFETCH(QString, fixedPath);
    QFETCH(int, storage);
    QFETCH(QByteArray, label);
    TestRoot root;
    const QByteArray path = QFile::encodeName(root.path(fixedPath));
    QCOMPARE(DiskStat::memory(path.constData()), storage);
    QCOMPARE(QByteArray(DiskStat::label(path.constData())), label);
    // The same path outside the root belongs to no place.
    const QByteArray outside = fixedPath.toUtf8();
    QCOMPARE(DiskStat::memory(outside.constData()), 0);
}

void TestPlaces::updateSeesPresentPlaces() {
    TestRoot root;
    DiskStat::update(false, false);
    QCOMPARE(DiskStat::enabled, 0);

    root.makeDir("/home/zaurus/Documents/dict/");
    root.makeDir("/mnt/card/dict/");
    root.makeDir("/mnt/cf/dict/");
    QVERIFY(DiskStat::update(false, false));
    QCOMPARE(DiskStat::enabled, 0x10);
    QVERIFY(!DiskStat::update(false, false)); // nothing changed
    QVERIFY(DiskStat::update(true, false));
    QCOMPARE(DiskStat::enabled, 0x12);
    QVERIFY(DiskStat::update(true, true));
    QCOMPARE(DiskStat::enabled, 0x13);

    QVERIFY(QDir(root.path("/mnt/card/dict/")).removeRecursively());
    QVERIFY(DiskStat::update(true, true));
    QCOMPARE(DiskStat::enabled, 0x11);
}

void TestPlaces::enginePlaces_data() {
    QTest::addColumn<QString>("fixedPath");
    QTest::addColumn<bool>("sd");
    QTest::addColumn<int>("storage");
    QTest::addColumn<bool>("present");
    QTest::newRow("home, present") << "/home/zaurus/dict/book" << false << 0x10 << true;
    QTest::newRow("card, slot off") << "/mnt/card/dict/book" << false << 0x02 << false;
    QTest::newRow("card, slot on") << "/mnt/card/dict/book" << true << 0x02 << true;
    QTest::newRow("cf, not made") << "/mnt/cf/dict/book" << true << 0x01 << false;
    // A book elsewhere (a folder the user added) is always tried.
    QTest::newRow("outside every place") << "/tmp/book" << true << 0 << true;
}

// What the engine is told once the places are installed.
void TestPlaces::enginePlaces() {
    QFETCH(QString, fixedPath);
    QFETCH(bool, sd);
    QFETCH(int, storage);
    QFETCH(bool, present);
    TestRoot root;
    root.makeDir("/home/zaurus/dict/");
    root.makeDir("/mnt/card/dict/");
    installPlaces();
    const BookPlaces* places = QBookEntry::places();
    QVERIFY(places);
    DiskStat::update(sd, true);
    QCOMPARE(places->storageOf(QFile::encodeName(root.path(fixedPath))), storage);
    QCOMPARE(places->isPresent(storage), present);
}

void TestPlaces::appendixPlaces_data() {
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<QString>("fixedDirectory"); // empty: none
    QTest::newRow("home") << QByteArray("HOME") << "/home/zaurus/appendix/";
    QTest::newRow("card") << QByteArray("SD") << "/mnt/card/appendix/";
    QTest::newRow("appendix pack") << QByteArray("APACK") << "/usr/local/share/dict/app-pack/";
    QTest::newRow("label of the closing row") << QByteArray("UNKNOWN") << QString();
    QTest::newRow("lower case") << QByteArray("sd") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestPlaces::appendixPlaces() {
    QFETCH(QByteArray, label);
    QFETCH(QString, fixedDirectory);
    TestRoot root;
    installPlaces();
    const QByteArray expected =
        fixedDirectory.isEmpty() ? QByteArray() : QFile::encodeName(root.path(fixedDirectory));
    QCOMPARE(QBookEntry::places()->appendixPlace(label), expected);
}

QTEST_APPLESS_MAIN(TestPlaces)
#include "tst_places.moc"
