// Binding N copies of the test book: QBookEntry (construction binds) against
// the bare EB Library calls a binding cannot do without. Prints the median
// time per book of each and their ratio.
#include "book/qbookentry.h"
#include "library/places.h"
#include "platform/textcodec.h"
#include "tests/support/testsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double bindEntries(const std::vector<QString>& paths) {
    const auto start = Clock::now();
    for (const QString& path : paths) {
        QBookEntry entry(QStringLiteral("bench"), path, 0);
        if (!entry.isOpened())
            std::fprintf(stderr, "binding %s failed\n", qPrintable(path));
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double bindBare(const std::vector<QByteArray>& paths) {
    const auto start = Clock::now();
    for (const QByteArray& path : paths) {
        EB_Book book;
        eb_initialize_book(&book);
        EB_Subbook_Code codes[EB_MAX_SUBBOOKS];
        int count = 0;
        if (eb_bind(&book, path.constData()) != EB_SUCCESS ||
            eb_subbook_list(&book, codes, &count) != EB_SUCCESS || count < 1 ||
            eb_set_subbook(&book, codes[0]) != EB_SUCCESS)
            std::fprintf(stderr, "bare binding %s failed\n", path.constData());
        eb_finalize_book(&book);
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    initCodecs();
    installPlaces();
    const TestSupport::TestBooks& books = TestSupport::testBooks();
    if (!books.ok()) {
        std::fprintf(stderr, "no test books: %s\n",
                     books.available ? qPrintable(books.error) : "FreePWING is not installed");
        return 1;
    }
    TestSupport::TestRoot root;
    EbLibrary library;

    std::printf("%6s %8s %14s %14s %7s\n", "books", "rounds", "entry us/book", "bare us/book",
                "ratio");
    std::vector<QString> paths;
    std::vector<QByteArray> bare;
    for (int n : {1, 10, 100}) {
        for (int i = int(paths.size()); i < n; ++i) {
            paths.push_back(root.placeBook(QStringLiteral("/home/zaurus/dict/"),
                                           QStringLiteral("book%1").arg(i), books.epwing));
            bare.push_back(QFile::encodeName(paths.back()));
        }
        DiskStat::update(false, false);

        const int rounds = std::max(20, 2000 / n);
        bindEntries(paths); // warm the page cache for both
        bindBare(bare);
        std::vector<double> entryTimes, bareTimes;
        for (int r = 0; r < rounds; ++r) {
            // Alternate the order so neither side always runs first.
            if (r % 2) {
                entryTimes.push_back(bindEntries(paths));
                bareTimes.push_back(bindBare(bare));
            } else {
                bareTimes.push_back(bindBare(bare));
                entryTimes.push_back(bindEntries(paths));
            }
        }
        const double entry = median(entryTimes) / n;
        const double plain = median(bareTimes) / n;
        std::printf("%6d %8d %14.2f %14.2f %7.3f\n", n, rounds, entry, plain, entry / plain);
    }
    return 0;
}
