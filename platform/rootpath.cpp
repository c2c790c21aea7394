#include "platform/rootpath.h"

#include <QByteArray>
#include <QFile>

namespace RootPath {

QString root() {
    // Read on every call: tests point QUORL_ROOT at a fresh directory per case.
    QString r = QFile::decodeName(qgetenv("QUORL_ROOT"));
    while (r.endsWith(QLatin1Char('/')))
        r.chop(1);
    return r;
}

QString resolve(const char* fixedPath) {
    return root() + QFile::decodeName(fixedPath);
}

QByteArray resolveBytes(const char* fixedPath) {
    return QFile::encodeName(root()) + QByteArray(fixedPath);
}

} // namespace RootPath
