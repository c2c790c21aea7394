#include "platform/replacefile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

// Makes a finished rename survive a power cut as well.
void syncDirectory(const QByteArray& dir) {
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool replaceFile(const QByteArray& path, const QByteArray& data, QString* error) {
    auto fail = [&](const char* what) {
        if (error)
            *error = QStringLiteral("%1 %2: %3")
                         .arg(QString::fromLatin1(what), QFile::decodeName(path),
                              QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray dir = slash > 0 ? path.left(slash) : QByteArray(slash == 0 ? "/" : ".");
    const QByteArray name = path.mid(slash + 1);
    if (!QDir().mkpath(QFile::decodeName(dir))) {
        errno = ENOENT;
        return fail("cannot create the directory of");
    }
    QByteArray temporary = dir + "/." + name + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail("cannot create a file beside");

    // Only a regular file hands on its mode: a planted link must not choose it.
    struct stat old;
    const mode_t mode =
        ::lstat(path.constData(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : 0644;
    const char* failed = nullptr;
    if (::fchmod(fd, mode) != 0 && errno != EPERM)
        failed = "cannot set the mode of";
    else if (!writeAll(fd, data) || ::fsync(fd) != 0)
        failed = "cannot write";
    if (::close(fd) != 0 && !failed)
        failed = "cannot write";
    // rename replaces whatever the name is, a link included, and never
    // writes through it.
    if (!failed && ::rename(temporary.constData(), path.constData()) != 0)
        failed = "cannot replace";
    if (failed) {
        const int saved = errno;
        ::unlink(temporary.constData());
        errno = saved;
        return fail(failed);
    }
    syncDirectory(dir);
    return true;
}
