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

    g_mainWindow = new VexaWindow(nullptr);
    app.showMainWidget(g_mainWindow, false);
    const int result = app.exec();

    // Cleared first so a late SIGCONT never reaches a window being torn down.
    VexaWindow* window = g_mainWindow;
    g_mainWindow = nullptr;
    delete window;
    g_application = nullptr;
    return result;
}
} // namespace

int main(int argc, char** argv) {
    // The look-up runs before any GUI object exists, so it needs no display.
    if (isLookupCommand(argc, argv))
        return runLookup(argc, argv);
    return runWindow(argc, argv);
}
