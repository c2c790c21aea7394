#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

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
    bool hasKey(const QString& key) const;
    QString readEntry(const QString& key, const QString& deflt = QString()) const;
    int readNumEntry(const QString& key, int deflt = -1) const;
    bool readBoolEntry(const QString& key, bool deflt = false) const;
    void writeEntry(const QString& key, const QString& value);
    void writeEntry(const QString& key, const char* value);
    void writeEntry(const QString& key, int value);
    void writeEntry(const QString& key, bool value);

    // Writes now if anything changed; false when the file could not be replaced
    // (the old file is then left as it was).
    bool write();
    // Path of the file behind a configuration name.
    static QString filePath(const QString& name);

private:
    struct Group {
        QString name;
        QList<QPair<QString, QString>> entries; // in file order
    };
    Group* currentGroup();
    const Group* currentGroup() const;

    QString m_path;
    QList<Group> m_groups;
    QString m_group;
    bool m_changed = false;
};
