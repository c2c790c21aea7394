// Entry text as HTML: hook outputs, links, stop-code modes, the length
// limit, image groups, escaping and the pages of failed reads, on the
// FreePWING test book with hand-made pages appended.
#include "book/hooks.h"
#include "book/qbookentry.h"
#include "book/render.h"
#include "library/places.h"
#include "platform/textcodec.h"
#include "tests/render/renderbooks.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(EB_Position)

using namespace RenderBooks;
using TestSupport::TestRoot;

namespace {

// Folder under the test root into which initTestCase copies the three books ("book", "latin",
// "gb").
const char kHome[] = "/home/zaurus/dict/";

// Reads the current options and changes only the length, so the other options that init() sets
// (such as useSubSupFont) stay in force for the rest of the test; init() resets the limit to 16000
// before the next test.
void setMaxContentLength(int length) {
    BookOptions options = QBookEntry::options();
    options.maxContentLength = length;
    QBookEntry::setOptions(options);
}
// Entries of the FreePWING book's main text.
const EB_Position kApple{2, 0};
// 0x1B2 is 434, so the "reference" hook row, which points to (2, 434), links to this entry.
const EB_Position kBanana{2, 0x1B2};
const EB_Position kKanji{2, 0x234};

// Gives the red, bold label of the index-th link on a page, as linkLabels checks it, e.g. "[#1]"
// for index 0.
QByteArray label(int index) {
    return linkLabel(index);
}

// What a page looks like around its text.
QString page(const QByteArray& body) {
    // The fixed wrapper that every rendered entry is compared against; stopCodeModes checks its
    // two ends separately.
    return QString::fromUtf8("<html><body>" + body + "</body></html>");
}

// Only the opening of a link plus its label; the rows append the link text and "</a>" themselves,
// e.g. anchor("2_434", 0) + "Ｒ</a>".
QByteArray anchor(const char* target, int index) {
    return QByteArray("<a href=\"qbook:") + target + "\">" + label(index);
}

// One hand-made text and the HTML the hooks make of it.
struct HookRow {
    // Used as the QtTest row name and also matched by hookStateIsResetPerRead to find rows, so
    // each name must be unique and that test's three names must keep their spelling.
    const char* name;
    // Raw bytes placed between the begin and end escapes of a page of its own by textPage().
    QByteArray text;
    // Expected body between <html><body> and </body></html>, as UTF-8.
    QByteArray html;
};

// Rebuilt on every call; initTestCase appends the rows' texts in this order and hookOutput indexes
// hookPages by row, so the order must come out the same on every call.
QVector<HookRow> hookRows() {
    const QByteArray narrowOn = escape(0x04), narrowOff = escape(0x05);
    // Italic and bold are the same decoration escape, told apart only by the second argument byte;
    // both end with the same 0xE1 escape.
    const QByteArray italic = escape(0xE0, QByteArray("\x00\x01", 2));
    const QByteArray bold = escape(0xE0, QByteArray("\x00\x03", 2));
    const QByteArray endDecoration = escape(0xE1);
    // Some rows pin down limits: eleven nested bold decorations come out as only ten <b> pairs,
    // and a reference inside an unfinished one gets label index 1, not 0.
    QVector<HookRow> rows = {
        {"wide text", jis("ＡＢ漢"), "ＡＢ漢"},
        {"wide < & > stay full width", jis("＜＆＞"), "＜＆＞"},
        {"narrow < > & \" are escaped", narrowOn + jis("＜＞＆”’") + narrowOff,
         "&lt;&gt;&amp;&quot;'"},
        {"narrow letters and digits", narrowOn + jis("Ａｂ１") + narrowOff, "Ab1"},
        {"narrow ideographic space", narrowOn + jis("　") + narrowOff, "&nbsp;"},
        {"narrow kanji unchanged", narrowOn + jis("漢") + narrowOff, "漢"},
        {"newline", jis("Ａ") + escape(0x0A) + jis("Ｂ"), "Ａ<p>Ｂ"},
        {"emphasis", escape(0x12) + jis("Ａ") + escape(0x13), "<em>Ａ</em>"},
        {"keyword", escape(0x41, QByteArray("\x01\x00", 2)) + jis("Ａ") + escape(0x61),
         "<strong>Ａ</strong>"},
        {"keyword end without beginning", jis("Ａ") + escape(0x61), "Ａ"},
        {"italic", italic + jis("Ａ") + endDecoration, "<i>Ａ</i>"},
        {"bold", bold + jis("Ａ") + endDecoration, "<b>Ａ</b>"},
        {"decoration end without beginning", endDecoration + italic + jis("Ａ") + endDecoration,
         "<i>Ａ</i>"},
        {"eleven nested decorations", bold.repeated(11) + jis("Ａ") + endDecoration.repeated(11),
         QByteArray("<b>").repeated(10) + "Ａ" + QByteArray("</b>").repeated(10)},
        {"subscript", escape(0x06) + jis("１") + escape(0x07), "<font face=\"ebsub\">１</font>"},
        {"superscript", escape(0x0E) + jis("２") + escape(0x0F), "<font face=\"ebsup\">２</font>"},
        {"reference", reference("Ｒ", 2, 434), "&nbsp;" + anchor("2_434", 0) + "Ｒ</a>"},
        {"reference that never ends", escape(0x42) + jis("Ｒ"), "&nbsp;Ｒ"},
        {"reference end without beginning",
         jis("Ｒ") + escape(0x62, bcd(2, 4) + bcd(434, 2)) + reference("Ｓ", 2, 0),
         "Ｒ&nbsp;" + anchor("2_0", 0) + "Ｓ</a>"},
        {"reference inside a reference", escape(0x42) + jis("Ｒ") + reference("Ｓ", 2, 0),
         "&nbsp;Ｒ&nbsp;" + anchor("2_0", 1) + "Ｓ</a>"},
        {"candidate", escape(0x43) + jis("Ｘ") + escape(0x63, bcd(0, 4) + bcd(0, 2)),
         "&nbsp;" + anchor("0_0", 0) + "Ｘ</a>"},
        {"image group", escape(0x4B, bcd(9, 4) + bcd(0, 2)) + jis("Ｇ") + escape(0x6B),
         " " + anchor("9_0", 0) + "[Image]Ｇ</a>"},
        // Narrow spaces between words may break the line; runs of them and
        // those that start the text or a line stay non-breaking.
        {"narrow words break at single spaces", narrowOn + jis("Ａ　ｂｃ　ｄ．") + narrowOff,
         "A bc d."},
        {"narrow double spaces and indentation kept",
         narrowOn + jis("　　Ａ　　Ｂ") + escape(0x0A) + jis("　Ｃ　Ｄ") + narrowOff,
         "&nbsp;&nbsp;A &nbsp;B<p>&nbsp;C D"},
        {"narrow space after wide text", jis("漢") + narrowOn + jis("　Ａ") + narrowOff, "漢 A"},
        {"narrow space after a closing tag",
         bold + narrowOn + jis("Ａ") + narrowOff + endDecoration + narrowOn + jis("　Ｂ") +
             narrowOff,
         "<b>A</b> B"},
    };
    // Paragraphs longer than one read of the EB Library, shifted so that
    // double spaces fall on every place of its buffer's end.
    for (int shift = 0; shift < 8; ++shift) {
        // String literals, so the const char* kept in each row stays valid after hookRows returns
        // and QTest::newRow can use it.
        static const char* const names[] = {"long paragraph, shift 0", "long paragraph, shift 1",
                                            "long paragraph, shift 2", "long paragraph, shift 3",
                                            "long paragraph, shift 4", "long paragraph, shift 5",
                                            "long paragraph, shift 6", "long paragraph, shift 7"};
        // Each extra leading "ａ" moves the run of "ｂ" plus two spaces along by one character, so
        // over the eight shifts the pairs of spaces meet the end of the library's read at
        // different places; each pair must still come out as " &nbsp;".
        rows.append({names[shift],
                     narrowOn + jis("ａ").repeated(shift) + jis("ｂ　　").repeated(300) + narrowOff,
                     QByteArray("a").repeated(shift) + QByteArray("b &nbsp;").repeated(300)});
    }
    return rows;
}

// A text of its own between the begin and end escapes of a text.
QByteArray textPage(const QByteArray& body) {
    // No entry start is written, so these pages have no keyword heading and are rendered from
    // offset 0.
    return escape(0x02) + body + escape(0x03);
}

} // namespace

// All tests share the books built once in initTestCase; init() resets the options and the
// stop-code mode before each test, so a test that changes them does not affect the next.
class TestRender : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void hookOutput_data();
    void hookOutput();
    void hookStateIsResetPerRead();
    void linkLabels_data();
    void linkLabels();
    void linksOfAPage();
    void linkPosition_data();
    void linkPosition();
    void manyLinks();
    void stopCodeModes_data();
    void stopCodeModes();
    void lengthLimit_data();
    void lengthLimit();
    void referenceCompletedBeforeCut();
    void hugeEntry_data();
    void hugeEntry();
    void imageGroups_data();
    void imageGroups();
    void latinTextIsEscaped();
    void gb2312();
    void notOpened();
    void readErrorHalfWay();
    void badPositions_data();
    void badPositions();
    void debugDump_data();
    void debugDump();

private:
    // Renders with the main book unless another entry is given; passes a null second argument to
    // getText.
    QString render(EB_Position position, QBookEntry* entry = nullptr);

    // Owns the files of all three books; cleanupTestCase releases it only after the entries are
    // closed.
    std::unique_ptr<TestRoot> root;
    std::unique_ptr<QBookEntry> book;  // JIS X 0208 with the pages below
    std::unique_ptr<QBookEntry> latin; // ISO 8859-1
    std::unique_ptr<QBookEntry> gb;    // JIS X 0208 + GB 2312
    // hookPages[i] is the page that holds the text of hookRows()[i].
    QVector<int> hookPages;            // one per row of hookRows()
    int linksPage = 0, longPage = 0, longLinePage = 0, spanPage = 0, hugePage = 0;
    int manyLinksPage = 0, cyclePage = 0, readErrorPage = 0, latinPage = 0, gbPage = 0;
    // Lies first.size() bytes into readErrorPage; readErrorHalfWay expects the read to fail at or
    // past this place.
    EB_Position readErrorSecond{0, 0};
    // Page count after the last, unpadded append; badPositions uses it for places in and past the
    // unterminated entry.
    int lastPage = 0;
};

QString TestRender::render(EB_Position position, QBookEntry* entry) {
    return (entry ? entry : book.get())->getText(position, nullptr);
}

void TestRender::initTestCase() {
    // Everything below copies the EPWING test book, so it is needed before any page is built.
    QUORL_REQUIRE_TEST_BOOKS();
    initCodecs();
    installPlaces();
    root = std::make_unique<TestRoot>();
    QVERIFY(root->isValid());

    const QString place = root->makeDir(kHome);
    Honmon text;
    // Each append below adds pages to this copy's main text and returns the page number the tests
    // later read from.
    QVERIFY(text.copyBook(TestSupport::testBooks().epwing, place + "book"));
    for (const HookRow& row : hookRows())
        hookPages.append(text.append(textPage(row.text)));

    // 40 references, the n-th to (3, 2n).
    QByteArray links = escape(0x02) + entryStart("ＬＩＮＫＳ");
    // The i-th reference goes to (3, 2i), so the offsets run 0, 2, …, 78 and linksOfAPage can
    // check the first and last of them.
    for (int i = 0; i < 40; ++i)
        links += reference("Ｒ", 3, 2 * i);
    linksPage = text.append(links + escape(0x03));

    // Lines of 20 characters, each after a newline.
    QByteArray lines = escape(0x02) + entryStart("ＬＯＮＧ");
    // Each line is 20 characters and a newline escape, 42 bytes in all, which lengthLimit counts
    // on when it checks that More starts a line.
    for (int i = 0; i < 200; ++i)
        lines += jis("ＬＩＮＥＬＩＮＥＬＩＮＥＬＩＮＥＬＩＮＥ") + escape(0x0A);
    longPage = text.append(lines + escape(0x03));

    // One line longer than the limit after the heading.
    QByteArray longLine = escape(0x02) + entryStart("ＯＮＥ");
    // 1000 words with no newline, so lengthLimit's one-long-line row has no line end to cut at.
    for (int i = 0; i < 1000; ++i)
        longLine += jis("ＷＯＲＤ");
    longLinePage = text.append(longLine + escape(0x03));

    // A reference that starts before the first 1000 bytes and ends after.
    QByteArray span =
        escape(0x02) + entryStart("ＳＰＡＮ") + jis("Ａ").repeated(480) + escape(0x42);
    // 480 characters, an open reference, 200 characters, its end escape pointing at (2, 0), then
    // 600 more; referenceCompletedBeforeCut expects all 200 linked characters at a limit of 200.
    span += jis("Ｂ").repeated(200) + escape(0x62, bcd(2, 4) + bcd(0, 2)) + jis("Ｃ").repeated(600);
    spanPage = text.append(span + escape(0x03));

    QByteArray many = escape(0x02) + entryStart("ＭＡＮＹ");
    // Targets repeat every 2048 offsets, so manyLinks expects the last link's offset to be 9999 %
    // 2048, which is 1807.
    for (int i = 0; i < 10000; ++i)
        many += reference("Ｒ", 2, i % 2048);
    manyLinksPage = text.append(many + escape(0x03));

    // About 5 MB in one entry, a newline every 100 characters.
    QByteArray hugeLine = jis("ＨＵＧＥ").repeated(25) + escape(0x0A);
    QByteArray huge = escape(0x02) + entryStart("ＨＵＧＥ");
    // Repeats the 101-character line as many times as fit in 5 MiB, well past any length limit the
    // tests set.
    huge += hugeLine.repeated(5 * 1024 * 1024 / hugeLine.size());
    hugePage = text.append(huge + escape(0x03));

    // Indirections: a leads to banana; b to itself; c and d to each other;
    // e, f, g in a circle of three.
    auto indirection = [](int page, int offset) {
        // An empty image group whose BCD argument (4 bytes of page, 2 of offset) names where it
        // leads.
        return escape(0x4B, bcd(page, 4) + bcd(offset, 2)) + escape(0x6B);
    };
    cyclePage = text.pages() + 1;
    // One full page of zeros cut into 64-byte slots; slot n starts at offset n * 64.
    QByteArray cycles(kPage, '\0');
    auto put = [&](int slot, const QByteArray& bytes) {
        cycles.replace(slot * 64, bytes.size(), bytes);
    };
    // Slot 0 leads to banana; slot 1 to offset 64, itself; slots 2 and 3 to each other; slots 4, 5
    // and 6 to 5, 6 and 4; slot 7 leads to slot 4's circle from outside it.
    put(0, indirection(kBanana.page, kBanana.offset));
    put(1, indirection(cyclePage, 64));
    put(2, indirection(cyclePage, 192));
    put(3, indirection(cyclePage, 128));
    put(4, indirection(cyclePage, 320));
    put(5, indirection(cyclePage, 384));
    put(6, indirection(cyclePage, 256));
    put(7, indirection(cyclePage, 256));
    QCOMPARE(text.append(cycles), cyclePage);

    // Last: an entry, then one that runs into the end of the file.
    QByteArray first = escape(0x02) + entryStart("ＦＩＲＳＴ") + jis("ＯＫ") + escape(0x0A);
    readErrorPage = text.append(first);
    readErrorSecond = EB_Position{readErrorPage, int(first.size())};
    // No end-of-text escape and no padding, so reading on in continuous mode runs into the end of
    // the file.
    text.appendUnpadded(entryStart("ＳＥＣＯＮＤ") + jis("ＵＮＥＮＤＥＤ").repeated(100));
    lastPage = text.pages();
    QVERIFY(text.save());

    Honmon latinText;
    QVERIFY(latinText.copyBook(TestSupport::testBooks().epwing, place + "latin"));
    QVERIFY(latinText.setCharacterCode(1));
    // Markup characters and a raw Latin-1 byte in the text; latinTextIsEscaped expects them as
    // entities and "é".
    latinPage = latinText.append(textPage("<b>\"Caf\xE9\" & 'co'</b>"));
    QVERIFY(latinText.save());

    Honmon gbText;
    QVERIFY(gbText.copyBook(TestSupport::testBooks().epwing, place + "gb"));
    QVERIFY(gbText.setCharacterCode(3));
    // gb2312() expects the two raw bytes between the JIS characters to come out as "啊".
    gbPage = gbText.append(textPage(jis("Ａ") + "\x30\xA1" + jis("Ｂ")));
    QVERIFY(gbText.save());

    DiskStat::update(false, false);
    // The entries are opened only after all three books are saved, so they see the appended pages.
    book = std::make_unique<QBookEntry>("render", place + "book", 0);
    latin = std::make_unique<QBookEntry>("latin", place + "latin", 0);
    gb = std::make_unique<QBookEntry>("gb", place + "gb", 0);
    QVERIFY(book->isOpened());
    QVERIFY(latin->isOpened());
    QVERIFY(gb->isOpened());
    QCOMPARE(gb->characterCode, EB_CHARCODE_JISX0208_GB2312);
}

// Closes the entries before the root goes and puts back the default options that init() and the
// tests changed.
void TestRender::cleanupTestCase() {
    book.reset();
    latin.reset();
    gb.reset();
    QBookEntry::setOptions(BookOptions());
    root.reset();
}

void TestRender::init() {
    // No book means initTestCase stopped early, so there is nothing to reset.
    if (!book)
        return;
    BookOptions options;
    options.maxContentLength = 16000;
    options.useSubSupFont = true;
    QBookEntry::setOptions(options);
    book->stopCodeMode = 0;
}

void TestRender::hookOutput_data() {
    QTest::addColumn<int>("row");
    const QVector<HookRow> rows = hookRows();
    for (int i = 0; i < rows.size(); ++i)
        QTest::newRow(rows[i].name) << i;
}

void TestRender::hookOutput() {
    QFETCH(int, row);
    const HookRow expected = hookRows().at(row);
    QCOMPARE(render({hookPages[row], 0}), page(expected.html));
}

// Renders the two rows that leave state behind, then one plain row, which must match its expected
// HTML exactly.
void TestRender::hookStateIsResetPerRead() {
    // A reference left open and decorations left nested by one read do not
    // leak into the next.
    const QVector<HookRow> rows = hookRows();
    // Stays -1 if a row name changes, and hookPages[-1] would then be read.
    int open = -1, nested = -1, plain = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (QByteArray(rows[i].name) == "reference that never ends")
            open = i;
        if (QByteArray(rows[i].name) == "eleven nested decorations")
            nested = i;
        if (QByteArray(rows[i].name) == "italic")
            plain = i;
    }
    render({hookPages[open], 0});
    render({hookPages[nested], 0});
    QCOMPARE(render({hookPages[plain], 0}), page(rows[plain].html));
    // The italic row has no links, so the list filled by the earlier reads must have been cleared.
    QCOMPARE(book->positionList.size(), 0);
}

// Labels run 1–9, then A–Z without C, V and X, which gives 32 of them; from index 32 on, the label
// is index + 4 in base 36, e.g. index 42 is 46, "1a", and index 1292 is 1296, "100".
void TestRender::linkLabels_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("first") << 0 << QByteArray("[#1]");
    QTest::newRow("ninth") << 8 << QByteArray("[#9]");
    QTest::newRow("tenth is A") << 9 << QByteArray("[#A]");
    QTest::newRow("C is skipped") << 11 << QByteArray("[#D]");
    QTest::newRow("V is skipped") << 29 << QByteArray("[#W]");
    QTest::newRow("X is skipped") << 30 << QByteArray("[#Y]");
    QTest::newRow("32nd is Z") << 31 << QByteArray("[#Z]");
    QTest::newRow("33rd is 10 in base 36") << 32 << QByteArray("[10]");
    QTest::newRow("42nd") << 41 << QByteArray("[19]");
    QTest::newRow("43rd has a letter digit") << 42 << QByteArray("[1a]");
    QTest::newRow("three digits") << 1292 << QByteArray("[100]");
}

void TestRender::linkLabels() {
    QFETCH(int, index);
    QFETCH(QByteArray, text);
    QCOMPARE(linkLabel(index), "<font color=\"#ff0000\"><b>" + text + "</b></font>");
}

void TestRender::linksOfAPage() {
    const QString html = render({linksPage, 0});
    QCOMPARE(book->positionList.size(), 40);
    QCOMPARE(book->positionList.first(), QStringLiteral("3_0"));
    QCOMPARE(book->positionList.last(), QStringLiteral("3_78"));
    QCOMPARE(html.count(QStringLiteral("<a href=\"qbook:")), 40);
    QVERIFY(html.contains(QString::fromLatin1(anchor("3_62", 31))));
    QVERIFY(html.contains(QString::fromLatin1(anchor("3_64", 32))));
    QVERIFY(!html.contains(QChar(0x01)));
}

// Positive keys are typed characters; a negative key -n is a typed number n, which is a label's
// base-36 value: 13 is D, the 12th link at offset 22; 12 is C, which no link has; 36 is "10", the
// 33rd link at 64; 43 is the 40th and last link, at 78.
void TestRender::linkPosition_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("offset");
    QTest::newRow("key 1") << int('1') << 3 << 0;
    QTest::newRow("key A") << int('A') << 3 << 18;
    QTest::newRow("key D") << int('D') << 3 << 22;
    QTest::newRow("key Z") << int('Z') << 3 << 62;
    QTest::newRow("key C selects nothing") << int('C') << 0 << -1;
    QTest::newRow("key V selects nothing") << int('V') << 0 << -1;
    QTest::newRow("key X selects nothing") << int('X') << 0 << -1;
    QTest::newRow("key 0 selects nothing") << int('0') << 0 << -1;
    QTest::newRow("other key") << int('a') << 0 << -1;
    QTest::newRow("typed 1") << -1 << 3 << 0;
    QTest::newRow("typed 13 (D)") << -13 << 3 << 22;
    QTest::newRow("typed 12 has no link") << -12 << 0 << -1;
    QTest::newRow("typed 36 is the 33rd link") << -36 << 3 << 64;
    QTest::newRow("typed 43 is the last link") << -43 << 3 << 78;
    QTest::newRow("typed 44 is past the last") << -44 << 0 << -1;
    QTest::newRow("lowest int") << INT_MIN << 0 << -1;
}

void TestRender::linkPosition() {
    QFETCH(int, key);
    QFETCH(int, page);
    QFETCH(int, offset);
    // getLinkPosition reads the links of the last rendered page, so the page must be rendered
    // first.
    render({linksPage, 0});
    const EB_Position position = book->getLinkPosition(key);
    QCOMPARE(position.page, page);
    QCOMPARE(position.offset, offset);
}

// Raised so that all 10,000 references fit on one page; -(9999 + 4) types the last link's label
// value.
void TestRender::manyLinks() {
    setMaxContentLength(1000000);
    const QString html = render({manyLinksPage, 0});
    QCOMPARE(book->positionList.size(), 10000);
    QCOMPARE(html.count(QStringLiteral("<a href=\"qbook:")), 10000);
    QVERIFY(html.contains(QString::fromLatin1(linkLabel(9999))));
    QCOMPARE(book->getLinkPosition(-(9999 + 4)).offset, 9999 % 2048);
}

void TestRender::stopCodeModes_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<EB_Position>("position");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    const QString apple = QStringLiteral("<strong>apple");
    const QString banana = QStringLiteral("<strong>banana");
    const QString kanji = QString::fromUtf8("<strong>かんじ");
    const QString pineapple = QStringLiteral("<strong>pineapple");
    // The book's spaces are narrow ideographic spaces; between words they
    // are plain spaces, so the text wraps there.
    const QString yellow = QStringLiteral("A long yellow fruit");
    const QString back = QStringLiteral("Back to");
    // Mode 0 from or just inside an entry start shows the whole entry, but from 10 bytes in, only
    // from there on; mode 3 stops at the next keyword, and mode 2 reads on through the following
    // entries.
    QTest::newRow("entry start") << 0 << kBanana << QStringList{banana, yellow}
                                 << QStringList{apple, kanji};
    QTest::newRow("3 bytes in shows the whole entry")
        << 0 << EB_Position{kBanana.page, kBanana.offset + 3} << QStringList{banana, yellow}
        << QStringList{kanji};
    QTest::newRow("10 bytes in shows from there")
        << 0 << EB_Position{kBanana.page, kBanana.offset + 10} << QStringList{back}
        << QStringList{banana};
    QTest::newRow("keyword mode from the entry start reads the entry")
        << 3 << kBanana << QStringList{banana, back} << QStringList{kanji};
    QTest::newRow("keyword mode inside an entry stops at the next keyword")
        << 3 << EB_Position{kBanana.page, kBanana.offset + 10} << QStringList{back}
        << QStringList{banana, kanji, QStringLiteral("<strong>")};
    QTest::newRow("continuous mode reads on")
        << 2 << kApple << QStringList{apple, banana, kanji, pineapple} << QStringList{};
}

void TestRender::stopCodeModes() {
    QFETCH(int, mode);
    QFETCH(EB_Position, position);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    book->stopCodeMode = mode;
    const QString html = render(position);
    QVERIFY(html.startsWith(QStringLiteral("<html><body>")));
    QVERIFY(html.endsWith(QStringLiteral("</body></html>")));
    for (const QString& text : present)
        QVERIFY2(html.contains(text), qPrintable(text + QStringLiteral(" missing in ") + html));
    for (const QString& text : absent)
        QVERIFY2(!html.contains(text), qPrintable(text + QStringLiteral(" present in ") + html));
}

void TestRender::lengthLimit_data() {
    QTest::addColumn<bool>("oneLongLine");
    QTest::newRow("many lines: More after the last newline shown") << false;
    QTest::newRow("one long line: More where reading stopped") << true;
}

void TestRender::lengthLimit() {
    QFETCH(bool, oneLongLine);
    setMaxContentLength(200);
    // Matches a More link with its label at the very end of the page and captures its target page
    // and offset.
    const QRegularExpression more(QStringLiteral("<br>\n <a href=\"qbook:(\\d+)_(\\d+)\">"
                                                 "<font color=\"#ff0000\"><b>\\[#.\\]</b></font>"
                                                 "\\[\\[More\\]\\]</a></body></html>$"));
    const int textPage = oneLongLine ? longLinePage : longPage;
    // Offset of the first line: the begin-of-text escape (counted as two bytes) plus the heading.
    const int heading = 2 + int(entryStart(oneLongLine ? "ＯＮＥ" : "ＬＯＮＧ").size());
    EB_Position position{textPage, 0};
    // Following More goes on through the entry, never showing the same
    // place twice.
    for (int step = 0; step < 4; ++step) {
        const QString html = render(position);
        const QRegularExpressionMatch match = more.match(html);
        QVERIFY2(match.hasMatch(), qPrintable(html.right(300)));
        // The first chunk of 1000 bytes goes past the limit of 200.
        QVERIFY(g_codec_euc->fromUnicode(html).size() < 1300);
        const EB_Position target{match.captured(1).toInt(), match.captured(2).toInt()};
        // Both places are counted in bytes from the start of textPage, so a More that moves onto
        // the next page still compares correctly.
        const qint64 from = (position.page - textPage) * qint64(kPage) + position.offset;
        const qint64 to = (target.page - textPage) * qint64(kPage) + target.offset;
        QVERIFY2(to > from, qPrintable(QString::number(to)));
        if (!oneLongLine) {
            // Every line is 20 characters and a newline: More starts a line,
            // and that line is not on the page.
            QCOMPARE((to - heading) % 42, 0);
            // Only whole lines before More are shown: from the start (or the heading) to the
            // target, one per 42 bytes.
            QCOMPARE(html.count(QString::fromUtf8("ＬＩＮＥＬＩＮＥＬＩＮＥＬＩＮＥＬＩＮＥ<p>")),
                     (to - qMax<qint64>(from, heading)) / 42);
        }
        position = target;
    }
}

void TestRender::referenceCompletedBeforeCut() {
    setMaxContentLength(200);
    const QString html = render({spanPage, 0});
    const QString link = "&nbsp;" + QString::fromLatin1(anchor("2_0", 0)) +
                         QString::fromUtf8("Ｂ").repeated(200) + "</a>";
    QVERIFY2(html.contains(link), qPrintable(html));
    QVERIFY(html.contains(QStringLiteral("[[More]]")));
}

void TestRender::hugeEntry_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("limit");
    QTest::newRow("normal") << 0 << 16000;
    QTest::newRow("continuous") << 2 << 16000;
    QTest::newRow("keyword") << 3 << 16000;
}

void TestRender::hugeEntry() {
    QFETCH(int, mode);
    QFETCH(int, limit);
    book->stopCodeMode = mode;
    setMaxContentLength(limit);
    const QString html = render({hugePage, 0});
    QVERIFY(html.contains(QStringLiteral("[[More]]")));
    // Limit (five times in continuous mode) plus at most one chunk and the
    // page around it.
    // page around it; two EUC-JP bytes are three in UTF-8.
    const qsizetype bytes = html.toUtf8().size();
    // E.g. at 16000 in normal mode the bound is (16000 + 1400) * 3 / 2 = 26100 bytes; in
    // continuous mode the limit counts five times, giving 122100.
    QVERIFY2(bytes < ((mode == 2 ? 5 : 1) * limit + 1000 + 400) * 3 / 2,
             qPrintable(QString::number(bytes)));
}

void TestRender::imageGroups_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("rendersBanana");
    QTest::newRow("indirection to an entry") << 0 << true;
    QTest::newRow("indirection to itself") << 1 << false;
    QTest::newRow("two pointing at each other") << 2 << false;
    QTest::newRow("circle of three") << 4 << false;
    QTest::newRow("circle entered from outside") << 7 << false;
}

void TestRender::imageGroups() {
    QFETCH(int, slot);
    QFETCH(bool, rendersBanana);
    // Each slot starts an image group read from its own offset; a null page means the indirection
    // was given up.
    const QString html = render({cyclePage, slot * 64});
    if (rendersBanana)
        QCOMPARE(html, render(kBanana));
    else
        QVERIFY(html.isNull());
}

void TestRender::latinTextIsEscaped() {
    QCOMPARE(render({latinPage, 0}, latin.get()),
             QString::fromUtf8("<html><body>&lt;b&gt;&quot;Café&quot; &amp; 'co'&lt;/b&gt;"
                               "</body></html>"));
}

void TestRender::gb2312() {
    QCOMPARE(render({gbPage, 0}, gb.get()), page("Ａ啊Ｂ"));
}

void TestRender::notOpened() {
    // The path is never created, so the entry cannot open; getText still returns an empty page
    // followed by the reason and the path.
    QBookEntry absent("absent", root->path("/nowhere/book"), 0);
    const QString html = absent.getText(kBanana, nullptr);
    QVERIFY(html.startsWith(QStringLiteral("<html><body></body></html>\n\nNot Opened\n")));
    QVERIFY(html.contains(root->path("/nowhere/book")));
}

void TestRender::readErrorHalfWay() {
    // Continuous mode reads the first entry, then fails in the second.
    book->stopCodeMode = 2;
    const QString html = render({readErrorPage, 0});
    QVERIFY2(html.contains(QStringLiteral("\n\nRead Error\n")), qPrintable(html));
    QVERIFY(html.contains(QString::fromUtf8("<strong>ＦＩＲＳＴ</strong>")));
    // Where: the book, and the place of the chunk that failed, which lies
    // in the second entry.
    const QRegularExpression where(QRegularExpression::escape(book->title) +
                                   QStringLiteral(": page (\\d+), offset (\\d+): unexpected"));
    const QRegularExpressionMatch match = where.match(html);
    QVERIFY2(match.hasMatch(), qPrintable(html.right(200)));
    // Both places are turned into byte counts from the start of page 1, so the reported place can
    // be compared with readErrorSecond.
    const qint64 failedAt =
        (match.captured(1).toLongLong() - 1) * kPage + match.captured(2).toInt();
    QVERIFY(failedAt >= (readErrorSecond.page - 1) * qint64(kPage) + readErrorSecond.offset);
    // The book can be read again afterwards.
    book->stopCodeMode = 0;
    QVERIFY(render(kBanana).contains(QStringLiteral("<strong>banana")));
}

// lastPage is set in initTestCase, which QtTest runs before this data function.
void TestRender::badPositions_data() {
    QTest::addColumn<EB_Position>("position");
    QTest::newRow("middle of a character") << EB_Position{kBanana.page, kBanana.offset + 11};
    QTest::newRow("last byte of a page") << EB_Position{kApple.page, 2047};
    QTest::newRow("past the end of the text") << EB_Position{lastPage + 10, 0};
    QTest::newRow("in the unterminated entry") << EB_Position{lastPage, 100};
    QTest::newRow("offset past the page") << EB_Position{kApple.page, 5000};
    QTest::newRow("page 0") << EB_Position{0, 0};
    QTest::newRow("negative offset") << EB_Position{2, -1};
    QTest::newRow("largest page") << EB_Position{INT_MAX, 0};
}

void TestRender::badPositions() {
    QFETCH(EB_Position, position);
    // A bad place may give nothing or a page, but never anything else.
    const QString html = render(position);
    // Nothing, or a page (the text, or what failed and where).
    if (!html.isNull())
        QVERIFY2(html.startsWith(QStringLiteral("<html><body>")), qPrintable(html));
    // The book still reads.
    QVERIFY(render(kBanana).contains(QStringLiteral("<strong>banana")));
}

void TestRender::debugDump_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("planted");
    QTest::newRow("off by default") << false << false;
    QTest::newRow("on") << true << false;
    QTest::newRow("on, with a planted link") << true << true;
}

void TestRender::debugDump() {
    QFETCH(bool, enabled);
    QFETCH(bool, planted);
    // The tests expect the dump files test.html and test1.html here, under the test root; old ones
    // are removed first so that their presence depends on this run only.
    const QString tmp = root->makeDir("/tmp");
    QVERIFY(!tmp.isEmpty());
    for (const char* name : {"test.html", "test1.html", "test2.html"})
        QFile::remove(tmp + "/" + name);
    const QString victim = root->path("/victim");
    QFile::remove(victim);
    // test.html is made a symbolic link to another file; the render must leave that file holding
    // "keep" and the link in place.
    if (planted) {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
        file.close();
        QVERIFY(QFile::link(victim, tmp + "/test.html"));
    }
    if (enabled)
        qputenv("QUORL_DEBUG_DUMP", "1");
    render(kBanana);
    // Unset right after the render, so no later test writes dumps.
    qunsetenv("QUORL_DEBUG_DUMP");

    // test1.html is written in both enabled rows, even when test.html is a link.
    QCOMPARE(QFile::exists(tmp + "/test1.html"), enabled);
    if (planted) {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep"));
        QVERIFY(QFileInfo(tmp + "/test.html").isSymLink());
    } else {
        QCOMPARE(QFile::exists(tmp + "/test.html"), enabled);
    }
    if (enabled) {
        QFile dump(tmp + "/test1.html");
        QVERIFY(dump.open(QIODevice::ReadOnly));
        QVERIFY(dump.readAll().contains("<strong>banana"));
    }
}

QTEST_MAIN(TestRender)
#include "tst_render.moc"
