// Full-text search in the window over 200 dictionaries (100 links to a book
// of two subbooks): for a common word, a rare word and a word with no hit,
// the time from Return to the first row listed and to the end of the scan,
// the longest time the event loop waited for a step (how long a key waits at
// most), and the time from an Escape posted during the scan until the scan is
// gone. Run with QT_QPA_PLATFORM=offscreen.
//
// usage: bench_fulltextwindow [BOOK_DIR]
// Without BOOK_DIR the shared real book jargon-devil is used when present,
// else the FreePWING test book.
#include "app/vexawindow.h"
#include "config/vexaconf.h"
#include "platform/config.h"
#include "tests/support/testsupport.h"
#include "view/fulltextrun.h"
#include "view/qhistorylineedit.h"
#include "view/vexa.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLinks = 100;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

struct Figures {
    double firstRow = -1;
    double end = 0;
    double longestWait = 0;
    int rows = 0;
};

// Return on the line, then the event loop until the scan has ended; a
// zero timer beside it notes the longest gap between its turns.
Figures scan(VexaWindow& window, const QString& word) {
    Vexa* view = window.view;
    window.searchLine->setEditText(word);
    Figures f;
    auto last = Clock::now();
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        f.longestWait = std::max(f.longestWait, msSince(last));
        last = Clock::now();
    });
    const auto start = Clock::now();
    emit window.searchLine->lineEdit()->returnPressed();
    last = Clock::now();
    probe.start();
    while (view->fullTextRun) {
        QCoreApplication::processEvents();
        if (f.firstRow < 0 && view->EntryList->count() > 0)
            f.firstRow = msSince(start);
    }
    f.end = msSince(start);
    f.rows = view->EntryList->count();
    return f;
}

// An Escape posted 20 ms into the scan: how long until the scan is gone.
double stopAfterEscape(VexaWindow& window, const QString& word) {
    Vexa* view = window.view;
    window.searchLine->setEditText(word);
    emit window.searchLine->lineEdit()->returnPressed();
    const auto start = Clock::now();
    while (view->fullTextRun && msSince(start) < 20)
        QCoreApplication::processEvents();
    if (!view->fullTextRun)
        return -1; // ended before
    const auto posted = Clock::now();
    QCoreApplication::postEvent(window.searchLine->lineEdit(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    while (view->fullTextRun)
        QCoreApplication::processEvents();
    return msSince(posted);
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
        cfg.writeEntry(QStringLiteral("CurrentMatch"), 10);
        cfg.writeEntry(QStringLiteral("EnableProgressBar"), true);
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
    window.resize(640, 480);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QCoreApplication::processEvents(); // opens the books
    std::printf("book %s, %lld dictionaries, step budget %lld ms\n", qPrintable(book),
                static_cast<long long>(window.view->books.size()),
                static_cast<long long>(FullTextRun::kStepBudget.count()));

    scan(window, QStringLiteral("kludge")); // warm cache
    // The default hit limit, then none to speak of: every row listed.
    for (int limit : {200, 100000}) {
        config->maxHits = limit;
        std::printf("\nhit limit %d\n%-10s %8s %12s %10s %18s\n", limit, "word", "rows",
                    "first row", "end", "longest wait");
        for (const char* word : {"hacker", "kludge", "zzqxvjw"}) {
            const Figures f = scan(window, QString::fromLatin1(word));
            std::printf("%-10s %8d %9.1f ms %7.1f ms %15.1f ms\n", word, f.rows, f.firstRow, f.end,
                        f.longestWait);
        }
    }
    std::printf("\n");
    for (const char* word : {"hacker", "zzqxvjw"}) {
        std::printf("Escape 20 ms into \"%s\": scan gone after %.1f ms\n", word,
                    stopAfterEscape(window, QString::fromLatin1(word)));
    }
    std::printf("target: scan gone within 50 ms of Escape\n");
    return 0;
}
