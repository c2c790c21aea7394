// The one group search, as the search view and the command-line look-up use
// it: dictionaries of one group asked in list order, the stemming passes and
// the quick look-up limits, on the two subbooks of the test book.
#include "book/htmltext.h"
#include "book/qbookentry.h"
#include "library/booklist.h"
#include "library/groupsearch.h"
#include "library/places.h"
#include "platform/textcodec.h"
#include "tests/support/testsupport.h"

#include <QTest>
#include <memory>

using TestSupport::testBooks;
using TestSupport::TestRoot;

class TestGroupSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void groupSearch_data();
    void groupSearch();
    void passesReported_data();
    void passesReported();
    void quickLookupLimits_data();
    void quickLookupLimits();

private:
    std::unique_ptr<TestRoot> m_root;
    BookList m_books; // S1 in group 1; S2 in groups 1 and 2
};

void TestGroupSearch::initTestCase() {
    initCodecs();
    installPlaces();
    if (!testBooks().ok())
        return; // the tests skip one by one
    m_root = std::make_unique<TestRoot>();
    const QString path = m_root->placeBook("/home/zaurus/dict/", "sample", testBooks().epwing);
    QVERIFY(!path.isEmpty());
    DiskStat::update(true, true);
    for (int sub = 0; sub < 2; ++sub) {
        auto book = std::make_unique<QBookEntry>(QStringLiteral("S%1").arg(sub + 1), path, sub);
        book->setAltTitle(QStringLiteral("S%1").arg(sub + 1), QStringLiteral("#000000"));
        book->priority[1] = sub + 1;
        book->priority[2] = sub;
        m_books.append(std::move(book));
    }
}

void TestGroupSearch::cleanupTestCase() {
    m_books.clear();
}

void TestGroupSearch::groupSearch_data() {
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

void TestGroupSearch::groupSearch() {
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
    const GroupSearch::Result result = GroupSearch::run(m_books.entries(), request);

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

void TestGroupSearch::passesReported_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("stemming");
    QTest::addColumn<QStringList>("passes"); // "word/mode" as each pass begins
    QTest::newRow("found at once") << "banana" << 2 << true << QStringList{"banana/2"};
    QTest::newRow("exact, then forward") << "pine" << 2 << true << QStringList{"pine/2", "pine/0"};
    QTest::newRow("exact, forward, then shorter")
        << "zqzq" << 2 << true << QStringList{"zqzq/2", "zqzq/0", "zqz/0", "zq/0", "z/0"};
    QTest::newRow("backward, then shorter") << "lex" << 1 << true << QStringList{"lex/1", "le/1"};
    QTest::newRow("without stemming") << "zqzq" << 2 << false << QStringList{"zqzq/2"};
    QTest::newRow("empty word: no pass") << "" << 2 << true << QStringList{};
}

// What the search line follows: one call per pass, before its dictionaries
// are asked, numbered from 1, with the rows of the pass not yet there.
void TestGroupSearch::passesReported() {
    if (!testBooks().ok())
        QSKIP("the test books are not available");
    QFETCH(QString, word);
    QFETCH(int, mode);
    QFETCH(bool, stemming);
    QFETCH(QStringList, passes);

    GroupSearch::Request request;
    request.group = 2;
    request.word = word;
    request.mode = mode;
    request.stemming = stemming;
    QStringList got;
    bool numbered = true;
    request.onPass = [&](const GroupSearch::Pass& pass) {
        numbered = numbered && pass.number == got.size() + 1;
        got << pass.word + QLatin1Char('/') + QString::number(pass.mode);
    };
    const GroupSearch::Result result = GroupSearch::run(m_books.entries(), request);
    QCOMPARE(got, passes);
    QVERIFY(numbered);
    QCOMPARE(result.passes, int(passes.size()));
}

void TestGroupSearch::quickLookupLimits_data() {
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

void TestGroupSearch::quickLookupLimits() {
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
    const GroupSearch::Result result = GroupSearch::run(m_books.entries(), request);
    QTEST(int(result.rows.size()), "rows");
    QTEST(result.searched, "searched");
}

QTEST_GUILESS_MAIN(TestGroupSearch)
#include "tst_groupsearch.moc"
