// libFuzzer target: the settings file reader (platform/config) and the
// settings store's reading of group "Main" (config/vexaconf), on what users
// and other programs may write. Besides not crashing, what is read and
// written back reads back the same: a second write of it changes nothing.
#include "config/vexaconf.h"
#include "platform/config.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

// Under /dev/shm when there is one: every input is written and synced.
QString workDirectory() {
    static const QString dir = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                       : QDir::tempPath();
        const QString d = base + QStringLiteral("/quorl-fuzz-config-%1").arg(::getpid());
        QDir().mkpath(d + QStringLiteral("/quorl"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(d));
        return d;
    }();
    return dir;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rewrites the file at path with the marker value, as any change does.
bool rewrite(const QString& path, const char* marker) {
    Config cfg(path, Config::File);
    for (const QString& group : cfg.groupList()) {
        cfg.setGroup(group);
        (void)cfg.readEntry(QStringLiteral("BookPath"));
        (void)cfg.readNumEntry(QStringLiteral("Priority0"), 0);
        (void)cfg.readBoolEntry(QStringLiteral("KanaConv"), false);
    }
    cfg.setGroup(QStringLiteral("Fuzz"));
    cfg.writeEntry(QStringLiteral("Marker"), QString::fromLatin1(marker));
    return cfg.write();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString file = workDirectory() + QStringLiteral("/quorl/quorl.conf");
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    // The store's reading of "Main": values that do not parse keep defaults.
    VexaConf settings("quorl");
    settings.readConfig(nullptr);
    if (settings.fontSize < 1 || !DictionaryGroups::isGroup(settings.groupNumber))
        std::abort();

    // Written once, the text is the program's own; reading and writing it
    // again must give the same bytes.
    if (!rewrite(file, "1"))
        std::abort();
    const QByteArray first = readAll(file);
    if (!rewrite(file, "2") || !rewrite(file, "1"))
        std::abort();
    if (readAll(file) != first)
        std::abort();
    return 0;
}
