#include "tests/support/testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

namespace TestSupport {

namespace {

TestBooks buildBooks(const QString& out) {
    TestBooks books;
    books.available = !QStandardPaths::findExecutable(QStringLiteral("fpwmake")).isEmpty() &&
                      !QStandardPaths::findExecutable(QStringLiteral("ebappendix")).isEmpty();
    if (!books.available)
        return books;
    QProcess build;
    build.setProcessChannelMode(QProcess::MergedChannels);
    build.start(QStringLiteral("sh"), {QStringLiteral(QUORL_FPW_SOURCES "/build.sh"), out});
    if (!build.waitForFinished(120000) || build.exitStatus() != QProcess::NormalExit ||
        build.exitCode() != 0) {
        books.error = QStringLiteral("building the test books in %1 failed: %2")
                          .arg(out, QString::fromLocal8Bit(build.readAll()));
        return books;
    }
    books.epwing = out + QStringLiteral("/book");
    books.eb = out + QStringLiteral("/ebbook");
    books.appendix = out + QStringLiteral("/appendix");
    books.latin = out + QStringLiteral("/latin");
    return books;
}

} // namespace

const TestBooks& testBooks() {
    // Lives until the process ends; QTemporaryDir removes the books then.
    static std::unique_ptr<QTemporaryDir> dir;
    static TestBooks books;
    static bool built = false;
    if (!built) {
        built = true;
        dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid())
            books.error = QStringLiteral("cannot create a temporary directory for the test books");
        else
            books = buildBooks(dir->path());
    }
    return books;
}

bool copyTree(const QString& from, const QString& to) {
    const QDir source(from);
    if (!source.exists() || !QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString item = it.next();
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(item);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(item, target)) {
            return false;
        }
    }
    return true;
}

TestRoot::TestRoot()
    : m_oldRoot(qgetenv("QUORL_ROOT")), m_oldConfig(qgetenv("XDG_CONFIG_HOME")),
      m_oldData(qgetenv("XDG_DATA_HOME")), m_hadRoot(qEnvironmentVariableIsSet("QUORL_ROOT")),
      m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
      m_hadData(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
    qputenv("QUORL_ROOT", QFile::encodeName(m_root.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
}

TestRoot::~TestRoot() {
    if (m_hadRoot)
        qputenv("QUORL_ROOT", m_oldRoot);
    else
        qunsetenv("QUORL_ROOT");
    if (m_hadConfig)
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");
    if (m_hadData)
        qputenv("XDG_DATA_HOME", m_oldData);
    else
        qunsetenv("XDG_DATA_HOME");
}

QString TestRoot::path(const QString& fixedPath) const {
    return m_root.path() + fixedPath;
}

QString TestRoot::makeDir(const QString& fixedPath) const {
    const QString dir = path(fixedPath);
    return QDir().mkpath(dir) ? dir : QString();
}

QString TestRoot::placeBook(const QString& place, const QString& name,
                            const QString& bookDir) const {
    QString target = path(place);
    if (!target.endsWith(QLatin1Char('/')))
        target += QLatin1Char('/');
    target += name;
    return copyTree(bookDir, target) ? target : QString();
}

} // namespace TestSupport
