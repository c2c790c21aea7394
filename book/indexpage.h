#pragma once

extern "C" {
#include <eb/eb.h>
}

// Index ids of the subbook index page that the EB Library does not hand out.
inline constexpr int kIndexImageMenu = 0x10;
inline constexpr int kIndexCrossSearch = 0x81;

// Looks up the first entry with the given id on the current subbook's index
// page (text page 1) and sets *position to its start page, offset 0. Moves
// the text position. False, with page -1, when the page cannot be read or
// has no such entry.
bool findIndexEntry(EB_Book* book, int indexId, EB_Position* position);
