// "quorl --scan [--add] [DIR...]" run as the built program: what it prints,
// its exit status, and the settings it writes, read back as the window reads
// them.
#include "book/qbookentry.h"
#include "config/vexaconf.h"
#include "library/booklist.h"
#include "platform/config.h"
#include "platform/textcodec.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

using TestSupport::testBooks;
using TestSupport::TestRoot;

namespace {

const char kHome[] = "/home/zaurus/dict/";

struct Run {
    int status = -1;
    QStringList lines; // standard output, root taken out of the paths
    QString err;
};

Run quorl(const TestRoot& root, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment(); // TestRoot's variables
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")); // no window may open
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUORL_BINARY), args);
    Run r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    out.replace(root.root(), QString());
    r.lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

class Target : public BookListTarget {
public:
    void changeFont(const QFont&) override {}
};

QByteArray settingsBytes() {
    QFile f(Config::filePath(QStringLiteral("quorl")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "path#subbook core,g1" for each configured dictionary, as the window reads them.
QStringList configured(const TestRoot& root, int* group = nullptr) {
    Target target;
    VexaConf settings("quorl");
    settings.readConfig(&target);
    if (group)
        *group = settings.groupNumber;
    QStringList rows;
    for (const QBookEntry* b : target.books)
        rows << QStringLiteral("%1#%2 %3,%4")
                    .arg(QString(b->path).remove(root.root()))
                    .arg(b->subbook)
                    .arg(b->priority[0])
                    .arg(b->priority[1]);
    return rows;
}

} // namespace

class TestScan : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initCodecs(); }
    void listsWithoutWriting();
    void nothingFound();
    void addWritesTheSettings();
    void addFolderAfterExistingBooks();
    void badArguments_data();
    void badArguments();
};

void TestScan::listsWithoutWriting() {
    QUORL_REQUIRE_TEST_BOOKS();
    TestRoot root;
    QVERIFY(!root.placeBook(kHome, "sample", testBooks().epwing).isEmpty());
    QVERIFY(TestSupport::copyTree(testBooks().eb, root.dataHome() + "/quorl/dict/eb"));
    const Run r = quorl(root, {"--scan"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.lines,
             (QStringList{
                 QString::fromUtf8("HOME\t/home/zaurus/dict/sample\t0\t試験用辞書 SAMPLE(1)\tnew"),
                 QString::fromUtf8("HOME\t/home/zaurus/dict/sample\t1\t第2辞書:ABC\tnew"),
                 QString::fromUtf8("DATA\t/xdg-data/quorl/dict/eb\t0\tEB試験用辞書\tnew")}));
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QVERIFY(!QFile::exists(Config::filePath(QStringLiteral("quorl"))));
}

void TestScan::nothingFound() {
    TestRoot root;
    root.makeDir(kHome);
    for (const QStringList& args : {QStringList{"--scan"}, QStringList{"--scan", "--add"}}) {
        const Run r = quorl(root, args);
        QCOMPARE(r.status, 1);
        QVERIFY(r.lines.isEmpty());
    }
    QVERIFY(!QFile::exists(Config::filePath(QStringLiteral("quorl"))));
}

void TestScan::addWritesTheSettings() {
    QUORL_REQUIRE_TEST_BOOKS();
    TestRoot root;
    QVERIFY(!root.placeBook(kHome, "sample", testBooks().epwing).isEmpty());
    Run r = quorl(root, {"--scan", "--add"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.lines.size(), 2);
    QVERIFY(r.lines.at(0).endsWith("\tadded"));
    int group = -1;
    QCOMPARE(configured(root, &group),
             (QStringList{"/home/zaurus/dict/sample#0 1,1", "/home/zaurus/dict/sample#1 2,2"}));
    // The stored group (4 on a first start) had no dictionary: group 1 is made current.
    QCOMPARE(group, 1);

    // Again: all listed, the file untouched.
    const QByteArray before = settingsBytes();
    r = quorl(root, {"--scan", "--add"});
    QCOMPARE(r.status, 0);
    QVERIFY(r.lines.at(0).endsWith("\tlisted"));
    QVERIFY(r.lines.at(1).endsWith("\tlisted"));
    QCOMPARE(settingsBytes(), before);
}

void TestScan::addFolderAfterExistingBooks() {
    QUORL_REQUIRE_TEST_BOOKS();
    TestRoot root;
    const QString shelf = root.makeDir("/shelf");
    QVERIFY(TestSupport::copyTree(testBooks().eb, shelf + "/eb"));
    QVERIFY(TestSupport::copyTree(testBooks().epwing, shelf + "/epwing"));
    {
        // Another program's file: a dictionary at priority 3 of the core
        // group and group 6 current, a key of its own, a colour without "#".
        Config cfg(QStringLiteral("quorl"));
        cfg.setGroup("Main");
        cfg.writeEntry("NumberOfBooks", 1);
        cfg.writeEntry("GroupNumber", 6);
        cfg.writeEntry("SomeOtherProgram", QStringLiteral("kept"));
        cfg.setGroup("Book0");
        cfg.writeEntry("BookPath", shelf + "/epwing");
        cfg.writeEntry("BookSubPos", 1);
        cfg.writeEntry("Priority0", 3);
        cfg.writeEntry("Priority6", 1);
        cfg.writeEntry("BookAltTitleColor", QStringLiteral("ff0000"));
    }
    const Run r = quorl(root, {"--scan", "--add", "--", shelf});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.lines,
             (QStringList{QString::fromUtf8("???\t/shelf/eb\t0\tEB試験用辞書\tadded"),
                          QString::fromUtf8("???\t/shelf/epwing\t0\t試験用辞書 SAMPLE(1)\tadded"),
                          QString::fromUtf8("???\t/shelf/epwing\t1\t第2辞書:ABC\tlisted")}));
    int group = -1;
    QCOMPARE(configured(root, &group),
             (QStringList{"/shelf/epwing#1 3,0", "/shelf/eb#0 4,1", "/shelf/epwing#0 5,2"}));
    QCOMPARE(group, 6); // it has a dictionary: left as it was
    Config cfg(QStringLiteral("quorl"));
    cfg.setGroup("Main");
    QCOMPARE(cfg.readEntry("SomeOtherProgram"), QStringLiteral("kept"));
    cfg.setGroup("Book0");
    QCOMPARE(cfg.readEntry("BookAltTitleColor"), QStringLiteral("#ff0000"));
}

void TestScan::badArguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("errHas");
    QTest::newRow("unknown option") << QStringList{"--scan", "--bogus"} << "bogus";
    QTest::newRow("missing folder")
        << QStringList{"--scan", "--add", "/no/such"} << "does not exist";
    QTest::newRow("a file, not a folder")
        << QStringList{"--scan", "--add", "FILE"} << "is not a folder";
    QTest::newRow("look-up option") << QStringList{"--scan", "--group", "1"} << "group";
}

void TestScan::badArguments() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(QStringList, args);
    QFETCH(QString, errHas);
    TestRoot root;
    QVERIFY(!root.placeBook(kHome, "sample", testBooks().eb).isEmpty());
    const QString file = root.path("/file");
    QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    args.replaceInStrings(QStringLiteral("FILE"), file);
    const Run r = quorl(root, args);
    QCOMPARE(r.status, 2);
    QVERIFY(r.lines.isEmpty());
    QVERIFY2(r.err.contains(errHas), qPrintable(r.err));
    // Nothing was added from the places either.
    QVERIFY(!QFile::exists(Config::filePath(QStringLiteral("quorl"))));
}

QTEST_GUILESS_MAIN(TestScan)
#include "tst_scan.moc"
