// Gaiji maps: reading the files users have (UTF-8 or Shift_JIS, comments,
// damaged lines), finding them for a subbook, and what a book does with one:
// entry text, headings, the look-up's plain text and search words.
#include "book/bookoptions.h"
#include "book/gaiji.h"
#include "book/gaijimap.h"
#include "book/htmltext.h"
#include "book/qbookentry.h"
#include "book/searchword.h"
#include "platform/textcodec.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The map as "h a121 text" lines, sorted, for comparing.
QStringList entries(const GaijiMap& map) {
    QStringList out;
    for (bool wide : {false, true})
        for (int code = 0xA121; code <= 0xFE7E; ++code) {
            if ((code & 0xFF) < 0x21 || (code & 0xFF) > 0x7E)
                continue;
            const QString text = map.text(wide, code);
            if (!text.isNull())
                out << QStringLiteral("%1 %2 %3").arg(wide ? 'z' : 'h').arg(code, 0, 16).arg(text);
        }
    return out;
}

// Sets the engine's options for one test and puts the defaults back after.
struct Options {
    explicit Options(bool use, const QString& directory) {
        BookOptions o;
        o.useGaijiMaps = use;
        o.gaijiMapDirectory = directory;
        QBookEntry::setOptions(o);
    }
    ~Options() { QBookEntry::setOptions(BookOptions()); }
};

// The two characters of the test book's first entry: "Narrow gaiji [.]
// wide gaiji [.]"; its subbook directory is "sample".
const char kBookMap[] = "hA121\tu00E6\nzA121\tu2603,u0021\n";

} // namespace

class TestGaijiMap : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void garbageNeverCrashes();
    void longFileIsCut();
    void oneWarningPerFile();
    void characterText_data();
    void characterText();
    void find_data();
    void find();
    void searchWord_data();
    void searchWord();
    void entryText_data();
    void entryText();
    void readWhenFirstNeeded();
    void searchFindsMappedCharacter_data();
    void searchFindsMappedCharacter();
    void lookupPrintsMappedCharacters();

private:
    // A copy of the EPWING test book (two subbooks), with map bytes beside it
    // as sample.map unless empty.
    QString bookWithMap(const QByteArray& map);
    EbLibrary library;
    QTemporaryDir m_dir;
    int m_books = 0;
};

void TestGaijiMap::initTestCase() {
    initCodecs();
    QVERIFY(m_dir.isValid());
}

QString TestGaijiMap::bookWithMap(const QByteArray& map) {
    const QString path = m_dir.filePath(QStringLiteral("book%1").arg(++m_books));
    if (!TestSupport::copyTree(TestSupport::testBooks().epwing, path))
        return QString();
    if (!map.isEmpty() && !writeFile(path + QStringLiteral("/sample.map"), map))
        return QString();
    return path;
}

void TestGaijiMap::parse_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("mapped");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<int>("firstSkipped");

    const auto row = [](const char* name, const QByteArray& file, const QStringList& mapped,
                        int skipped = 0, int firstSkipped = 0) {
        QTest::newRow(name) << file << mapped << skipped << firstSkipped;
    };
    row("code point, replacement text beside it", "hA121\tu00E0\ta\n", {"h a121 à"});
    row("several code points", "zB022\tu0061,u0308\n", {"z b022 a\u0308"});
    row("code point outside the BMP", "zB023\tu20B9F\n", {"z b023 \U00020B9F"});
    row("replacement text after a dash", "hA124\t-\t[C]\n", {"h a124 [C]"});
    row("dash alone maps nothing, and is no error", "hA124\t-\n", {});
    row("null: drawn as nothing", "hA125\tnull\n", {"h a125 "});
    row("plain text in place of code points", "hA126\tae\n", {"h a126 ae"});
    row("comments, blank lines, a comment after the fields",
        "# Genius\n\n   \n\t\nhA121\tu00E9\t# e acute\n", {"h a121 é"});
    row("spaces where a line has no tab", "hA121 u00E9  a\n", {"h a121 é"});
    row("letters in either case", "HA12a\tU00e9\nZb021\tu4E00\n", {"h a12a é", "z b021 一"});
    row("UTF-8 byte order mark", "\xEF\xBB\xBFhA121\tu00E9\n", {"h a121 é"});
    row("CR LF and lone CR line ends", "hA121\tu00E9\r\nhA122\tu00E8\rhA123\tu00EA\r\n",
        {"h a121 é", "h a122 è", "h a123 ê"});
    row("no line end at the end", "hA121\tu00E9", {"h a121 é"});
    row("Shift_JIS replacement text", "hA121\t-\t\x82\xA0\x83\x41\n", {"h a121 あア"});
    row("UTF-8 replacement text", "hA121\t-\t\xE3\x81\x82\n", {"h a121 あ"});
    row("invalid Shift_JIS bytes: that line only", "hA121\t-\t\x82\x20x\nhA122\t-\t\x83\x41\n",
        {"h a122 ア"}, 1, 1);
    row("codes outside the external characters",
        "hA120\tu00E9\nh2121\tu00E9\nhFF21\tu0041\nhA17F\tu0041\nhA12\tu0041\nhA1211\tu0041\n"
        "hA121\tu00E9\n",
        {"h a121 é"}, 6, 1);
    row("the same code again: the first stays", "hA121\tu00E9\nhA121\tu00E8\n", {"h a121 é"}, 1, 2);
    row("narrow and wide of one code are two characters", "hA121\tu00E9\nzA121\tu4E00\n",
        {"h a121 é", "z a121 一"});
    row("code points that cannot be shown",
        "hA121\tuD800\nhA122\tu110000\nhA123\tuXYZ1\nhA124\tu0007\nhA125\tu00E9,\n"
        "hA126\tu0009\nhA127\tuFFFE\nhA128\tu00E9",
        {"h a128 é"}, 7, 1);
    row("more than 16 code points", "hA121\t" + QByteArray("u0041,").repeated(16) + "u0041\n", {},
        1, 1);
    row("text longer than a character needs", "hA121\t-\t" + QByteArray(40, 'x') + "\n", {}, 1, 1);
    row("GB 2312 lines are left alone", "c3677\tu300C\ngA7D7\tu6BE8\n", {});
    row("a code without text", "hA121\nhA122\t\t\n", {}, 2, 1);
    row("lines that are no map lines", "[Gaiji]\nA121=ae\nhello world\n", {}, 3, 1);
    row("binary bytes in a line", QByteArray("hA121\tu00E9\n\x00\x01\x02\nhA122\tu00E8\n", 28),
        {"h a121 é", "h a122 è"}, 1, 2);
    row("a very long line", "hA121\t-\t" + QByteArray(5000, 'y') + "\nhA122\tu00E8\n", {"h a122 è"},
        1, 1);
}

void TestGaijiMap::parse() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, mapped);
    QFETCH(int, skipped);
    QFETCH(int, firstSkipped);
    GaijiMap::Report report;
    const GaijiMap map = GaijiMap::parse(file, &report);
    QCOMPARE(entries(map), mapped);
    QCOMPARE(report.mapped, mapped.size());
    QCOMPARE(report.skipped, skipped);
    QCOMPARE(report.firstSkipped, firstSkipped);
    QCOMPARE(report.reason.isEmpty(), skipped == 0);
}

void TestGaijiMap::garbageNeverCrashes() {
    QRandomGenerator random(13);
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes(int(random.bounded(1, 4096)), '\0');
        for (char& c : bytes)
            c = char(random.bounded(256));
        // Now and then a line that does read, among the noise.
        if (round % 3 == 0)
            bytes.insert(int(random.bounded(bytes.size())), "\nhA121\tu00E9\n");
        GaijiMap::Report report;
        const GaijiMap map = GaijiMap::parse(bytes, &report);
        QVERIFY(report.mapped == map.size());
        QVERIFY(report.skipped <= report.lines);
    }
}

void TestGaijiMap::longFileIsCut() {
    // 10 MB: 2.5 MB of good lines (more than the codes there are: the rest
    // repeat), then noise. Read as far as the limit, and said so.
    QByteArray file;
    for (int code = 0xA121; file.size() < 10 * 1024 * 1024; ++code) {
        const int c = 0xA121 + (code - 0xA121) % 0x5E;
        file += "h" + QByteArray::number(c, 16) + "\tu00E9\n";
    }
    GaijiMap::Report report;
    const GaijiMap map = GaijiMap::parse(file, &report);
    QVERIFY(report.truncated);
    QCOMPARE(map.size(), 0x5E);
    QVERIFY(report.lines < 10 * 1024 * 1024 / 12);
    QVERIFY(report.skipped > 0);
}

void TestGaijiMap::oneWarningPerFile() {
    const QString file = m_dir.filePath(QStringLiteral("warn/damaged.map"));
    QVERIFY(writeFile(file, "hA121\tu00E9\nbad\nhA12\tu0041\nhA121\tu00E8\nzB021\tu4E00\n"));
    // Loaded in a child of this test (see main), so its standard error can
    // be read.
    QProcess self;
    self.setProgram(QCoreApplication::applicationFilePath());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORL_GAIJI_CHILD"), file);
    self.setProcessEnvironment(env);
    self.start();
    QVERIFY(self.waitForFinished(30000));
    const QStringList lines =
        QString::fromLocal8Bit(self.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(QStringLiteral("damaged.map: 3 of 5 lines skipped (line 2: ")),
             qPrintable(lines.first()));
    QCOMPARE(QString::fromLatin1(self.readAllStandardOutput()).trimmed(), QStringLiteral("2"));
}

void TestGaijiMap::characterText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("html");
    QTest::newRow("Latin letter") << QString::fromUtf8("é") << QByteArray("&#xE9;");
    QTest::newRow("markup characters are escaped")
        << QStringLiteral("<a&\">") << QByteArray("&lt;a&amp;&quot;&gt;");
    QTest::newRow("outside the BMP, one reference")
        << QString::fromUtf8("\U00020B9F") << QByteArray("&#x20B9F;");
    QTest::newRow("ASCII as it is") << QStringLiteral("[C]") << QByteArray("[C]");
    QTest::newRow("mixed") << QString::fromUtf8("“x”") << QByteArray("&#x201C;x&#x201D;");
}

void TestGaijiMap::characterText() {
    QFETCH(QString, text);
    QFETCH(QByteArray, html);
    QCOMPARE(Gaiji::characterText(text), html);
    // And back, as the look-up prints it.
    QCOMPARE(htmlToText(QString::fromLatin1(html)), text);
}

void TestGaijiMap::find_data() {
    QTest::addColumn<QString>("beside"); // file name beside the book, or empty
    QTest::addColumn<QString>("inUser"); // file name in the user's folder, or empty
    QTest::addColumn<QString>("found");  // "book", "user" or empty
    QTest::newRow("beside the book") << "SAMPLE.map"
                                     << ""
                                     << "book";
    QTest::newRow("name in another case") << "sample.MAP"
                                          << ""
                                          << "book";
    QTest::newRow("the book's own before the user's") << "sample.map"
                                                      << "sample.map"
                                                      << "book";
    QTest::newRow("in the user's folder") << ""
                                          << "Sample.map"
                                          << "user";
    QTest::newRow("another subbook's map is not taken") << "other.map"
                                                        << "samplex.map"
                                                        << "";
    QTest::newRow("none") << ""
                          << ""
                          << "";
}

void TestGaijiMap::find() {
    QFETCH(QString, beside);
    QFETCH(QString, inUser);
    QFETCH(QString, found);
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("book"));
    const QString user = dir.filePath(QStringLiteral("user"));
    QVERIFY(QDir().mkpath(book) && QDir().mkpath(user));
    if (!beside.isEmpty())
        QVERIFY(writeFile(book + '/' + beside, "hA121\tu00E9\n"));
    if (!inUser.isEmpty())
        QVERIFY(writeFile(user + '/' + inUser, "hA121\tu00E9\n"));
    const QString file = GaijiMaps::find(book, QStringLiteral("SAMPLE"), user);
    if (found.isEmpty())
        QCOMPARE(file, QString());
    else
        QCOMPARE(file, (found == "book" ? book + '/' + beside : user + '/' + inUser));
}

void TestGaijiMap::searchWord_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("coded");
    QTest::addColumn<QByteArray>("euc");
    QTest::newRow("quotes around a word") << QString::fromUtf8("“foo”") << true
                                          << QByteArray("\xA1\x34"
                                                        "foo"
                                                        "\xA1\x35");
    QTest::newRow("a character no JIS code holds")
        << QString::fromUtf8("𠮟る") << true << QByteArray("\xB0\x21\xA4\xEB");
    QTest::newRow("two code points as one character")
        << QString::fromUtf8("xa\u0308") << true << QByteArray("x\xB0\x22");
    QTest::newRow("ASCII replacement text is ordinary text") << "AE" << false << QByteArray();
    QTest::newRow("nothing mapped") << QString::fromUtf8("林檎") << false << QByteArray();
}

void TestGaijiMap::searchWord() {
    QFETCH(QString, word);
    QFETCH(bool, coded);
    QFETCH(QByteArray, euc);
    const GaijiMap map = GaijiMap::parse("hA134\tu201C\nhA135\tu201D\nzB021\tu20B9F\n"
                                         "hA140\t-\tAE\nzB022\tu0061,u0308\n");
    QByteArray out;
    QCOMPARE(map.encodeSearchWord(word, prepareSearchWord, &out), coded);
    if (coded)
        QCOMPARE(out, euc);
}

void TestGaijiMap::entryText_data() {
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<bool>("use");
    QTest::addColumn<QString>("text");
    QTest::newRow("both mapped") << QByteArray(kBookMap) << true
                                 << QString::fromUtf8("Narrow gaiji [æ] wide gaiji [☃!]");
    QTest::newRow("setting off: pictures")
        << QByteArray(kBookMap) << false
        << QStringLiteral("Narrow gaiji [[GAIJI(a121)]] wide gaiji [[GAIJI(a121)]]");
    QTest::newRow("only the narrow one mapped: the wide stays a picture")
        << QByteArray("hA121\tu00E6\n") << true
        << QString::fromUtf8("Narrow gaiji [æ] wide gaiji [[GAIJI(a121)]]");
    QTest::newRow("no map") << QByteArray() << true
                            << QStringLiteral(
                                   "Narrow gaiji [[GAIJI(a121)]] wide gaiji [[GAIJI(a121)]]");
    QTest::newRow("damaged map: what reads is used")
        << QByteArray("\x01\x02garbage\nzA121\tu2603\n\xFF\xFE") << true
        << QString::fromUtf8("Narrow gaiji [[GAIJI(a121)]] wide gaiji [☃]");
}

void TestGaijiMap::entryText() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(QByteArray, map);
    QFETCH(bool, use);
    QFETCH(QString, text);
    const QString path = bookWithMap(map);
    QVERIFY(!path.isEmpty());
    Options options(use, m_dir.filePath(QStringLiteral("no-user-maps")));
    QBookEntry book(QStringLiteral("configured"), path, 0);
    QCOMPARE(book.search(QStringLiteral("apple"), QBookEntry::ExactMatch), 1);
    const QString page = book.getText(book.getHitPosition(0), nullptr);
    QVERIFY2(htmlToText(page).contains(text), qPrintable(htmlToText(page)));
    // The map is the first subbook's: the second, reading the same
    // characters, keeps its pictures.
    QBookEntry second(QStringLiteral("second"), path, 1);
    QCOMPARE(second.search(QStringLiteral("apple"), QBookEntry::ExactMatch), 1);
    QVERIFY(htmlToText(second.getText(second.getHitPosition(0), nullptr))
                .contains(QStringLiteral("Narrow gaiji [[GAIJI(a121)]]")));
}

void TestGaijiMap::readWhenFirstNeeded() {
    QUORL_REQUIRE_TEST_BOOKS();
    const QString path = bookWithMap({});
    QVERIFY(!path.isEmpty());
    Options options(true, m_dir.filePath(QStringLiteral("no-user-maps")));
    QBookEntry book(QStringLiteral("configured"), path, 0);
    QVERIFY(book.isOpened());
    // Written after the dictionary was opened: still found, since nothing
    // has needed the map yet.
    QVERIFY(writeFile(path + QStringLiteral("/sample.map"), kBookMap));
    QCOMPARE(book.search(QStringLiteral("apple"), QBookEntry::ExactMatch), 1);
    QVERIFY(htmlToText(book.getText(book.getHitPosition(0), nullptr))
                .contains(QString::fromUtf8("Narrow gaiji [æ]")));
    // Read once: a change now is seen by the next start only.
    QVERIFY(writeFile(path + QStringLiteral("/sample.map"), "hA121\tu00E5\n"));
    QVERIFY(htmlToText(book.getText(book.getHitPosition(0), nullptr))
                .contains(QString::fromUtf8("Narrow gaiji [æ]")));
}

void TestGaijiMap::searchFindsMappedCharacter_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("use");
    QTest::addColumn<int>("hits");
    QTest::newRow("mapped character in the word") << QString::fromUtf8("æble") << true << 1;
    QTest::newRow("forward match on it") << QString::fromUtf8("æb") << true << 1;
    QTest::newRow("maps switched off: no such word") << QString::fromUtf8("æble") << false << 0;
    QTest::newRow("the word without it") << QStringLiteral("ble") << true << 0;
    QTest::newRow("an unmapped look-alike") << QString::fromUtf8("åble") << true << 0;
}

// The word index replaced by one headword that begins with narrow character
// A121 ("æ" in the map) and leads to the entry "apple"; its heading is read
// from where the entry draws that character.
void TestGaijiMap::searchFindsMappedCharacter() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(QString, word);
    QFETCH(bool, use);
    QFETCH(int, hits);
    const QString path = bookWithMap("hA121\tu00E6\n");
    QVERIFY(!path.isEmpty());
    Options options(use, m_dir.filePath(QStringLiteral("no-user-maps")));

    EB_Position text{}, heading{};
    {
        QBookEntry plain(QStringLiteral("plain"), path, 0);
        QCOMPARE(plain.search(QStringLiteral("apple"), QBookEntry::ExactMatch), 1);
        text = plain.hits[0].text;
    }
    QFile honmon(path + QStringLiteral("/sample/data/honmon"));
    QVERIFY(honmon.open(QIODevice::ReadWrite));
    QByteArray data = honmon.readAll();
    // The narrow character in the entry (A1 21), from the escape that turns
    // narrow characters on (1F 04) before it.
    const qsizetype gaiji = data.indexOf(QByteArray("\xa1\x21", 2), (text.page - 1) * 2048);
    QVERIFY(gaiji > 0);
    const qsizetype at = data.lastIndexOf(QByteArray("\x1f\x04", 2), gaiji);
    QVERIFY(at > 0 && gaiji - at < 200);
    heading = EB_Position{int(at / 2048) + 1, int(at % 2048)};
    const auto u2 = [](int v) {
        QByteArray out;
        out += char(v >> 8);
        out += char(v & 0xFF);
        return out;
    };
    const auto u4 = [&](int v) { return u2(v >> 16) + u2(v & 0xFFFF); };
    const QByteArray key = QByteArray("\xa1\x21", 2) + "\x23\x42\x23\x4c\x23\x45"; // æＢＬＥ
    QByteArray page = QByteArray("\xe0\x00", 2) + u2(1) + char(key.size()) + key + u4(text.page) +
                      u2(text.offset) + u4(heading.page) + u2(heading.offset);
    page.resize(2048, '\0');
    const int pageNumber = int(data.size() / 2048) + 1;
    data += page;
    bool patched = false;
    for (int i = 0; i < int(uchar(data[1])); ++i) {
        const qsizetype entry = 16 + i * 16;
        if (uchar(data[entry]) == 0x91) {
            data.replace(entry + 2, 8, u4(pageNumber) + u4(1));
            patched = true;
        }
    }
    QVERIFY(patched);
    QVERIFY(honmon.seek(0) && honmon.write(data) == data.size());
    honmon.close();

    QBookEntry book(QStringLiteral("configured"), path, 0);
    QCOMPARE(book.search(word, QBookEntry::ForwardMatch), hits);
    if (hits > 0) {
        QCOMPARE(book.getHitPosition(0).page, text.page);
        QCOMPARE(book.getHitPosition(0).offset, text.offset);
        // The heading shows the character as text too.
        const QString shown = htmlToText(book.getHeading(0));
        QVERIFY2(shown.contains(QString::fromUtf8("[æ]")), qPrintable(shown));
    }
}

void TestGaijiMap::lookupPrintsMappedCharacters() {
    QUORL_REQUIRE_TEST_BOOKS();
    const QString path = bookWithMap(kBookMap);
    QVERIFY(!path.isEmpty());
    TestSupport::TestRoot root;
    const QString placed =
        root.placeBook(QStringLiteral("/home/zaurus/dict/"), QStringLiteral("book"), path);
    QVERIFY(!placed.isEmpty());
    QVERIFY(writeFile(root.configHome() + QStringLiteral("/quorl/quorl.conf"),
                      "[Main]\nNumberOfBooks = 1\nGroupNumber = 1\n[Book0]\nBookTitle = One\n"
                      "BookPath = " +
                          QFile::encodeName(placed) +
                          "\nBookSubPos = 0\nBookAltTitle = S1\nPriority1 = 1\n"));
    for (bool use : {true, false}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("QUORL_ROOT"), root.root());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.configHome());
        env.insert(QStringLiteral("XDG_DATA_HOME"), root.root() + QStringLiteral("/data"));
        p.setProcessEnvironment(env);
        if (!use) {
            QFile conf(root.configHome() + QStringLiteral("/quorl/quorl.conf"));
            QVERIFY(conf.open(QIODevice::ReadWrite));
            QByteArray bytes = conf.readAll();
            bytes.replace("[Main]\n", "[Main]\nUseGaijiMaps = 0\n");
            conf.resize(0);
            conf.write(bytes);
        }
        p.start(QStringLiteral(QUORL_BINARY),
                {QStringLiteral("--lookup"), QStringLiteral("apple")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(out.contains(use ? QString::fromUtf8("Narrow gaiji [æ] wide gaiji [☃!]")
                                  : QStringLiteral("Narrow gaiji [[GAIJI(a121)]]")),
                 qPrintable(out));
        QVERIFY2(p.readAllStandardError().isEmpty(), "a good map gives no warning");
    }
}

// The child of oneWarningPerFile: loads the map and prints its size.
static int childLoad() {
    const QString file = qEnvironmentVariable("QUORL_GAIJI_CHILD");
    const auto map = GaijiMaps::load(file);
    std::printf("%d\n", map ? int(map->size()) : -1);
    return 0;
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("QUORL_GAIJI_CHILD"))
        return childLoad();
    QCoreApplication app(argc, argv);
    TestGaijiMap test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gaijimap.moc"
