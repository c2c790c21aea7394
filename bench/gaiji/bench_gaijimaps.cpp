// Start-up with gaiji maps: 100 dictionaries (50 copies of the two-subbook
// test book), each with a map of 10,000 lines beside it, against the same
// dictionaries without maps. Maps are read when a book first needs one, so
// the window should show as fast with them as without. Prints the median
// time from creating the main window to the window shown with its books
// open, for both, and what reading one map costs when it is first needed.
//
// usage: bench_gaijimaps [ROUNDS]    Run with QT_QPA_PLATFORM=offscreen.
#include "app/vexawindow.h"
#include "book/gaijimap.h"
#include "book/qbookentry.h"
#include "platform/config.h"
#include "tests/support/testsupport.h"
#include "view/vexa.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCopies = 50; // two subbooks each
constexpr int kMapLines = 10000;

// 10,000 lines: every narrow code, then wide ones, with comments between.
QByteArray mapText() {
    QByteArray out = "# bench map\n";
    int lines = 1;
    for (bool wide : {false, true})
        for (int row = 0xA1; row <= 0xFE && lines < kMapLines; ++row)
            for (int cell = 0x21; cell <= 0x7E && lines < kMapLines; ++cell, ++lines)
                out += (wide ? "z" : "h") + QByteArray::number(row << 8 | cell, 16).toUpper() +
                       "\tu" + QByteArray::number(0x4E00 + lines, 16).toUpper() + "\t#\n";
    return out;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Creates the window, shows it and lets the start-up timer open the books.
double startWindow() {
    const auto start = Clock::now();
    VexaWindow window(nullptr);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return -1;
    QCoreApplication::processEvents();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (window.view->books.size() != 2 * kCopies)
        std::fprintf(stderr, "only %lld dictionaries\n",
                     static_cast<long long>(window.view->books.size()));
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    if (!TestSupport::testBooks().ok()) {
        std::fprintf(stderr, "no test books: %s\n", qPrintable(TestSupport::testBooks().error));
        return 1;
    }
    TestSupport::TestRoot root;
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.root() + QStringLiteral("/data")));
    const QString place = root.makeDir(QStringLiteral("/home/zaurus/dict/"));
    const QByteArray map = mapText();
    QStringList maps;
    {
        Config cfg(QStringLiteral("quorl"), Config::User);
        cfg.setGroup(QStringLiteral("Main"));
        cfg.writeEntry(QStringLiteral("GroupNumber"), 0);
        cfg.writeEntry(QStringLiteral("EnableProgressBar"), false);
        cfg.writeEntry(QStringLiteral("EnableClipSearch"), false);
        cfg.writeEntry(QStringLiteral("NumberOfBooks"), 2 * kCopies);
        for (int k = 0; k < 2 * kCopies; ++k) {
            const QString path = place + QStringLiteral("book%1").arg(k / 2);
            if (k % 2 == 0 && !TestSupport::copyTree(TestSupport::testBooks().epwing, path)) {
                std::fprintf(stderr, "cannot copy the book to %s\n", qPrintable(path));
                return 1;
            }
            cfg.setGroup(QStringLiteral("Book%1").arg(k));
            cfg.writeEntry(QStringLiteral("BookTitle"), QStringLiteral("D%1").arg(k));
            cfg.writeEntry(QStringLiteral("BookPath"), path);
            cfg.writeEntry(QStringLiteral("BookSubPos"), k % 2);
            cfg.writeEntry(QStringLiteral("Priority0"), k + 1);
        }
        if (!cfg.write())
            return 1;
    }
    // One map per subbook, named after its directory.
    for (int k = 0; k < kCopies; ++k) {
        const QString dir = place + QStringLiteral("book%1/").arg(k);
        for (const QString& sub : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            maps << dir + sub + QStringLiteral(".map");
    }
    auto placeMaps = [&](bool on) {
        for (const QString& file : maps) {
            QFile::remove(file);
            QFile f(file);
            if (on && (!f.open(QIODevice::WriteOnly) || f.write(map) != map.size()))
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        }
    };

    startWindow(); // warm the caches
    std::vector<double> with, without;
    for (int r = 0; r < rounds; ++r) {
        placeMaps(false);
        without.push_back(startWindow());
        placeMaps(true);
        with.push_back(startWindow());
    }
    std::printf("%d dictionaries, %lld maps of %d lines (%lld bytes each), %d rounds\n",
                2 * kCopies, static_cast<long long>(maps.size()), kMapLines,
                static_cast<long long>(map.size()), rounds);
    std::printf("window shown, books open, without maps  median %8.2f ms\n", median(without));
    std::printf("window shown, books open, with maps     median %8.2f ms\n", median(with));
    std::printf("difference                                     %8.2f ms (target: under 100 ms)\n",
                median(with) - median(without));

    // The cost moved to the first entry that needs a map.
    std::vector<double> firstUse;
    for (int r = 0; r < rounds; ++r) {
        QBookEntry book(QStringLiteral("bench"), place + QStringLiteral("book0"), 0);
        const auto start = Clock::now();
        const GaijiMap* loaded = book.gaijiMap();
        firstUse.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!loaded || loaded->size() != kMapLines - 1)
            std::fprintf(stderr, "map not read as expected\n");
    }
    std::printf("reading one map when first needed       median %8.2f ms\n", median(firstUse));
    return 0;
}
