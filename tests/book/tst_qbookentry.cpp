#include "book/hooks.h"
#include "book/qbookentry.h"
#include "library/places.h"
#include "platform/textcodec.h"
#include "tests/support/testsupport.h"

#include <QRegularExpression>
#include <QTest>
#include <memory>

using TestSupport::testBooks;
using TestSupport::TestRoot;

namespace {

const char kHome[] = "/home/zaurus/dict/";

std::unique_ptr<QBookEntry> makeEntry(const QString& path, int subbook,
                                      const QString& title = QStringLiteral("configured")) {
    return std::make_unique<QBookEntry>(title, path, subbook);
}

} // namespace

class TestQBookEntry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void newEntryDefaults();
    void bindsSubbook_data();
    void bindsSubbook();
    void missingSubbookDoesNotBind_data();
    void missingSubbookDoesNotBind();
    void absentPlaceTouchesNothing();
    void withoutPlacesEveryBookIsPresent();
    void unbindAndRebind();
    void appendixSetting_data();
    void appendixSetting();
    void appendixWithoutTheSubbookIsDropped();
    void appendixGoesWhenModeChanges();
    void latinTextIsEscaped();
    void identity();
    void ordering_data();
    void ordering();
    void priorityZeroComparesEqual();

private:
    EbLibrary library;
};

void TestQBookEntry::initTestCase() {
    initCodecs();
    installPlaces();
}

void TestQBookEntry::newEntryDefaults() {
    TestRoot root;
    DiskStat::update(false, false);
    auto entry = makeEntry(root.path("/elsewhere/book"), 0, "Title");
    QVERIFY(!entry->isOpened());
    QCOMPARE(entry->storage, 0);
    QCOMPARE(entry->getAltTitle(), QStringLiteral("Title"));
    QCOMPARE(entry->getAltTitleColor(), QStringLiteral("#000000"));
    QCOMPARE(entry->priority[11], 1);
    QCOMPARE(entry->priority[0], 0);
    QCOMPARE(entry->hitCapacity, 200); // no settings object in this test
    QCOMPARE(entry->codec, g_codec_euc);
}

void TestQBookEntry::bindsSubbook_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<int>("subbook");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<bool>("kanaConv");
    // Full-width letters, digits, parentheses and the ideographic space
    // of the catalog titles come out as ASCII.
    QTest::newRow("EPWING first subbook")
        << "epwing" << 0 << QString::fromUtf8("試験用辞書 SAMPLE(1)") << QByteArray("eucJP")
        << false;
    QTest::newRow("EPWING second subbook")
        << "epwing" << 1 << QString::fromUtf8("第2辞書:ABC") << QByteArray("eucJP") << false;
    QTest::newRow("EB book") << "eb" << 0 << QString::fromUtf8("EB試験用辞書")
                             << QByteArray("eucJP") << true;
    // Latin-1 titles are raw bytes: no full-width folding may touch them.
    QTest::newRow("ISO 8859-1 book")
        << "latin" << 0 << QString::fromLatin1(TestSupport::kLatinTitleBytes)
        << QByteArray("iso8859-1") << false;
}

void TestQBookEntry::bindsSubbook() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(QString, book);
    QFETCH(int, subbook);
    QFETCH(QString, title);
    QFETCH(QByteArray, codec);
    QFETCH(bool, kanaConv);
    const TestSupport::TestBooks& books = testBooks();
    const QString source = book == "epwing" ? books.epwing : book == "eb" ? books.eb : books.latin;

    TestRoot root;
    const QString path = root.placeBook(kHome, "book", source);
    QVERIFY(!path.isEmpty());
    DiskStat::update(false, false);

    auto entry = makeEntry(path, subbook);
    QVERIFY(entry->isReady());
    QVERIFY(entry->isOpened());
    QVERIFY(entry->isBound());
    QCOMPARE(entry->getTitle(), title);
    QCOMPARE(QByteArray(entry->codec->name()), codec);
    QCOMPARE(entry->kanaConv, kanaConv);
    EB_Subbook_Code current;
    QCOMPARE(eb_subbook(&entry->book, &current), EB_SUCCESS);
    QCOMPARE(int(current), subbook);
}

void TestQBookEntry::missingSubbookDoesNotBind_data() {
    QTest::addColumn<bool>("eb");
    QTest::addColumn<int>("subbook");
    QTest::newRow("EPWING index equal to the count") << false << 2;
    QTest::newRow("EB index equal to the count") << true << 1;
    QTest::newRow("negative index") << false << -1;
}

void TestQBookEntry::missingSubbookDoesNotBind() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(bool, eb);
    QFETCH(int, subbook);
    TestRoot root;
    const QString path = root.placeBook(kHome, "book", eb ? testBooks().eb : testBooks().epwing);
    DiskStat::update(false, false);
    auto entry = makeEntry(path, subbook);
    QVERIFY(entry->isReady());
    QVERIFY(!entry->isOpened());
    QVERIFY(!entry->isBound());
    QVERIFY(!entry->bindBook());
    QCOMPARE(entry->getTitle(), QStringLiteral("configured"));
}

void TestQBookEntry::absentPlaceTouchesNothing() {
    QUORL_REQUIRE_TEST_BOOKS();
    TestRoot root;
    const QString path = root.placeBook("/mnt/card/dict/", "book", testBooks().epwing);
    DiskStat::update(false, false); // the SD slot is switched off
    auto entry = makeEntry(path, 0);
    QVERIFY(!entry->isReady());
    QVERIFY(!entry->isOpened());
    QVERIFY(!entry->bindBook());
    QVERIFY(!eb_is_bound(&entry->book));
    QCOMPARE(entry->getTitle(), QStringLiteral("configured"));

    DiskStat::update(true, false); // card in
    QVERIFY(entry->isReady());
    QVERIFY(entry->bindBook());
    QCOMPARE(entry->getTitle(), QString::fromUtf8("試験用辞書 SAMPLE(1)"));

    // A directory in a present place that holds no book.
    auto missing = makeEntry(root.path("/mnt/card/dict/none"), 0);
    QVERIFY(missing->isReady());
    QVERIFY(!missing->isOpened());
}

void TestQBookEntry::withoutPlacesEveryBookIsPresent() {
    // Tools and tests that make a book directly install no places.
    QUORL_REQUIRE_TEST_BOOKS();
    TestRoot root;
    const QString path = root.placeBook("/elsewhere/", "book", testBooks().epwing);
    QVERIFY(!root.placeBook("/home/zaurus/appendix/", "sample", testBooks().appendix).isEmpty());
    DiskStat::update(false, false);
    QBookEntry::setPlaces(nullptr);
    auto entry = makeEntry(path, 0);
    entry->appendixPath = "sample(HOME)";
    entry->stopCodeMode = 1;
    const bool ready = entry->isReady();
    const bool bound = entry->bindBook();
    const bool appendixBound = eb_is_appendix_bound(&entry->appendix);
    installPlaces();
    QCOMPARE(entry->storage, 0);
    QVERIFY(ready);
    QVERIFY(bound);
    QVERIFY(!appendixBound);    // no place is known by its label
    // Once installed, the places decide: a book outside them is on no
    // removable medium and is always tried.
    QVERIFY(entry->isReady());
}

void TestQBookEntry::unbindAndRebind() {
    QUORL_REQUIRE_TEST_BOOKS();
    TestRoot root;
    const QString path = root.placeBook(kHome, "book", testBooks().epwing);
    DiskStat::update(false, false);
    auto entry = makeEntry(path, 1);
    QVERIFY(entry->isOpened());
    for (int i = 0; i < 3; ++i) {
        entry->unbindBook();
        QVERIFY(!entry->isOpened());
        QVERIFY(!entry->isBound());
        QVERIFY(!eb_is_bound(&entry->book));
        entry->unbindBook(); // twice is harmless
        QVERIFY(entry->bindBook());
        QVERIFY(entry->bindBook()); // binding a bound book rebinds it
        QCOMPARE(entry->getTitle(), QString::fromUtf8("第2辞書:ABC"));
    }
    // Destroyed while bound here; the never-bound case is newEntryDefaults.
}

void TestQBookEntry::appendixSetting_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("stopCodeMode");
    QTest::addColumn<bool>("bound");
    QTest::newRow("valid, appendix mode") << "sample(HOME)" << 1 << true;
    QTest::newRow("key of a place without it") << "sample(SD)" << 1 << false;
    QTest::newRow("key matching no row") << "sample(NOWHERE)" << 1 << false;
    QTest::newRow("no parentheses") << "sample" << 1 << false;
    QTest::newRow("nothing before the parenthesis") << "(HOME)" << 1 << false;
    QTest::newRow("no closing parenthesis") << "sample(HOME" << 1 << false;
    QTest::newRow("lower-case key") << "sample(home)" << 1 << false;
    QTest::newRow("normal mode") << "sample(HOME)" << 0 << false;
    QTest::newRow("continuous mode") << "sample(HOME)" << 2 << false;
    QTest::newRow("keyword mode") << "sample(HOME)" << 3 << false;
}

void TestQBookEntry::appendixSetting() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(QString, setting);
    QFETCH(int, stopCodeMode);
    QFETCH(bool, bound);
    TestRoot root;
    const QString path = root.placeBook(kHome, "book", testBooks().epwing);
    QVERIFY(!root.placeBook("/home/zaurus/appendix/", "sample", testBooks().appendix).isEmpty());
    DiskStat::update(true, true);
    auto entry = makeEntry(path, 0);
    QVERIFY(!eb_is_appendix_bound(&entry->appendix)); // mode 0 at construction

    entry->appendixPath = setting;
    entry->stopCodeMode = stopCodeMode;
    QVERIFY(entry->bindBook());
    QCOMPARE(bool(eb_is_appendix_bound(&entry->appendix)), bound);
    if (bound) {
        EB_Subbook_Code code;
        QCOMPARE(eb_appendix_subbook(&entry->appendix, &code), EB_SUCCESS);
        QCOMPARE(int(code), 0);
    }
}

void TestQBookEntry::appendixWithoutTheSubbookIsDropped() {
    QUORL_REQUIRE_TEST_BOOKS();
    TestRoot root;
    const QString path = root.placeBook(kHome, "book", testBooks().epwing);
    root.placeBook("/home/zaurus/appendix/", "sample", testBooks().appendix);
    DiskStat::update(false, false);
    auto entry = makeEntry(path, 1); // the appendix covers only the first subbook
    entry->appendixPath = "sample(HOME)";
    entry->stopCodeMode = 1;
    QVERIFY(entry->bindBook());
    QVERIFY(!eb_is_appendix_bound(&entry->appendix));
}

void TestQBookEntry::appendixGoesWhenModeChanges() {
    QUORL_REQUIRE_TEST_BOOKS();
    TestRoot root;
    const QString path = root.placeBook(kHome, "book", testBooks().epwing);
    root.placeBook("/home/zaurus/appendix/", "sample", testBooks().appendix);
    DiskStat::update(false, false);
    auto entry = makeEntry(path, 0);
    entry->appendixPath = "sample(HOME)";
    entry->stopCodeMode = 1;
    QVERIFY(entry->bindBook());
    QVERIFY(eb_is_appendix_bound(&entry->appendix));
    // Its stop codes must not outlive the setting that asked for them.
    entry->stopCodeMode = 0;
    QVERIFY(entry->bindBook());
    QVERIFY(!eb_is_appendix_bound(&entry->appendix));
    entry->stopCodeMode = 1;
    QVERIFY(entry->bindBook());
    entry->unbindBook();
    QVERIFY(!eb_is_appendix_bound(&entry->appendix));
}

void TestQBookEntry::latinTextIsEscaped() {
    QUORL_REQUIRE_TEST_BOOKS();
    TestRoot root;
    const QString path = root.placeBook(kHome, "book", testBooks().latin);
    DiskStat::update(false, false);
    auto entry = makeEntry(path, 0);
    QVERIFY(entry->isOpened());

    // The sample's text seen as Latin-1 holds '>' and '"' bytes; read every
    // entry through the text hooks.
    QByteArray text;
    const EB_Position start{2, 0};
    QCOMPARE(eb_seek_text(&entry->book, &start), EB_SUCCESS);
    for (int entryIndex = 0; entryIndex < 8; ++entryIndex) {
        char buffer[1001];
        ssize_t length = 0;
        while (eb_read_text(&entry->book, nullptr, &entry->textHooks, entry.get(), 1000, buffer,
                            &length) == EB_SUCCESS &&
               length > 0)
            text.append(buffer, length);
        if (eb_forward_text(&entry->book, nullptr) != EB_SUCCESS)
            break;
    }
    QVERIFY(!text.isEmpty());
    QVERIFY(text.contains("&gt;"));
    QVERIFY(text.contains("&quot;"));
    // Besides the tags the hooks write, no markup character is left.
    const QString plain =
        QString::fromLatin1(text).remove(QRegularExpression(QStringLiteral("<[^<>]*>")));
    QVERIFY(!plain.contains('<'));
    QVERIFY(!plain.contains('>'));
    QVERIFY(!plain.contains('"'));
}

void TestQBookEntry::identity() {
    auto entry = makeEntry("/mnt/cf/x", 1);
    QCOMPARE(entry->getIdentity(), QStringLiteral("/mnt/cf/x:1"));
    QVERIFY(entry->equals("/mnt/cf/x:1"));
    QVERIFY(!entry->equals("/mnt/cf/x:0"));
    QVERIFY(!entry->equals("/mnt/cf/x"));
}

void TestQBookEntry::ordering_data() {
    QTest::addColumn<int>("group");
    QTest::addColumn<QList<int>>("priorities"); // slot of that group, per book
    QTest::addColumn<QList<int>>("order");      // book indexes after sorting
    QTest::newRow("members first, 0 last, ties keep order")
        << 1 << QList<int>{3, 0, 1, 0, 2, 1} << QList<int>{2, 5, 4, 0, 1, 3};
    QTest::newRow("core group") << 0 << QList<int>{0, 5, 5} << QList<int>{1, 2, 0};
    QTest::newRow("nobody in the group") << 3 << QList<int>{0, 0, 0} << QList<int>{0, 1, 2};
    QTest::newRow("group number out of range") << 12 << QList<int>{2, 1} << QList<int>{0, 1};
}

void TestQBookEntry::ordering() {
    QFETCH(int, group);
    QFETCH(QList<int>, priorities);
    QFETCH(QList<int>, order);
    std::vector<std::unique_ptr<QBookEntry>> owned;
    QList<QBookEntry*> books;
    for (int i = 0; i < priorities.size(); ++i) {
        owned.push_back(makeEntry(QStringLiteral("/nowhere/%1").arg(i), 0));
        if (group >= 0 && group < 12)
            owned.back()->priority[group] = priorities[i];
        else
            owned.back()->priority[1] = priorities[i];
        books.append(owned.back().get());
    }
    const int previous = QBookEntry::getGroupNumber();
    QBookEntry::setGroupNumber(group);
    sortBooks(books);
    QBookEntry::setGroupNumber(previous);
    QList<int> got;
    for (QBookEntry* b : books)
        got.append(b->getIdentity().section('/', 2).section(':', 0, 0).toInt());
    QCOMPARE(got, order);
}

void TestQBookEntry::priorityZeroComparesEqual() {
    auto a = makeEntry("/nowhere/a", 0);
    auto b = makeEntry("/nowhere/b", 0);
    auto c = makeEntry("/nowhere/c", 0);
    QBookEntry::setGroupNumber(4);
    c->priority[4] = 7;
    QVERIFY(*a == *b);
    QVERIFY(!(*a < *b) && !(*b < *a));
    QVERIFY(*c < *a && !(*a < *c));
    QVERIFY(!(*a == *c));
    QBookEntry::setGroupNumber(0);
}

QTEST_MAIN(TestQBookEntry)
#include "tst_qbookentry.moc"
