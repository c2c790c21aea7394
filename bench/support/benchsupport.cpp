#include "bench/support/benchsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <unistd.h>

namespace BenchSupport {

long statusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

bool linkBookCopies(const QString& book, const QString& dir, int n, QStringList* textFiles) {
    for (int i = 0; i < n; ++i) {
        const QString target = dir + QStringLiteral("/book%1").arg(i, 4, 10, QLatin1Char('0'));
        QDirIterator it(book, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        if (!QDir().mkpath(target))
            return false;
        while (it.hasNext()) {
            const QString item = it.next();
            const QString to = target + QLatin1Char('/') + QDir(book).relativeFilePath(item);
            if (it.fileInfo().isDir()) {
                if (!QDir().mkpath(to))
                    return false;
            } else if (::link(QFile::encodeName(item).constData(),
                              QFile::encodeName(to).constData()) != 0) {
                return false;
            } else if (textFiles &&
                       it.fileName().compare(QLatin1String("HONMON"), Qt::CaseInsensitive) == 0) {
                *textFiles << to;
            }
        }
    }
    return true;
}

} // namespace BenchSupport
