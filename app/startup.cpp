#include "app/startup.h"

#include "platform/translations.h"
#include "app/vexawindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QTranslator>

void onContinue(int) {
    if (g_mainWindow)
        g_mainWindow->resumeWait();
}

bool installTranslation(QCoreApplication& app, QTranslator& translator) {
    return installTranslations(app, translator);
}

void identifyToDesktop(QGuiApplication& app) {
    QGuiApplication::setDesktopFileName(QStringLiteral(QUORL_APP_ID));
    const QIcon icon = QIcon::fromTheme(QStringLiteral(QUORL_APP_ID));
    if (!icon.isNull())
        app.setWindowIcon(icon);
}
