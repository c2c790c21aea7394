// The look-up's pieces in process: its arguments, rich text as plain text,
// and the group search with its stemming passes on the test book.
#include "app/lookup.h"
#include "book/qbookentry.h"
#include "library/places.h"
#include "platform/textcodec.h"
#include "tests/support/testsupport.h"
#include "view/groupsearch.h"

#include <QTest>
#include <memory>

using TestSupport::testBooks;
using TestSupport::TestRoot;

Q_DECLARE_METATYPE(LookupOptions::Format)
Q_DECLARE_METATYPE(LookupOptions::Entries)

class TestLookupParts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void arguments_data();
    void arguments();
    void plainText_data();
    void plainText();
    void headerLinesGuarded_data();
    void headerLinesGuarded();
    void groupSearch_data();
    void groupSearch();
    void quickLookupLimits_data();
    void quickLookupLimits();

private:
    std::unique_ptr<TestRoot> m_root;
    QList<QBookEntry*> m_books; // S1 in group 1; S2 in groups 1 and 2
};

void TestLookupParts::initTestCase() {
    initCodecs();
    installPlaces();
    if (!testBooks().ok())
        return; // the group-search tests skip one by one
    m_root = std::make_unique<TestRoot>();
    const QString path = m_root->placeBook("/home/zaurus/dict/", "sample", testBooks().epwing);
    QVERIFY(!path.isEmpty());
    DiskStat::update(true, true);
    for (int sub = 0; sub < 2; ++sub) {
        auto* book = new QBookEntry(QStringLiteral("S%1").arg(sub + 1), path, sub);
        book->setAltTitle(QStringLiteral("S%1").arg(sub + 1), QStringLiteral("#000000"));
        book->priority[1] = sub + 1;
        book->priority[2] = sub;
        m_books << book;
    }
}

void TestLookupParts::cleanupTestCase() {
    qDeleteAll(m_books);
    m_books.clear();
}

void TestLookupParts::arguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("match");
    QTest::addColumn<LookupOptions::Format>("format");
    QTest::addColumn<LookupOptions::Entries>("entries");

    using F = LookupOptions::Format;
    using E = LookupOptions::Entries;
    QTest::newRow("defaults") << QStringList{"--lookup", "apple"} << true << QStringList{"apple"}
                              << -1 << -1 << F::Text << E::All;
    QTest::newRow("options after the words")
        << QStringList{"apple", "--lookup", "--group", "10", "--match", "cross"} << true
        << QStringList{"apple"} << 10 << 4 << F::Text << E::All;
    QTest::newRow("values after =")
        << QStringList{"--lookup", "--group=0", "--match=1", "--format=html", "a"} << true
        << QStringList{"a"} << 0 << 1 << F::Html << E::All;
    QTest::newRow("--first") << QStringList{"--lookup", "--first", "a"} << true << QStringList{"a"}
                             << -1 << -1 << F::Text << E::First;
    QTest::newRow("--headings") << QStringList{"--lookup", "--headings", "a"} << true
                                << QStringList{"a"} << -1 << -1 << F::Text << E::None;
    QTest::newRow("dash is standard input, kept in order")
        << QStringList{"--lookup", "a", "-", "b"} << true << QStringList{"a", "-", "b"} << -1 << -1
        << F::Text << E::All;
    QTest::newRow("after --, options are words")
        << QStringList{"--lookup", "--", "--group", "-x"} << true << QStringList{"--group", "-x"}
        << -1 << -1 << F::Text << E::All;
    QTest::newRow("blanks around words dropped, blank words skipped")
        << QStringList{"--lookup", " a b ", "  "} << true << QStringList{"a b"} << -1 << -1
        << F::Text << E::All;
    QTest::newRow("marker words are words")
        << QStringList{"--lookup", "'red fruit", "*ple"} << true
        << QStringList{"'red fruit", "*ple"} << -1 << -1 << F::Text << E::All;
    QTest::newRow("without --lookup")
        << QStringList{"apple"} << false << QStringList{} << -1 << -1 << F::Text << E::All;
    QTest::newRow("group 11 is the last") << QStringList{"--lookup", "--group", "11", "a"} << true
                                          << QStringList{"a"} << 11 << -1 << F::Text << E::All;
    QTest::newRow("group with trailing text")
        << QStringList{"--lookup", "--group", "1x", "a"} << false << QStringList{} << -1 << -1
        << F::Text << E::All;
    QTest::newRow("empty format") << QStringList{"--lookup", "--format=", "a"} << false
                                  << QStringList{} << -1 << -1 << F::Text << E::All;
    QTest::newRow("single-dash option") << QStringList{"--lookup", "-g", "a"} << false
                                        << QStringList{} << -1 << -1 << F::Text << E::All;
    QTest::newRow("prefix of an option") << QStringList{"--lookup", "--grou", "1", "a"} << false
                                         << QStringList{} << -1 << -1 << F::Text << E::All;
}

void TestLookupParts::arguments() {
    QFETCH(QStringList, args);
    QFETCH(bool, ok);
    LookupOptions options;
    QString error;
    QCOMPARE(parseLookupArguments(args, &options, &error), ok);
    if (!ok) {
        QVERIFY(!error.isEmpty());
        return;
    }
    QTEST(options.words, "words");
    QTEST(options.group, "group");
    QTEST(options.match, "match");
    QTEST(options.format, "format");
    QTEST(options.entries, "entries");
}

void TestLookupParts::plainText_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    const auto row = [](const char* name, const char* html, const char* text) {
        QTest::newRow(name) << QString::fromUtf8(html) << QString::fromUtf8(text);
    };
    row("paragraphs and breaks are new lines", "a<p>b<br>c<BR/>d<P>e", "a\nb\nc\nd\ne");
    row("other tags vanish", "<html><body><b>bold</b> <font color=\"#ff0000\">red</font></body>",
        "bold red");
    row("entities", "&lt;x&gt; &amp; &quot;q&quot; &apos;&#65;&#x42;&nbsp;.", "<x> & \"q\" 'AB .");
    row("what is no entity stays", "AT&T &foo; & &#0; &#xD800;", "AT&T &foo; & &#0; &#xD800;");
    row("character outside the BMP", "&#x1F600;", "\xF0\x9F\x98\x80");
    row("external character as its alt text",
        "x<img src=\"n-font_na121\" alt=\"GAIJI(a121)\" width=8 height=16>y", "x[GAIJI(a121)]y");
    row("alt text entities decoded", "<img alt=\"a&amp;b\" src=\"q\">", "[a&b]");
    row("alt= inside another attribute is not the alt", "<img src=\"xalt=1\" alt='Y'>", "[Y]");
    row("tag and attribute names in any case", "<IMG SRC=\"q\" Alt=Z>", "[Z]");
    row("picture without alt vanishes", "x<img src=\"image0\" width=2 height=2>y", "xy");
    row("link shows its label",
        "&nbsp;<a href=\"qbook:2_2\"><font color=\"#ff0000\"><b>[#1]</b></font>→apple</a>",
        " [#1]→apple");
    row("blank line ends and text ends dropped", "<p><p>  a  <p> b <p><p>", "  a\n b");
    row("inner empty lines kept", "a<p><p>b", "a\n\nb");
    row("a lone angle bracket stays", "a < b", "a < b");
    row("empty", "", "");
}

void TestLookupParts::plainText() {
    QFETCH(QString, html);
    QTEST(htmlToText(html), "text");
}

void TestLookupParts::headerLinesGuarded_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("guarded");
    QTest::addRow("none") << "a == b\n>>c\n =="
                          << "a == b\n>>c\n ==";
    QTest::addRow("first line") << "== x\ny"
                                << " == x\ny";
    QTest::addRow("inner and last lines") << "a\n>> b\nc\n== d"
                                          << "a\n >> b\nc\n == d";
    QTest::addRow("consecutive") << "== \n>> \n"
                                 << " == \n >> \n";
    QTest::addRow("empty") << ""
                           << "";
}

void TestLookupParts::headerLinesGuarded() {
    QFETCH(QString, text);
    QTEST(guardHeaderLines(text), "guarded");
}

void TestLookupParts::groupSearch_data() {
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("stemming");
    QTest::addColumn<QStringList>("rows");  // "S1:heading text start"
    QTest::addColumn<QString>("finalWord"); // the word of the last pass
    QTest::addColumn<int>("finalMode");
    QTest::addColumn<int>("passes");

    const auto row = [](const char* name, int group, const char* word, int mode, bool stemming,
                        QStringList rows, const char* finalWord, int finalMode, int passes) {
        QTest::newRow(name) << group << QString::fromUtf8(word) << mode << stemming << rows
                            << QString::fromUtf8(finalWord) << finalMode << passes;
    };
    row("found at once, books in list order", 1, "banana", 2, true, {"S1:banana", "S2:banana"},
        "banana", 2, 1);
    row("only the group's members", 2, "banana", 2, true, {"S2:banana"}, "banana", 2, 1);
    row("exact fails, one forward pass", 2, "pine", 2, true, {"S2:pineapple"}, "pine", 0, 2);
    row("forward fails, shortened", 2, "applx", 0, true, {"S2:apple"}, "appl", 0, 2);
    row("four letters, nothing: word then 3, 2, 1 letters", 2, "zqzq", 0, true, {}, "z", 0, 4);
    row("exact and four letters: one forward pass more", 2, "zqzq", 2, true, {}, "z", 0, 5);
    row("backward keeps its mode while shortening", 2, "lex", 1, true, {"S2:apple", "S2:pineapple"},
        "le", 1, 2);
    row("without stemming one pass", 2, "pine", 2, false, {}, "pine", 2, 1);
    row("one character is searched once", 2, "z", 0, true, {}, "z", 0, 1);
    row("character outside the BMP goes as a whole", 2, "ap\xF0\x9F\x98\x80", 0, true, {"S2:apple"},
        "ap", 0, 2);
    row("empty group asks nobody, no retries", 3, "zqzq", 2, true, {}, "zqzq", 2, 1);
    row("empty word asks nobody", 1, "", 2, true, {}, "", 2, 0);
}

void TestLookupParts::groupSearch() {
    if (!testBooks().ok())
        QSKIP("the test books are not available");
    QFETCH(int, group);
    QFETCH(QString, word);
    QFETCH(int, mode);
    QFETCH(bool, stemming);
    QFETCH(QStringList, rows);

    GroupSearch::Request request;
    request.group = group;
    request.word = word;
    request.mode = mode;
    request.stemming = stemming;
    const GroupSearch::Result result = GroupSearch::run(m_books, request);

    QStringList got;
    for (const GroupSearch::Row& r : result.rows) {
        QVERIFY(r.book->getHitPosition(r.hitIndex).page > 0);
        got << r.book->getAltTitle() + QLatin1Char(':') +
                   htmlToText(r.heading).section(QLatin1Char(' '), 0, 0);
    }
    QCOMPARE(got, rows);
    QTEST(result.word, "finalWord");
    QTEST(result.mode, "finalMode");
    QTEST(result.passes, "passes");
}

void TestLookupParts::quickLookupLimits_data() {
    QTest::addColumn<int>("maxDicts");
    QTest::addColumn<int>("maxHits");
    QTest::addColumn<int>("maxHitsEach");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("searched");
    // "apple" backward in group 1: two hits in each of the two dictionaries.
    QTest::newRow("no limits") << -1 << -1 << -1 << 4 << 2;
    QTest::newRow("one dictionary") << 1 << -1 << -1 << 2 << 1;
    QTest::newRow("one hit each") << -1 << -1 << 1 << 2 << 2;
    QTest::newRow("total reached before the second") << -1 << 2 << -1 << 2 << 1;
    QTest::newRow("total tested before each only") << -1 << 3 << -1 << 4 << 2;
}

void TestLookupParts::quickLookupLimits() {
    if (!testBooks().ok())
        QSKIP("the test books are not available");
    GroupSearch::Request request;
    request.group = 1;
    request.word = QStringLiteral("apple");
    request.mode = QBookEntry::BackwardMatch;
    QFETCH(int, maxDicts);
    QFETCH(int, maxHits);
    QFETCH(int, maxHitsEach);
    request.limits = GroupSearch::Limits{maxDicts, maxHits, maxHitsEach};
    const GroupSearch::Result result = GroupSearch::run(m_books, request);
    QTEST(int(result.rows.size()), "rows");
    QTEST(result.searched, "searched");
}

QTEST_GUILESS_MAIN(TestLookupParts)
#include "tst_lookupparts.moc"
