// Where the main window opens: the rules, and the real window on the
// screen the test runs on (run once offscreen, an 800 x 600 screen, and once
// under Xvfb without a window manager, a 1280 x 1024 one).
#include "app/vexawindow.h"
#include "app/windowplace.h"
#include "book/qbookentry.h"
#include "config/settingdefaults.h"
#include "config/vexaconf.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
constexpr int U = SettingDefaults::windowUnplaced;
}

class TestWindowPlace : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rules_data();
    void rules();
    void windowOpensWhereItWasClosed();

private:
    std::unique_ptr<VexaWindow> openWindow();

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_oldCwd;
};

void TestWindowPlace::init() {
    m_root = std::make_unique<QTemporaryDir>();
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid() && m_home->isValid());
    qputenv("QUORL_ROOT", QFile::encodeName(m_root->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->path()));
    m_oldCwd = QDir::currentPath();
    QDir::setCurrent(m_home->path());
}

void TestWindowPlace::cleanup() {
    QDir::setCurrent(m_oldCwd);
    m_root.reset();
    m_home.reset();
}

void TestWindowPlace::rules_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<bool>("storedMaximized");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("maximized");

    const QRect desk(0, 0, 1920, 1080);
    const QRect deskFree(0, 30, 1920, 1050); // a panel on top
    QTest::newRow("first time: default size, centred")
        << desk << deskFree << QRect(U, U, 900, 650) << false << QRect(510, 230, 900, 650) << false;
    QTest::newRow("kept place and size") << desk << deskFree << QRect(100, 200, 700, 500) << false
                                         << QRect(100, 200, 700, 500) << false;
    QTest::newRow("maximised when closed so") << desk << deskFree << QRect(100, 200, 700, 500)
                                              << true << QRect(100, 200, 700, 500) << true;
    QTest::newRow("off the screen: centred") << desk << deskFree << QRect(3000, 200, 700, 500)
                                             << false << QRect(610, 305, 700, 500) << false;
    QTest::newRow("top under the panel: centred") << desk << deskFree << QRect(100, -600, 700, 620)
                                                  << false << QRect(610, 245, 700, 620) << false;
    QTest::newRow("mostly off to the right, top still grabbable")
        << desk << deskFree << QRect(1800, 200, 700, 500) << false << QRect(1800, 200, 700, 500)
        << false;
    QTest::newRow("larger than the screen: cut to it")
        << QRect(0, 0, 1024, 768) << QRect(0, 0, 1024, 768) << QRect(0, 0, 2000, 1500) << false
        << QRect(0, 0, 1024, 768) << false;
    QTest::newRow("no size stored: the default")
        << desk << deskFree << QRect(100, 200, 0, 0) << false << QRect(100, 200, 900, 650) << false;
    QTest::newRow("second screen to the left")
        << QRect(-1280, 0, 1280, 1024) << QRect(-1280, 0, 1280, 1024) << QRect(-1200, 40, 900, 650)
        << false << QRect(-1200, 40, 900, 650) << false;
    QTest::newRow("800 x 600: maximised")
        << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600) << QRect(U, U, 900, 650) << false
        << QRect(0, 0, 800, 600) << true;
    QTest::newRow("640 x 480 handheld: maximised")
        << QRect(0, 0, 640, 480) << QRect(0, 0, 640, 480) << QRect(10, 10, 300, 200) << false
        << QRect(10, 10, 300, 200) << true;
    QTest::newRow("wide but 600 high: maximised")
        << QRect(0, 0, 1024, 600) << QRect(0, 0, 1024, 600) << QRect(U, U, 900, 650) << false
        << QRect(62, 0, 900, 600) << true;
    QTest::newRow("801 x 601 is a desktop")
        << QRect(0, 0, 801, 601) << QRect(0, 0, 801, 601) << QRect(U, U, 900, 650) << false
        << QRect(0, 0, 801, 601) << false;
}

void TestWindowPlace::rules() {
    QFETCH(QRect, screen);
    QFETCH(QRect, available);
    QFETCH(QRect, stored);
    QFETCH(bool, storedMaximized);
    QFETCH(QRect, geometry);
    QFETCH(bool, maximized);
    const WindowPlace place = WindowPlacing::place(screen, available, stored, storedMaximized);
    QCOMPARE(place.geometry, geometry);
    QCOMPARE(place.maximized, maximized);
}

std::unique_ptr<VexaWindow> TestWindowPlace::openWindow() {
    QBookEntry::setGroupNumber(SettingDefaults::groupNumber);
    auto w = std::make_unique<VexaWindow>(nullptr);
    // As the program shows it.
    if (w->opensMaximized())
        w->showMaximized();
    else
        w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    return w;
}

void TestWindowPlace::windowOpensWhereItWasClosed() {
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const QRect free = screen->availableGeometry();
    auto w = openWindow();
    QVERIFY(w);
    const bool small = WindowPlacing::isSmallScreen(screen->geometry().size());
    // The run under Xvfb must really reach the desktop case.
    if (small && qEnvironmentVariableIsSet("QUORL_TEST_DESKTOP_SCREEN"))
        QFAIL(qPrintable(QStringLiteral("a %1 screen of %2 x %3, not a desktop's")
                             .arg(QGuiApplication::platformName())
                             .arg(screen->geometry().width())
                             .arg(screen->geometry().height())));
    if (small) {
        QVERIFY(w->opensMaximized());
        // The desktop place is not overwritten by the full-screen one.
        w.reset();
        VexaConf check("quorl");
        check.readConfig(nullptr);
        QCOMPARE(check.windowWidth, SettingDefaults::windowWidth);
        QCOMPARE(check.windowX, SettingDefaults::windowUnplaced);
        return;
    }

    QVERIFY(!w->opensMaximized());
    QCOMPARE(w->size(), QSize(900, 650));
    QTRY_COMPARE(w->geometry().center(), free.center());

    const QRect moved(free.x() + 40, free.y() + 60, 700, 500);
    w->setGeometry(moved);
    QTRY_COMPARE(w->geometry(), moved);
    w.reset(); // closes and writes the settings
    QVERIFY(!config);

    w = openWindow();
    QVERIFY(w);
    QVERIFY(!w->opensMaximized());
    QTRY_COMPARE(w->geometry(), moved);
}

QTEST_MAIN(TestWindowPlace)
#include "tst_windowplace.moc"
