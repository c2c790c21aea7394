#pragma once
#include <QByteArray>
#include <array>

extern "C" {
#include <eb/appendix.h>
#include <eb/eb.h>
}

// The first 32 links of a page are labelled with one character and reached
// by its key; later ones by their typed number. The digit 0 and the letters
// C, V and X have no row.
struct LinkKey {
    char label; // also the key code that selects the link
    int value;  // the number typed for it (base 36)
};
extern const std::array<LinkKey, 32> LinkKeys;

// The coloured label written in front of the text of link index (0-based):
// "[#1]" .. "[#Z]" for the first 32, "[10]", "[11]" ... (index + 4 in base
// 36) after that.
QByteArray linkLabel(int index);

// Index of the link that a key code (key >= 0) or a typed link number
// (key < 0) selects; -1 when none does. Not checked against the page.
int linkIndexForKey(int key);

// A position just after an entry's start (a hit often points a few bytes
// in) moves to that start; one further in stays, and insideEntry says so.
// What the EB Library's forward and backward steps give; false when nothing
// can be read there.
bool snapToEntry(EB_Book* book, EB_Appendix* appendix, EB_Position& position, bool& insideEntry);
// The same, always asking the EB Library (three reads of the entry).
bool snapByLibrary(EB_Book* book, EB_Appendix* appendix, EB_Position& position, bool& insideEntry);
