// Finding an entry's start must give what the EB Library's forward and
// backward steps give, at entry starts, just after them, just before them and
// anywhere else, on the test books and the real books of the shared folder.
#include "book/position.h"
#include "book/render.h"
#include "tests/render/renderbooks.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

extern "C" {
#include <eb/appendix.h>
#include <eb/eb.h>
#include <eb/error.h>
#include <eb/text.h>
}

class TestEntryStart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameAsLibrary_data();
    void sameAsLibrary();
    void oddEscapeBytes_data();
    void oddEscapeBytes();

private:
    std::unique_ptr<TestSupport::TestRoot> root;
};

void TestEntryStart::initTestCase() {
    QCOMPARE(eb_initialize_library(), EB_SUCCESS);
}

void TestEntryStart::cleanupTestCase() {
    eb_finalize_library();
    root.reset();
}

void TestEntryStart::sameAsLibrary_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("subbook");
    QTest::addColumn<QString>("appendix");
    const TestSupport::TestBooks& books = TestSupport::testBooks();
    if (books.ok()) {
        QTest::newRow("EPWING 1") << books.epwing << 0 << QString();
        QTest::newRow("EPWING 2") << books.epwing << 1 << QString();
        QTest::newRow("EPWING with appendix") << books.epwing << 0 << books.appendix;
        QTest::newRow("EB") << books.eb << 0 << QString();
        QTest::newRow("Latin-1") << books.latin << 0 << QString();
    }
    const QString shared =
        QFile::decodeName(qgetenv("QUORL_SHARED_DIR")) + QStringLiteral("/books");
    for (const QString& name : QDir(shared).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = shared + QLatin1Char('/') + name;
        if (name.contains(QStringLiteral("appendix")))
            continue;
        for (int subbook = 0; subbook < 4; ++subbook)
            QTest::addRow("%s %d", qPrintable(name), subbook) << path << subbook << QString();
    }
    if (!books.ok() && !QDir(shared).exists())
        QSKIP("neither the test books nor the shared books are there");
}

void TestEntryStart::sameAsLibrary() {
    QFETCH(QString, path);
    QFETCH(int, subbook);
    QFETCH(QString, appendix);

    EB_Book book;
    eb_initialize_book(&book);
    EB_Appendix app;
    eb_initialize_appendix(&app);
    EB_Subbook_Code codes[EB_MAX_SUBBOOKS];
    int count = 0;
    if (eb_bind(&book, QFile::encodeName(path).constData()) != EB_SUCCESS ||
        eb_subbook_list(&book, codes, &count) != EB_SUCCESS || subbook >= count) {
        eb_finalize_book(&book);
        eb_finalize_appendix(&app);
        QSKIP("no such subbook");
    }
    QCOMPARE(eb_set_subbook(&book, codes[subbook]), EB_SUCCESS);
    EB_Appendix* appendixUsed = nullptr;
    if (!appendix.isEmpty()) {
        QCOMPARE(eb_bind_appendix(&app, QFile::encodeName(appendix).constData()), EB_SUCCESS);
        QCOMPARE(eb_set_appendix_subbook(&app, codes[subbook]), EB_SUCCESS);
        appendixUsed = &app;
    }

    // Entry starts, as stepping forward gives them.
    std::vector<qint64> starts;
    EB_Position at;
    if (eb_text(&book, &at) == EB_SUCCESS) {
        while (starts.size() < 200000) {
            starts.push_back(textAddress(at));
            if (eb_seek_text(&book, &at) != EB_SUCCESS ||
                eb_forward_text(&book, appendixUsed) != EB_SUCCESS ||
                eb_tell_text(&book, &at) != EB_SUCCESS)
                break;
        }
    }
    QVERIFY(!starts.empty());

    // Starts spread over the whole text, the first and last ones, and those
    // whose entry before begins near where the backward scan turns a page
    // (2,046 bytes before the entry's end, a byte it never looks at).
    std::vector<qint64> chosen;
    const size_t every = std::max<size_t>(1, starts.size() / 400);
    for (size_t i = 0; i < starts.size(); ++i) {
        const bool spread = i % every == 0 || i < 50 || i + 50 >= starts.size();
        const bool turn = i >= 1 && i + 1 < starts.size() &&
                          std::abs(starts[i - 1] - (starts[i + 1] - 2046)) <= 8;
        if (spread || turn)
            chosen.push_back(starts[i]);
    }
    // Around each of them, and random places up to past the last one.
    std::vector<qint64> places;
    for (qint64 start : chosen)
        for (int d : {-2, -1, 0, 1, 3, 4, 5})
            if (start + d >= 0)
                places.push_back(start + d);
    // Word search hits, which in FreePWING books point to an indent before
    // the keyword start, and the few bytes after them.
    if (eb_have_word_search(&book)) {
        for (const char* word : {"hacker", "foo", "kludge", "mouse", "bug", "the", "a", "water",
                                 "one", "kanji", "test", "book"}) {
            if (eb_search_word(&book, word) != EB_SUCCESS)
                continue;
            EB_Hit hits[100];
            int hitCount = 0;
            if (eb_hit_list(&book, 100, hits, &hitCount) != EB_SUCCESS)
                continue;
            for (int i = 0; i < hitCount; ++i)
                for (int d = 0; d <= 6; ++d)
                    places.push_back(textAddress(hits[i].text) + d);
        }
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<qint64> anywhere(0, starts.back() + 4096);
    for (int i = 0; i < 300; ++i)
        places.push_back(anywhere(random));

    int mismatches = 0;
    for (qint64 place : places) {
        EB_Position fast = textPosition(place);
        EB_Position slow = fast;
        bool fastInside = false, slowInside = false;
        const bool fastOk = eb_seek_text(&book, &fast) == EB_SUCCESS &&
                            snapToEntry(&book, appendixUsed, fast, fastInside);
        const bool slowOk = eb_seek_text(&book, &slow) == EB_SUCCESS &&
                            snapByLibrary(&book, appendixUsed, slow, slowInside);
        if (fastOk != slowOk ||
            (fastOk && (textAddress(fast) != textAddress(slow) || fastInside != slowInside))) {
            if (++mismatches <= 10)
                qWarning("at %lld: %d %lld %d, the EB Library %d %lld %d", place, fastOk,
                         textAddress(fast), fastInside, slowOk, textAddress(slow), slowInside);
        }
    }
    eb_finalize_appendix(&app);
    eb_finalize_book(&book);
    QCOMPARE(mismatches, 0);
}

// 0x1F as the second byte of a character is text to the EB Library's forward
// step, which goes two bytes at a time; its backward step, which looks at
// every byte, still takes a keyword start there for one. The same for a
// keyword start's bytes inside an escape's arguments, and for what may end
// a step before the next keyword start. Every place of such pages must come
// out as the EB Library has it.
void TestEntryStart::oddEscapeBytes_data() {
    using namespace RenderBooks;
    QTest::addColumn<QByteArray>("text");
    const QByteArray keyword = escape(0x41, QByteArray("\x01\x00", 2));
    const auto entries = [](const QByteArray& middle) {
        return escape(0x02) + entryStart("ＡＡ") + jis("ＸＹ") + middle + jis("ＺＺ") +
               escape(0x0A) + entryStart("ＢＢ") + jis("ＷＷ") + escape(0x0A) + entryStart("ＣＣ") +
               jis("ＶＶ") + escape(0x03);
    };
    QTest::newRow("second byte before a newline's code")
        << entries(QByteArray("\x24\x1F\x0A\x24", 4) + jis("ＱＱ"));
    QTest::newRow("second byte before a keyword start's code") << entries(
        QByteArray("\x24\x1F", 2) + keyword.mid(1) + QByteArray(1, '\x24') + jis("ＱＱ"));
    QTest::newRow("second byte before the end of text's code")
        << entries(QByteArray("\x24\x1F\x03\x24", 4) + jis("ＱＱ"));
    QTest::newRow("long run of them")
        << entries(QByteArray("\x21\x1F", 2).repeated(700) + jis("ＱＱ"));
    QTest::newRow("just before the next entry") << entries(jis("ＱＱ") + QByteArray("\x24\x1F", 2));
    QTest::newRow("after an escape") << entries(escape(0x0A) + QByteArray("\x25\x1F\x41\x25", 4));
    // Keyword starts that a look for the next one, at every byte, finds but
    // the forward step passes or never reaches.
    QTest::newRow("keyword start in an indent's argument") << entries(
        escape(0x09, QByteArray("\x1F\x41", 2)) + QByteArray("\x01\x00", 2) + jis("ＱＱ"));
    QTest::newRow("keyword start in a long escape's arguments") << entries(
        escape(0x39, QByteArray(10, '\x30') + keyword + QByteArray(30, '\x30')) + jis("ＱＱ"));
    QTest::newRow("keyword start right after a keyword start")
        << entries(escape(0x0A) + keyword + keyword + jis("ＰＰ"));
    QTest::newRow("heading of escapes only")
        << entries(escape(0x0A) + keyword + escape(0x04) + escape(0x05) + escape(0x06) +
                   escape(0x07) + escape(0x04) + escape(0x05) + escape(0x06) + escape(0x07) +
                   escape(0x04) + escape(0x05) + jis("ＰＰ"));
    QTest::newRow("another keyword code")
        << entries(escape(0x41, QByteArray("\x02\x00", 2)) + jis("ＰＰ"));
    QTest::newRow("graphic reference")
        << entries(QByteArray("\x1F\x4B\x00\x01\x00\x00\x00\x10\x1F\x6B", 10) + jis("ＰＰ"));
    QTest::newRow("end of image page") << entries(escape(0x6C) + jis("ＰＰ"));
    QTest::newRow("end of text") << entries(escape(0x03) + jis("ＰＰ"));
}

void TestEntryStart::oddEscapeBytes() {
    QFETCH(QByteArray, text);
    QUORL_REQUIRE_TEST_BOOKS();
    root = std::make_unique<TestSupport::TestRoot>();
    QVERIFY(root->isValid());
    const QString path = root->makeDir(QStringLiteral("/books/")) + QStringLiteral("odd");
    RenderBooks::Honmon honmon;
    QVERIFY(honmon.copyBook(TestSupport::testBooks().epwing, path));
    const int page = honmon.append(text);
    QVERIFY(honmon.save());

    EB_Book book;
    eb_initialize_book(&book);
    EB_Subbook_Code codes[EB_MAX_SUBBOOKS];
    int count = 0;
    QCOMPARE(eb_bind(&book, QFile::encodeName(path).constData()), EB_SUCCESS);
    QCOMPARE(eb_subbook_list(&book, codes, &count), EB_SUCCESS);
    QCOMPARE(eb_set_subbook(&book, codes[0]), EB_SUCCESS);
    const qint64 first = textAddress(EB_Position{page, 0});
    int mismatches = 0;
    for (qint64 place = first; place < first + text.size() + 4; ++place) {
        EB_Position fast = textPosition(place);
        EB_Position slow = fast;
        bool fastInside = false, slowInside = false;
        const bool fastOk = snapToEntry(&book, nullptr, fast, fastInside);
        const bool slowOk = snapByLibrary(&book, nullptr, slow, slowInside);
        if (fastOk != slowOk ||
            (fastOk && (textAddress(fast) != textAddress(slow) || fastInside != slowInside))) {
            if (++mismatches <= 10)
                qWarning("at +%lld: %d %lld %d, the EB Library %d %lld %d", place - first, fastOk,
                         textAddress(fast) - first, fastInside, slowOk, textAddress(slow) - first,
                         slowInside);
        }
    }
    eb_finalize_book(&book);
    QCOMPARE(mismatches, 0);
}

QTEST_GUILESS_MAIN(TestEntryStart)
#include "tst_entrystart.moc"
