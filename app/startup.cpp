#include "app/startup.h"

#include "app/vexawindow.h"

#include <QCoreApplication>
#include <QTranslator>

void onContinue(int) {
    if (g_mainWindow)
        g_mainWindow->resumeWait();
}

bool installTranslation(QCoreApplication& app, QTranslator& translator) {
    const bool loaded = translator.load(QStringLiteral("quorl.qm"));
    app.installTranslator(&translator);
    return loaded;
}
