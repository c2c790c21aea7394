#include "app/commandline.h"
#include "app/lookup.h"
#include "app/scan.h"
#include "app/startup.h"
#include "app/vexawindow.h"
#include "platform/qpeapplication.h"

#include <QTimer>
#include <QTranslator>
#include <csignal>
#include <cstdio>

namespace {

enum class HandOver { Taken, NotTaken, NotTried };

// "quorl WORD": the words go to the window already open, if there is one.
HandOver handOver(const QString& word) {
    QString reason;
    bool noInstance = false;
    if (CommandLine::handToRunningWindow(word, &reason, &noInstance))
        return HandOver::Taken;
    // Not running is the ordinary case; anything else is worth a line.
    if (!noInstance)
        std::fprintf(stderr, "quorl: %s\n", qPrintable(reason));
    return HandOver::NotTaken;
}

int runWindow(int argc, char** argv, HandOver tried) {
    QPEApplication app(argc, argv, QPEApplication::GuiClient);
    g_application = &app;
    std::signal(SIGCONT, onContinue);
    QTranslator translator;
    installTranslation(app, translator);
    identifyToDesktop(app);

    // Qt has taken its own options out of the arguments by now.
    const CommandLine::Result arguments = CommandLine::parse(QCoreApplication::arguments());
    if (arguments.action != CommandLine::Action::Window)
        return CommandLine::answer(arguments);
    // Qt's own options hid the words from the first look.
    if (!arguments.word.isEmpty() && tried == HandOver::NotTried &&
        handOver(arguments.word) == HandOver::Taken)
        return 0;

    g_mainWindow = new VexaWindow(nullptr);
    if (!arguments.word.isEmpty())
        g_mainWindow->lookupWhenOpen(arguments.word);
    app.showMainWidget(g_mainWindow, !g_mainWindow->opensMaximized());
    // A first start has no dictionary yet: say how to add one.
    QTimer::singleShot(0, g_mainWindow, [] {
        if (g_mainWindow)
            g_mainWindow->offerDictionarySetup();
    });
    const int result = app.exec();

    // Cleared first so a late SIGCONT never reaches a window being torn down.
    VexaWindow* window = g_mainWindow;
    g_mainWindow = nullptr;
    delete window;
    g_application = nullptr;
    return result;
}

// --help and --version need no display.
int answerWithoutWindow(int argc, char** argv, CommandLine::Action action) {
    QCoreApplication app(argc, argv);
    QTranslator translator;
    installTranslation(app, translator);
    CommandLine::Result result;
    result.action = action;
    return CommandLine::answer(result);
}
} // namespace

int main(int argc, char** argv) {
    // The look-up runs before any GUI object exists, so it needs no display.
    if (isLookupCommand(argc, argv))
        return runLookup(argc, argv);
    if (isScanCommand(argc, argv))
        return runScan(argc, argv);
    const CommandLine::Action early = CommandLine::helpOrVersion(argc, argv);
    if (early != CommandLine::Action::Window)
        return answerWithoutWindow(argc, argv, early);
    // Words for a window that is open already need no display either: they
    // are handed over before this process makes anything of its own.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const CommandLine::Result arguments = CommandLine::parse(args);
    HandOver tried = HandOver::NotTried;
    if (arguments.action == CommandLine::Action::Window && !arguments.word.isEmpty()) {
        tried = handOver(arguments.word);
        if (tried == HandOver::Taken)
            return 0;
    }
    return runWindow(argc, argv, tried);
}
