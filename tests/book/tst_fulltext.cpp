// Full-text search: how words are compared, and scans of the FreePWING test
// book, the shared books and damaged copies.
#include "book/fulltext.h"
#include "book/htmltext.h"
#include "book/qbookentry.h"
#include "library/groupfulltext.h"
#include "platform/textcodec.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Source literals in this file are UTF-8, so full-width, kana and accented rows reach the query
// exactly as written.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// "[start,end)" for each range, joined by spaces.
QString ranges(const QList<std::pair<qsizetype, qsizetype>>& found) {
    // For example, a list holding (1,3) and (4,6) gives "1-3 4-6", and an empty list gives the
    // empty string that rows expecting no match compare against.
    QStringList parts;
    for (const auto& r : found)
        parts << QStringLiteral("%1-%2").arg(r.first).arg(r.second);
    return parts.join(QLatin1Char(' '));
}

// Every hit of a whole scan of one dictionary, the scan given time until it
// ends (a scan that never ends fails the test, it does not hang it).
QList<FullTextHit> scanAll(QBookEntry* book, const QString& words, QString* error = nullptr) {
    FullTextScan scan(book, FullTextQuery(words));
    QList<FullTextHit> hits;
    int steps = 0;
    // The same list goes to every step, and the count rises only after a step that says more is to
    // come. A scan that finishes by itself never reaches the bound; one that does not stops after
    // 100000 calls.
    while (scan.step(50ms, hits) && ++steps < 100000) {
    }
    // Read only after the loop, so the caller sees the error the scan ends with. Callers that pass
    // nothing skip it.
    if (error)
        *error = scan.error();
    return hits;
}

// Headings come as HTML. Turning them into trimmed plain text lets rows name entries as "apple
// 【林檎】".
QStringList headings(const QList<FullTextHit>& hits) {
    QStringList out;
    for (const FullTextHit& hit : hits)
        out << htmlToText(hit.heading).trimmed();
    return out;
}

} // namespace

// Test rows that need the private test books skip through QUORL_REQUIRE_TEST_BOOKS. Rows that need
// the shared books skip when QUORL_SHARED_DIR does not lead to them.
class TestFullText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void folding_data();
    void folding();
    void findIn_data();
    void findIn();
    void testBook_data();
    void testBook();
    void hitCarriesEntryAndSnippet();
    void sharedBooks_data();
    void sharedBooks();
    void groupCapsAndOrder();
    void damagedText_data();
    void damagedText();
    void textChangesWhileScanned_data();
    void textChangesWhileScanned();

private:
    EbLibrary library;
    // Holds the copies that some tests damage, and a path that is never created. All of it goes
    // when the object does.
    QTemporaryDir m_dir;
};

// Runs once before any test function. Codecs are set up before any book is opened, and later tests
// build paths inside the temporary folder, so it must exist.
void TestFullText::initTestCase() {
    initCodecs();
    QVERIFY(m_dir.isValid());
}

// Latin case and full-width ASCII fold. Every blank run, U+3000 and U+00A0 included, becomes one
// space, with the ends trimmed. Half-width katakana widens and takes its voiced mark into one
// character. Hiragana, katakana, kanji and Greek case stay as they are.
void TestFullText::folding_data() {
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("folded");
    QTest::newRow("latin case") << "HaCKer"
                                << "hacker";
    QTest::newRow("accented latin case") << u8("CAFÉ Ärger") << u8("café ärger");
    QTest::newRow("full-width latin and digits") << u8("ＡＢＣ１２３ａ") << "abc123a";
    QTest::newRow("full-width symbols") << u8("Ｃ＋＋（ｘ）") << "c++(x)";
    QTest::newRow("blank runs, line breaks, ideographic space")
        << u8(" a \t\n  b\u3000\u3000c\u00A0d ") << "a b c d";
    QTest::newRow("half-width katakana, voiced marks joined")
        << u8("ﾊﾞﾅﾅ ﾊﾟﾝ") << u8("バナナ パン");
    QTest::newRow("kana and kanji exactly") << u8("ばなな バナナ 漢字") << u8("ばなな バナナ 漢字");
    QTest::newRow("greek keeps case") << u8("ΑΒγ") << u8("ΑΒγ");
    QTest::newRow("blank only") << " \n\u3000 "
                                << "";
}

// A query of blanks only, like "blank only", folds to nothing and must then count as empty.
void TestFullText::folding() {
    QFETCH(QString, words);
    QFETCH(QString, folded);
    const FullTextQuery query(words);
    QCOMPARE(query.folded(), folded);
    QCOMPARE(query.isEmpty(), folded.isEmpty());
}

// Ranges are offsets into the text as given, not the folded text. "(ﾊﾞﾅﾅ)" holds four half-width
// units at 1 to 4, so the match is 1-5 though the folded words have three characters. "a round\n
// fruit" matches from 2 to its end at 16, line break and three blanks included.
void TestFullText::findIn_data() {
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found");
    QTest::newRow("every place, in order") << "ab"
                                           << "xabyABzＡｂ"
                                           << "1-3 4-6 7-9";
    QTest::newRow("phrase across a line break and blanks") << "round fruit"
                                                           << "a round\n   fruit"
                                                           << "2-16";
    // After a match the search goes on at its end: "aaaa" gives 0-2 and 2-4, not 1-3. The lone "a"
    // at 5 matches nothing.
    QTest::newRow("no overlap") << "aa"
                                << "aaaa a"
                                << "0-2 2-4";
    // In "ab a  b" the run of two blanks counts as the one blank in the words, giving 3-7, while
    // "ab" at 0 does not match.
    QTest::newRow("blank in words needs a blank") << "a b"
                                                  << "ab a  b"
                                                  << "3-7";
    QTest::newRow("words without blank do not bridge one") << "ab"
                                                           << "a b"
                                                           << "";
    QTest::newRow("half-width kana in the text") << u8("バナナ") << u8("(ﾊﾞﾅﾅ)") << "1-5";
    QTest::newRow("kana exactly") << u8("ばなな") << u8("バナナ") << "";
    QTest::newRow("empty words find nothing") << " "
                                              << "a b"
                                              << "";
    QTest::newRow("longer than the text") << "abcdef"
                                          << "abc"
                                          << "";
}

void TestFullText::findIn() {
    QFETCH(QString, words);
    QFETCH(QString, text);
    QFETCH(QString, found);
    // Ranges are compared as the joined string, so order and count both matter.
    QCOMPARE(ranges(FullTextQuery(words).findIn(text)), found);
}

// "found" lists headings in book order. The Latin-1 row's list is never read; that row is checked
// by what its hits hold.
void TestFullText::testBook_data() {
    QTest::addColumn<QString>("book"); // "epwing", "eb" or "latin"
    QTest::addColumn<QString>("words");
    QTest::addColumn<QStringList>("found"); // headings, in book order
    const QString apple = u8("apple 【林檎】");
    const QString banana = u8("banana 【バナナ】");
    const QString kanji = u8("かんじ 【漢字】");
    QTest::newRow("in two bodies") << "epwing"
                                   << "fruit" << QStringList{apple, banana};
    QTest::newRow("upper case, once per entry")
        << "epwing"
        << "APPLE" << QStringList{apple, banana, "pineapple"};
    QTest::newRow("full-width words") << "epwing" << u8("ｙｅｌｌｏｗ") << QStringList{banana};
    QTest::newRow("across emphasis") << "epwing"
                                     << "fruit (emphasis) h" << QStringList{apple};
    QTest::newRow("across sub- and superscript") << "epwing"
                                                 << "h2o x2" << QStringList{apple};
    QTest::newRow("across a line break") << "epwing"
                                         << "x2 see" << QStringList{apple};
    QTest::newRow("into a reference") << "epwing" << u8("see →banana.") << QStringList{apple};
    QTest::newRow("across bold and italic") << "epwing"
                                            << "bold italic no wrap" << QStringList{apple};
    QTest::newRow("heading line") << "epwing" << u8("【林檎】") << QStringList{apple};
    QTest::newRow("kanji") << "epwing" << u8("生まれた文字") << QStringList{kanji};
    QTest::newRow("full-width letter in the book") << "epwing" << u8("全角a") << QStringList{kanji};
    QTest::newRow("half-width katakana words") << "epwing" << u8("ﾊﾞﾅﾅ") << QStringList{banana};
    QTest::newRow("hiragana is not katakana") << "epwing" << u8("ばなな") << QStringList{};
    QTest::newRow("no such word") << "epwing"
                                  << "zebra" << QStringList{};
    QTest::newRow("character the book cannot hold") << "epwing" << u8("€") << QStringList{};
    QTest::newRow("blank words") << "epwing"
                                 << "  " << QStringList{};
    QTest::newRow("EB book") << "eb"
                             << "yellow fruit" << QStringList{banana};
    QTest::newRow("Latin-1 book") << "latin"
                                  << "FRUIT" << QStringList{};
}

void TestFullText::testBook() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(QString, book);
    QFETCH(QString, words);
    QFETCH(QStringList, found);
    const TestSupport::TestBooks& books = TestSupport::testBooks();
    // Any name but "eb" or "latin" means the EPWING book.
    const QString path = book == QLatin1String("eb")      ? books.eb
                         : book == QLatin1String("latin") ? books.latin
                                                          : books.epwing;
    QBookEntry entry(QStringLiteral("test"), path, 0);
    QVERIFY(entry.isOpened());
    QString error;
    const QList<FullTextHit> hits = scanAll(&entry, words, &error);
    // A scan that stops on trouble reports it here, even when its hits happen to match.
    QCOMPARE(error, QString());
    if (book == QLatin1String("latin")) {
        // Whatever it holds, the scan of a Latin-1 book ends and finds only
        // entries that hold the words.
        for (const FullTextHit& hit : hits)
            QVERIFY(!FullTextQuery(words)
                         .findIn(htmlToText(entry.getText(hit.position, nullptr)))
                         .isEmpty());
        return;
    }
    QCOMPARE(headings(hits), found);
}

void TestFullText::hitCarriesEntryAndSnippet() {
    QUORL_REQUIRE_TEST_BOOKS();
    QBookEntry entry(QStringLiteral("test"), TestSupport::testBooks().epwing, 0);
    // Exactly one hit: these words are held by the banana entry alone.
    const QList<FullTextHit> hits = scanAll(&entry, QStringLiteral("long YELLOW"));
    QCOMPARE(hits.size(), 1);
    const FullTextHit& hit = hits.first();
    // The position shows the entry, as a word search's hit does.
    QCOMPARE(entry.search(QStringLiteral("banana"), QBookEntry::ExactMatch), 1);
    const EB_Position byWord = entry.getHitPosition(0);
    QCOMPARE(hit.position.page, byWord.page);
    QCOMPARE(hit.position.offset, byWord.offset);
    // The plain snippet keeps the book's case, while the HTML snippet bolds the matched span. Line
    // breaks in the entry do not reach the plain snippet.
    QVERIFY2(hit.plainSnippet.contains(QLatin1String("A long yellow fruit.")),
             qPrintable(hit.plainSnippet));
    QVERIFY(hit.snippet.contains(QLatin1String("<b>long yellow</b>")));
    QVERIFY(!hit.plainSnippet.contains(QLatin1Char('\n')));
    // The page on display keeps its links while the scan reads other entries.
    entry.getText(byWord, nullptr);
    // Copied before the second scan, so the comparison is against the links of the page shown
    // before it.
    const QStringList links = entry.positionList;
    QVERIFY(!links.isEmpty());
    scanAll(&entry, QStringLiteral("fruit"));
    QCOMPARE(entry.positionList, links);
    // Searching with the full-text code itself finds nothing.
    QCOMPARE(entry.search(QStringLiteral("banana"), QBookEntry::FullTextMatch), 0);
}

// The int column picks the subbook of the shared book. The devil row expects no heading at all.
void TestFullText::sharedBooks_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<int>("subbook");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("EBStudio book, kana") << "eb4j-epwing" << 0 << u8("これ") << QStringList{"This"};
    QTest::newRow("compressed book") << "eb4j-ebzip" << 1 << u8("東京") << QStringList{"Tokyo"};
    QTest::newRow("compressed book, case") << "eb4j-ebzip" << 0 << "HERE" << QStringList{"Here"};
    QTest::newRow("devil, body only") << "jargon-devil" << 1 << "a nose for" << QStringList{};
}

void TestFullText::sharedBooks() {
    QFETCH(QString, book);
    QFETCH(int, subbook);
    QFETCH(QString, words);
    QFETCH(QStringList, found);
    const QByteArray shared = qgetenv("QUORL_SHARED_DIR");
    const QString path = QFile::decodeName(shared) + QStringLiteral("/books/") + book;
    // Skipped when the variable is unset or books/<name> is not under it.
    if (shared.isEmpty() || !QDir(path).exists())
        QSKIP("the shared book folder is absent");
    QBookEntry entry(book, path, subbook);
    QVERIFY(entry.isOpened());
    QString error;
    const QList<FullTextHit> hits = scanAll(&entry, words, &error);
    QCOMPARE(error, QString());
    QCOMPARE(headings(hits), found);
}

void TestFullText::groupCapsAndOrder() {
    QUORL_REQUIRE_TEST_BOOKS();
    const TestSupport::TestBooks& books = TestSupport::testBooks();
    QBookEntry first(QStringLiteral("first"), books.epwing, 0);
    QBookEntry eb(QStringLiteral("eb"), books.eb, 0);
    // This folder is never created, so the entry cannot be read. The group scan must name it and
    // go on.
    QBookEntry missing(QStringLiteral("missing"), m_dir.path() + QStringLiteral("/none"), 0);
    const QList<QBookEntry*> group{&first, &missing, &eb};
    // A word of one letter: allowed, capped by the hit limit.
    {
        // Five is the hit limit. The scan stops there and still reports 100 percent. The first
        // book gives fewer than five hits for "a", so hits 0 to 4 run from the first book into the
        // EB book.
        GroupFullTextScan scan(group, QStringLiteral("a"), 5);
        QList<GroupFullTextHit> hits;
        while (scan.step(20ms, hits)) {
        }
        QCOMPARE(hits.size(), 5);
        QCOMPARE(scan.hitCount(), 5);
        QVERIFY(scan.capped());
        QCOMPARE(hits.at(0).book, &first);
        QCOMPARE(hits.at(4).book, &eb);
        QCOMPARE(scan.percent(), 100);
    }
    // Every book, in group order; the one that cannot be read is named.
    {
        // The EPWING book gives two hits for "fruit" (apple, banana), so hits 0 and 1 are its own
        // and 2 and 3 come from the EB book. The missing book gives none, and its problem starts
        // with its name and ": ".
        GroupFullTextScan scan(group, QStringLiteral("fruit"), 200);
        QList<GroupFullTextHit> hits;
        while (scan.step(20ms, hits)) {
        }
        QCOMPARE(hits.size(), 4);
        QCOMPARE(hits.at(1).book, &first);
        QCOMPARE(hits.at(2).book, &eb);
        QVERIFY(!scan.capped());
        QCOMPARE(scan.problems().size(), 1);
        QVERIFY(scan.problems().first().startsWith(QLatin1String("missing: ")));
    }
    // Ten thousand characters: no hit, no trouble.
    {
        // Words longer than any text can match nothing, but the scan must still end.
        GroupFullTextScan scan(group, QString(10000, QLatin1Char('a')), 200);
        QList<GroupFullTextHit> hits;
        while (scan.step(20ms, hits)) {
        }
        QCOMPARE(hits.size(), 0);
    }
}

void TestFullText::damagedText_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("cut inside the text") << "cut";
    QTest::newRow("cut before the text") << "cut-early";
    QTest::newRow("text zero-filled") << "zeros";
    QTest::newRow("text of escape bytes") << "escapes";
}

void TestFullText::damagedText() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(QString, damage);
    // Each damage gets its own copy, named after it, so rows never share a damaged book.
    const QString path = m_dir.path() + QLatin1Char('/') + damage;
    QVERIFY(TestSupport::copyTree(TestSupport::testBooks().epwing, path));
    QFile honmon(path + QStringLiteral("/sample/data/honmon"));
    QVERIFY(honmon.open(QIODevice::ReadWrite));
    if (damage == QLatin1String("cut")) {
        // Only 600 bytes past offset 2048 are left. "cut-early" leaves one.
        QVERIFY(honmon.resize(2048 + 600));
    } else if (damage == QLatin1String("cut-early")) {
        QVERIFY(honmon.resize(2048 + 1));
    } else {
        QVERIFY(honmon.seek(2048));
        // Both fills are 2048 bytes: 2048 zeros, or 1024 copies of the two-byte pair. Everything
        // before offset 2048 is left as copied.
        const QByteArray fill = damage == QLatin1String("zeros")
                                    ? QByteArray(2048, '\0')
                                    : QByteArray::fromHex("1f41").repeated(1024);
        QVERIFY(honmon.write(fill) == fill.size());
    }
    honmon.close();
    // Whether the damaged book opens is not checked; the scans below must end either way.
    QBookEntry entry(QStringLiteral("damaged"), path, 0);
    for (const char* words : {"fruit", "a", "\x1f"}) {
        FullTextScan scan(&entry, FullTextQuery(QString::fromLatin1(words)));
        QList<FullTextHit> hits;
        int steps = 0;
        // At most 1000 steps of 20 ms each before the row fails.
        while (scan.step(20ms, hits))
            QVERIFY2(++steps < 1000, "the scan does not end");
        // Progress may not pass the total, except when the total is zero.
        QVERIFY(scan.scanned() <= scan.total() || scan.total() == 0);
    }
}

void TestFullText::textChangesWhileScanned_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("cut short") << "cut";
    QTest::newRow("zero-filled") << "zeros";
    QTest::newRow("grown") << "grown";
}

void TestFullText::textChangesWhileScanned() {
    QFETCH(QString, change);
    const QByteArray shared = qgetenv("QUORL_SHARED_DIR");
    const QString book = QFile::decodeName(shared) + QStringLiteral("/books/jargon-devil");
    if (shared.isEmpty() || !QDir(book).exists())
        QSKIP("the shared book folder is absent");
    const QString path = m_dir.path() + QStringLiteral("/changing-") + change;
    QVERIFY(TestSupport::copyTree(book, path));
    QBookEntry entry(QStringLiteral("changing"), path, 0);
    QVERIFY(entry.isOpened());
    FullTextScan scan(&entry, FullTextQuery(QStringLiteral("hacker")));
    QList<FullTextHit> hits;
    // With no time given the scan reads a little and must report more to come. The file is then
    // changed under a scan already under way.
    QVERIFY(scan.step(0ms, hits)); // a block or so: more to come
    QFile honmon(path + QStringLiteral("/jargon/DATA/HONMON"));
    QVERIFY(honmon.open(QIODevice::ReadWrite));
    // "cut" leaves 600 KiB and one byte. "zeros" clears everything from 512 KiB to the end.
    // "grown" appends 1 MiB: 512 Ki copies of the two-byte pair.
    if (change == QLatin1String("cut")) {
        QVERIFY(honmon.resize(600 * 1024 + 1));
    } else if (change == QLatin1String("zeros")) {
        QVERIFY(honmon.seek(512 * 1024));
        QVERIFY(honmon.write(QByteArray(honmon.size() - 512 * 1024, '\0')) > 0);
    } else {
        QVERIFY(honmon.seek(honmon.size()));
        QVERIFY(honmon.write(QByteArray::fromHex("1f41").repeated(512 * 1024)) > 0);
    }
    honmon.close();
    int steps = 0;
    while (scan.step(20ms, hits))
        QVERIFY2(++steps < 10000, "the scan does not end");
    // Unlike damagedText, no zero total is allowed here: the book opened whole before the change.
    QVERIFY(scan.scanned() <= scan.total());
    // The scan must still report at least one hit for "hacker" after the change.
    QVERIFY(!hits.isEmpty());
}

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(TestFullText)
#include "tst_fulltext.moc"
