// Messages from other programs, side by side in one run, on the demo book
// (the Jargon File and the Devil's Dictionary) with automatic content
// display on:
//  - hand-off: from starting "quorl WORD" while this process's window is
//    open to the entry shown in that window; median and worst of 20;
//  - flood: 10,000 "lookup(QString)" messages sent as fast as one sender
//    (a child process) can; messages per second, and the growth of this
//    process's memory (VmRSS) from after a warm-up to the end.
//   xvfb-run -a bench_messages [--runs N] [--messages N]
// Runs offscreen too (QT_QPA_PLATFORM=offscreen), without a real window.
#include "app/vexawindow.h"
#include "bench/support/benchsupport.h"
#include "config/vexaconf.h"
#include "platform/qcopchannel.h"
#include "platform/qcopframe.h"
#include "platform/qcoptransport.h"
#include "view/vexa.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <vector>

namespace {

const char* const kWords[] = {"hacker", "kludge", "cruft",   "foobar", "daemon", "wizard",
                              "grok",   "frob",   "lunatic", "bogus",  "quux",   "mumble"};

// The shared book, else the demo book built from Debian's dictd files.
QString findBook() {
    const QString shared = QStringLiteral(QUORL_SHARED_DIR "/books/jargon-devil");
    if (QFile::exists(shared + "/CATALOGS"))
        return shared;
    const QString cached = QStringLiteral(QUORL_BENCH_CACHE "/jargon");
    if (QFile::exists(cached + "/CATALOGS"))
        return cached;
    std::printf("building the demo book into %s\n", qPrintable(cached));
    QProcess build;
    build.setProcessChannelMode(QProcess::ForwardedChannels);
    build.start(QStringLiteral("sh"),
                {QStringLiteral(QUORL_SOURCE_DIR "/tools/jargon/build-book.sh"), cached});
    if (!build.waitForFinished(-1) || build.exitCode() != 0)
        return QString();
    return QFile::exists(cached + "/CATALOGS") ? cached : QString();
}

bool writeConfig(const QString& configHome, const QString& book) {
    QDir().mkpath(configHome + "/quorl");
    QFile f(configHome + "/quorl/quorl.conf");
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QStringLiteral("[Main]\nNumberOfBooks = 2\nGroupNumber = 4\nAutoContentDisplay = 1\n"
                           "\n[Book0]\nBookTitle = Jargon File 4.4.7\nBookPath = %1\n"
                           "BookSubPos = 0\nBookAltTitle = Jargon\nPriority0 = 1\nPriority4 = 1\n"
                           "\n[Book1]\nBookTitle = The Devil's Dictionary\nBookPath = %1\n"
                           "BookSubPos = 1\nBookAltTitle = Devil\nPriority0 = 2\nPriority4 = 2\n")
                .arg(book)
                .toUtf8());
    return true;
}

// The sender of the flood, run as a child: count messages on one
// connection, the answers read as they come. Prints how many were taken.
int flood(int count, const QByteArray& msg) {
    QCopTransport::Client client;
    QString reason;
    if (client.open("QPE/Application/quorl", &reason) != QCopTransport::SendStatus::Delivered) {
        std::fprintf(stderr, "flood: %s\n", qPrintable(reason));
        return 1;
    }
    int taken = 0;
    const int words = int(std::size(kWords));
    for (int i = 0; i < count; ++i) {
        if (!client.post(msg, QCopFrame::writeString(QString::fromLatin1(kWords[i % words])),
                         30000))
            break;
        taken += int(client.replies().count('A'));
    }
    while (taken < count && client.reply(30000) == 'A')
        ++taken;
    std::printf("%d\n", taken);
    return taken == count ? 0 : 1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--flood-child") == 0)
            return flood(atoi(argv[i + 1]), i + 2 < argc ? argv[i + 2] : "lookup(QString)");
    }
    QApplication app(argc, argv);
    int runs = 20;
    int messages = 10000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs"))
            runs = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--messages"))
            messages = args[i + 1].toInt();
    }

    const QString book = findBook();
    if (book.isEmpty()) {
        std::fprintf(stderr, "no demo book\n");
        return 1;
    }
    QTemporaryDir home;
    QTemporaryDir runtime;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QDir::setCurrent(home.path());
    if (!writeConfig(home.path(), book))
        return 1;

    auto* window = new VexaWindow(nullptr);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    QTest::qWait(200); // the dictionaries are opened
    auto* browser = window->findChild<QTextBrowser*>();
    QCopChannel* channel = nullptr;
    for (QCopChannel* c : window->findChildren<QCopChannel*>()) {
        if (c->channel() == "QPE/Application/quorl")
            channel = c;
    }
    if (!browser || !channel || !channel->isListening()) {
        std::fprintf(stderr, "the window does not listen\n");
        return 1;
    }
    // Connected after the window's own handler: it runs once the entry is shown.
    int handled = 0;
    QObject::connect(channel, &QCopChannel::received, channel, [&] { ++handled; });

    std::printf("platform %s, book %s\n", qPrintable(QGuiApplication::platformName()),
                qPrintable(book));

    // Hand-off.
    std::vector<double> handOff;
    for (int i = 0; i < runs; ++i) {
        window->view->lookup(QStringLiteral("kludge"));
        QCoreApplication::processEvents();
        const int before = handled;
        QElapsedTimer clock;
        clock.start();
        QProcess quorl;
        // Woken by the message itself, not by polling.
        QEventLoop loop;
        const QMetaObject::Connection woken =
            QObject::connect(browser, &QTextBrowser::textChanged, &loop, [&] {
                if (handled > before &&
                    browser->toPlainText().contains(QLatin1String("hacker"), Qt::CaseInsensitive))
                    loop.quit();
            });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        quorl.start(QStringLiteral(QUORL_BINARY), {QStringLiteral("hacker")});
        loop.exec();
        QObject::disconnect(woken);
        if (handled == before) {
            std::fprintf(stderr, "run %d: no message\n", i);
            return 1;
        }
        const double ms = clock.nsecsElapsed() / 1e6;
        if (!browser->toPlainText().contains(QLatin1String("hacker"), Qt::CaseInsensitive)) {
            std::fprintf(stderr, "run %d: the entry is not shown\n", i);
            return 1;
        }
        handOff.push_back(ms);
        quorl.waitForFinished(10000);
    }
    std::printf("hand-off, quorl hacker to the entry shown (%d runs): median %.1f ms, worst "
                "%.1f ms\n",
                runs, median(handOff), *std::max_element(handOff.begin(), handOff.end()));

    // Flood: a warm-up, then the count.
    auto sendFlood = [&](int count, double* seconds, const QString& msg) {
        const int before = handled;
        QElapsedTimer clock;
        clock.start();
        QProcess sender;
        QEventLoop loop;
        const QMetaObject::Connection counted =
            QObject::connect(channel, &QCopChannel::received, &loop, [&] {
                if (handled - before >= count)
                    loop.quit();
            });
        QObject::connect(&sender, &QProcess::finished, &loop, [&] {
            // Whatever it sent has been answered; what is queued is still to come.
            QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        });
        QTimer::singleShot(600000, &loop, &QEventLoop::quit);
        sender.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--flood-child"), QString::number(count), msg});
        loop.exec();
        QObject::disconnect(counted);
        // The last look-up asked for.
        QCoreApplication::processEvents();
        const bool ok = handled - before >= count;
        *seconds = clock.nsecsElapsed() / 1e9;
        sender.waitForFinished(10000);
        return ok ? handled - before : -1;
    };
    auto report = [&](const QString& msg) {
        double seconds = 0;
        sendFlood(500, &seconds, msg);
        const long rssBefore = BenchSupport::statusKiB("VmRSS");
        const int got = sendFlood(messages, &seconds, msg);
        const long rssAfter = BenchSupport::statusKiB("VmRSS");
        std::printf("flood, %d %s from one sender: %d handled, %.0f messages/s (%.1f s), "
                    "VmRSS %ld -> %ld KiB (%+.1f MB)\n",
                    messages, qPrintable(msg), got, got / seconds, seconds, rssBefore, rssAfter,
                    (rssAfter - rssBefore) / 1024.0);
    };
    // The channel alone (a message the window ignores), then the look-ups.
    report(QStringLiteral("ping()"));
    report(QStringLiteral("lookup(QString)"));
    {
        // The same look-ups made directly, without messages, for comparison
        // (fewer: each one is a whole search and entry).
        const int direct = qMin(messages, 1000);
        const long rssBefore = BenchSupport::statusKiB("VmRSS");
        const size_t heapBefore = mallinfo2().uordblks;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < direct; ++i) {
            window->view->lookup(QString::fromLatin1(kWords[i % int(std::size(kWords))]));
            QCoreApplication::processEvents();
        }
        const double seconds = clock.nsecsElapsed() / 1e9;
        const long rssAfter = BenchSupport::statusKiB("VmRSS");
        // Memory the program holds, apart from what the allocator keeps.
        const double heapGrowth = (double(mallinfo2().uordblks) - double(heapBefore)) / 1024.0;
        std::printf("the same %d look-ups made directly by the view: %.0f per second (%.1f s), "
                    "VmRSS %ld -> %ld KiB (%+.1f MB), heap in use %+.0f KiB (%.2f KiB each), "
                    "history %d entries\n",
                    direct, direct / seconds, seconds, rssBefore, rssAfter,
                    (rssAfter - rssBefore) / 1024.0, heapGrowth, heapGrowth / direct,
                    int(window->view->historyPositions.size()));
        // The loop above never lets the window idle, so the layout's
        // animations of every look-up are still pending; what is held once
        // they have run is what the look-ups keep.
        QTest::qWait(1000);
        std::printf("after a second idle: VmRSS %ld KiB, heap in use %+.0f KiB since before\n",
                    BenchSupport::statusKiB("VmRSS"),
                    (double(mallinfo2().uordblks) - double(heapBefore)) / 1024.0);
    }
    delete window;
    return 0;
}
