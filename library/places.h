#pragma once
#include <QByteArray>
#include <QVector>

// Which storage places are present now. The engine learns it through
// installPlaces().
class DiskStat {
public:
    // OR of the storage bits whose places exist: 0x01 CompactFlash, 0x02 SD,
    // 0x04 network, 0x10/0x20/0x40 the internal places.
    static int enabled;
    // Storage bit / label of the first dictionary place that is a prefix of
    // path; 0 / "???" when none is.
    static int memory(const char* path);
    static const char* label(const char* path);
    // Recomputes enabled; true when it changed. Card places count only when
    // their slot is switched on.
    static bool update(bool sd, bool cf);
};

// One row of the tables of places. The directories already carry the root
// (QUORL_ROOT), so paths that books store compare against them directly.
struct PlaceRow {
    QByteArray directory; // empty for the closing row
    const char* label;
    int storage;
};
// The dictionary places and the appendix places, each ending with a row
// whose directory is empty ("UNKNOWN", 0). Rebuilt when QUORL_ROOT changes,
// which invalidates references taken earlier.
const QVector<PlaceRow>& g_dict_path();
const QVector<PlaceRow>& g_appendix_path();

// Makes the tables above and DiskStat the engine's places
// (QBookEntry::setPlaces): a book's storage is that of its dictionary place,
// its medium is present when DiskStat::enabled has its bit, and an appendix
// is looked for under the appendix place of its label. Books made before this
// call keep storage 0.
void installPlaces();
