#include "book/utils.h"

namespace {

// ASCII for the cells of JIS X 0208 row 1 (symbols); 0 keeps the character.
constexpr char row1Ascii(unsigned char cell) {
    switch (cell) {
    case 0x21:
        return ' ';
    case 0x24:
        return ',';
    case 0x25:
        return '.';
    case 0x27:
        return ':';
    case 0x28:
        return ';';
    case 0x29:
        return '?';
    case 0x2A:
        return '!';
    case 0x30:
        return '^';
    case 0x31:
        return '~';
    case 0x32:
        return '_';
    case 0x3D:
        return '-';
    case 0x3E:
        return '-';
    case 0x3F:
        return '/';
    case 0x40:
        return '\\';
    case 0x41:
        return '~';
    case 0x43:
        return '|';
    case 0x46:
        return '`';
    case 0x47:
        return '\'';
    case 0x48:
        return '"';
    case 0x49:
        return '"';
    case 0x4A:
        return '(';
    case 0x4B:
        return ')';
    case 0x4C:
        return '[';
    case 0x4D:
        return ']';
    case 0x4E:
        return '[';
    case 0x4F:
        return ']';
    case 0x50:
        return '{';
    case 0x51:
        return '}';
    case 0x52:
        return '<';
    case 0x53:
        return '>';
    case 0x5C:
        return '+';
    case 0x5D:
        return '-';
    case 0x61:
        return '=';
    case 0x63:
        return '<';
    case 0x64:
        return '>';
    case 0x6C:
        return '\'';
    case 0x6D:
        return '"';
    case 0x6F:
        return '\\';
    case 0x70:
        return '$';
    case 0x73:
        return '%';
    case 0x74:
        return '#';
    case 0x75:
        return '&';
    case 0x76:
        return '*';
    default:
        return 0;
    }
}

} // namespace

void Utils::z2h(char* text) {
    if (!text)
        return;
    unsigned char* in = reinterpret_cast<unsigned char*>(text);
    unsigned char* out = in;
    while (*in) {
        if (!(*in & 0x80)) {
            *out++ = *in++;
            continue;
        }
        const unsigned char lead = *in;
        const unsigned char trail = in[1];
        // A lead byte at the very end, or one whose trail is not an EUC trail
        // byte, is not a character we know: keep the lead and look at the rest.
        if (trail < 0xA1 || trail > 0xFE) {
            *out++ = *in++;
            continue;
        }
        char ascii = 0;
        if ((lead & 0x7F) == 0x23)
            ascii = static_cast<char>(trail & 0x7F);
        else if ((lead & 0x7F) == 0x21)
            ascii = row1Ascii(trail & 0x7F);
        if (ascii) {
            *out++ = static_cast<unsigned char>(ascii);
        } else {
            *out++ = lead;
            *out++ = trail;
        }
        in += 2;
    }
    *out = '\0';
}
