#include "book/bookdecode.h"

#include "platform/textcodec.h"

#include <QVarLengthArray>

#include <array>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr int kRowSize = 94; // JIS X 0208 rows and cells: 0xA1 .. 0xFE in EUC-JP
// Text up to this many bytes is decoded without the heap.
constexpr qsizetype kStackText = 512;

// The converter's own answers for the characters books are made of, asked
// once. A pair left at 0 is not a single character there and goes to the
// converter every time.
struct EucTable {
    const TextCodec* codec = nullptr;
    bool usable = false; // ASCII reads as itself and the pairs were filled
    std::array<char16_t, kRowSize * kRowSize> pairs{};
};

bool plainCharacter(QChar c) {
    return c.unicode() != 0 && c.unicode() != 0xFFFD && !c.isSurrogate();
}

EucTable buildEucTable() {
    EucTable table;
    const TextCodec* euc = TextCodec::codecForName("eucJP");
    table.codec = euc;
    if (!euc)
        return table;

    char ascii[128];
    for (int i = 0; i < 128; ++i)
        ascii[i] = char(i);
    const QString asciiText = euc->toUnicode(ascii, 128);
    if (asciiText.size() != 128)
        return table;
    for (int i = 0; i < 128; ++i)
        if (asciiText.at(i).unicode() != i)
            return table;

    for (int row = 0; row < kRowSize; ++row) {
        char bytes[2 * kRowSize];
        for (int cell = 0; cell < kRowSize; ++cell) {
            bytes[2 * cell] = char(0xA1 + row);
            bytes[2 * cell + 1] = char(0xA1 + cell);
        }
        // A row whose every pair is one character comes back as 94 of them;
        // otherwise each pair is asked on its own.
        const QString whole = euc->toUnicode(bytes, int(sizeof bytes));
        bool clean = whole.size() == kRowSize;
        for (qsizetype i = 0; clean && i < whole.size(); ++i)
            clean = plainCharacter(whole.at(i));
        for (int cell = 0; cell < kRowSize; ++cell) {
            char16_t& slot = table.pairs[row * kRowSize + cell];
            if (clean) {
                slot = whole.at(cell).unicode();
                continue;
            }
            const QString one = euc->toUnicode(bytes + 2 * cell, 2);
            slot = one.size() == 1 && plainCharacter(one.at(0)) ? one.at(0).unicode() : 0;
        }
    }
    table.usable = true;
    return table;
}

const EucTable& eucTable() {
    static const EucTable table = buildEucTable();
    return table;
}

// Length of the run of ASCII bytes at the start, looked at eight bytes at a time.
qsizetype asciiPrefix(const unsigned char* bytes, qsizetype size) {
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, bytes + i, sizeof word);
        if (word & 0x8080808080808080ULL)
            break;
    }
    while (i < size && bytes[i] < 0x80)
        ++i;
    return i;
}

// Widens the run of ASCII bytes at p (up to end) into out; its length. Sixteen
// bytes at a time where SSE2 is there: all sixteen are written, so out must
// have room for as many characters as there are bytes from p to end.
qsizetype widenAscii(const unsigned char* p, const unsigned char* end, char16_t* out) {
    const unsigned char* const start = p;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
        const unsigned int high = unsigned(_mm_movemask_epi8(v));
        if (high != 0)
            return p - start + __builtin_ctz(high);
        p += 16;
        out += 16;
    }
#endif
    while (p < end && *p < 0x80)
        *out++ = *p++;
    return p - start;
}

const TextCodec* latin1Codec() {
    static const TextCodec* const codec = TextCodec::codecForName("iso8859-1");
    return codec;
}

} // namespace

QString decodeBookBytes(const TextCodec* codec, QByteArrayView bytes) {
    if (bytes.isEmpty() || !codec)
        return QString();
    // ISO 8859-1 gives every byte its own code point.
    if (codec == latin1Codec())
        return QString::fromLatin1(bytes);

    const EucTable& table = eucTable();
    if (codec != table.codec || !table.usable)
        return codec->toUnicode(bytes.data(), int(bytes.size()));

    const auto* const first = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    // The table was only made once ASCII was seen to read as itself, so
    // plain ASCII (most headings of Western books) needs no table at all.
    const qsizetype ascii = asciiPrefix(first, size);
    if (ascii == size)
        return QString::fromLatin1(bytes);

    // No character is longer in UTF-16 than in EUC-JP; short text (headings)
    // is decoded on the stack and copied once into a string of its own size.
    QVarLengthArray<char16_t, kStackText> buffer(size);
    char16_t* const begin = buffer.data();
    char16_t* o = begin;
    const auto* p = first;
    const auto* const end = first + size;
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            const qsizetype run = widenAscii(p, end, o);
            o += run;
            p += run;
            continue;
        }
        if (c >= 0xA1 && c <= 0xFE && end - p >= 2 && p[1] >= 0xA1 && p[1] <= 0xFE) {
            const char16_t u = table.pairs[(c - 0xA1) * kRowSize + (p[1] - 0xA1)];
            if (u) {
                *o++ = u;
                p += 2;
                continue;
            }
        }
        // EUC-JP has no shift state, so the converter may take over at any
        // character boundary and reads the rest as it would read the whole.
        QString out(reinterpret_cast<const QChar*>(begin), o - begin);
        out += codec->toUnicode(reinterpret_cast<const char*>(p), int(end - p));
        return out;
    }
    return QString(reinterpret_cast<const QChar*>(begin), o - begin);
}
