// A search and every heading of its hits: QBookEntry::search + getHeading
// against the bare EB Library calls doing the same work (eb_search_*,
// eb_hit_list, eb_read_heading with an empty hook set), side by side, on a
// generated book of many entries and on the real books when present.
// Prints the median time per query of each and their ratio.
// Usage: bench_search [ENTRIES [BOOK [WORD]]]; BOOK (generated, jargon,
// kanjidic) and WORD run that book or query alone, as profiling wants;
// QUORL_BENCH_ROUNDS sets the rounds per query (41). QUORL_BENCH_DUMP=1
// prints every hit's position and heading instead of timing, over more
// words and every shared book, so that two builds can be diffed.
#include "book/qbookentry.h"
#include "library/places.h"
#include "platform/textcodec.h"
#include "tests/support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxHits = 200;     // the default "MaxHits"
constexpr int kKeywordHits = 100; // the default "KeywordMaxHits"

struct Query {
    const char* word; // UTF-8
    int mode;
};

struct Book {
    QString label;
    QString path;
    int subbook;
    std::vector<Query> queries;
};

// The bare calls: one bound book and an empty hook set.
class BareBook {
public:
    explicit BareBook(const QByteArray& path, int subbook) {
        eb_initialize_book(&m_book);
        eb_initialize_hookset(&m_hooks);
        EB_Subbook_Code codes[EB_MAX_SUBBOOKS];
        int count = 0;
        m_ok = eb_bind(&m_book, path.constData()) == EB_SUCCESS &&
               eb_subbook_list(&m_book, codes, &count) == EB_SUCCESS && subbook < count &&
               eb_set_subbook(&m_book, codes[subbook]) == EB_SUCCESS;
    }
    ~BareBook() {
        eb_finalize_hookset(&m_hooks);
        eb_finalize_book(&m_book);
    }
    bool ok() const { return m_ok; }

    // Returns the number of hits.
    int run(const QByteArray& euc, int mode) {
        EB_Error_Code error;
        int limit = kMaxHits;
        switch (mode) {
        case 0:
            error = eb_search_word(&m_book, euc.constData());
            break;
        case 1:
            error = eb_search_endword(&m_book, euc.constData());
            break;
        case 2:
            error = eb_search_exactword(&m_book, euc.constData());
            break;
        default: {
            const char* words[] = {euc.constData(), nullptr};
            error = eb_search_keyword(&m_book, words);
            limit = kKeywordHits;
        }
        }
        int count = 0;
        if (error != EB_SUCCESS || eb_hit_list(&m_book, limit, m_hits, &count) != EB_SUCCESS)
            return 0;
        for (int i = 0; i < count; ++i) {
            if (eb_seek_text(&m_book, &m_hits[i].heading) != EB_SUCCESS)
                continue;
            char chunk[101];
            ssize_t length = 0;
            while (eb_read_heading(&m_book, nullptr, &m_hooks, nullptr, 100, chunk, &length) ==
                       EB_SUCCESS &&
                   length > 0) {
            }
        }
        return count;
    }

private:
    EB_Book m_book;
    EB_Hookset m_hooks;
    EB_Hit m_hits[kMaxHits];
    bool m_ok = false;
};

int runEntry(QBookEntry& entry, const QString& word, int mode) {
    const int count = entry.search(word, mode);
    for (int i = 0; i < count; ++i)
        entry.getHeading(i);
    return count;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double micros(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void benchBook(const TestSupport::TestRoot& root, const Book& book, const QString& onlyWord) {
    // Books sit in a dictionary place, as the program keeps them.
    const QString place = root.makeDir(QStringLiteral("/home/zaurus/dict/"));
    const QString path = place + book.label;
    if (!QFile::exists(path) && !QFile::link(book.path, path)) {
        std::fprintf(stderr, "cannot link %s\n", qPrintable(book.path));
        return;
    }
    DiskStat::update(false, false);
    QBookEntry entry(QStringLiteral("bench"), path, book.subbook);
    BareBook bare(QFile::encodeName(path), book.subbook);
    if (!entry.isOpened() || !bare.ok()) {
        std::fprintf(stderr, "cannot bind %s\n", qPrintable(book.path));
        return;
    }
    int rounds = qEnvironmentVariableIntValue("QUORL_BENCH_ROUNDS");
    if (rounds <= 0)
        rounds = 41;
    for (const Query& q : book.queries) {
        const QString word = QString::fromUtf8(q.word);
        if (!onlyWord.isEmpty() && word != onlyWord)
            continue;
        const QByteArray euc = g_codec_euc->fromUnicode(word);
        const int hits = runEntry(entry, word, q.mode); // warm the caches for both
        const int bareHits = bare.run(euc, q.mode);
        std::vector<double> entryTimes, bareTimes;
        for (int r = 0; r < rounds; ++r) {
            // Alternate the order so neither side always runs first.
            for (int side = 0; side < 2; ++side) {
                const auto start = Clock::now();
                if ((side + r) % 2)
                    runEntry(entry, word, q.mode);
                else
                    bare.run(euc, q.mode);
                ((side + r) % 2 ? entryTimes : bareTimes).push_back(micros(start));
            }
        }
        const double e = median(entryTimes);
        const double b = median(bareTimes);
        std::printf("%-14s %-5d %-12s %5d %5d %12.1f %12.1f %7.3f\n", qPrintable(book.label),
                    q.mode, q.word, hits, bareHits, e, b, e / b);
    }
}

// Every hit of the queries and of one- and two-letter words in each mode:
// position, duplicate flag and heading, read twice (in order, then
// backwards) as a search view and a repaint would.
void dumpBook(const TestSupport::TestRoot& root, const Book& book) {
    const QString place = root.makeDir(QStringLiteral("/home/zaurus/dict/"));
    const QString path = place + book.label;
    if (!QFile::exists(path) && !QFile::link(book.path, path))
        return;
    DiskStat::update(false, false);
    QBookEntry entry(QStringLiteral("bench"), path, book.subbook);
    std::vector<Query> queries = book.queries;
    static const char* const words[] = {"a",    "e",  "s",  "t",  "z",  "ab", "th",
                                        "x1",   "w",  "d",  "あ", "か", "と", "に",
                                        "日本", "東", "ア", "w0", "k1", "1",  "word"};
    for (const char* w : words)
        for (int mode = 0; mode < 4; ++mode)
            queries.push_back({w, mode});
    for (const Query& q : queries) {
        const int hits = entry.search(QString::fromUtf8(q.word), q.mode);
        std::printf("%s %d %s: %d\n", qPrintable(book.label), q.mode, q.word, hits);
        QStringList first;
        for (int i = 0; i < hits; ++i)
            first.append(entry.getHeading(i));
        for (int i = hits - 1; i >= 0; --i) {
            const EB_Position p = entry.getHitPosition(i);
            const QString again = entry.getHeading(i);
            std::printf("  %d %d:%d %d %d %s\n", i, p.page, p.offset, entry.isRedundantEntry(i),
                        again.isNull(), qPrintable(first[i]));
            if (again != first[i] || again.isNull() != first[i].isNull())
                std::printf("  differs when read again: %s\n", qPrintable(again));
        }
    }
}

// Builds the generated book once into the cache folder; empty on failure.
QString generatedBook(int entries) {
    QString cache = QString::fromLocal8Bit(qgetenv("QUORL_BENCH_CACHE"));
    if (cache.isEmpty())
        cache = QStringLiteral(QUORL_BENCH_CACHE);
    const QString out = cache + QStringLiteral("/big-%1").arg(entries);
    QProcess build;
    build.setProcessChannelMode(QProcess::ForwardedChannels);
    std::fprintf(stderr, "generated book: %s (built once, may take a few minutes)\n",
                 qPrintable(out));
    build.start(QStringLiteral("sh"),
                {QStringLiteral(QUORL_BIGBOOK_SOURCES "/build.sh"), out, QString::number(entries)});
    if (!build.waitForFinished(-1) || build.exitCode() != 0)
        return QString();
    return out + QStringLiteral("/book");
}

QString sharedBooks() {
    const QByteArray shared = qgetenv("QUORL_SHARED_DIR");
    return QString::fromLocal8Bit(shared.isEmpty() ? QByteArray(QUORL_SHARED_DIR) : shared) +
           QStringLiteral("/books");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    initCodecs();
    installPlaces();
    int entries = 100000;
    if (argc > 1)
        entries = std::max(1, atoi(argv[1]));
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString onlyWord = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    TestSupport::TestRoot root;
    EbLibrary library;

    std::vector<Book> books;
    const QString big = generatedBook(entries);
    if (big.isEmpty())
        std::fprintf(stderr, "building the generated book failed (FreePWING missing?)\n");
    else
        books.push_back({QStringLiteral("generated"),
                         big,
                         0,
                         {{"w00", 0},
                          {"w01234", 0},
                          {"w012345", 2},
                          {"語123", 0},
                          {"k123", 3},
                          {"all", 3},
                          {"zzz", 0}}});
    const QString shared = sharedBooks();
    if (QDir(shared + QStringLiteral("/jargon-devil")).exists())
        books.push_back({QStringLiteral("jargon"),
                         shared + QStringLiteral("/jargon-devil"),
                         0,
                         {{"a", 0}, {"hack", 0}, {"hack", 1}, {"hacker", 2}, {"zzz", 0}}});
    const bool dump = qEnvironmentVariableIntValue("QUORL_BENCH_DUMP") > 0;
    if (dump) {
        for (const char* name : {"eb4j-epwing", "eb4j-ebzip", "eb4j-gaiji"}) {
            const QString dir = shared + QStringLiteral("/") + QLatin1String(name);
            if (QDir(dir).exists())
                books.push_back({QLatin1String(name), dir, 0, {}});
        }
        books.push_back({QStringLiteral("devil"), shared + QStringLiteral("/jargon-devil"), 1, {}});
    }
    if (QDir(shared + QStringLiteral("/kanjidic-en")).exists())
        books.push_back({QStringLiteral("kanjidic"),
                         shared + QStringLiteral("/kanjidic-en"),
                         0,
                         {{"日", 2}, {"に", 0}, {"sun", 0}, {"s", 0}}});
    else
        std::fprintf(stderr, "no shared books in %s\n", qPrintable(shared));

    if (dump) {
        for (const Book& book : books) {
            if (only.isEmpty() || book.label == only)
                dumpBook(root, book);
        }
        return 0;
    }
    std::printf("%-14s %-5s %-12s %5s %5s %12s %12s %7s\n", "book", "mode", "word", "hits", "bare",
                "entry us", "bare us", "ratio");
    for (const Book& book : books) {
        if (only.isEmpty() || book.label == only)
            benchBook(root, book, onlyWord);
    }
    return 0;
}
