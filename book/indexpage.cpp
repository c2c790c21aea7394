/*
 * Finds the start page that the subbook's index page gives for an id. It seeks to text page 1,
 * reads exactly one 2048-byte page and scans the 16-byte entries that follow a 16-byte header. The
 * first entry whose byte 0 matches wins.
 */
#include "book/indexpage.h"

extern "C" {
#include <eb/error.h>
#include <eb/text.h>
}

namespace {

constexpr int kPageSize = 2048;
constexpr int kEntrySize = 16;
constexpr int kFirstEntry = 16;
// Entries that fit after the header; byte 1 may claim up to 255.
constexpr int kMaxEntries = (kPageSize - kFirstEntry) / kEntrySize;

int uint4(const unsigned char* p) {
    return int((unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) |
               unsigned(p[3]));
}

} // namespace

bool findIndexEntry(EB_Book* book, int indexId, EB_Position* position) {
    position->page = -1;
    position->offset = 0;
    const EB_Position indexPage{1, 0};
    if (eb_seek_text(book, &indexPage) != EB_SUCCESS)
        return false;
    unsigned char page[kPageSize];
    ssize_t length = 0;
    if (eb_read_rawtext(book, kPageSize, reinterpret_cast<char*>(page), &length) != EB_SUCCESS ||
        length != kPageSize)
        return false;

    // With kMaxEntries at (2048 - 16) / 16 = 127, the last entry read ends at byte 2047, so no
    // entry pointer leaves the page.
    const int count = page[1] < kMaxEntries ? page[1] : kMaxEntries;
    for (int i = 0; i < count; ++i) {
        const unsigned char* entry = page + kFirstEntry + i * kEntrySize;
        if (entry[0] != indexId)
            continue;
        // Bytes 2 to 5 of the entry, most significant first: 00 00 01 2C gives page 300.
        const int start = uint4(entry + 2);
        // A page number beyond int is no page at all.
        if (start <= 0)
            return false;
        position->page = start;
        return true;
    }
    return false;
}
