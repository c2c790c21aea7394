// Word search, hit list and headings on the FreePWING test book and on
// patched copies of it.
#include "book/ebinternals.h"
#include "book/kanaconv.h"
#include "book/qbookentry.h"
#include "library/places.h"
#include "platform/textcodec.h"
#include "tests/search/bookpatch.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

using TestSupport::TestRoot;

namespace {

// Medium path handed to placeBook; absentOrVanishedBook deletes it to make the medium disappear.
const char kHome[] = "/home/zaurus/dict/";

// Heading texts of the test book as the heading hooks write them.
const QString kApple = QString::fromUtf8("apple&nbsp;【林檎】");
const QString kBanana = QString::fromUtf8("banana&nbsp;【バナナ】");
const QString kKanji = QString::fromUtf8("かんじ&nbsp;【漢字】");
// The bare word, with no reading or kanji after it.
const QString kPineapple = QStringLiteral("pineapple");

using Patch = std::function<bool(const QString&)>;

// One copy of a test book in a private root, patched, and its dictionary.
struct Placed {
    // Declared first, so it is built before path and entry and destroyed after entry; the copied
    // files outlive the open entry.
    TestRoot root;
    QString path;
    std::unique_ptr<QBookEntry> entry;

    // Copies the book, patches the copy, then runs DiskStat::update before opening the entry. A
    // failed copy or patch leaves path empty and entry null, so ok() is false.
    explicit Placed(const QString& source, const Patch& patch = {}) {
        path = root.placeBook(kHome, QStringLiteral("book"), source);
        if (path.isEmpty() || (patch && !patch(path))) {
            path.clear();
            return;
        }
        DiskStat::update(false, false);
        entry = std::make_unique<QBookEntry>(QStringLiteral("test"), path, 0);
    }
    // Requires both an entry and a book that actually opened.
    bool ok() const { return entry && entry->isOpened(); }
};

QString epwing() {
    return TestSupport::testBooks().epwing;
}

// All headings of the last search, null ones as "-".
QStringList headings(QBookEntry& entry) {
    QStringList out;
    // Reads up to hitCount, which each search sets.
    for (int i = 0; i < entry.hitCount; ++i) {
        const QString h = entry.getHeading(i);
        out << (h.isNull() ? QStringLiteral("-") : h);
    }
    return out;
}

QByteArray euc(const char* utf8) {
    return g_codec_euc->fromUnicode(QString::fromUtf8(utf8));
}

// Words for multiSearch: EUC-JP bytes held one byte per character.
QStringList multiWords(std::initializer_list<const char*> words) {
    QStringList out;
    // fromLatin1 turns each byte into one QChar of the same value, so multiSearch can recover the
    // EUC-JP bytes exactly.
    for (const char* w : words)
        out << QString::fromLatin1(euc(w));
    return out;
}

// A KAKASI stand-in that counts calls and reads every word as りんご.
int g_fakeCalls = 0;
// Both counters are reset by FakeKakasi and compared in kanaRetry.
int g_fakeFrees = 0;
// Each call returns a fresh strdup copy, so every result has to reach fakeKakasiFree for the call
// and free counts to match.
char* fakeKakasiDo(const char*) {
    ++g_fakeCalls;
    const QByteArray reading = euc("りんご");
    return strdup(reading.constData());
}
// Only non-null frees are counted, so freeing null does not make up for a missing free.
void fakeKakasiFree(char* reading) {
    if (reading)
        ++g_fakeFrees;
    std::free(reading);
}

// Installs the stand-in for one scope.
struct FakeKakasi {
    // Member initialisers run before the constructor body, so these save the hooks in place before
    // the fakes replace them; the destructor puts them back.
    char* (*oldDo)(const char*) = z_kakasi_do;
    void (*oldFree)(char*) = z_kakasi_free;
    FakeKakasi() {
        // Reset per scope, so each test row counts only its own calls.
        g_fakeCalls = g_fakeFrees = 0;
        z_kakasi_do = fakeKakasiDo;
        z_kakasi_free = fakeKakasiFree;
    }
    ~FakeKakasi() {
        z_kakasi_do = oldDo;
        z_kakasi_free = oldFree;
    }
};

} // namespace

// Each slot places its own copy of a book, so a patch never affects another test. cleanup resets
// the static state that some slots change.
class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void modes_data();
    void modes();
    void limits_data();
    void limits();
    void badInput_data();
    void badInput();
    void absentOrVanishedBook();

    void crossSearch_data();
    void crossSearch();
    void crossRestoresKeywordDescriptor_data();
    void crossRestoresKeywordDescriptor();
    void searchKeywordStep();

    void startPositions_data();
    void startPositions();

    void multiSearchReports();
    void multiSearchHits_data();
    void multiSearchHits();

    void duplicates();
    void duplicatesInLongLists_data();
    void duplicatesInLongLists();
    void outOfRangeHits();
    void nextAndPreviousEntry();

    void kanaRetry_data();
    void kanaRetry();
    void kanaRetryWithKakasi();

    void gb2312Heading();
    void subSupHeadingWithoutFont();

private:
    EbLibrary library;
};

void TestSearch::initTestCase() {
    initCodecs();
    installPlaces();
}

// setOptions and setGroupNumber are static. Without this reset, limits, subSupHeadingWithoutFont
// and multiSearchReports would leak their settings into later tests.
void TestSearch::cleanup() {
    QBookEntry::setOptions(BookOptions());
    QBookEntry::setGroupNumber(0);
}

// Modes 0 to 4 are forward, backward, exact, keyword and cross. A mark on the word overrides the
// mode: * at the end means forward, * at the start backward, quotes exact, a leading ' keyword and
// a leading / cross.
void TestSearch::modes_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("forward") << "app" << 0 << QStringList{kApple};
    QTest::newRow("forward, kanji") << QString::fromUtf8("漢") << 0 << QStringList{kKanji};
    QTest::newRow("backward") << "apple" << 1 << QStringList{kApple, kPineapple};
    QTest::newRow("exact") << "banana" << 2 << QStringList{kBanana};
    QTest::newRow("exact, no prefix match") << "app" << 2 << QStringList{};
    QTest::newRow("keyword") << "fruit" << 3 << QStringList{kApple, kBanana, kPineapple};
    QTest::newRow("keyword, two words") << "fruit yellow" << 3 << QStringList{kBanana, kPineapple};
    // The plain test book has no cross index, so mode 4 finds nothing rather than failing.
    QTest::newRow("cross without a cross index") << "fruit" << 4 << QStringList{};
    // Out-of-range modes give 0 hits, not -1.
    QTest::newRow("unknown mode") << "apple" << 5 << QStringList{};
    QTest::newRow("negative mode") << "apple" << -1 << QStringList{};
    QTest::newRow("trailing asterisk: forward") << "app*" << 2 << QStringList{kApple};
    QTest::newRow("leading asterisk: backward") << "*apple" << 0 << QStringList{kApple, kPineapple};
    QTest::newRow("quoted: exact") << "\"app\"" << 0 << QStringList{};
    QTest::newRow("apostrophe: keyword") << "'fruit red" << 0 << QStringList{kApple};
    QTest::newRow("slash: cross") << "/fruit" << 3 << QStringList{};
    // A lone mark character is not treated as a mark.
    QTest::newRow("one marker character searched as it is") << "*" << 0 << QStringList{};
}

void TestSearch::modes() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(QString, word);
    QFETCH(int, mode);
    QFETCH(QStringList, expected);
    Placed book(epwing());
    QVERIFY(book.ok());
    // search returns the hit count, which is checked against the size of the expected list before
    // the headings themselves.
    QCOMPARE(book.entry->search(word, mode), expected.size());
    QCOMPARE(headings(*book.entry), expected);
}

void TestSearch::limits_data() {
    QTest::addColumn<int>("maxHits");
    QTest::addColumn<int>("keywordMaxHits");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("hits");
    // maxHits caps backward hits but not keyword hits, keywordMaxHits caps only keyword hits, and
    // a zero or negative maxHits finds nothing. All rows use mode 0 and pick the search type with
    // a mark.
    QTest::newRow("MaxHits caps backward") << 1 << 100 << "*apple" << 1;
    QTest::newRow("MaxHits does not cap keyword") << 1 << 100 << "'fruit" << 3;
    QTest::newRow("KeywordMaxHits caps keyword") << 100 << 2 << "'fruit" << 2;
    QTest::newRow("KeywordMaxHits does not cap forward") << 100 << 0 << "*apple" << 2;
    QTest::newRow("zero finds nothing") << 0 << 100 << "*apple" << 0;
    QTest::newRow("negative finds nothing") << -5 << 100 << "*apple" << 0;
}

void TestSearch::limits() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(int, maxHits);
    QFETCH(int, keywordMaxHits);
    QFETCH(QString, word);
    QFETCH(int, hits);
    Placed book(epwing());
    QVERIFY(book.ok());
    // Set after the book was made: its hit buffer follows.
    BookOptions options;
    options.maxHits = maxHits;
    options.keywordMaxHits = keywordMaxHits;
    QBookEntry::setOptions(options);
    // Mode 0, but the mark on the word chooses backward or keyword.
    QCOMPARE(book.entry->search(word, 0), hits);
    QCOMPARE(book.entry->hitCount, hits);
}

void TestSearch::badInput_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("hits");
    QTest::newRow("empty") << "" << 0 << 0;
    // Overlong words give 0 hits instead of failing.
    QTest::newRow("1000 characters") << QString(1000, QLatin1Char('a')) << 0 << 0;
    QTest::newRow("1000 kanji, keyword") << QString(1000, QChar(0x6F22)) << 3 << 0;
    QTest::newRow("1000 double quotes") << QString(1000, QLatin1Char('"')) << 0 << 0;
    QTest::newRow("two double quotes") << "\"\"" << 0 << 0;
    // Marks are dropped from keywords, and the empty keyword that remains
    // matches every keyword: the EB Library's reading.
    QTest::newRow("two apostrophes") << "''" << 0 << 7;
    QTest::newRow("two slashes") << "//" << 0 << 0;
    QTest::newRow("two asterisks") << "**" << 0 << 0;
    QTest::newRow("keyword of spaces only") << "'   " << 0 << 0;
    QTest::newRow("not in EUC-JP") << QString::fromUtf8("app\U0001F34E") << 0 << 0;
    QTest::newRow("not in EUC-JP, keyword") << QString::fromUtf8("'fruit \U0001F34E") << 0 << 0;
    QTest::newRow("five keywords") << "'fruit fruit fruit fruit fruit" << 0 << 3;
    // Five keywords still search, but a sixth makes the search find nothing; the cross row below
    // shows the same limit.
    QTest::newRow("six keywords") << "'fruit fruit fruit fruit fruit fruit" << 0 << 0;
    QTest::newRow("six keywords, cross") << "/a b c d e f" << 0 << 0;
}

void TestSearch::badInput() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(QString, word);
    QFETCH(int, mode);
    QFETCH(int, hits);
    // The cross patch gives the slash inputs a real cross index to reach.
    Placed book(epwing(), BookPatch::addCrossBesideKeyword);
    QVERIFY(book.ok());
    book.entry->kanaConv = true; // the retry must cope as well
    QCOMPARE(book.entry->search(word, mode), hits);
    QCOMPARE(headings(*book.entry).size(), hits);
}

void TestSearch::absentOrVanishedBook() {
    QUORL_REQUIRE_TEST_BOOKS();
    Placed book(epwing());
    QVERIFY(book.ok());
    QBookEntry& entry = *book.entry;
    QCOMPARE(entry.search("*apple", 0), 2);

    // Files gone while bound: whatever the open files still give, no crash.
    QVERIFY(QDir(book.path).removeRecursively());
    // Only checked for being non-negative, since the count depends on what the already-open files
    // give.
    const int count = entry.search("*apple", 0);
    QVERIFY(count >= 0);
    for (int i = 0; i < count; ++i)
        entry.getHeading(i);

    // Unbound now: binding again fails.
    entry.unbindBook();
    // Once unbound, search returns -1 and leaves hitCount at 0.
    QCOMPARE(entry.search("apple", 0), -1);
    QCOMPARE(entry.hitCount, 0);
    QVERIFY(entry.getHeading(0).isNull());
    // getNextEntry fails for any position once the book is unbound.
    EB_Position p{2, 0};
    QVERIFY(!entry.getNextEntry(p));
    // multiSearch reports 0 here, not -1.
    QCOMPARE(entry.multiSearch(0, {}), 0);

    // The medium is gone: -1 before anything else, also for an empty word.
    QVERIFY(QDir(book.root.path(kHome)).removeRecursively());
    DiskStat::update(false, false);
    QCOMPARE(entry.search(QString(), 0), -1);
}

void TestSearch::crossSearch_data() {
    QTest::addColumn<bool>("crossOnly");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("cross beside keyword")
        << false << "/fruit" << QStringList{kApple, kBanana, kPineapple};
    QTest::newRow("cross, two words")
        << false << "/fruit yellow" << QStringList{kBanana, kPineapple};
    // Cross words match as prefixes: yel finds the yellow entries.
    QTest::newRow("cross, prefix") << false << "/yel" << QStringList{kBanana, kPineapple};
    QTest::newRow("keyword still works") << false << "'red" << QStringList{kApple};
    QTest::newRow("cross only") << true << "/yellow" << QStringList{kBanana, kPineapple};
    // With the keyword entry relabelled, a keyword search has no index to use.
    QTest::newRow("cross only: no keyword search") << true << "'yellow" << QStringList{};
}

void TestSearch::crossSearch() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(bool, crossOnly);
    QFETCH(QString, word);
    QFETCH(QStringList, expected);
    Placed book(epwing(),
                crossOnly ? BookPatch::turnKeywordIntoCross : BookPatch::addCrossBesideKeyword);
    QVERIFY(book.ok());
    QCOMPARE(book.entry->search(word, 0), expected.size());
    QCOMPARE(headings(*book.entry), expected);
}

void TestSearch::crossRestoresKeywordDescriptor_data() {
    QTest::addColumn<int>("patch");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("hits");
    QTest::newRow("success") << 0 << "fruit" << 3;
    QTest::newRow("no match") << 0 << "zebra" << 0;
    QTest::newRow("too many words") << 0 << "a b c d e f" << 0;
    QTest::newRow("cross only, success") << 1 << "fruit" << 3;
    QTest::newRow("cross only, too many words") << 1 << "a b c d e f" << 0;
    // An empty Patch, so Placed applies nothing and the book has no cross index.
    QTest::newRow("no cross index") << 2 << "fruit" << 0;
}

void TestSearch::crossRestoresKeywordDescriptor() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(int, patch);
    QFETCH(QString, word);
    QFETCH(int, hits);
    const Patch patches[] = {BookPatch::addCrossBesideKeyword, BookPatch::turnKeywordIntoCross,
                             Patch()};
    Placed book(epwing(), patches[patch]);
    QVERIFY(book.ok());
    // Without the library's internals there is no descriptor to look at
    // (and none is touched): both are empty.
    const auto before = EbInternals::keywordDescriptor(&book.entry->book);
    QCOMPARE(before.has_value(), EbInternals::kEnabled);
    QCOMPARE(book.entry->search(word, QBookEntry::CrossMatch), hits);
    // The optionals must compare equal whether the search succeeds, finds nothing or rejects too
    // many words.
    QVERIFY(EbInternals::keywordDescriptor(&book.entry->book) == before);
}

void TestSearch::searchKeywordStep() {
    QUORL_REQUIRE_TEST_BOOKS();
    Placed book(epwing(), BookPatch::addCrossBesideKeyword);
    QVERIFY(book.ok());
    QBookEntry& entry = *book.entry;
    const char* const words[] = {"fruit", "yellow", nullptr};
    // search_keyword takes a null-terminated list. It succeeds for keyword and cross modes, and
    // fails for exact mode or an empty list.
    QVERIFY(entry.search_keyword(QBookEntry::KeywordMatch, &entry.book, words));
    QVERIFY(entry.search_keyword(QBookEntry::CrossMatch, &entry.book, words));
    QVERIFY(!entry.search_keyword(QBookEntry::ExactMatch, &entry.book, words));
    const char* const none[] = {nullptr};
    QVERIFY(!entry.search_keyword(QBookEntry::KeywordMatch, &entry.book, none));
}

void TestSearch::startPositions_data() {
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("page"); // -1: none
    // Pages of the test book: 3 menu, 8 keyword index; 11 and on are added.
    QTest::newRow("menu") << "plain"
                          << "menu" << 3;
    QTest::newRow("no menu") << "no menu"
                             << "menu" << -1;
    QTest::newRow("EB book menu") << "eb"
                                  << "menu" << 3;
    QTest::newRow("image menu") << "rich"
                                << "image menu" << 15;
    QTest::newRow("no image menu") << "plain"
                                   << "image menu" << -1;
    // The EB copy gets a 0x10 entry, yet imageMenuPosition still reports none.
    QTest::newRow("EB book with an image-menu entry") << "eb image menu"
                                                      << "image menu" << -1;
    // The cross entry is a copy of the keyword entry, so it starts on keyword page 8.
    QTest::newRow("cross index") << "cross"
                                 << "cross" << 8;
    QTest::newRow("no cross index") << "rich"
                                    << "cross" << -1;
}

void TestSearch::startPositions() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(QString, variant);
    QFETCH(QString, which);
    QFETCH(int, page);
    const TestSupport::TestBooks& books = TestSupport::testBooks();
    const bool eb = variant.startsWith("eb");
    Patch patch;
    if (variant == "no menu")
        patch = BookPatch::removeMenu;
    else if (variant == "rich")
        patch = BookPatch::addMultiSearchAndImageMenu;
    else if (variant == "eb image menu")
        patch = BookPatch::addImageMenuEntry;
    else if (variant == "cross")
        patch = BookPatch::addCrossBesideKeyword;
    Placed book(eb ? books.eb : books.epwing, patch);
    QVERIFY(book.ok());

    // Starts from a made-up position so the test can check that a failed lookup writes page -1
    // instead of leaving the old value.
    EB_Position position{1234, 56};
    bool found = false;
    if (which == "menu")
        found = book.entry->menuPosition(&position);
    else if (which == "image menu")
        found = book.entry->imageMenuPosition(&position);
    else
        found = book.entry->crossSearchPosition(&position);
    QCOMPARE(found, page != -1);
    QCOMPARE(position.page, page);
    if (found)
        QCOMPARE(position.offset, 0);
}

void TestSearch::multiSearchReports() {
    QUORL_REQUIRE_TEST_BOOKS();
    Placed book(epwing(), BookPatch::addMultiSearchAndImageMenu);
    QVERIFY(book.ok());
    QBookEntry& entry = *book.entry;
    // Slot 3 has no search in this book; findMultiSearch clears its flag.
    entry.multiEnabled[3] = true; // a slot without a search
    QSignalSpy searches(&entry, &QBookEntry::foundMultiSearch);

    // Nothing is emitted, but multiCount still counts the book's one search.
    entry.findMultiSearch(false); // nothing enabled, group 0
    QCOMPARE(searches.size(), 0);
    QCOMPARE(entry.multiCount, 1);
    QVERIFY(!entry.multiEnabled[3]);

    // The three signals come from group 10, from slot 0 enabled in group 0, and from the reload
    // with true. A title set beforehand is kept by the reload.
    QBookEntry::setGroupNumber(10); // "Select one dictionary" offers them all
    entry.findMultiSearch(false);
    QBookEntry::setGroupNumber(0);
    entry.multiEnabled[0] = true;
    entry.findMultiSearch(false);
    entry.multiTitle[0] = QStringLiteral("mine"); // a set title stays
    entry.findMultiSearch(true);
    QCOMPARE(searches.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(searches[i][0].value<QBookEntry*>(), &entry);
        QCOMPARE(searches[i][1].toInt(), 0);
        QCOMPARE(searches[i][2].toString(),
                 i < 2 ? QString::fromUtf8("果物検索") : QStringLiteral("mine"));
        // Each signal carries the entry, search 0, the title and the field count 3.
        QCOMPARE(searches[i][3].toInt(), 3);
    }

    QSignalSpy fields(&entry, &QBookEntry::foundMultiSearchEntry);
    // One signal per field, with its index, its label and whether it has candidates; only 分類 has
    // them.
    entry.findMultiSearchEntry(0);
    QCOMPARE(fields.size(), 3);
    const char* labels[] = {"見出し語", "分類", "キーワード"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(fields[i][1].toInt(), i);
        QCOMPARE(fields[i][2].toString(), QString::fromUtf8(labels[i]));
        QCOMPARE(fields[i][3].toBool(), i == 1);
    }
    // An index with no search emits nothing more.
    entry.findMultiSearchEntry(7); // no such search
    QCOMPARE(fields.size(), 3);
}

void TestSearch::multiSearchHits_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("expected");
    // Words go to fields by position, and an empty word leaves its field out. All filled fields
    // must match the same entry, as the two AND rows show.
    QTest::newRow("candidate leaf")
        << multiWords({"", "ＹＥＬＬＯＷ"}) << QStringList{kBanana, kPineapple};
    QTest::newRow("typed word") << multiWords({"", "red"}) << QStringList{kApple};
    QTest::newRow("two fields AND") << multiWords({"banana", "yellow"}) << QStringList{kBanana};
    QTest::newRow("AND without a common entry") << multiWords({"apple", "yellow"}) << QStringList{};
    QTest::newRow("prefix in a field without candidates")
        << multiWords({"", "", "fru"}) << QStringList{kApple, kBanana, kPineapple};
    // 分類 matches exactly, so fru finds nothing there, while キーワード above matches it as a prefix.
    QTest::newRow("exact in a field with candidates") << multiWords({"", "fru"}) << QStringList{};
    QTest::newRow("more words than fields") << multiWords({"a", "b", "c", "d"}) << QStringList{};
    QTest::newRow("no words") << QStringList{} << QStringList{};
}

void TestSearch::multiSearchHits() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(QStringList, words);
    QFETCH(QStringList, expected);
    Placed book(epwing(), BookPatch::addMultiSearchAndImageMenu);
    QVERIFY(book.ok());
    QCOMPARE(book.entry->multiSearch(0, words), expected.size());
    QCOMPARE(headings(*book.entry), expected);
}

void TestSearch::duplicates() {
    QUORL_REQUIRE_TEST_BOOKS();
    Placed book(epwing());
    QVERIFY(book.ok());
    QBookEntry& entry = *book.entry;
    QCOMPARE(entry.search("'fruit", 0), 3);
    entry.hits[2].text = entry.hits[0].text; // the third hit points at the first entry
    // Only the later hit of a pair that shares a text position is redundant; the first hit is
    // kept.
    QVERIFY(!entry.isRedundantEntry(0));
    QVERIFY(!entry.isRedundantEntry(1));
    QVERIFY(entry.isRedundantEntry(2));
    QCOMPARE(headings(entry), (QStringList{kApple, kBanana, "-"}));
    // A redundant hit still reports its position.
    QCOMPARE(entry.getHitPosition(2).page, entry.getHitPosition(0).page);
    QCOMPARE(entry.getHitPosition(2).offset, entry.getHitPosition(0).offset);
}

// Edits of a made-up hit list: {target, source, what} with what 0 = the
// whole text position, 1 = its page only, 2 = its offset only.
using HitEdits = QList<int>;

// Counts of 20, 33 and 200 reach well past the first eight hits. The edits put repeats right after
// their originals, far from them, and on either side of positions such as 8, 24 and 32.
void TestSearch::duplicatesInLongLists_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<HitEdits>("edits");
    QTest::newRow("no repeats") << 20 << HitEdits{};
    QTest::newRow("repeat within the first eight") << 20 << HitEdits{7, 3, 0};
    QTest::newRow("repeat of the very first, at the end") << 20 << HitEdits{19, 0, 0};
    QTest::newRow("repeat in a later block") << 20 << HitEdits{16, 9, 0};
    QTest::newRow("repeat right after its original") << 20 << HitEdits{9, 8, 0};
    QTest::newRow("one text three times") << 20 << HitEdits{5, 1, 0, 10, 1, 0, 15, 1, 0};
    // Matching the page alone or the offset alone is no repeat; both must match.
    QTest::newRow("same page, other offset") << 20 << HitEdits{12, 2, 1, 17, 16, 1};
    QTest::newRow("same offset, other page") << 20 << HitEdits{12, 2, 2, 17, 16, 2};
    QTest::newRow("repeat at a block's edge") << 33 << HitEdits{24, 23, 0, 32, 31, 0, 8, 0, 0};
    QTest::newRow("a full list") << 200 << HitEdits{199, 0, 0, 150, 149, 0, 64, 2, 1};
}

// Hits with the text position of an earlier hit have no heading, however
// long the list and wherever the earlier one stands; headings read in
// order and then backwards agree.
void TestSearch::duplicatesInLongLists() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(int, count);
    QFETCH(HitEdits, edits);
    Placed book(epwing());
    QVERIFY(book.ok());
    QBookEntry& entry = *book.entry;
    QCOMPARE(entry.search("'fruit", 0), 3);
    const QStringList real = headings(entry);
    // The three real hits are kept before hits[] is overwritten.
    const EB_Hit first[3] = {entry.hits[0], entry.hits[1], entry.hits[2]};
    // The made-up list must fit in the hit buffer; the largest row has 200 hits.
    QVERIFY(entry.hitCapacity >= count);
    // Every hit reads one of the three real headings; the texts all differ.
    for (int i = 0; i < count; ++i) {
        // Hit i takes real heading i % 3, so a non-redundant hit 4 reads banana.
        entry.hits[i].heading = first[i % 3].heading;
        // Every text position starts out different: hit i is at page 100 + i, offset 10 * i, so
        // hit 7 is at 107/70.
        entry.hits[i].text = EB_Position{100 + i, 10 * i};
    }
    // Each triple copies from source to target either the page and offset (0), only the page (1)
    // or only the offset (2); a trailing partial triple is ignored.
    for (qsizetype e = 0; e + 2 < edits.size(); e += 3) {
        EB_Position& target = entry.hits[edits[e]].text;
        const EB_Position source = entry.hits[edits[e + 1]].text;
        if (edits[e + 2] != 2)
            target.page = source.page;
        if (edits[e + 2] != 1)
            target.offset = source.offset;
    }
    // Set after the list is built, so every hit up to count is part of the result.
    entry.hitCount = count;

    QStringList expected;
    // Expected redundancy is worked out by brute force over all earlier hits.
    for (int i = 0; i < count; ++i) {
        bool repeated = false;
        for (int j = 0; j < i; ++j)
            repeated = repeated || (entry.hits[j].text.page == entry.hits[i].text.page &&
                                    entry.hits[j].text.offset == entry.hits[i].text.offset);
        QCOMPARE(entry.isRedundantEntry(i), repeated);
        expected << (repeated ? QStringLiteral("-") : real[i % 3]);
    }
    QCOMPARE(headings(entry), expected);
    // Reading backwards asks for late hits first, so the result must not depend on which hits were
    // read before.
    for (int i = count - 1; i >= 0; --i) {
        const QString h = entry.getHeading(i);
        QCOMPARE(h.isNull() ? QStringLiteral("-") : h, expected[i]);
    }
}

void TestSearch::outOfRangeHits() {
    QUORL_REQUIRE_TEST_BOOKS();
    Placed book(epwing());
    QVERIFY(book.ok());
    QBookEntry& entry = *book.entry;
    QCOMPARE(entry.search("apple", 2), 1);
    // -1, hitCount (1) and far past the end all give a null heading, no redundancy and page -1.
    for (int index : {-1, 1, 1000}) {
        QVERIFY(entry.getHeading(index).isNull());
        QVERIFY(!entry.isRedundantEntry(index));
        QCOMPARE(entry.getHitPosition(index).page, -1);
    }
    // A heading position that cannot be read gives a null heading.
    entry.hits[0].heading = EB_Position{100000, 0};
    QVERIFY(entry.getHeading(0).isNull());
    entry.hits[0].heading = EB_Position{-3, 0};
    QVERIFY(entry.getHeading(0).isNull());
}

void TestSearch::nextAndPreviousEntry() {
    QUORL_REQUIRE_TEST_BOOKS();
    Placed book(epwing());
    QVERIFY(book.ok());
    QBookEntry& entry = *book.entry;
    // Each search replaces the hit list, so the position is copied out at once.
    QCOMPARE(entry.search("apple", 2), 1);
    const EB_Position apple = entry.getHitPosition(0);
    QCOMPARE(entry.search("banana", 2), 1);
    const EB_Position banana = entry.getHitPosition(0);

    // Every FreePWING entry opens with an indent escape (4 bytes) and then
    // its keyword; the EB Library stops at the keyword.
    EB_Position p = apple;
    QVERIFY(entry.getNextEntry(p));
    QCOMPARE(p.page, banana.page);
    QCOMPARE(p.offset, banana.offset + 4);
    // Back to the start of the text (the first entry's hit skips its 1F02).
    QVERIFY(entry.getPrevEntry(p));
    QCOMPARE(p.page, apple.page);
    QCOMPARE(p.offset, 0);
    // Nothing before the first entry: the position stays.
    QVERIFY(!entry.getPrevEntry(p));
    QCOMPARE(p.page, apple.page);
    QCOMPARE(p.offset, 0);

    // A position past the book fails and is left unchanged.
    EB_Position bad{100000, 0};
    QVERIFY(!entry.getNextEntry(bad));
    QCOMPARE(bad.page, 100000);
}

void TestSearch::kanaRetry_data() {
    QTest::addColumn<bool>("kanaConv");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("calls");
    QTest::addColumn<QStringList>("expected");
    // calls is the number of readings asked for: none when conversion is off or the first search
    // already hits, one per word in a keyword search.
    QTest::newRow("off: never converts") << false << "zebra" << 0 << QStringList{};
    QTest::newRow("hits: no retry") << true << "apple" << 0 << QStringList{kApple};
    QTest::newRow("retry with the reading") << true << "zebra" << 1 << QStringList{kApple};
    // The quotes still make the retry exact, and the reading りんご finds apple.
    QTest::newRow("exact retry") << true << "\"zebra\"" << 1 << QStringList{kApple};
    // The stand-in reads every word as りんご, which is no keyword.
    QTest::newRow("keyword: each word converted") << true << "'zebra gnu" << 2 << QStringList{};
}

void TestSearch::kanaRetry() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(bool, kanaConv);
    QFETCH(QString, word);
    QFETCH(int, calls);
    QFETCH(QStringList, expected);
    Placed book(epwing());
    QVERIFY(book.ok());
    book.entry->kanaConv = kanaConv;
    // Installed after the book is placed; it is removed when fake goes out of scope at the end of
    // the test.
    FakeKakasi fake;
    QCOMPARE(book.entry->search(word, 0), expected.size());
    QCOMPARE(g_fakeCalls, calls);
    // Every reading returned must be freed.
    QCOMPARE(g_fakeFrees, calls);
    QCOMPARE(headings(*book.entry), expected);
}

void TestSearch::kanaRetryWithKakasi() {
    QUORL_REQUIRE_TEST_BOOKS();
    loadKakasi();
    if (!kakasiLoaded())
        QSKIP("KAKASI or its dictionaries are not installed");
    Placed book(epwing());
    QVERIFY(book.ok());
    // 感じ is not in the book; its reading かんじ is.
    book.entry->kanaConv = false;
    // Both searches use mode 0; only the kanaConv flag differs between them.
    QCOMPARE(book.entry->search(QString::fromUtf8("感じ"), 0), 0);
    book.entry->kanaConv = true;
    QCOMPARE(book.entry->search(QString::fromUtf8("感じ"), 0), 1);
    QCOMPARE(book.entry->getHeading(0), kKanji);
}

void TestSearch::gb2312Heading() {
    QUORL_REQUIRE_TEST_BOOKS();
    Placed book(epwing(), BookPatch::makeGb2312HeadingBook);
    QVERIFY(book.ok());
    // This code comes from the language file that the patch writes.
    QCOMPARE(book.entry->characterCode, EB_CHARCODE_JISX0208_GB2312);
    QCOMPARE(book.entry->search("banana", 2), 1);
    QCOMPARE(book.entry->getHeading(0),
             QString::fromUtf8("Ａ啊<font face=\"ebsub\">２</font><font face=\"ebsup\">３</font>"));
    // Headings without GB 2312 characters are unchanged.
    QCOMPARE(book.entry->search("apple", 2), 1);
    // The same book's headings that have no GB 2312 characters read exactly as in the unpatched
    // book.
    QCOMPARE(book.entry->getHeading(0), kApple);
}

void TestSearch::subSupHeadingWithoutFont() {
    QUORL_REQUIRE_TEST_BOOKS();
    BookOptions options;
    options.useSubSupFont = false;
    // Set before the book is placed. With useSubSupFont off, the subscript becomes a smaller font
    // tag and the superscript becomes ^{...}.
    QBookEntry::setOptions(options);
    Placed book(epwing(), BookPatch::makeGb2312HeadingBook);
    QVERIFY(book.ok());
    QCOMPARE(book.entry->search("banana", 2), 1);
    QCOMPARE(book.entry->getHeading(0), QString::fromUtf8("Ａ啊<font size=-1>２</font>^{３}"));
}

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
