#include "library/places.h"

#include "book/bookplaces.h"
#include "book/qbookentry.h"
#include "platform/rootpath.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstring>
#include <sys/stat.h>

int DiskStat::enabled = 0;
bool DiskStat::elsewhere = false;

namespace {

struct FixedPlace {
    const char* directory;
    const char* label;
    int storage;
};

// Scan order is prefix-matching order.
const FixedPlace kDictPlaces[] = {
    {"/home/zaurus/dict/", "HOME", 0x10},
    {"/home/zaurus/Documents/dict/", "DOCUMENT", 0x10},
    {"/home/QtPalmtop/dict1/", "QTPALMTOP1", 0x20},
    {"/home/zaurus/Documents/dict1/", "DOCUMENT1", 0x20},
    {"/home/QtPalmtop/dict2/", "QTPALMTOP2", 0x40},
    {"/home/zaurus/Documents/dict2/", "DOCUMENT2", 0x40},
    {"/mnt/card/dict/", "SD", 0x02},
    {"/mnt/cf/dict/", "CF", 0x01},
    {"/mnt/net/dict/", "NET", 0x04},
};

const FixedPlace kAppendixPlaces[] = {
    {"/home/zaurus/appendix/", "HOME", 0x10},
    {"/home/zaurus/Documents/dict/appendix/", "DOCUMENT", 0x10},
    {"/home/QtPalmtop/dict1/appendix/", "QTPALMTOP1", 0x20},
    {"/home/zaurus/Documents/dict1/appendix/", "DOCUMENT1", 0x20},
    {"/home/QtPalmtop/dict2/appendix/", "QTPALMTOP2", 0x40},
    {"/home/zaurus/Documents/dict2/appendix/", "DOCUMENT2", 0x40},
    {"/mnt/card/appendix/", "SD", 0x02},
    {"/mnt/cf/appendix/", "CF", 0x01},
    {"/mnt/net/appendix/", "NET", 0x04},
    {"/usr/local/share/dict/app-pack/", "APACK", 0x10},
};

struct PlaceTable {
    bool built = false;
    QString root;
    QVector<PlaceRow> rows;
};

template <size_t N>
const QVector<PlaceRow>& placesUnderRoot(PlaceTable& table, const FixedPlace (&fixed)[N]) {
    const QString root = RootPath::root();
    if (!table.built || table.root != root) {
        table.rows.clear();
        table.rows.reserve(N + 1);
        for (const FixedPlace& place : fixed)
            table.rows.append(
                {RootPath::resolveBytes(place.directory), place.label, place.storage});
        table.rows.append({QByteArray(), "UNKNOWN", 0});
        table.root = root;
        table.built = true;
    }
    return table.rows;
}

const PlaceRow* dictPlaceOf(const char* path) {
    if (!path)
        return nullptr;
    for (const PlaceRow& row : g_dict_path()) {
        if (!row.directory.isEmpty() &&
            std::strncmp(path, row.directory.constData(), row.directory.size()) == 0)
            return &row;
    }
    return nullptr;
}

class DiskPlaces : public BookPlaces {
public:
    int storageOf(const QByteArray& path) const override {
        return DiskStat::memory(path.constData());
    }
    // A book outside the handheld's media is bound when asked; binding says
    // whether it is there.
    bool isPresent(int storage) const override {
        return storage == 0 ? DiskStat::elsewhere : (storage & DiskStat::enabled) != 0;
    }
    QByteArray appendixPlace(const QByteArray& label) const override {
        for (const PlaceRow& row : g_appendix_path()) {
            if (!row.directory.isEmpty() && label == row.label)
                return row.directory;
        }
        return QByteArray();
    }
};

} // namespace

void installPlaces() {
    static const DiskPlaces places;
    QBookEntry::setPlaces(&places);
}

const QVector<PlaceRow>& g_dict_path() {
    static PlaceTable table;
    return placesUnderRoot(table, kDictPlaces);
}

const QVector<PlaceRow>& g_appendix_path() {
    static PlaceTable table;
    return placesUnderRoot(table, kAppendixPlaces);
}

int DiskStat::memory(const char* path) {
    const PlaceRow* row = dictPlaceOf(path);
    return row ? row->storage : 0;
}

const char* DiskStat::label(const char* path) {
    const PlaceRow* row = dictPlaceOf(path);
    if (row)
        return row->label;
    const QByteArray data = dataPlace();
    if (path && std::strncmp(path, data.constData(), size_t(data.size())) == 0)
        return kDataPlaceLabel;
    return "???";
}

QByteArray dataPlace() {
    // XDG says a relative XDG_DATA_HOME is to be ignored.
    QString base = QFile::decodeName(qgetenv("XDG_DATA_HOME"));
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QLatin1String("/.local/share");
    return QFile::encodeName(QDir::cleanPath(base) + QLatin1String("/quorl/dict/"));
}

bool DiskStat::update(bool sd, bool cf) {
    const int previous = enabled;
    int mask = 0;
    for (const PlaceRow& row : g_dict_path()) {
        if (row.directory.isEmpty() || (mask & row.storage))
            continue;
        if ((row.storage == 0x02 && !sd) || (row.storage == 0x01 && !cf))
            continue;
        struct stat st;
        if (::stat(row.directory.constData(), &st) == 0)
            mask |= row.storage;
    }
    enabled = mask;
    elsewhere = true;
    return enabled != previous;
}
