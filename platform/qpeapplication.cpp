#include "platform/qpeapplication.h"

#include <QWidget>

QPEApplication::QPEApplication(int& argc, char** argv, Type) : QApplication(argc, argv) {}

void QPEApplication::showMainWidget(QWidget* widget, bool nomax) {
    if (!widget)
        return;
    // On a desktop a maximised window is the nearest thing to the handheld's
    // full-screen main widget.
    if (nomax)
        widget->show();
    else
        widget->showMaximized();
    widget->raise();
    widget->activateWindow();
}
