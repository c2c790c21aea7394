// "quorl --lookup" as scripts see it: the built program run without a
// display on the FreePWING test book, its standard output, standard error
// and exit status.
#include "book/qbookentry.h"
#include "library/places.h"
#include "platform/textcodec.h"
#include "tests/support/mediabook.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using TestSupport::testBooks;
using TestSupport::TestRoot;

namespace {

const char kHome[] = "/home/zaurus/dict/";

struct Run {
    int status = -1;
    bool crashed = true;
    QString out;
    QString err;
};

// Two dictionaries (the two subbooks): S1 in groups 1 and 11, S2 in groups
// 1, 2 and 11; group 3 is empty. "CurrentMatch" stays at its default, exact.
QByteArray settingsFor(const QString& bookPath, const QByteArray& mainExtra = {}) {
    const QByteArray path = QFile::encodeName(bookPath);
    return "[Main]\nNumberOfBooks = 2\nGroupNumber = 1\n" + mainExtra +
           "[Book0]\nBookTitle = One\nBookPath = " + path +
           "\nBookSubPos = 0\nBookAltTitle = S1\nPriority1 = 1\n"
           "[Book1]\nBookTitle = Two\nBookPath = " +
           path + "\nBookSubPos = 1\nBookAltTitle = S2\nPriority1 = 2\nPriority2 = 1\n";
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below dir with its contents.
QMap<QString, QByteArray> snapshot(const QString& dir) {
    QMap<QString, QByteArray> files;
    const QDir base(dir);
    std::function<void(const QString&)> walk = [&](const QString& d) {
        for (const QFileInfo& fi : QDir(d).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                         QDir::Hidden | QDir::System)) {
            if (fi.isDir())
                walk(fi.filePath());
            else
                files.insert(base.relativeFilePath(fi.filePath()), readFile(fi.filePath()));
        }
    };
    walk(dir);
    return files;
}

QString lines(std::initializer_list<const char*> parts) {
    QString s;
    for (const char* p : parts)
        s += QString::fromUtf8(p) + QLatin1Char('\n');
    return s;
}

} // namespace

class TestLookup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void output_data();
    void output();
    void exitStatus_data();
    void exitStatus();
    void textFormatStripsMarkup();
    void htmlIsThePageAsRendered();
    void standardInputLineByLine();
    void answersEachLineAsItComes();
    void settingsAreNeverWritten();
    void imagePageAtAHit();

private:
    Run run(const QStringList& args, const QByteArray& input = {}, QString configHome = {});

    std::unique_ptr<TestRoot> m_root;
    QString m_book;
};

Run TestLookup::run(const QStringList& args, const QByteArray& input, QString configHome) {
    if (configHome.isEmpty())
        configHome = m_root->configHome();
    QProcess p;
    // Nothing that could lead to a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QUORL_ROOT"), m_root->root());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUORL_BINARY), args);
    Run r;
    if (!p.waitForStarted(10000))
        return r;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.status = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void TestLookup::initTestCase() {
    installPlaces();
    QUORL_REQUIRE_TEST_BOOKS();
    m_root = std::make_unique<TestRoot>();
    QVERIFY(m_root->isValid());
    m_book = m_root->placeBook(kHome, "sample", testBooks().epwing);
    QVERIFY(!m_book.isEmpty());
    QVERIFY(writeFile(m_root->configHome() + "/quorl/quorl.conf", settingsFor(m_book)));
}

void TestLookup::output_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");

    const auto row = [](const char* name, const char* args, const QString& expected) {
        QTest::newRow(name) << QString::fromUtf8(args).split(QLatin1Char(' ')) << expected;
    };
    row("text: header, entry text, blank line", "--lookup --group 2 banana",
        lines({">> banana", "== S2\tbanana 【バナナ】", "banana 【バナナ】",
               "A long yellow fruit. Back to  [#1]→apple", ""}));
    row("the stored group: dictionaries in priority order", "--lookup --headings banana",
        lines({">> banana", "== S1\tbanana 【バナナ】", "== S2\tbanana 【バナナ】"}));
    row("group 11 takes every dictionary", "--lookup --headings --group 11 kanji",
        lines({">> kanji", "== S1\tかんじ 【漢字】", "== S2\tかんじ 【漢字】"}));
    row("--first: only the first hit's entry", "--lookup --first --group=11 banana",
        lines({">> banana", "== S1\tbanana 【バナナ】", "banana 【バナナ】",
               "A long yellow fruit. Back to  [#1]→apple", "", "== S2\tbanana 【バナナ】"}));
    row("several words, each its block", "--lookup --headings --group 2 banana kanji",
        lines({">> banana", "== S2\tbanana 【バナナ】", ">> kanji", "== S2\tかんじ 【漢字】"}));

    // Markers and match modes (S2 only, so that each hit shows once).
    row("marker: trailing asterisk is forward", "--lookup --headings --group 2 pine*",
        lines({">> pine*", "== S2\tpineapple"}));
    row("marker: leading asterisk is backward", "--lookup --headings --group 2 *apple",
        lines({">> *apple", "== S2\tapple 【林檎】", "== S2\tpineapple"}));
    row("marker: quotes are exact", "--lookup --headings --group 2 \"apple\"",
        lines({">> \"apple\"", "== S2\tapple 【林檎】"}));
    row("marker: apostrophe is keyword", "--lookup --headings --group 2 'yellow",
        lines({">> 'yellow", "== S2\tbanana 【バナナ】", "== S2\tpineapple"}));
    row("--match backward", "--lookup --headings --group 2 --match backward apple",
        lines({">> apple", "== S2\tapple 【林檎】", "== S2\tpineapple"}));
    row("--match by number", "--lookup --headings --group 2 --match 0 pin",
        lines({">> pin", "== S2\tpineapple"}));
    row("--match keyword", "--lookup --headings --group 2 --match=keyword red",
        lines({">> red", "== S2\tapple 【林檎】"}));
    row("a word after -- may start with a dash", "--lookup --headings --group 2 -- -apple",
        lines({">> -apple", "== S2\tapple 【林檎】"}));

    // Full text: a line per entry with a snippet, then the first entry's text.
    row("--match fulltext", "--lookup --group 2 --match fulltext YELLOW",
        lines({">> YELLOW",
               "== S2\tbanana 【バナナ】\tbanana 【バナナ】 A long yellow fruit. Back to →apple",
               "banana 【バナナ】", "A long yellow fruit. Back to  [#1]→apple", ""}));
    row("--match fulltext --headings --max", "--lookup --headings --group 2 --match 10 --max 1 a",
        lines({">> a", "== S2\tapple 【林檎】\tapple 【林檎】 A round fruit (emphasis) H2O x2 See "
                       "→banana. Nar…"}));

    // Stemming: exact, then forward, then ever shorter.
    row("stemming: exact fails, forward finds", "--lookup --headings --group 2 pineapp",
        lines({">> pineapp", "== S2\tpineapple"}));
    row("stemming: shortened until found", "--lookup --headings --group 2 applesauce",
        lines({">> applesauce -> apple", "== S2\tapple 【林檎】"}));
    row("stemming: nothing down to one character", "--lookup --headings --group 2 zebra",
        lines({">> zebra -> z"}));
}

void TestLookup::output() {
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    const Run r = run(args);
    QVERIFY2(!r.crashed, qPrintable(r.err));
    QCOMPARE(r.out, expected);
    QCOMPARE(r.status, expected.contains(QLatin1String("\n== ")) ? 0 : 1);
}

void TestLookup::exitStatus_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stderrHas"); // empty: nothing at all on standard error

    const auto row = [](const char* name, QStringList args, int status, const char* err) {
        QTest::newRow(name) << args << status << QString::fromUtf8(err);
    };
    row("hits", {"--lookup", "apple"}, 0, "");
    row("one of two words found", {"--lookup", "zebra", "apple"}, 0, "");
    row("no hits", {"--lookup", "zebra"}, 1, "");
    row("empty group", {"--lookup", "--group", "3", "apple"}, 1, "no dictionary in group 3");
    row("--help", {"--lookup", "--help"}, 0, "");
    row("unknown option", {"--lookup", "--fast", "apple"}, 2, "unknown option --fast");
    row("missing value", {"--lookup", "apple", "--group"}, 2, "--group needs a value");
    row("group above 11", {"--lookup", "--group", "12", "apple"}, 2, "bad group");
    row("group not a number", {"--lookup", "--group", "one", "apple"}, 2, "bad group");
    row("negative group", {"--lookup", "--group=-1", "apple"}, 2, "bad group");
    row("bad match mode", {"--lookup", "--match", "fuzzy", "apple"}, 2, "bad match mode");
    row("match number above 4", {"--lookup", "--match", "5", "apple"}, 2, "bad match mode");
    row("full text, no hits", {"--lookup", "--match", "fulltext", "zebra"}, 1, "");
    row("hit limit of 0", {"--lookup", "--max", "0", "apple"}, 2, "bad hit limit");
    row("hit limit not a number", {"--lookup", "--max=all", "apple"}, 2, "bad hit limit");
    row("bad format", {"--lookup", "--format", "xml", "apple"}, 2, "bad format");
    row("no words", {"--lookup"}, 2, "no words");
    row("only a blank word", {"--lookup", "  "}, 2, "no words");
    row("--first with --headings", {"--lookup", "--first", "--headings", "a"}, 2, "exclude");
}

void TestLookup::exitStatus() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, stderrHas);
    const Run r = run(args);
    QVERIFY2(!r.crashed, qPrintable(r.err));
    QCOMPARE(r.status, status);
    // A run without a window writes nothing there unless something went wrong.
    if (stderrHas.isEmpty())
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    else
        QVERIFY2(r.err.contains(stderrHas), qPrintable(r.err));
    if (status == 2) {
        QVERIFY2(r.err.contains(QLatin1String("usage: quorl --lookup")), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }
}

void TestLookup::textFormatStripsMarkup() {
    const Run r = run({"--lookup", "--group", "2", "apple"});
    QCOMPARE(r.status, 0);
    // External characters by their alt text, links by their labels.
    QVERIFY2(
        r.out.contains(QStringLiteral("Narrow gaiji [[GAIJI(a121)]] wide gaiji [[GAIJI(a121)]]")),
        qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("See  [#1]→banana.")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("\nA round fruit (emphasis) H2O x2\n")),
             qPrintable(r.out));
    QVERIFY(!r.out.contains(QLatin1Char('<')));
    QVERIFY(!r.out.contains(QLatin1String("&nbsp;")));
    QVERIFY(r.out.endsWith(QLatin1String("[sound]\n\n")));
}

void TestLookup::htmlIsThePageAsRendered() {
    initCodecs();
    const Run r = run({"--lookup", "--format", "html", "--group", "2", "apple"});
    QCOMPARE(r.status, 0);

    // The same entry rendered in this process, as the browser would get it.
    DiskStat::update(true, true);
    QBookEntry book(QStringLiteral("Two"), m_book, 1);
    QCOMPARE(book.search(QStringLiteral("apple"), QBookEntry::ExactMatch), 1);
    const QString page = book.getText(book.getHitPosition(0), nullptr);
    QVERIFY(page.contains(QLatin1String("alt=\"GAIJI(a121)\"")));
    QVERIFY(page.contains(QLatin1String("<a href=\"qbook:")));
    QCOMPARE(r.out, QStringLiteral(">> apple\n== S2\tapple 【林檎】\n") + page +
                        (page.endsWith(QLatin1Char('\n')) ? "\n" : "\n\n"));
}

void TestLookup::standardInputLineByLine() {
    const Run r = run({"--lookup", "--headings", "--group", "2", "-"},
                      "apple\n\n   \n  banana  \r\nzebra\nkanji");
    QVERIFY2(!r.crashed, qPrintable(r.err));
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out,
             lines({">> apple", "== S2\tapple 【林檎】", ">> banana", "== S2\tbanana 【バナナ】",
                    ">> zebra -> z", ">> kanji", "== S2\tかんじ 【漢字】"}));

    const Run none = run({"--lookup", "-"}, "\n\n");
    QCOMPARE(none.status, 1);
    QCOMPARE(none.out, QString());
}

void TestLookup::answersEachLineAsItComes() {
    // A program feeding one word at a time must get each answer while the
    // input is still open.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QUORL_ROOT"), m_root->root());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root->configHome());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUORL_BINARY), {"--lookup", "--headings", "--group", "2", "-"});
    QVERIFY(p.waitForStarted(10000));
    QByteArray out;
    for (const char* word : {"apple", "banana"}) {
        p.write(QByteArray(word) + '\n');
        const QByteArray header = ">> " + QByteArray(word) + '\n';
        QTRY_VERIFY_WITH_TIMEOUT((out += p.readAllStandardOutput()).contains(header), 20000);
    }
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 0);
}

void TestLookup::settingsAreNeverWritten() {
    const QMap<QString, QByteArray> before = snapshot(m_root->configHome());
    QVERIFY(run({"--lookup", "--group", "11", "apple"}).status == 0);
    QCOMPARE(snapshot(m_root->configHome()), before);

    // Without a settings file there is nothing to search, and none appears.
    QTemporaryDir empty;
    const Run r = run({"--lookup", "apple"}, {}, empty.path());
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QLatin1String("no dictionary in group 4")), qPrintable(r.err));
    QVERIFY(snapshot(empty.path()).isEmpty());
}

void TestLookup::imagePageAtAHit() {
    // A copy of the book whose "banana" entry starts with an image page: the
    // window lets the user pick an area; here nobody can, so the entry is
    // empty, and the program must neither stop nor wait.
    initCodecs();
    const QString path = m_root->placeBook(kHome, "imagepage", testBooks().epwing);
    QVERIFY(!path.isEmpty());
    EB_Position at{-1, 0};
    {
        DiskStat::update(true, true);
        QBookEntry book(QStringLiteral("One"), path, 0);
        QCOMPARE(book.search(QStringLiteral("banana"), QBookEntry::ExactMatch), 1);
        at = book.getHitPosition(0);
    }
    MediaBook::TextFile honmon;
    QVERIFY(honmon.load(path));
    const QByteArray page = MediaBook::imagePageStart() +
                            MediaBook::imagePageArea(0, 0, 5, 5, at.page, at.offset) +
                            MediaBook::imagePageEnd();
    QFile file(honmon.path());
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(qint64(at.page - 1) * MediaBook::kPageSize + at.offset));
    QCOMPARE(file.write(page), page.size());
    file.close();

    QTemporaryDir config;
    QVERIFY(writeFile(config.path() + "/quorl/quorl.conf", settingsFor(path)));
    const Run r = run({"--lookup", "--group", "1", "banana"}, {}, config.path());
    QVERIFY2(!r.crashed, qPrintable(r.err));
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.startsWith(QLatin1String(">> banana\n== S1\t")), qPrintable(r.out));
}

QTEST_GUILESS_MAIN(TestLookup)
#include "tst_lookup.moc"
