// Many books: the scan of the nine places and the data place holding N
// hard-linked copies of one small book (the one-subbook EB test book, so N
// books are N dictionaries) (time until the list of found books
// is ready, peak memory), "quorl --scan --add" of them (time), and the
// window's start with them all in the settings (time until it is shown,
// until every dictionary is bound, peak memory). For 100 and 1,000 books.
// Each measurement runs in a fresh process, so peak memory is its own.
//
// usage: bench_scan [N...]       (default 100 1000; run with QT_QPA_PLATFORM=offscreen)
#include "app/vexawindow.h"
#include "bench/support/benchsupport.h"
#include "book/qbookentry.h"
#include "library/booklist.h"
#include "library/bookscan.h"
#include "library/places.h"
#include "platform/qpeapplication.h"
#include "platform/textcodec.h"
#include "tests/support/testsupport.h"
#include "view/vexa.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Child: the scan as the dictionary setup runs it, over an empty list.
int childScan(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QElapsedTimer timer;
    timer.start();
    installPlaces();
    BookList list;
    BookScan scan(&list);
    int steps = 0;
    scan.setProgress([&](const QString&, int, int) {
        ++steps;
        return true;
    });
    scan.scanPlaces();
    const qint64 ms = timer.elapsed();
    std::printf("%lld %d %.1f\n", ms, int(scan.found().size()),
                BenchSupport::statusMegabytes("VmHWM"));
    return 0;
}

// Child: the window as main() starts it; shown, then every book bound.
int childWindow(int argc, char** argv) {
    QElapsedTimer timer;
    timer.start();
    QPEApplication app(argc, argv, QPEApplication::GuiClient);
    g_application = &app;
    g_mainWindow = new VexaWindow(nullptr);
    app.showMainWidget(g_mainWindow, !g_mainWindow->opensMaximized());
    const qint64 built = timer.elapsed();
    const bool exposed = QTest::qWaitForWindowExposed(g_mainWindow, 10000);
    const qint64 shown = timer.elapsed();
    const double shownMb = BenchSupport::statusMegabytes("VmHWM");
    // The dictionaries are opened from a timer once the window is up.
    Vexa* view = g_mainWindow->view;
    auto allBound = [&] {
        for (const QBookEntry* b : view->books) {
            if (!b->isOpened())
                return false;
        }
        return true;
    };
    while (!allBound() && timer.elapsed() < 60000)
        app.processEvents(QEventLoop::AllEvents, 5);
    const qint64 bound = timer.elapsed();
    std::printf("%lld %lld %d %.1f %.1f %d %lld\n", shown, bound, int(view->books.size()), shownMb,
                BenchSupport::statusMegabytes("VmHWM"), exposed ? 1 : 0, built);
    delete g_mainWindow;
    g_mainWindow = nullptr;
    g_application = nullptr;
    return 0;
}

QStringList runChild(const QProcessEnvironment& env, const QString& program,
                     const QStringList& args, qint64* ms = nullptr, int* status = nullptr) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    p.start(program, args);
    p.waitForFinished(300000);
    if (ms)
        *ms = timer.elapsed();
    if (status)
        *status = p.exitCode();
    const QByteArray err = p.readAllStandardError();
    if (p.exitCode() > 1 || p.exitStatus() != QProcess::NormalExit)
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), err.constData());
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--child-scan") == 0)
        return childScan(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--child-window") == 0)
        return childWindow(argc, argv);

    QCoreApplication app(argc, argv);
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts << QString::fromLocal8Bit(argv[i]).toInt();
    if (counts.isEmpty())
        counts = {100, 1000};
    const TestSupport::TestBooks& books = TestSupport::testBooks();
    if (!books.ok()) {
        std::fprintf(stderr, "no test books: %s\n",
                     books.available ? qPrintable(books.error) : "FreePWING is not installed");
        return 1;
    }

    // built: the window made and asked to show; shown: on screen (the
    // dictionaries are opened from a 0 ms timer, before the first frame);
    // bound: every dictionary open.
    std::printf("%6s | %8s %6s %8s | %9s | %8s %8s %8s %8s %8s\n", "books", "scan ms", "found",
                "peak MB", "--add ms", "built ms", "shown ms", "bound ms", "shown MB", "peak MB");
    for (int n : counts) {
        QTemporaryDir root;
        QTemporaryDir config;
        const QString data = root.path() + QStringLiteral("/xdg-data");
        // The nine places exist (empty, as on a desktop that has made them),
        // the books lie in the data place.
        for (const char* place :
             {"/home/zaurus/dict", "/home/QtPalmtop/dict1", "/home/zaurus/Documents/dict1",
              "/home/QtPalmtop/dict2", "/home/zaurus/Documents/dict2", "/mnt/card/dict",
              "/mnt/cf/dict", "/mnt/net/dict"})
            QDir().mkpath(root.path() + QLatin1String(place));
        if (!BenchSupport::linkBookCopies(books.eb, data + QStringLiteral("/quorl/dict"), n)) {
            std::fprintf(stderr, "cannot make %d books\n", n);
            return 1;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORL_ROOT"), root.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

        const QString self = QCoreApplication::applicationFilePath();
        // Warm the page cache once; then the measured runs.
        runChild(env, self, {QStringLiteral("--child-scan")});
        const QStringList scan =
            runChild(env, self, {QStringLiteral("--child-scan")}).first().split(QLatin1Char(' '));
        qint64 addMs = 0;
        int addStatus = -1;
        runChild(env, QStringLiteral(QUORL_BINARY),
                 {QStringLiteral("--scan"), QStringLiteral("--add")}, &addMs, &addStatus);
        runChild(env, self, {QStringLiteral("--child-window")}); // warm
        const QStringList window =
            runChild(env, self, {QStringLiteral("--child-window")}).last().split(QLatin1Char(' '));
        if (scan.size() < 3 || window.size() < 7 || addStatus != 0) {
            std::fprintf(stderr, "a run failed (scan: %s, add status %d, window: %s)\n",
                         qPrintable(scan.join(' ')), addStatus, qPrintable(window.join(' ')));
            return 1;
        }
        std::printf("%6d | %8s %6s %8s | %9lld | %8s %8s %8s %8s %8s\n", n, qPrintable(scan[0]),
                    qPrintable(scan[1]), qPrintable(scan[2]), addMs, qPrintable(window[6]),
                    qPrintable(window[0]), qPrintable(window[1]), qPrintable(window[3]),
                    qPrintable(window[4]));
        if (window[2].toInt() != n || scan[1].toInt() != n)
            std::fprintf(stderr, "found %s, the window had %s dictionaries, not %d\n",
                         qPrintable(scan[1]), qPrintable(window[2]), n);
    }
    std::printf(
        "targets: scan of 1,000 books under 1 s and 60 MB; window with 1,000 under 0.5 s\n");
    return 0;
}
