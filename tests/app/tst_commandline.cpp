// quorl's command line outside the look-up: --help and --version are
// answered without a display, mistakes end with status 2 before any window.
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

// A display-less environment unless platform names one.
Run run(const QStringList& args, const QString& platform) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    // Nothing here may touch real settings.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir::tempPath() + QStringLiteral("/quorl-cl"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUORL_BINARY), args);
    Run r;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void helpNamesEveryOption_data();
    void helpNamesEveryOption();
};

void TestCommandLine::answers_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("outHas");
    QTest::addColumn<QString>("errHas");

    // "xcb" without DISPLAY aborts whatever tries to open a window.
    const QString none = QStringLiteral("xcb");
    const QString offscreen = QStringLiteral("offscreen");
    QTest::newRow("--help without a display") << QStringList{"--help"} << none << 0 << "Usage: "
                                              << "";
    QTest::newRow("-h") << QStringList{"-h"} << none << 0 << "--lookup"
                        << "";
    QTest::newRow("--help-all adds Qt's options")
        << QStringList{"--help-all"} << none << 0 << "-platform"
        << "";
    QTest::newRow("--version without a display")
        << QStringList{"--version"} << none << 0 << "quorl " QUORL_VERSION "\n"
        << "";
    QTest::newRow("--help wins over a mistake")
        << QStringList{"--bogus", "--help"} << none << 0 << "Usage: "
        << "";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << offscreen << 2 << ""
                                    << "Unknown option 'bogus'";
    QTest::newRow("look-up option without --lookup")
        << QStringList{"--group", "3"} << offscreen << 2 << ""
        << "--group is an option of --lookup";
    QTest::newRow("scan option without --scan") << QStringList{"--add"} << offscreen << 2 << ""
                                                << "--add is an option of --scan";
    QTest::newRow("mistakes point at --help") << QStringList{"--first"} << offscreen << 2 << ""
                                              << "quorl --help";
    QTest::newRow("--lookup keeps its own help")
        << QStringList{"--lookup", "--help"} << none << 0 << "usage: quorl --lookup"
        << "";
}

void TestCommandLine::answers() {
    QFETCH(QStringList, args);
    QFETCH(QString, platform);
    QFETCH(int, status);
    QFETCH(QString, outHas);
    QFETCH(QString, errHas);
    const Run r = run(args, platform);
    QVERIFY2(r.status == status,
             qPrintable(QStringLiteral("status %1: %2").arg(r.status).arg(r.err)));
    QVERIFY2(r.out.contains(outHas), qPrintable(r.out));
    QVERIFY2(r.err.contains(errHas), qPrintable(r.err));
    if (status != 0)
        QVERIFY(r.out.isEmpty());
}

void TestCommandLine::helpNamesEveryOption_data() {
    QTest::addColumn<QString>("option");
    // The window's and the look-up's (lookupoptions.cpp) options.
    for (const char* option :
         {"-h, --help", "-v, --version", "--lookup", "--group <N>", "--match <MODE>",
          "--format <text|html>", "--first", "--headings", "--scan", "--add"})
        QTest::newRow(option) << QString::fromLatin1(option);
}

void TestCommandLine::helpNamesEveryOption() {
    QFETCH(QString, option);
    static const Run r = run({QStringLiteral("--help")}, QStringLiteral("xcb"));
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains(option), qPrintable(r.out));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
