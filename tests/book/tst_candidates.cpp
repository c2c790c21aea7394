// Candidate pages of multi-search fields, read headless from patched copies
// of the FreePWING test book: groups and words, external characters, Latin-1
// words, and damaged pages and multi-search descriptors.
#include "book/candidates.h"
#include "book/ebinternals.h"
#include "book/qbookentry.h"
#include "library/places.h"
#include "platform/imageregistry.h"
#include "platform/textcodec.h"
#include "tests/search/bookpatch.h"
#include "tests/search/candidatepatch.h"
#include "tests/support/testsupport.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

using CandidatePatch::Descriptor;
using CandidatePatch::Page;
using TestSupport::TestRoot;

namespace {

const char kHome[] = "/home/zaurus/dict/";

using Patch = std::function<bool(const QString&)>;

// A patched copy of a test book with the multi search, and its dictionary.
struct Placed {
    TestRoot root;
    QString path;
    std::unique_ptr<QBookEntry> entry;

    explicit Placed(const QString& source, const Patch& patch = {}) {
        path = root.placeBook(kHome, QStringLiteral("book"), source);
        if (path.isEmpty() || !BookPatch::addMultiSearchAndImageMenu(path) ||
            (patch && !patch(path))) {
            path.clear();
            return;
        }
        DiskStat::update(false, false);
        entry = std::make_unique<QBookEntry>(QStringLiteral("test"), path, 0);
    }
    bool ok() const { return entry && entry->isOpened(); }
};

Patch page(Page p) {
    return [p](const QString& dir) { return CandidatePatch::setRootPage(dir, p); };
}

Patch descriptor(Descriptor d) {
    return [d](const QString& dir) { return CandidatePatch::setDescriptor(dir, d); };
}

QStringList texts(const QList<Candidates::Candidate>& rows) {
    QStringList out;
    for (const Candidates::Candidate& row : rows)
        out << row.text + (row.isGroup() ? QStringLiteral(" >") : QString());
    return out;
}

QByteArray euc(const char* utf8) {
    return g_codec_euc->fromUnicode(QString::fromUtf8(utf8));
}

EB_Position rootPage(QBookEntry& entry) {
    EB_Position pos{-1, -1};
    Candidates::listPosition(entry, 0, 1, &pos);
    return pos;
}

} // namespace

class TestCandidates : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listPosition_data();
    void listPosition();
    void groupsAndWords();
    void externalCharacters();
    void latinWords();
    void damagedPages_data();
    void damagedPages();
    void damagedDescriptors_data();
    void damagedDescriptors();
};

void TestCandidates::initTestCase() {
    QUORL_REQUIRE_TEST_BOOKS();
    initCodecs();
}

void TestCandidates::listPosition_data() {
    QTest::addColumn<int>("multiId");
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("found");
    QTest::newRow("field without candidates") << 0 << 0 << false;
    QTest::newRow("field with candidates") << 0 << 1 << true;
    QTest::newRow("last field, none") << 0 << 2 << false;
    QTest::newRow("no such field") << 0 << 3 << false;
    QTest::newRow("field beyond the library's table") << 0 << 7 << false;
    QTest::newRow("negative field") << 0 << -1 << false;
    QTest::newRow("no such search") << 4 << 1 << false;
}

void TestCandidates::listPosition() {
    QFETCH(int, multiId);
    QFETCH(int, field);
    QFETCH(bool, found);
    Placed book(TestSupport::testBooks().epwing);
    QVERIFY(book.ok());
    EB_Position pos{7, 7};
    QCOMPARE(Candidates::listPosition(*book.entry, multiId, field, &pos), found);
    QCOMPARE(pos.page > 0, found);
}

// The tree: a group leads to its page, words carry the bytes the search
// takes, and reading leaves the text position where it was.
void TestCandidates::groupsAndWords() {
    Placed book(TestSupport::testBooks().epwing);
    QVERIFY(book.ok());
    QBookEntry& entry = *book.entry;
    const EB_Position root = rootPage(entry);
    QVERIFY(root.page > 0);

    EB_Position before{1, 6};
    QCOMPARE(eb_seek_text(&entry.book, &before), EB_SUCCESS);
    const QList<Candidates::Candidate> rows = Candidates::read(entry, root);
    EB_Position after{};
    QVERIFY(EbInternals::tellText(&entry.book, after));
    QCOMPARE(after.page, before.page);
    QCOMPARE(after.offset, before.offset);

    QCOMPARE(texts(rows),
             (QStringList{QStringLiteral("ＦＲＵＩＴ >"), QStringLiteral("ＬＥＴＴＥＲ")}));
    QCOMPARE(rows[1].word, euc("ＬＥＴＴＥＲ"));
    QCOMPARE(rows[1].html, QStringLiteral("ＬＥＴＴＥＲ"));
    QCOMPARE(rows[0].subList.page, root.page + 1);
    QCOMPARE(rows[0].subList.offset, 0);

    const QList<Candidates::Candidate> sub = Candidates::read(entry, rows[0].subList);
    QCOMPARE(texts(sub), (QStringList{QStringLiteral("ＲＥＤ"), QStringLiteral("ＹＥＬＬＯＷ")}));

    // The word found is the word the multi search takes.
    const QStringList words{QString(), QString::fromLatin1(sub[1].word)};
    QCOMPARE(entry.multiSearch(0, words), 2);
}

void TestCandidates::externalCharacters() {
    ImageRegistry::clear();
    Placed book(TestSupport::testBooks().epwing, page(Page::Gaiji));
    QVERIFY(book.ok());
    const QList<Candidates::Candidate> rows = Candidates::read(*book.entry, rootPage(*book.entry));
    QCOMPARE(rows.size(), 4);
    const QString& html = rows[1].html;
    QVERIFY2(html.startsWith(QStringLiteral("ＢＯＸ<img src=\"n-font_na121\"")), qPrintable(html));
    QVERIFY2(html.contains(QStringLiteral("<img src=\"n-font_wa121\"")), qPrintable(html));
    for (const char* name : {"n-font_na121", "h-font_na121", "n-font_wa121", "h-font_wa121"})
        QVERIFY2(ImageRegistry::contains(QString::fromLatin1(name)), name);
    // Narrow characters that are markup in HTML show as text.
    QCOMPARE(rows[2].html, QStringLiteral("a&lt;b&amp;c"));
    QCOMPARE(rows[2].word, euc("ａ＜ｂ＆ｃ"));
    QCOMPARE(rows[3].text, QStringLiteral("ＬＥＴＴＥＲ"));
}

// The EB Library sets bit 7 of a Latin-1 book's candidate bytes; the words
// come from the text instead.
void TestCandidates::latinWords() {
    Placed book(TestSupport::testBooks().latin, page(Page::Latin));
    QVERIFY(book.ok());
    QCOMPARE(book.entry->characterCode, EB_CHARCODE_ISO8859_1);
    const QList<Candidates::Candidate> rows = Candidates::read(*book.entry, rootPage(*book.entry));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].word, QByteArray("caf\xE9"));
    QCOMPARE(rows[0].text, QStringLiteral("caf\u00E9"));
    QCOMPARE(rows[1].word, QByteArray("x<y"));
    QCOMPARE(rows[1].html, QStringLiteral("x&lt;y"));
}

// Damaged candidate pages: what can be read shows, nothing else; a group
// that leads nowhere gives an empty page.
void TestCandidates::damagedPages_data() {
    QTest::addColumn<int>("damage");
    QTest::addColumn<QStringList>("first"); // the first rows, in order
    QTest::addColumn<int>("maxRows");
    QTest::newRow("no end of text")
        << int(Page::NoEnd) << QStringList{"ＦＲＵＩＴ >", "ＬＥＴＴＥＲ"} << 64;
    QTest::newRow("book cut inside an escape")
        << int(Page::CutShort) << QStringList{"ＬＥＴＴＥＲ"} << 2;
    QTest::newRow("unpaired begin and end") << int(Page::Unpaired) << QStringList{} << 3;
    // Zero bytes are no text: the list runs on into the next page.
    QTest::newRow("zeros") << int(Page::Zeros) << QStringList{} << 2;
    QTest::newRow("groups leading nowhere")
        << int(Page::BadGroups)
        << QStringList{"ＦＡＲ >", "ＺＥＲＯ >", "ＳＥＬＦ >", "ＬＥＴＴＥＲ"} << 4;
}

void TestCandidates::damagedPages() {
    QFETCH(int, damage);
    QFETCH(QStringList, first);
    QFETCH(int, maxRows);
    Placed book(TestSupport::testBooks().epwing, page(Page(damage)));
    QVERIFY(book.ok());
    const QList<Candidates::Candidate> rows = Candidates::read(*book.entry, rootPage(*book.entry));
    QVERIFY2(rows.size() <= maxRows, qPrintable(texts(rows).join(u'|')));
    QCOMPARE(texts(rows).mid(0, first.size()), first);
    for (const Candidates::Candidate& row : rows) {
        QVERIFY(row.word.size() <= EB_MAX_WORD_LENGTH);
        if (!row.isGroup())
            continue;
        // Wherever a group leads, reading it ends.
        const QList<Candidates::Candidate> sub = Candidates::read(*book.entry, row.subList);
        QVERIFY(sub.size() <= Candidates::kMaxRows);
    }
    if (Page(damage) == Page::BadGroups) {
        QVERIFY(Candidates::read(*book.entry, rows[0].subList).isEmpty());
        QVERIFY(Candidates::read(*book.entry, rows[1].subList).isEmpty());
        QCOMPARE(texts(Candidates::read(*book.entry, rows[2].subList)), texts(rows));
    }
}

// Damaged multi-search pages: the fields that can be told are reported, at
// most five, and candidates past the end of the book give an empty page. A
// page whose fields run past its end is kept from the EB Library (which
// would read on past its page buffer): the book opens without that search.
void TestCandidates::damagedDescriptors_data() {
    QTest::addColumn<int>("damage");
    QTest::addColumn<int>("searches");
    QTest::addColumn<int>("fields");
    QTest::addColumn<bool>("candidates"); // field 2 has a list position
    QTest::newRow("seven fields") << int(Descriptor::SevenFields) << 1 << 5 << true;
    QTest::newRow("seven fields in the last of ten slots")
        << int(Descriptor::SevenFieldsInTenSlots) << 9 << 5 << true;
    QTest::newRow("labels without end") << int(Descriptor::BadLabels) << 1 << 2 << true;
    QTest::newRow("candidates past the end")
        << int(Descriptor::CandidatesPastEnd) << 1 << 2 << true;
    QTest::newRow("no fields") << int(Descriptor::NoFields) << 1 << 0 << false;
    QTest::newRow("sub-entries past the page")
        << int(Descriptor::SubEntriesPastPage) << 0 << 0 << false;
}

void TestCandidates::damagedDescriptors() {
    QFETCH(int, damage);
    QFETCH(int, searches);
    QFETCH(int, fields);
    QFETCH(bool, candidates);
    if ((Descriptor(damage) == Descriptor::SubEntriesPastPage ||
         Descriptor(damage) == Descriptor::SevenFieldsInTenSlots) &&
        !EbInternals::kEnabled)
        QSKIP("only the EB Library these internals were checked against is known to read past");
    Placed book(TestSupport::testBooks().epwing, descriptor(Descriptor(damage)));
    QVERIFY(book.ok());
    QSignalSpy offered(book.entry.get(), &QBookEntry::foundMultiSearch);
    book.entry->findMultiSearch(true);
    QCOMPARE(offered.size(), searches);
    QSignalSpy reported(book.entry.get(), &QBookEntry::foundMultiSearchEntry);
    book.entry->findMultiSearchEntry(0);
    QCOMPARE(reported.size(), fields);
    for (const QList<QVariant>& field : std::as_const(reported))
        QVERIFY(field.at(2).toString().size() <= EB_MAX_MULTI_LABEL_LENGTH);

    EB_Position pos{-1, -1};
    QCOMPARE(Candidates::listPosition(*book.entry, 0, 1, &pos), candidates);
    const QList<Candidates::Candidate> rows = Candidates::read(*book.entry, pos);
    if (Descriptor(damage) == Descriptor::CandidatesPastEnd)
        QVERIFY(rows.isEmpty());
    if (Descriptor(damage) == Descriptor::SevenFields ||
        Descriptor(damage) == Descriptor::SevenFieldsInTenSlots)
        QCOMPARE(texts(rows), (QStringList{"ＦＲＵＩＴ >", "ＬＥＴＴＥＲ"}));
    // A word for every field the book has, and one too many.
    QStringList words(fields);
    book.entry->multiSearch(0, words);
    words.append(QString());
    QCOMPARE(book.entry->multiSearch(0, words), 0);
}

QTEST_GUILESS_MAIN(TestCandidates)
#include "tst_candidates.moc"
