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
    // Books outside every place (storage 0: the data place, folders the user
    // added) count as present once update() has looked at the media: they
    // are on no removable medium, and binding tells whether they are there.
    static bool elsewhere;
    // Storage bit / label of the first dictionary place that is a prefix of
    // path; 0 / "???" when none is. The tenth place (dataPlace) has storage 0
    // and label "DATA".
    static int memory(const char* path);
    static const char* label(const char* path);
    // Recomputes enabled and sets elsewhere; true when enabled changed. Card
    // places count only when their slot is switched on.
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

// The tenth place, after the nine: $XDG_DATA_HOME/quorl/dict/ (default
// ~/.local/share/quorl/dict/), with a trailing slash. It is the user's, so it
// does not move under QUORL_ROOT. Books there (and books in folders outside
// every place) have storage 0: they are on no removable medium and are
// tried once the media have been looked at (DiskStat::elsewhere).
QByteArray dataPlace();
inline constexpr char kDataPlaceLabel[] = "DATA";

// Makes the tables above and DiskStat the engine's places
// (QBookEntry::setPlaces): a book's storage is that of its dictionary place,
// its medium is present when DiskStat::enabled has its bit (a book with
// storage 0, outside the handheld's places, when DiskStat::elsewhere is
// set), and an appendix
// is looked for under the appendix place of its label. Books made before this
// call keep storage 0.
void installPlaces();
