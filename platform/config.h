#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The handheld's configuration file: "[Group]" headers and "key = value"
// lines, kept under $XDG_CONFIG_HOME/quorl/<name>.conf (default ~/.config).
// Reads the file at construction; writes it back from the destructor when
// something changed. Writing replaces the file atomically, and groups and
// keys this program does not know are kept.
class Config {
public:
    enum Domain { File, User };

    explicit Config(const QString& name, Domain domain = User);
    ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    void setGroup(const QString& group);
    bool hasGroup(const QString& group) const;
    // Group names in file order.
    QStringList groupList() const;
    bool hasKey(const QString& key) const;
    QString readEntry(const QString& key, const QString& deflt = QString()) const;
    int readNumEntry(const QString& key, int deflt = -1) const;
    bool readBoolEntry(const QString& key, bool deflt = false) const;
    // Checked reads: true and *out set when the key is present and its value
    // parses; otherwise false and *out untouched.
    bool tryReadNumEntry(const QString& key, int* out) const;
    bool tryReadBoolEntry(const QString& key, bool* out) const;
    void writeEntry(const QString& key, const QString& value);
    void writeEntry(const QString& key, const char* value);
    void writeEntry(const QString& key, int value);
    void writeEntry(const QString& key, bool value);

    // Writes now if anything changed; false when the file could not be replaced
    // (the old file is then left as it was).
    bool write();
    // Path of the file behind a configuration name (User domain); in the
    // File domain the name is the path itself.
    static QString filePath(const QString& name);
    QString path() const { return m_path; }

    // Keeps other processes that take the same lock from rewriting the file
    // at path while it lives, so that a read, change and write of it is not
    // interleaved with another's: an advisory lock on "<path>.lock". Nested
    // locks in one process are one. A lock that another process holds for
    // more than a few seconds is given up on (locked() false); writing stays
    // safe then, since the file is always replaced whole.
    class Lock {
    public:
        explicit Lock(const QString& path);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        bool locked() const { return m_locked; }

    private:
        QString m_path;
        int m_fd = -1;
        bool m_locked = false;
    };

    // Value text as stored in the file, and back. Plain text stays plain;
    // backslash, line breaks, tabs and blanks at either end are escaped.
    static QString escapeValue(const QString& value);
    static QString unescapeValue(const QString& text);

private:
    struct Entry {
        QString key;   // empty for a line kept verbatim (comment, stray text)
        QString value; // unescaped value, or the verbatim line
    };
    struct Group {
        QString name;
        bool hasHeader = true; // false for lines before the first "[Group]"
        QList<Entry> entries;  // in file order
    };
    void load();
    Group* currentGroup();
    const Group* currentGroup() const;
    const Entry* find(const QString& key) const;
    void store(const QString& key, const QString& value);

    QString m_path;
    QList<Group> m_groups;
    QString m_group;
    bool m_changed = false;
    bool m_unreadable = false; // the file exists but could not be read
};
