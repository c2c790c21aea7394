// Page dump of QBookEntry: the raw text bytes at a position, in hexadecimal
// and as characters, for looking at a book's escape sequences.
#include "book/bookdecode.h"
#include "book/qbookentry.h"

#include <QByteArray>

#include <algorithm>
#include <cstdio>

namespace {

// The most one dump reads: a few pages. A larger request is cut to this, a
// negative one reads nothing.
constexpr int kMaxDumpLength = 16 * 2048;

void appendHex(QByteArray& out, unsigned char byte) {
    static const char digits[] = "0123456789abcdef";
    out.append(digits[byte >> 4]);
    out.append(digits[byte & 0x0F]);
}

bool isJisByte(unsigned char byte) {
    return byte >= 0x21 && byte <= 0x7E;
}

} // namespace

QString QBookEntry::dumpFailure(const char* what, const EB_Position& position) const {
    return tr(what) + QLatin1Char('\n') +
           tr("%1: page %2, offset %3").arg(title).arg(position.page).arg(position.offset) +
           QLatin1Char('\n');
}

QString QBookEntry::getDump(EB_Position position, int length, bool narrow) {
    if (isReady() && !opened)
        bindBook();
    // Negative positions are refused here rather than left to the library.
    if (!opened || position.page < 0 || position.offset < 0 ||
        eb_seek_text(&book, &position) != EB_SUCCESS)
        return dumpFailure(QT_TR_NOOP("Seek Error"), position);

    const int wanted = std::clamp(length, 0, kMaxDumpLength);
    QByteArray raw(wanted, '\0');
    ssize_t got = 0;
    // The library stops at the end of the text file (compressed ones too),
    // so got may be short; only the bytes it gave are looked at below.
    if (wanted == 0 || eb_read_rawtext(&book, size_t(wanted), raw.data(), &got) != EB_SUCCESS ||
        got <= 0)
        return dumpFailure(QT_TR_NOOP("Read Error"), position);
    const int n = int(std::min<ssize_t>(got, wanted));

    const int width = narrow ? 8 : 16;
    const bool jis = characterCode != EB_CHARCODE_ISO8859_1;
    QByteArray out;
    out.reserve(64 + (n / width + 1) * (width * 4 + 16));
    char line[64];
    std::snprintf(line, sizeof line, "%d:%d - %d bytes\n", position.page, position.offset, n);
    out.append(line);
    for (int start = 0; start < n; start += width) {
        const int count = std::min(width, n - start);
        std::snprintf(line, sizeof line, "%04d: ", start);
        out.append(line);
        for (int i = 0; i < width; ++i) {
            if (i < count)
                appendHex(out, static_cast<unsigned char>(raw[start + i]));
            else
                out.append("  ");
            if (i % 2 == 1)
                out.append(' ');
        }
        out.append(": ");
        if (jis) {
            for (int i = 0; i < count; i += 2) {
                const auto first = static_cast<unsigned char>(raw[start + i]);
                // A lone last byte has no partner among the bytes read.
                if (i + 1 >= count) {
                    out.append('.');
                    break;
                }
                const auto second = static_cast<unsigned char>(raw[start + i + 1]);
                if (isJisByte(first) && isJisByte(second)) {
                    out.append(char(first | 0x80));
                    out.append(char(second | 0x80));
                } else {
                    out.append("..");
                }
            }
        } else {
            for (int i = 0; i < count; ++i) {
                const auto byte = static_cast<unsigned char>(raw[start + i]);
                out.append((byte & 0x7F) > 0x1F ? char(byte) : '.');
            }
        }
        out.append('\n');
    }
    return decodeBookBytes(codec, QByteArrayView(out));
}
