// Rendering 1,000 random entries: QBookEntry::getText (hooks, links,
// decoding) against bare eb_read_text over the same positions and the same
// length limit, with a hookset as eb_initialize_hookset leaves it (the EB
// Library's own four: narrow JIS X 0208 as ASCII, new lines, external
// characters as their codes), and once more with every hook taken out (the
// library then writes narrow text as raw JIS codes: not text a reader could
// use, but the floor of a read). Prints the median time per entry of each
// and the ratios.
//
// usage: bench_render [BOOK_DIR [SUBBOOK]]
// Without arguments the shared real book jargon-devil is used when present,
// else the FreePWING test book. QUORL_BENCH_ROUNDS sets the rounds (9).
#include "book/qbookentry.h"
#include "library/places.h"
#include "platform/textcodec.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEntries = 1000;
constexpr int kLimit = 16000; // the default "MaxContentLength"

// Entry starts of the subbook's main text, in order.
std::vector<EB_Position> entryStarts(EB_Book* book, int most) {
    std::vector<EB_Position> starts;
    EB_Position position;
    if (eb_text(book, &position) != EB_SUCCESS)
        return starts;
    while (int(starts.size()) < most) {
        starts.push_back(position);
        if (eb_seek_text(book, &position) != EB_SUCCESS ||
            eb_forward_text(book, nullptr) != EB_SUCCESS ||
            eb_tell_text(book, &position) != EB_SUCCESS)
            break;
    }
    return starts;
}

// The EB Library calls getText makes besides reading: the look for an image
// group and the search for the entry's start (forward, then backward).
void findStart(EB_Book* book, EB_Position position) {
    char head[10];
    ssize_t got = 0;
    if (eb_seek_text(book, &position) != EB_SUCCESS)
        return;
    eb_read_rawtext(book, sizeof head, head, &got);
    eb_seek_text(book, &position);
    if (eb_forward_text(book, nullptr) == EB_SUCCESS) {
        eb_backward_text(book, nullptr);
        eb_tell_text(book, &position);
    }
}

double readBare(EB_Book* book, EB_Hookset* hooks, const std::vector<EB_Position>& positions,
                qint64& bytes, bool withStart) {
    char buffer[1000];
    bytes = 0;
    const auto start = Clock::now();
    for (EB_Position position : positions) {
        if (withStart)
            findStart(book, position);
        if (eb_seek_text(book, &position) != EB_SUCCESS)
            continue;
        qint64 total = 0;
        while (total < kLimit) {
            ssize_t length = 0;
            if (eb_read_text(book, nullptr, hooks, nullptr, sizeof buffer, buffer, &length) !=
                    EB_SUCCESS ||
                length <= 0)
                break;
            total += length;
            if (eb_is_text_stopped(book))
                break;
        }
        bytes += total;
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double readEntry(QBookEntry& entry, const std::vector<EB_Position>& positions, qint64& chars) {
    chars = 0;
    const auto start = Clock::now();
    for (const EB_Position& position : positions)
        chars += entry.getText(position, nullptr).size();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv); // external characters are drawn as images
    initCodecs();
    installPlaces();
    QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int subbook = argc > 2 ? std::atoi(argv[2]) : 0;
    if (source.isEmpty()) {
        const QString shared =
            qEnvironmentVariable("QUORL_SHARED_DIR", QStringLiteral("/work/shared"));
        source = shared + QStringLiteral("/books/jargon-devil");
        if (!QFileInfo(source).isDir()) {
            const TestSupport::TestBooks& books = TestSupport::testBooks();
            if (!books.ok()) {
                std::fprintf(stderr, "no book to read\n");
                return 1;
            }
            source = books.epwing;
        }
    }

    // The book must lie in a dictionary place to be bound.
    TestSupport::TestRoot root;
    const QString place = root.makeDir(QStringLiteral("/home/zaurus/dict/"));
    const QString path = place + QStringLiteral("book");
    if (place.isEmpty() || !QFile::link(QFileInfo(source).absoluteFilePath(), path)) {
        std::fprintf(stderr, "cannot place %s\n", qPrintable(source));
        return 1;
    }
    DiskStat::update(false, false);
    QBookEntry entry(QStringLiteral("bench"), path, subbook);
    if (!entry.isOpened()) {
        std::fprintf(stderr, "cannot open %s subbook %d\n", qPrintable(source), subbook);
        return 1;
    }

    EB_Book bare;
    eb_initialize_book(&bare);
    EB_Subbook_Code codes[EB_MAX_SUBBOOKS];
    int count = 0;
    if (eb_bind(&bare, QFile::encodeName(path).constData()) != EB_SUCCESS ||
        eb_subbook_list(&bare, codes, &count) != EB_SUCCESS || subbook >= count ||
        eb_set_subbook(&bare, codes[subbook]) != EB_SUCCESS) {
        std::fprintf(stderr, "bare binding failed\n");
        return 1;
    }
    eb_set_font(&bare, EB_FONT_16);
    EB_Hookset hooks;
    eb_initialize_hookset(&hooks);
    EB_Hookset noHooks;
    eb_initialize_hookset(&noHooks);
    for (EB_Hook& hook : noHooks.hooks)
        hook.function = nullptr;

    const std::vector<EB_Position> starts = entryStarts(&bare, 100000);
    if (starts.empty()) {
        std::fprintf(stderr, "no entries\n");
        return 1;
    }
    std::mt19937 random(1234);
    std::uniform_int_distribution<size_t> pick(0, starts.size() - 1);
    std::vector<EB_Position> positions;
    for (int i = 0; i < kEntries; ++i)
        positions.push_back(starts[pick(random)]);

    int rounds = qEnvironmentVariableIntValue("QUORL_BENCH_ROUNDS");
    if (rounds <= 0)
        rounds = 9;
    std::vector<double> renderTimes, bareTimes, noHookTimes, startTimes;
    qint64 chars = 0, bytes = 0, rawBytes = 0;
    for (int round = 0; round < rounds; ++round) {
        renderTimes.push_back(readEntry(entry, positions, chars));
        bareTimes.push_back(readBare(&bare, &hooks, positions, bytes, false));
        noHookTimes.push_back(readBare(&bare, &noHooks, positions, rawBytes, false));
        startTimes.push_back(readBare(&bare, &hooks, positions, bytes, true));
    }
    const double r = median(renderTimes) / kEntries;
    const double b = median(bareTimes) / kEntries;
    const double n = median(noHookTimes) / kEntries;
    const double f = median(startTimes) / kEntries;
    std::printf("book %s subbook %d: %zu entries, %d random reads, median of %d rounds\n",
                qPrintable(source), subbook, starts.size(), kEntries, rounds);
    std::printf("getText        %8.1f us/entry (%lld characters of HTML per round)\n", r,
                (long long)chars);
    std::printf("eb_read_text   %8.1f us/entry (%lld bytes per round)\n", b, (long long)bytes);
    std::printf("  no hooks     %8.1f us/entry (%lld bytes per round)\n", n, (long long)rawBytes);
    std::printf("  + entry start %8.1f us/entry (the same with the image-group look and the\n"
                "                             forward/backward search getText does first)\n",
                f);
    std::printf("ratio          %8.2f (getText / eb_read_text)\n", r / b);
    std::printf("ratio          %8.2f (getText / eb_read_text without hooks)\n", r / n);
    std::printf("ratio          %8.2f (getText / eb_read_text with the entry-start search)\n",
                r / f);

    eb_finalize_hookset(&noHooks);
    eb_finalize_hookset(&hooks);
    eb_finalize_book(&bare);
    return 0;
}
