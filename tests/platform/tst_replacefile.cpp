/*
 * Checks replaceFile from the caller's side. Each slot writes through it into its own fresh
 * QTemporaryDir, then inspects the result with plain Qt and stat calls, so the slots share no
 * state. The cases cover a target that is a symbolic link, a target whose parent directories are
 * missing, a target name taken by a directory, and the permission bits of an existing file versus
 * a new one.
 */
#include "platform/replacefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Atomic file replacement, shared by the settings file and the movie file.
class TstReplaceFile : public QObject {
    Q_OBJECT
private slots:
    void replacesALinkInsteadOfFollowingIt();
    void createsTheDirectoryAndSaysWhereItFails();
    void keepsTheModeOfARegularFile();
};

namespace {

// On open failure it returns a marker instead of an empty array, so a missing file can never pass
// a comparison against empty contents.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Only the permission bits (07777) are kept, so file-type bits do not spoil the comparison; a
// failed stat gives 0, which never equals the modes checked below.
mode_t modeOf(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

void TstReplaceFile::replacesALinkInsteadOfFollowingIt() {
    QTemporaryDir dir;
    const QString victim = dir.filePath("victim");
    const QString target = dir.filePath("quorl.mpg");
    QVERIFY(writeFile(victim, "keep"));
    QVERIFY(QFile::link(victim, target));
    QString error;
    // The error text is printed only when the call fails, and then it says why.
    QVERIFY2(replaceFile(QFile::encodeName(target), "movie", &error), qPrintable(error));
    QVERIFY(!QFileInfo(target).isSymLink());
    QCOMPARE(contents(target), QByteArray("movie"));
    // The link's old target must still hold its own data, which shows the link itself was replaced
    // rather than written through.
    QCOMPARE(contents(victim), QByteArray("keep"));
    // Nothing temporary stays behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

void TstReplaceFile::createsTheDirectoryAndSaysWhereItFails() {
    QTemporaryDir dir;
    const QString target = dir.filePath("home/tmp/quorl.mpg");
    QString error;
    QVERIFY2(replaceFile(QFile::encodeName(target), QByteArray(), &error), qPrintable(error));
    QVERIFY(QFileInfo(target).isFile());
    // A directory in the way is a failure that says where, and leaves nothing behind.
    QVERIFY(QDir().mkpath(dir.filePath("blocked/quorl.mpg")));
    QVERIFY(!replaceFile(QFile::encodeName(dir.filePath("blocked/quorl.mpg")), "x", &error));
    QVERIFY(error.contains(QStringLiteral("blocked/quorl.mpg")));
    // QDir::Hidden is included so that a dot-named temporary left behind would also be counted.
    QCOMPARE(QDir(dir.filePath("blocked")).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

void TstReplaceFile::keepsTheModeOfARegularFile() {
    QTemporaryDir dir;
    const QString kept = dir.filePath("kept.conf");
    QVERIFY(writeFile(kept, "old"));
    QVERIFY(::chmod(QFile::encodeName(kept).constData(), 0600) == 0);
    QVERIFY(replaceFile(QFile::encodeName(kept), "new"));
    QCOMPARE(contents(kept), QByteArray("new"));
    QCOMPARE(modeOf(kept), mode_t(0600));

    const QString fresh = dir.filePath("fresh.conf");
    QVERIFY(replaceFile(QFile::encodeName(fresh), "new"));
    QCOMPARE(modeOf(fresh), mode_t(0644));
}

QTEST_GUILESS_MAIN(TstReplaceFile)
#include "tst_replacefile.moc"
