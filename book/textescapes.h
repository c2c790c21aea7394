#pragma once
// Lengths of the escape sequences (0x1F and a code) in raw book text, as a
// forward read of the EB Library passes them.
#include <QtGlobal>

// How many bytes a forward read passes for the escape at p, its arguments
// with it; p must have 4 bytes at hand (46 for the longest). Every length is
// even, so a walk keeps to characters' first bytes. (Escapes that end a read
// have a length too, for a look that only asks what an escape covers.)
inline qint64 textEscapeLength(const unsigned char* p, bool epwing, bool gb2312) {
    const bool oldEbArgument = !epwing && p[2] >= 0x1F;
    switch (p[1]) {
    case 0x09: // indent; a stop code only with the appendix's codes
    case 0x14:
    case 0x41:
    case 0x4C:
        return 4;
    case 0x1A:
    case 0x1B:
    case 0x1E:
    case 0x1F:
    case 0xE0:
        return oldEbArgument ? 2 : 4;
    case 0x1C:
    case 0x1D:
        return gb2312 || oldEbArgument ? 2 : 4;
    case 0x39:
        return 46;
    case 0x3C:
    case 0x4D:
        return 20;
    case 0x42:
        return p[2] != 0 ? 2 : 4;
    case 0x44:
        return 12;
    case 0x45:
        return p[2] == 0x1F ? 2 : 4;
    case 0x4A:
        return 18;
    case 0x4F:
        return 34;
    case 0x4B:
    case 0x52:
    case 0x62:
    case 0x63:
    case 0x64:
        return 8;
    case 0x53:
        return 10;
    default:
        return 2;
    }
}
inline constexpr qint64 kLongestTextEscape = 46;
