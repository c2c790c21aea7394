// The functions that reach into the EB Library's structures give what the
// library's own functions give, with the fast paths and without.
#include "book/ebinternals.h"
#include "book/position.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QTest>

#include <vector>

namespace {

// The first subbook of a test book (the EPWING one unless told), bound for
// one test.
struct Bound {
    EB_Book book;
    bool ok = false;
    explicit Bound(const QString& directory = TestSupport::testBooks().epwing) {
        eb_initialize_book(&book);
        EB_Subbook_Code codes[EB_MAX_SUBBOOKS];
        int count = 0;
        const QByteArray path = QFile::encodeName(directory);
        ok = eb_bind(&book, path.constData()) == EB_SUCCESS &&
             eb_subbook_list(&book, codes, &count) == EB_SUCCESS && count > 0 &&
             eb_set_subbook(&book, codes[0]) == EB_SUCCESS;
    }
    ~Bound() { eb_finalize_book(&book); }
    Bound(const Bound&) = delete;
    Bound& operator=(const Bound&) = delete;
};

// What the hooks below write at every new line and every keyword start.
constexpr char kMark[] = "<p>";

// The output buffer of the eb_read_text call in progress, and whether
// written() ever failed to show the mark just written.
const char* g_chunk = nullptr;
bool g_markUnseen = false;

EB_Error_Code writeThroughLibrary(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                                  const unsigned int*) {
    return eb_write_text_string(book, kMark);
}

EB_Error_Code writeThroughInternals(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                                    const unsigned int*) {
    const EB_Error_Code error = EbInternals::write(book, kMark, sizeof kMark - 1);
    const EbInternals::Written written = EbInternals::written(book, g_chunk);
    if (written.kind != EbInternals::Written::Text || !written.text.endsWith(kMark))
        g_markUnseen = true;
    return error;
}

// The whole text of the first entry, read in pieces of `piece` bytes.
using Hook = EB_Error_Code (*)(EB_Book*, EB_Appendix*, void*, EB_Hook_Code, int,
                               const unsigned int*);

QByteArray readEntry(EB_Book* book, Hook hook, int piece) {
    EB_Hookset hooks;
    eb_initialize_hookset(&hooks);
    const EB_Hook table[] = {
        {EB_HOOK_NEWLINE, hook}, {EB_HOOK_BEGIN_KEYWORD, hook}, {EB_HOOK_NULL, nullptr}};
    eb_set_hooks(&hooks, table);
    QByteArray text;
    EB_Position start;
    if (eb_search_word(book, "apple") != EB_SUCCESS)
        return "no search";
    EB_Hit hit;
    int count = 0;
    if (eb_hit_list(book, 1, &hit, &count) != EB_SUCCESS || count != 1)
        return "no hit";
    start = hit.text;
    if (eb_seek_text(book, &start) != EB_SUCCESS)
        return "no seek";
    EbInternals::startWritten();
    std::vector<char> buffer(size_t(piece) + 1);
    for (int reads = 0; reads < 10000; ++reads) {
        ssize_t length = 0;
        g_chunk = buffer.data();
        if (eb_read_text(book, nullptr, &hooks, nullptr, piece, buffer.data(), &length) !=
            EB_SUCCESS)
            return "read failed";
        if (length <= 0)
            break;
        text.append(buffer.data(), length);
        if (eb_is_text_stopped(book))
            break;
    }
    g_chunk = nullptr;
    eb_finalize_hookset(&hooks);
    return text;
}

} // namespace

class TestEbInternals : public QObject {
    Q_OBJECT
private slots:
    void narrowTableAgreesWithLibrary();
    void hitsWithText_data();
    void hitsWithText();
    void writesAsLibraryDoes_data();
    void writesAsLibraryDoes();
    void plainReadAsLibraryReads_data();
    void plainReadAsLibraryReads();
    void tellsAsLibraryTells();
    void bindingCodeIsNewAtEveryBind();
    void identityTellsBooksApart();
    void bookFacts();
};

// The table used without the fast paths says for every JIS X 0208
// character what the library's hook writes.
void TestEbInternals::narrowTableAgreesWithLibrary() {
    if (!EbInternals::kEnabled)
        QSKIP("built without the EB Library's internals: the hook cannot be watched");
    for (unsigned int row = 0xA1; row <= 0xFE; ++row) {
        for (unsigned int cell = 0xA1; cell <= 0xFE; ++cell) {
            const unsigned int argv[1] = {row << 8 | cell};
            char library[2] = {};
            const int libraryCount = EbInternals::eucToAscii(library, nullptr, nullptr,
                                                             EB_HOOK_NARROW_JISX0208, 0, argv);
            char table[2] = {};
            const int tableCount = EbInternals::eucToAsciiByTable(table, argv[0]);
            const QByteArray code = QByteArray::number(argv[0], 16);
            QVERIFY2(libraryCount == tableCount, code.constData());
            QVERIFY2(QByteArrayView(library, libraryCount) == QByteArrayView(table, tableCount),
                     code.constData());
        }
    }
}

void TestEbInternals::hitsWithText_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("match");    // index of the hit given the text, -1 for none
    QTest::addColumn<int>("sameSide"); // 0 both, 1 page only, 2 offset only
    QTest::addColumn<bool>("found");
    QTest::newRow("no hits") << 0 << -1 << 0 << false;
    QTest::newRow("the only hit") << 1 << 0 << 0 << true;
    QTest::newRow("first of a block of eight") << 9 << 0 << 0 << true;
    QTest::newRow("last of a block of eight") << 9 << 7 << 0 << true;
    QTest::newRow("after the blocks") << 9 << 8 << 0 << true;
    QTest::newRow("last of many") << 100 << 99 << 0 << true;
    QTest::newRow("beyond the count") << 50 << 50 << 0 << false;
    QTest::newRow("none of many") << 100 << -1 << 0 << false;
    QTest::newRow("page alike, offset not") << 100 << 37 << 1 << false;
    QTest::newRow("offset alike, page not") << 100 << 37 << 2 << false;
}

// The search over hits (a vector one with the fast paths) finds a hit's
// text position exactly where comparing each hit does, and never takes a
// heading position for it.
void TestEbInternals::hitsWithText() {
    QFETCH(int, count);
    QFETCH(int, match);
    QFETCH(int, sameSide);
    QFETCH(bool, found);
    std::vector<EB_Hit> hits(101);
    const EB_Position wanted{7000, 1234};
    for (int i = 0; i < int(hits.size()); ++i) {
        // Every heading is where the wanted text is: only texts may count.
        hits[size_t(i)].heading = wanted;
        hits[size_t(i)].text = EB_Position{100 + i, 2 * i};
    }
    if (match >= 0) {
        EB_Position& text = hits[size_t(match)].text;
        if (sameSide != 2)
            text.page = wanted.page;
        if (sameSide != 1)
            text.offset = wanted.offset;
    }
    QCOMPARE(EbInternals::textAmongHits(hits.data(), count, wanted), found);
}

void TestEbInternals::writesAsLibraryDoes_data() {
    QTest::addColumn<int>("piece");
    QTest::newRow("pieces larger than the entry") << 8192;
    QTest::newRow("pieces that fill up") << 64;
    QTest::newRow("pieces of a few bytes") << 4;
}

// Markup written past the library gives the text eb_write_text_string
// gives, also where it does not fit the buffer; and the read's latest
// output always shows it.
void TestEbInternals::writesAsLibraryDoes() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(int, piece);
    Bound bound;
    QVERIFY(bound.ok);
    const QByteArray expected = readEntry(&bound.book, writeThroughLibrary, piece);
    QVERIFY2(expected.contains(kMark), expected.constData());
    g_markUnseen = false;
    QCOMPARE(readEntry(&bound.book, writeThroughInternals, piece), expected);
    QVERIFY(!g_markUnseen);
}

void TestEbInternals::plainReadAsLibraryReads_data() {
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("count");
    QTest::newRow("the index page") << qint64(0) << qint64(EB_SIZE_PAGE);
    QTest::newRow("across pages") << qint64(EB_SIZE_PAGE + 2000) << qint64(100);
    QTest::newRow("past the end") << qint64(EB_SIZE_PAGE) << qint64(1 << 24);
}

// Bytes read straight from the text file are the library's; a file that
// cannot be read so (none, without the fast paths) says so.
void TestEbInternals::plainReadAsLibraryReads() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(qint64, from);
    QFETCH(qint64, count);
    Bound bound;
    QVERIFY(bound.ok);
    QByteArray plain(count, '\0');
    qint64 got = -1;
    const bool direct = EbInternals::readPlainText(
        &bound.book, from, count, reinterpret_cast<unsigned char*>(plain.data()), got);
    QCOMPARE(direct, EbInternals::kEnabled);
    if (!direct)
        return;
    plain.truncate(got);
    const EB_Position at = textPosition(from);
    QCOMPARE(eb_seek_text(&bound.book, &at), EB_SUCCESS);
    QByteArray library(count, '\0');
    ssize_t length = 0;
    QCOMPARE(eb_read_rawtext(&bound.book, size_t(count), library.data(), &length), EB_SUCCESS);
    library.truncate(length);
    QVERIFY(!library.isEmpty());
    QCOMPARE(plain, library);
}

void TestEbInternals::tellsAsLibraryTells() {
    QUORL_REQUIRE_TEST_BOOKS();
    Bound bound;
    QVERIFY(bound.ok);
    for (const qint64 address :
         {qint64(0), qint64(EB_SIZE_PAGE - 1), qint64(5 * EB_SIZE_PAGE + 6)}) {
        const EB_Position at = textPosition(address);
        QCOMPARE(eb_seek_text(&bound.book, &at), EB_SUCCESS);
        EB_Position library{-1, -1};
        QCOMPARE(eb_tell_text(&bound.book, &library), EB_SUCCESS);
        EB_Position told{-1, -1};
        QVERIFY(EbInternals::tellText(&bound.book, told));
        QCOMPARE(told.page, library.page);
        QCOMPARE(told.offset, library.offset);
    }
}

// Caches keyed by the binding code never take a book bound again for the
// one before.
void TestEbInternals::bindingCodeIsNewAtEveryBind() {
    QUORL_REQUIRE_TEST_BOOKS();
    int first = 0;
    int second = 0;
    {
        Bound bound;
        QVERIFY(bound.ok);
        QCOMPARE(EbInternals::bindingCode(&bound.book, first), EbInternals::kEnabled);
    }
    Bound bound;
    QVERIFY(bound.ok);
    QCOMPARE(EbInternals::bindingCode(&bound.book, second), EbInternals::kEnabled);
    if (EbInternals::kEnabled)
        QVERIFY(first != second);
}

// Images kept for one book's external characters are never taken for
// another's.
void TestEbInternals::identityTellsBooksApart() {
    QUORL_REQUIRE_TEST_BOOKS();
    Bound epwing;
    Bound eb(TestSupport::testBooks().eb);
    QVERIFY(epwing.ok && eb.ok);
    int first = 0;
    int second = 0;
    QVERIFY(EbInternals::bookIdentity(&epwing.book, first));
    QVERIFY(EbInternals::bookIdentity(&eb.book, second));
    QVERIFY(first != second);
    int again = 0;
    QVERIFY(EbInternals::bookIdentity(&epwing.book, again));
    QCOMPARE(again, first);
    EB_Book unbound;
    eb_initialize_book(&unbound);
    QVERIFY(!EbInternals::bookIdentity(&unbound, again));
    eb_finalize_book(&unbound);
}

// Subbook, character code and disc type as the library's functions give them.
void TestEbInternals::bookFacts() {
    QUORL_REQUIRE_TEST_BOOKS();
    Bound bound;
    QVERIFY(bound.ok);
    EB_Subbook_Code subbook = EB_SUBBOOK_INVALID;
    QCOMPARE(eb_subbook(&bound.book, &subbook), EB_SUCCESS);
    QCOMPARE(EbInternals::currentSubbook(&bound.book), subbook);
    EB_Character_Code code = EB_CHARCODE_INVALID;
    QCOMPARE(eb_character_code(&bound.book, &code), EB_SUCCESS);
    QCOMPARE(EbInternals::characterCode(&bound.book), code);
    QVERIFY(EbInternals::isEpwing(&bound.book));
    QVERIFY(!EbInternals::appendixHasStopCode(nullptr));
    eb_unset_subbook(&bound.book);
    QCOMPARE(EbInternals::currentSubbook(&bound.book), EB_SUBBOOK_INVALID);
}

QTEST_GUILESS_MAIN(TestEbInternals)
#include "tst_ebinternals.moc"
