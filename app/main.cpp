#include "app/commandline.h"
#include "app/lookup.h"
#include "app/startup.h"
#include "app/vexawindow.h"
#include "platform/qpeapplication.h"

#include <QTranslator>
#include <csignal>

namespace {
int runWindow(int argc, char** argv) {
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

    g_mainWindow = new VexaWindow(nullptr);
    app.showMainWidget(g_mainWindow, !g_mainWindow->opensMaximized());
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
    const CommandLine::Action early = CommandLine::helpOrVersion(argc, argv);
    if (early != CommandLine::Action::Window)
        return answerWithoutWindow(argc, argv, early);
    return runWindow(argc, argv);
}
