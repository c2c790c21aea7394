#include "platform/config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

class TstConfig : public QObject {
    Q_OBJECT
private slots:
    void init();
    void location();
    void valueRoundTrip_data();
    void valueRoundTrip();
    void plainValuesStayPlain();
    void handWritten_data();
    void handWritten();
    void unknownContentKept();
    void unchangedConfigDoesNotWrite();
    void failedWriteKeepsOldFile();
    void readOnlyDirectory();
    void unreadableFileIsNotOverwritten();
    void linkedFileKeepsItsLink();

private:
    void putFile(const QByteArray& bytes);
    QByteArray fileBytes() const;
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstConfig::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    m_path = m_dir->path() + "/quorl/test.conf";
}

void TstConfig::putFile(const QByteArray& bytes) {
    QDir().mkpath(m_dir->path() + "/quorl");
    QFile f(m_path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray TstConfig::fileBytes() const {
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void TstConfig::location() {
    QCOMPARE(Config::filePath("quorl"), m_dir->path() + "/quorl/quorl.conf");
    // A relative XDG_CONFIG_HOME does not count; the home directory's .config is used.
    qputenv("XDG_CONFIG_HOME", "relative/dir");
    QCOMPARE(Config::filePath("quorl"), QDir::homePath() + "/.config/quorl/quorl.conf");
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(Config::filePath("quorl"), QDir::homePath() + "/.config/quorl/quorl.conf");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));

    // The directory is created on the first write.
    QVERIFY(!QFile::exists(m_dir->path() + "/quorl"));
    {
        Config c("test");
        c.setGroup("Main");
        c.writeEntry("Key", 1);
    }
    QVERIFY(QFile::exists(m_path));
}

void TstConfig::valueRoundTrip_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << u"lcfont"_qs;
    QTest::newRow("empty") << QString();
    QTest::newRow("equals signs") << u"a = b == c="_qs;
    QTest::newRow("leading blanks") << u"  x"_qs;
    QTest::newRow("trailing blanks") << u"x  "_qs;
    QTest::newRow("only blanks") << u"   "_qs;
    QTest::newRow("tabs") << u"\tx\ty\t"_qs;
    QTest::newRow("backslashes") << u"C:\\dir\\ \\s \\n \\"_qs;
    QTest::newRow("line breaks") << u"one\ntwo\r\nthree\n"_qs;
    QTest::newRow("japanese") << u"広辞苑　第五版"_qs;
    QTest::newRow("ideographic spaces at ends") << u"　語　"_qs;
    QTest::newRow("looks like a group") << u"[Main]"_qs;
    QTest::newRow("looks like a comment") << u"# not a comment"_qs;
    QTest::newRow("movie command")
        << uR"x(qcop QPE/Application/movieplayer "setDocument2(QString,QString)" "%s" "")x"_qs;
    QTest::newRow("NUL inside") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
}

void TstConfig::valueRoundTrip() {
    QFETCH(QString, value);
    {
        Config c("test");
        c.setGroup("Book0");
        c.writeEntry("Value", value);
        c.writeEntry("After", 7);
        QVERIFY(c.write());
    }
    Config c("test");
    c.setGroup("Book0");
    QVERIFY(c.hasKey("Value"));
    QCOMPARE(c.readEntry("Value", "default"), value);
    QCOMPARE(c.readNumEntry("After"), 7);
}

void TstConfig::plainValuesStayPlain() {
    {
        Config c("test");
        c.setGroup("Main");
        c.writeEntry("FontFamily", "lcfont");
        c.writeEntry("Title", u"大辞林 第三版"_qs);
        c.writeEntry("On", true);
        c.writeEntry("Off", false);
        c.writeEntry("Size", -16);
        c.writeEntry("Empty", QString());
    }
    QCOMPARE(QString::fromUtf8(fileBytes()), u"[Main]\nFontFamily = lcfont\nTitle = 大辞林 第三版\n"
                                             "On = 1\nOff = 0\nSize = -16\nEmpty =\n"_qs);
}

void TstConfig::handWritten_data() {
    QTest::addColumn<QByteArray>("file"); // "<missing>": no file at all
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number"); // readNumEntry with the default -1
    QTest::addColumn<bool>("flag");  // readBoolEntry with the default false

    QTest::newRow("missing file") << QByteArray("<missing>") << "Main"
                                  << "FontSize" << false << QString() << -1 << false;
    QTest::newRow("empty file") << QByteArray() << "Main"
                                << "FontSize" << false << QString() << -1 << false;
    QTest::newRow("spaced") << QByteArray("[Main]\nFontSize = 12\n") << "Main"
                            << "FontSize" << true << "12" << 12 << true;
    QTest::newRow("unspaced") << QByteArray("[Main]\nFontSize=12") << "Main"
                              << "FontSize" << true << "12" << 12 << true;
    QTest::newRow("value with equals") << QByteArray("[Main]\nCmd = a=b = c\n") << "Main"
                                       << "Cmd" << true << "a=b = c" << -1 << false;
    QTest::newRow("CRLF lines") << QByteArray("[Main]\r\nOn = true\r\n") << "Main"
                                << "On" << true << "true" << -1 << true;
    QTest::newRow("bool words") << QByteArray("[Main]\nOn = FALSE\n") << "Main"
                                << "On" << true << "FALSE" << -1 << false;
    QTest::newRow("cut off mid-line, earlier key")
        << QByteArray("[Main]\nFontSize = 14\nFontFam") << "Main"
        << "FontSize" << true << "14" << 14 << true;
    QTest::newRow("cut off mid-line, cut key")
        << QByteArray("[Main]\nFontSize = 14\nFontFam") << "Main"
        << "FontFam" << false << QString() << -1 << false;
    QTest::newRow("cut off group header") << QByteArray("[Main]\nA = 1\n[Boo") << "Main"
                                          << "A" << true << "1" << 1 << true;
    QTest::newRow("text where a number belongs") << QByteArray("[Main]\nFontSize = big\n") << "Main"
                                                 << "FontSize" << true << "big" << -1 << false;
    QTest::newRow("number with trailing text") << QByteArray("[Main]\nFontSize = 12px\n") << "Main"
                                               << "FontSize" << true << "12px" << -1 << false;
    QTest::newRow("number out of range") << QByteArray("[Main]\nN = 99999999999\n") << "Main"
                                         << "N" << true << "99999999999" << -1 << false;
    QTest::newRow("duplicate key: last wins") << QByteArray("[Main]\nN = 1\nN = 2\n") << "Main"
                                              << "N" << true << "2" << 2 << true;
    QTest::newRow("garbage lines around")
        << QByteArray("\x01\xff garbage\n[Main]\nno equals here\n= lone value\nN = 3\n}}}\n")
        << "Main"
        << "N" << true << "3" << 3 << true;
    QTest::newRow("key in another group") << QByteArray("[Book0]\nN = 3\n[Main]\n") << "Main"
                                          << "N" << false << QString() << -1 << false;
    QTest::newRow("blank-padded header") << QByteArray("  [ Book1 ]  \nN = 5\n") << "Book1"
                                         << "N" << true << "5" << 5 << true;
    QTest::newRow("hand-written backslash") << QByteArray("[Main]\nP = C:\\dict\\x\n") << "Main"
                                            << "P" << true << "C:\\dict\\x" << -1 << false;
    QTest::newRow("latin-1 bytes kept") << QByteArray("[Main]\nT = caf\xe9\n") << "Main"
                                        << "T" << true << "café" << -1 << false;
    QTest::newRow("binary junk") << QByteArray("\0\0\0[\0]=\0\n\xff\xfe", 11) << "Main"
                                 << "N" << false << QString() << -1 << false;
}

void TstConfig::handWritten() {
    QFETCH(QByteArray, file);
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(bool, present);
    QFETCH(QString, text);
    QFETCH(int, number);
    QFETCH(bool, flag);
    if (file != "<missing>")
        putFile(file);

    Config c("test");
    c.setGroup(group);
    QCOMPARE(c.hasKey(key), present);
    QCOMPARE(c.readEntry(key, "dflt"), present ? text : u"dflt"_qs);
    QCOMPARE(c.readNumEntry(key), number);
    QCOMPARE(c.readNumEntry(key, 77), number == -1 ? 77 : number);
    QCOMPARE(c.readBoolEntry(key), flag);
    int n = 123;
    QCOMPARE(c.tryReadNumEntry(key, &n), number != -1);
    QCOMPARE(n, number == -1 ? 123 : number);
}

void TstConfig::unknownContentKept() {
    putFile("# written by hand\n"
            "Loose = top\n"
            "[Main]\n"
            "FontSize = 12\n"
            "Future = keep me\n"
            "not a key line\n"
            "[Plugin]\n"
            "A = 1\n"
            "[Book0]\n"
            "BookPath = /x\n"
            "Legacy = 1\n");
    {
        Config c("test");
        c.setGroup("Main");
        c.writeEntry("FontSize", 20);
        c.writeEntry("New", "n");
        c.setGroup("Book0");
        c.writeEntry("BookPath", "/y");
        c.setGroup("Book1");
        c.writeEntry("BookPath", "/z");
        QVERIFY(c.write());
    }
    QCOMPARE(QString::fromUtf8(fileBytes()), u"# written by hand\n"
                                             "Loose = top\n"
                                             "\n[Main]\n"
                                             "FontSize = 20\n"
                                             "Future = keep me\n"
                                             "not a key line\n"
                                             "New = n\n"
                                             "\n[Plugin]\n"
                                             "A = 1\n"
                                             "\n[Book0]\n"
                                             "BookPath = /y\n"
                                             "Legacy = 1\n"
                                             "\n[Book1]\n"
                                             "BookPath = /z\n"_qs);
    // A second pass reads what the first wrote, and rewriting changes nothing.
    const QByteArray before = fileBytes();
    {
        Config c("test");
        c.setGroup("");
        QCOMPARE(c.readEntry("Loose"), u"top"_qs);
        c.setGroup("Main");
        c.writeEntry("FontSize", 21);
        c.writeEntry("FontSize", 20);
    }
    QCOMPARE(fileBytes(), before);
}

void TstConfig::unchangedConfigDoesNotWrite() {
    {
        Config c("test");
        c.setGroup("Main");
        c.readEntry("FontSize");
    }
    QVERIFY(!QFile::exists(m_path));
    putFile("[Main]\nA = 1\n");
    {
        Config c("test");
        c.setGroup("Main");
        c.writeEntry("A", 1); // same value
        QVERIFY(c.write());
    }
    QCOMPARE(fileBytes(), QByteArray("[Main]\nA = 1\n"));
}

void TstConfig::failedWriteKeepsOldFile() {
    // A full disk, simulated by a file-size limit (which binds root too).
    const QByteArray old = "[Main]\nA = 1\n";
    putFile(old);
    Config c("test");
    c.setGroup("Main");
    c.writeEntry("Long", QString(4096, QLatin1Char('x')));

    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = c.write();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    QCOMPARE(fileBytes(), old);
    // No temporary file is left behind.
    QCOMPARE(QDir(m_dir->path() + "/quorl").entryList(QDir::Files | QDir::Hidden),
             QStringList{"test.conf"});
    // Once there is room again the pending change goes out.
    QVERIFY(c.write());
    Config again("test");
    again.setGroup("Main");
    QCOMPARE(again.readEntry("Long").size(), 4096);
}

void TstConfig::readOnlyDirectory() {
    if (geteuid() == 0)
        QSKIP("root writes into read-only directories");
    const QByteArray old = "[Main]\nA = 1\n";
    putFile(old);
    const QString dir = m_dir->path() + "/quorl";
    QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner));
    bool written;
    {
        Config c("test");
        c.setGroup("Main");
        c.writeEntry("A", 2);
        written = c.write();
    }
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!written);
    QCOMPARE(fileBytes(), old);
}

void TstConfig::unreadableFileIsNotOverwritten() {
    // The path is taken by a directory: nothing can be read, so nothing may be replaced.
    QVERIFY(QDir().mkpath(m_path));
    Config c("test");
    c.setGroup("Main");
    QVERIFY(!c.hasKey("A"));
    c.writeEntry("A", 1);
    QVERIFY(!c.write());
    QVERIFY(QFileInfo(m_path).isDir());
}

void TstConfig::linkedFileKeepsItsLink() {
    // A settings file kept elsewhere and linked in stays linked after a write.
    const QString real = m_dir->path() + "/real.conf";
    {
        QFile f(real);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Main]\nA = 1\n");
    }
    QDir().mkpath(m_dir->path() + "/quorl");
    QVERIFY(QFile::link(real, m_path));
    {
        Config c("test");
        c.setGroup("Main");
        QCOMPARE(c.readNumEntry("A"), 1);
        c.writeEntry("A", 2);
        QVERIFY(c.write());
    }
    QVERIFY(QFileInfo(m_path).isSymLink());
    QFile f(real);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[Main]\nA = 2\n"));
}

QTEST_GUILESS_MAIN(TstConfig)
#include "tst_config.moc"
