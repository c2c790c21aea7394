// Incremental search over 20 dictionaries: the time from a keystroke in the
// search line to the hit rows in the list, and to the list painted, for 200
// keystrokes that type a set of words letter by letter. Prints median, 99th
// percentile and maximum; a frame at 60 Hz is 16.7 ms.
//
// usage: bench_incremental [BOOK_DIR]
// BOOK_DIR is a book with two subbooks; without it the shared real book
// jargon-devil is used when present, else the FreePWING test book. Ten links
// to it make the 20 dictionaries. Run with QT_QPA_PLATFORM=offscreen.
#include "app/vexawindow.h"
#include "platform/config.h"
#include "tests/support/testsupport.h"
#include "view/qhistorylineedit.h"
#include "view/vexa.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLinks = 10; // two subbooks each
constexpr int kKeystrokes = 200;

// Typed letter by letter; a mix of words the books hold and words they do
// not, so some keystrokes stop after a few dictionaries and some ask all 20.
const char* const kWords[] = {"hacker",     "kludge",   "foobar",   "daemon",    "zorch",
                              "apple",      "lunatic",  "banana",   "wizard",    "quux",
                              "bogus",      "cruft",    "frob",     "grok",      "xyzzy",
                              "politics",   "marriage", "kanji",    "pineapple", "nothingatall",
                              "qwertyuiop", "zzzz",     "elephant", "mumble",    "phase",
                              "random",     "tty",      "unix",     "virus",     "wedged"};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

void report(const char* what, const std::vector<double>& ms) {
    std::printf("%-28s median %7.3f ms   p99 %7.3f ms   max %7.3f ms\n", what, percentile(ms, 0.5),
                percentile(ms, 0.99), *std::max_element(ms.begin(), ms.end()));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestSupport::TestRoot root;
    QString book;
    if (argc > 1) {
        book = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    } else {
        const QString shared = QString::fromLocal8Bit(qgetenv("QUORL_SHARED_DIR"));
        const QString demo =
            (shared.isEmpty() ? QStringLiteral(QUORL_SOURCE_DIR "/../shared") : shared) +
            QStringLiteral("/books/jargon-devil");
        if (QFile::exists(demo + QStringLiteral("/CATALOGS"))) {
            book = demo;
        } else if (TestSupport::testBooks().ok()) {
            book = TestSupport::testBooks().epwing;
        } else {
            std::fprintf(stderr, "no book: pass BOOK_DIR or install FreePWING\n");
            return 1;
        }
    }

    const QString place = root.makeDir(QStringLiteral("/home/zaurus/dict/"));
    {
        Config cfg(QStringLiteral("quorl"), Config::User);
        cfg.setGroup(QStringLiteral("Main"));
        cfg.writeEntry(QStringLiteral("GroupNumber"), 0);
        cfg.writeEntry(QStringLiteral("IncrementalSearch"), true);
        cfg.writeEntry(QStringLiteral("EnableProgressBar"), false);
        cfg.writeEntry(QStringLiteral("EnableClipSearch"), false);
        cfg.writeEntry(QStringLiteral("NumberOfBooks"), 2 * kLinks);
        for (int k = 0; k < 2 * kLinks; ++k) {
            const QString path = place + QStringLiteral("book%1").arg(k / 2);
            if (k % 2 == 0 && !QFile::link(book, path)) {
                std::fprintf(stderr, "cannot link %s\n", qPrintable(path));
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

    VexaWindow window(nullptr);
    window.resize(480, 640);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QCoreApplication::processEvents(); // opens the books
    Vexa* view = window.view;
    std::printf("book %s, %lld dictionaries, limits %d in all / %d each\n", qPrintable(book),
                static_cast<long long>(view->books.size()), config->incMaxHitsTotal,
                config->incMaxHitsEach);

    std::vector<QString> keystrokes;
    for (int round = 0; int(keystrokes.size()) < kKeystrokes; ++round) {
        for (const char* word : kWords) {
            const QString w = QString::fromLatin1(word);
            for (qsizetype n = 1; n <= w.size() && int(keystrokes.size()) < kKeystrokes; ++n)
                keystrokes.push_back(w.left(n));
        }
    }

    // One round first, so every book's index pages are in the cache.
    for (const QString& text : keystrokes)
        window.searchLine->setEditText(text);

    std::vector<double> listed, painted;
    long long rows = 0;
    for (const QString& text : keystrokes) {
        const auto start = Clock::now();
        window.searchLine->setEditText(text);
        const auto inList = Clock::now();
        // What the event loop does next: lay the rows out, then paint them.
        view->EntryList->doItemsLayout();
        view->EntryList->viewport()->repaint();
        const auto drawn = Clock::now();
        rows += view->EntryList->count();
        listed.push_back(std::chrono::duration<double, std::milli>(inList - start).count());
        painted.push_back(std::chrono::duration<double, std::milli>(drawn - start).count());
        QCoreApplication::processEvents();
    }
    std::printf("%d keystrokes, %.1f rows listed on average\n", kKeystrokes,
                double(rows) / kKeystrokes);
    report("keystroke to rows listed", listed);
    report("keystroke to list painted", painted);
    std::printf("target: p99 under 16.7 ms (one frame at 60 Hz)\n");
    return 0;
}
