#pragma once
#include <QApplication>

// The application object of the handheld environment, reduced to what the
// program uses: a client type and showing the main widget.
class QPEApplication : public QApplication {
    Q_OBJECT
public:
    enum Type { GuiClient };

    QPEApplication(int& argc, char** argv, Type type = GuiClient);

    // Shows the main widget; the handheld showed it full-screen unless nomax.
    void showMainWidget(QWidget* widget, bool nomax = false);
};
