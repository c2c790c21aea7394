#include "platform/config.h"

#include "platform/replacefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <QHash>
#include <QSet>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Only the blanks of the file syntax; other white space (U+3000, say) is data.
QString trimBlanks(const QString& s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s.at(b)))
        ++b;
    while (e > b && isBlank(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}

// Locks this process holds, by file: nested ones only count.
QHash<QString, int>& heldLocks() {
    static QHash<QString, int> held;
    return held;
}
// The files whose lock this process has (not merely tried for).
QSet<QString>& ownedLocks() {
    static QSet<QString> owned;
    return owned;
}

// Temporary files a writer left beside path when it was killed mid-write
// (replaceFile names them ".<name>.XXXXXX"). Only called under the lock, when
// no other writer can be using one.
void removeStaleTemporaries(const QString& path) {
    const QFileInfo info(path);
    const QString prefix = QLatin1Char('.') + info.fileName() + QLatin1Char('.');
    QDir dir = info.absoluteDir();
    const QStringList names = dir.entryList({prefix + QStringLiteral("??????")},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        dir.remove(name);
}

} // namespace

Config::Lock::Lock(const QString& path) : m_path(path) {
    int& depth = heldLocks()[m_path];
    if (depth++ > 0) {
        m_locked = ownedLocks().contains(m_path);
        return;
    }
    const QString lockPath = path + QLatin1String(".lock");
    QDir().mkpath(QFileInfo(lockPath).absolutePath());
    m_fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0)
        return;
    // Bounded: a stuck instance must not hang this one.
    for (int tries = 0; tries < 100; ++tries) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_locked = true;
            ownedLocks().insert(m_path);
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        ::usleep(50 * 1000);
    }
}

Config::Lock::~Lock() {
    auto it = heldLocks().find(m_path);
    if (it != heldLocks().end() && --*it <= 0) {
        heldLocks().erase(it);
        ownedLocks().remove(m_path);
    }
    if (m_fd >= 0)
        ::close(m_fd); // closing lets the lock go
}

Config::Config(const QString& name, Domain domain)
    : m_path(domain == File ? name : filePath(name)) {
    load();
}

Config::~Config() {
    if (m_changed)
        write();
}

QString Config::filePath(const QString& name) {
    // XDG says a relative XDG_CONFIG_HOME is to be ignored.
    QString base = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QLatin1String("/.config");
    return base + QLatin1String("/quorl/") + name + QLatin1String(".conf");
}

void Config::load() {
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_unreadable = true;
        return;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_unreadable = true;
        return;
    }

    const QList<QByteArray> lines = data.split('\n');
    for (const QByteArray& raw : lines) {
        // A line that is not UTF-8 is read as Latin-1 rather than losing its bytes to U+FFFD.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString line = utf8(raw);
        if (utf8.hasError())
            line = QString::fromLatin1(raw);
        // Line ends of any number of CRs (a file that went through several
        // converters) are no part of the line, or it would shrink with
        // every rewrite.
        while (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;

        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            m_group = trimmed.mid(1, trimmed.size() - 2).trimmed();
            if (!currentGroup())
                m_groups.append(Group{m_group, true, {}});
            continue;
        }

        Group* group = currentGroup();
        if (!group) {
            m_groups.prepend(Group{QString(), false, {}});
            group = &m_groups.first();
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? QString() : line.left(eq).trimmed();
        if (key.isEmpty()) {
            group->entries.append(Entry{QString(), line}); // kept as it was
            continue;
        }
        const QString value = unescapeValue(trimBlanks(line.mid(eq + 1)));
        bool duplicate = false;
        for (Entry& e : group->entries) {
            if (e.key == key) {
                e.value = value; // the last occurrence wins, as it would when read in order
                duplicate = true;
                break;
            }
        }
        if (!duplicate)
            group->entries.append(Entry{key, value});
    }
    m_group.clear();
}

void Config::setGroup(const QString& group) {
    m_group = group;
}

bool Config::hasGroup(const QString& group) const {
    for (const Group& g : m_groups) {
        if (g.hasHeader && g.name == group)
            return true;
    }
    return false;
}

QStringList Config::groupList() const {
    QStringList names;
    for (const Group& g : m_groups) {
        if (g.hasHeader)
            names.append(g.name);
    }
    return names;
}

Config::Group* Config::currentGroup() {
    for (Group& g : m_groups) {
        if (g.name == m_group && (g.hasHeader || m_group.isEmpty()))
            return &g;
    }
    return nullptr;
}

const Config::Group* Config::currentGroup() const {
    return const_cast<Config*>(this)->currentGroup();
}

const Config::Entry* Config::find(const QString& key) const {
    const Group* g = currentGroup();
    if (!g || key.isEmpty())
        return nullptr;
    for (const Entry& e : g->entries) {
        if (e.key == key)
            return &e;
    }
    return nullptr;
}

bool Config::hasKey(const QString& key) const {
    return find(key) != nullptr;
}

QString Config::readEntry(const QString& key, const QString& deflt) const {
    const Entry* e = find(key);
    return e ? e->value : deflt;
}

bool Config::tryReadNumEntry(const QString& key, int* out) const {
    const Entry* e = find(key);
    if (!e)
        return false;
    bool ok = false;
    const int v = e->value.trimmed().toInt(&ok, 10);
    if (!ok)
        return false;
    *out = v;
    return true;
}

bool Config::tryReadBoolEntry(const QString& key, bool* out) const {
    const Entry* e = find(key);
    if (!e)
        return false;
    const QString v = e->value.trimmed();
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        *out = true;
        return true;
    }
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        *out = false;
        return true;
    }
    bool ok = false;
    const int n = v.toInt(&ok, 10);
    if (!ok)
        return false;
    *out = n != 0;
    return true;
}

int Config::readNumEntry(const QString& key, int deflt) const {
    int v = deflt;
    tryReadNumEntry(key, &v);
    return v;
}

bool Config::readBoolEntry(const QString& key, bool deflt) const {
    bool v = deflt;
    tryReadBoolEntry(key, &v);
    return v;
}

void Config::store(const QString& key, const QString& value) {
    if (key.isEmpty())
        return;
    Group* g = currentGroup();
    if (!g) {
        if (m_group.isEmpty()) {
            // Entries without a group header must come first in the file.
            m_groups.prepend(Group{QString(), false, {}});
            g = &m_groups.first();
        } else {
            m_groups.append(Group{m_group, true, {}});
            g = &m_groups.last();
        }
    }
    for (Entry& e : g->entries) {
        if (e.key == key) {
            if (e.value != value) {
                e.value = value;
                m_changed = true;
            }
            return;
        }
    }
    g->entries.append(Entry{key, value});
    m_changed = true;
}

void Config::writeEntry(const QString& key, const QString& value) {
    store(key, value);
}

void Config::writeEntry(const QString& key, const char* value) {
    store(key, QString::fromUtf8(value));
}

void Config::writeEntry(const QString& key, int value) {
    store(key, QString::number(value));
}

void Config::writeEntry(const QString& key, bool value) {
    store(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool Config::write() {
    if (!m_changed)
        return true;
    if (m_unreadable) {
        // Writing now would throw away whatever the unreadable file holds.
        return false;
    }

    QString text;
    bool first = true;
    for (const Group& g : m_groups) {
        if (g.hasHeader) {
            if (!first)
                text += QLatin1Char('\n');
            text += QLatin1Char('[') + g.name + QLatin1String("]\n");
        }
        first = false;
        for (const Entry& e : g.entries) {
            if (e.key.isEmpty()) {
                text += e.value;
            } else {
                text += e.key + QLatin1String(" =");
                if (!e.value.isEmpty())
                    text += QLatin1Char(' ') + escapeValue(e.value);
            }
            text += QLatin1Char('\n');
        }
    }

    // Replace a link's target, not the link.
    const QFileInfo info(m_path);
    const QString target = info.isSymLink() ? info.canonicalFilePath() : m_path;
    const QString dir = QFileInfo(target).absolutePath();
    if (target.isEmpty() || !QDir().mkpath(dir))
        return false;
    if (ownedLocks().contains(m_path))
        removeStaleTemporaries(target);
    if (!replaceFile(QFile::encodeName(target), text.toUtf8()))
        return false;
    m_changed = false;
    return true;
}

QString Config::escapeValue(const QString& value) {
    qsizetype lead = 0;
    while (lead < value.size() && value.at(lead) == QLatin1Char(' '))
        ++lead;
    qsizetype trail = value.size();
    while (trail > lead && value.at(trail - 1) == QLatin1Char(' '))
        --trail;

    QString out;
    out.reserve(value.size() + 4);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case 0:
            out += QLatin1String("\\0");
            break;
        case ' ':
            // Only blanks at either end would be lost to trimming.
            out += (i < lead || i >= trail) ? QLatin1String("\\s") : QLatin1String(" ");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString Config::unescapeValue(const QString& text) {
    if (!text.contains(QLatin1Char('\\')))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar n = text.at(i + 1);
        switch (n.unicode()) {
        case '\\':
            out += QLatin1Char('\\');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 's':
            out += QLatin1Char(' ');
            break;
        case '0':
            out += QChar(0);
            break;
        default:
            // Not one of ours (a hand-written path, say): keep both characters.
            out += c;
            out += n;
        }
        ++i;
    }
    return out;
}
