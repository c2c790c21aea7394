#pragma once
#include <QList>
#include <cstddef>

// What a text position that starts an image group holds: an indirection to
// another place, or an image page (a picture with clickable areas). Reading
// it is a pure function over the raw bytes of the book, so that nothing in
// them can lead outside the bytes that were read.
namespace ImagePage {

struct Position {
    int page = -1;
    int offset = 0;
};

// A region left <= x < right, top <= y < bottom of the picture leading to a
// text position.
struct Area {
    int left, top, right, bottom;
    Position target;
};

struct Group {
    enum Kind {
        None,        // neither: the bytes do not start an image group
        Invalid,     // an indirection whose target is not a valid position
        Indirection, // 1F 4B page offset 1F 6B
        Page,        // 1F 4C ...: an image page
    };
    Kind kind = None;
    Position target;          // Indirection: where it leads
    bool hasPicture = false;  // Page: a picture element was read
    Position picture;         // Page: the colour graphic of the page
    QList<Area> areas;        // Page: valid areas, in the order found
    int rejectedElements = 0; // Page: elements dropped for bad digits
};

// Packed BCD, two decimal digits per byte, high nibble first; -1 when a
// nibble is not a decimal digit. count is at most 4 bytes.
int bcd(const unsigned char* bytes, int count);

// Reads an image group from the raw text bytes at its position. size may be
// anything from 0 up; nothing past data + size is read.
Group parse(const unsigned char* data, std::size_t size);

} // namespace ImagePage
