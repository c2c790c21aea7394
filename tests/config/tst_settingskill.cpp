// A writer of the settings file killed at any moment leaves the file as it
// was before that write or as that write made it: never cut short, never
// empty, never mixed.
#include "platform/config.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

class TstSettingsKill : public QObject {
    Q_OBJECT
private slots:
    void killedWriterLeavesOldOrNew();
    void stuckLockHolderDoesNotHang();
};

namespace {

// Temporary files beside the settings file (".quorl.conf.XXXXXX").
int temporaries(const QString& dir) {
    return int(QDir(dir)
                   .entryList({QStringLiteral(".quorl.conf.??????")}, QDir::Files | QDir::Hidden)
                   .size());
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void TstSettingsKill::killedWriterLeavesOldOrNew() {
    QTemporaryDir config;
    QVERIFY(config.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    const QString writer =
        QCoreApplication::applicationDirPath() + QStringLiteral("/settingswriter");
    const QString file = config.path() + QStringLiteral("/quorl/quorl.conf");

    auto runOnce = [&](int generation) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(writer, {QStringLiteral("once"), QString::number(generation)});
        return p.waitForFinished(30000) && p.exitCode() == 0;
    };
    // The two files a write can leave; the second write of each is what a
    // loop writes over its own earlier output.
    QVERIFY(runOnce(1));
    QVERIFY(runOnce(0));
    const QByteArray zero = readAll(file);
    QVERIFY(runOnce(1));
    const QByteArray one = readAll(file);
    QVERIFY(zero.size() > 10000);
    QVERIFY(one.size() > 10000);
    QVERIFY(zero != one);

    QRandomGenerator random(12);
    int sawZero = 0;
    int sawOne = 0;
    for (int round = 0; round < 200; ++round) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(writer, {QStringLiteral("loop")});
        QVERIFY(p.waitForStarted(10000));
        QVERIFY(p.waitForReadyRead(10000)); // "ready": the loop is about to write
        // Anywhere within a few writes.
        QTest::qSleep(int(random.bounded(40)));
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);

        // A killed write leaves its temporary file; the next write clears it.
        QVERIFY(temporaries(config.path() + QStringLiteral("/quorl")) <= 1);
        const QByteArray now = readAll(file);
        if (now == zero)
            ++sawZero;
        else if (now == one)
            ++sawOne;
        else
            QFAIL(qPrintable(QStringLiteral("round %1: the file is neither generation (%2 bytes)")
                                 .arg(round)
                                 .arg(now.size())));
    }
    // The kills fell at different moments: both generations were left.
    QVERIFY(sawZero > 0);
    QVERIFY(sawOne > 0);
    qInfo("left generation 0: %d times, generation 1: %d times", sawZero, sawOne);
}

// A settings writer whose lock another process keeps waits a few seconds,
// then writes all the same (the file is replaced whole either way).
void TstSettingsKill::stuckLockHolderDoesNotHang() {
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString file = Config::filePath(QStringLiteral("quorl"));

    QProcess holder;
    holder.start(QCoreApplication::applicationDirPath() + QStringLiteral("/settingswriter"),
                 {QStringLiteral("hold")});
    QVERIFY(holder.waitForStarted(10000));
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readAll(), QByteArray("locked\n"));
    {
        QElapsedTimer timer;
        timer.start();
        const Config::Lock lock(file);
        QVERIFY(!lock.locked());
        QVERIFY(timer.elapsed() < 30000);
        Config cfg(file, Config::File);
        cfg.setGroup(QStringLiteral("Main"));
        cfg.writeEntry(QStringLiteral("FontSize"), 20);
        QVERIFY(cfg.write());
    }
    holder.kill(); // its lock goes with it
    QVERIFY(holder.waitForFinished(10000));
    {
        const Config::Lock lock(file);
        QVERIFY(lock.locked());
        const Config::Lock nested(file); // the same process: no wait
        QVERIFY(nested.locked());
    }
    Config cfg(file, Config::File);
    cfg.setGroup(QStringLiteral("Main"));
    QCOMPARE(cfg.readNumEntry(QStringLiteral("FontSize")), 20);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

QTEST_GUILESS_MAIN(TstSettingsKill)
#include "tst_settingskill.moc"
