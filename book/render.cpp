// Entry text as HTML: the reading loop around the text hooks, the links the
// hooks mark, and the pages that report a failed read.
#include "book/render.h"

#include "book/bookdecode.h"
#include "book/bookfrontend.h"
#include "book/ebinternals.h"
#include "book/gb2312.h"
#include "book/hooks.h"
#include "book/position.h"
#include "book/qbookentry.h"
#include "book/textescapes.h"
#include "platform/rootpath.h"
#include "platform/textcodec.h"

#include <QVarLengthArray>
#include <QVector>

#include <fcntl.h>
#include <unistd.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

const std::array<LinkKey, 32> LinkKeys = {{
    {'1', 1},  {'2', 2},  {'3', 3},  {'4', 4},  {'5', 5},  {'6', 6},  {'7', 7},  {'8', 8},
    {'9', 9},  {'A', 10}, {'B', 11}, {'D', 13}, {'E', 14}, {'F', 15}, {'G', 16}, {'H', 17},
    {'I', 18}, {'J', 19}, {'K', 20}, {'L', 21}, {'M', 22}, {'N', 23}, {'O', 24}, {'P', 25},
    {'Q', 26}, {'R', 27}, {'S', 28}, {'T', 29}, {'U', 30}, {'W', 32}, {'Y', 34}, {'Z', 35},
}};

namespace {

constexpr char kLabelStart[] = "<font color=\"#ff0000\"><b>[";
constexpr char kLabelEnd[] = "]</b></font>";

// Room linkLabel's text takes at most for an index writeLinkLabel takes.
constexpr qsizetype kMostLabel = sizeof kLabelStart - 1 + 8 + sizeof kLabelEnd - 1;

// linkLabel's text for an index from 0 to INT_MAX - 4 written at out; where
// it ends.
char* writeLinkLabel(char* out, int index) {
    std::memcpy(out, kLabelStart, sizeof kLabelStart - 1);
    out += sizeof kLabelStart - 1;
    if (index < int(LinkKeys.size())) {
        *out++ = '#';
        *out++ = LinkKeys[index].label;
    } else {
        // index + 4 in base 36, lower case, two digits at least (36 and on).
        char digits[8];
        int used = 0;
        for (unsigned int value = unsigned(index) + 4; value != 0; value /= 36)
            digits[used++] = "0123456789abcdefghijklmnopqrstuvwxyz"[value % 36];
        while (used > 0)
            *out++ = digits[--used];
    }
    std::memcpy(out, kLabelEnd, sizeof kLabelEnd - 1);
    return out + sizeof kLabelEnd - 1;
}

// linkLabel's text appended to out; a page has one per link.
void appendLinkLabel(QByteArray& out, int index) {
    if (index >= 0 && index <= INT_MAX - 4) {
        char label[kMostLabel];
        out.append(label, writeLinkLabel(label, index) - label);
        return;
    }
    out.append(kLabelStart, sizeof kLabelStart - 1);
    out += QString::fromLatin1("%1").arg(index + 4, 2, 36).toLatin1();
    out.append(kLabelEnd, sizeof kLabelEnd - 1);
}

} // namespace

QByteArray linkLabel(int index) {
    QByteArray label;
    label.reserve(48);
    appendLinkLabel(label, index);
    return label;
}

int linkIndexForKey(int key) {
    if (key < 0) {
        const qint64 typed = -qint64(key);
        if (typed > 35)
            return typed - 4 > INT_MAX ? -1 : int(typed - 4);
        for (int i = 0; i < int(LinkKeys.size()); ++i)
            if (LinkKeys[i].value == typed)
                return i;
        return -1;
    }
    for (int i = 0; i < int(LinkKeys.size()); ++i)
        if (LinkKeys[i].label == key)
            return i;
    return -1;
}

EB_Position QBookEntry::getLinkPosition(int key) const {
    const int index = linkIndexForKey(key);
    EB_Position position{0, -1};
    if (index < 0 || index >= positionList.size())
        return position;
    int page = 0, offset = 0;
    if (std::sscanf(positionList[index].toLatin1().constData(), "%d_%d", &page, &offset) == 2)
        position = EB_Position{page, offset};
    return position;
}

namespace {

// Bytes asked of the EB Library per call.
constexpr int kChunk = 1000;
// A reference that spans the length limit is completed, but a book whose
// reference never ends must not make us read the rest of the file.
constexpr qint64 kReferenceAllowance = 64 * 1024;
// A position this many bytes after an entry's start shows the whole entry.
constexpr int kSnapDistance = 4;
// Image pages and indirections followed before one read gives up.
constexpr int kMaxImageGroupSteps = 256;

bool samePosition(const EB_Position& a, const EB_Position& b) {
    return a.page == b.page && a.offset == b.offset;
}

// Diagnostic copies of the last entry, for looking at what the hooks wrote.
// Only with QUORL_DEBUG_DUMP set, and never through a link someone planted.
bool debugDumping() {
    return qEnvironmentVariableIsSet("QUORL_DEBUG_DUMP");
}

void debugDump(const char* fixedPath, const QByteArray& bytes) {
    const QByteArray path = RootPath::resolveBytes(fixedPath);
    const int fd =
        ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const char* data = bytes.constData();
    qsizetype rest = bytes.size();
    while (rest > 0) {
        const ssize_t n = ::write(fd, data, size_t(rest));
        if (n <= 0)
            break;
        data += n;
        rest -= n;
    }
    ::close(fd);
}

} // namespace

// A position just after an entry's start (a hit often points a few bytes
// in) shows the whole entry; one further in shows from where it is, and
// insideEntry tells so. A position inside a two-byte character or escape
// cannot be read from, so the few bytes before it are tried as well. When
// the entry's start cannot be found because the text after the entry is
// broken, the position is read as it is. False when nothing can be read.
bool snapByLibrary(EB_Book* book, EB_Appendix* app, EB_Position& position, bool& insideEntry) {
    const qint64 requested = textAddress(position);
    for (int back = 0; back <= kSnapDistance && requested - back >= 0; ++back) {
        const qint64 at = requested - back;
        EB_Position candidate = textPosition(at);
        if (eb_seek_text(book, &candidate) != EB_SUCCESS)
            return false;
        const EB_Error_Code forward = eb_forward_text(book, app);
        if (forward != EB_SUCCESS) {
            if (forward == EB_ERR_END_OF_CONTENT && back == 0) {
                insideEntry = false;
                return true;
            }
            continue;
        }
        EB_Position start;
        if (eb_backward_text(book, app) != EB_SUCCESS || eb_tell_text(book, &start) != EB_SUCCESS) {
            if (back > 0)
                continue;
            insideEntry = false;
            return true;
        }
        if (std::llabs(textAddress(start) - requested) <= kSnapDistance) {
            position = start;
            insideEntry = false;
        } else {
            position = candidate;
            insideEntry = true;
        }
        return true;
    }
    return false;
}

namespace {

// The same answer without reading the entry three times, for the common
// cases of a position that is an entry's start or a few bytes before one (an
// indent before the keyword start, as word search hits in FreePWING books
// point to): the bytes around it are read
// once and walked the way the EB Library walks them (a forward read stops at
// the next keyword start carrying the read's first keyword code, once a
// character has been seen; a backward step scans back for that code and
// checks each find with a forward read). Only what can be followed exactly
// is: any other escape that ends a read, text near the end of the bytes at
// hand, another book character code or the appendix's stop codes leave it to
// the EB Library.
namespace entrystart {

// Bytes read around the position at first, and at most: the entry before it
// and the entry itself must lie inside, or the EB Library is asked.
constexpr qint64 kBehind = 2048;
constexpr qint64 kAhead = 4096;
constexpr qint64 kMostBehind = 32 * 1024;
constexpr qint64 kMostAhead = 64 * 1024;
// The longest escape (MPEG) is 46 bytes; a walk stops this far from the end
// of the bytes at hand.
constexpr qint64 kMargin = 64;

// Bytes that grow without being cleared first: each is read into before it
// is looked at, so clearing a fresh window at every read would be wasted.
class ByteStore {
public:
    unsigned char* data() { return m_data.get(); }
    const unsigned char* data() const { return m_data.get(); }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void clear() { m_size = 0; }
    // Keeps the first min(n, size()) bytes.
    void resize(size_t n) {
        reserve(n, 0);
        m_size = n;
    }
    // n more bytes in front of those kept.
    void growFront(size_t n) {
        reserve(m_size + n, n);
        m_size += n;
    }

private:
    // Room for n bytes, the kept ones moved `shift` bytes on.
    void reserve(size_t n, size_t shift) {
        if (n <= m_capacity) {
            if (shift != 0)
                std::memmove(m_data.get() + shift, m_data.get(), m_size);
            return;
        }
        const size_t capacity = std::max(n, 2 * m_capacity);
        auto grown = std::make_unique_for_overwrite<unsigned char[]>(capacity);
        if (m_size != 0)
            std::memcpy(grown.get() + shift, m_data.get(), m_size);
        m_data = std::move(grown);
        m_capacity = capacity;
    }

    std::unique_ptr<unsigned char[]> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// The raw text bytes last read of one subbook of one bound book, kept
// across reads: showing an entry and its neighbours reads the same bytes
// again. A book's code is new at every eb_bind, so bytes of a book bound
// again, or of another subbook, are never taken for these.
class RawCache {
public:
    // Makes the bytes of [from, to) of book's text, or those up to its end,
    // be at hand; false when they cannot be read.
    bool ensure(EB_Book* book, qint64 from, qint64 to) {
        const EB_Subbook_Code subbook = EbInternals::currentSubbook(book);
        int code = 0;
        const bool known = EbInternals::bindingCode(book, code);
        const qint64 end = m_base + qint64(m_bytes.size());
        if (book != m_book || !known || code != m_code || subbook != m_subbook ||
            subbook == EB_SUBBOOK_INVALID || m_bytes.empty() || from > end || to < m_base ||
            qMax(end, to) - qMin(m_base, from) > kMost)
            return fresh(book, from, to, subbook);
        if (from < m_base) {
            const qint64 front = m_base - from;
            m_bytes.growFront(size_t(front));
            if (readAt(book, from, front, m_bytes.data()) != front)
                return forget();
            m_base = from;
        }
        const qint64 have = m_base + qint64(m_bytes.size());
        if (to > have && !m_endKnown) {
            const qint64 back = to - have;
            const size_t old = m_bytes.size();
            m_bytes.resize(old + size_t(back));
            const qint64 got = readAt(book, have, back, m_bytes.data() + old);
            if (got < 0)
                return forget();
            m_bytes.resize(old + size_t(got));
            m_endKnown = got < back;
        }
        return true;
    }
    qint64 base() const { return m_base; }
    qint64 end() const { return m_base + qint64(m_bytes.size()); }
    const unsigned char* data() const { return m_bytes.data(); }

    // count bytes of the text at `from` into out; how many came, or -1.
    static qint64 readAt(EB_Book* book, qint64 from, qint64 count, unsigned char* out) {
        // An uncompressed text file is read straight, without moving the
        // text context the library keeps (it seeks before every read of its
        // own); anything else through the library.
        qint64 plain = 0;
        if (EbInternals::readPlainText(book, from, count, out, plain))
            return plain;
        const EB_Position at = textPosition(from);
        ssize_t got = 0;
        if (eb_seek_text(book, &at) != EB_SUCCESS ||
            eb_read_rawtext(book, size_t(count), reinterpret_cast<char*>(out), &got) != EB_SUCCESS)
            return -1;
        return got;
    }

private:
    // More than the widest window, so that one read's windows stay together.
    static constexpr qint64 kMost = 256 * 1024;

    bool fresh(EB_Book* book, qint64 from, qint64 to, EB_Subbook_Code subbook) {
        m_bytes.resize(size_t(to - from));
        const qint64 got = readAt(book, from, to - from, m_bytes.data());
        if (got < 0 || subbook == EB_SUBBOOK_INVALID)
            return forget();
        m_bytes.resize(size_t(got));
        m_book = book;
        // Without a code for the binding, the next ensure() reads afresh.
        int code = 0;
        m_code = EbInternals::bindingCode(book, code) ? code : EB_BOOK_NONE;
        m_subbook = subbook;
        m_base = from;
        m_endKnown = got < to - from;
        return true;
    }
    bool forget() {
        m_bytes.clear();
        m_book = nullptr;
        m_code = EB_BOOK_NONE;
        m_subbook = EB_SUBBOOK_INVALID;
        m_endKnown = false;
        return false;
    }

    EB_Book* m_book = nullptr;
    int m_code = EB_BOOK_NONE;
    EB_Subbook_Code m_subbook = EB_SUBBOOK_INVALID;
    qint64 m_base = 0;
    // The text ends at end().
    bool m_endKnown = false;
    ByteStore m_bytes;
};

// Reads never overlap (one GUI thread), as for the hooks' state.
RawCache rawCache;

// A window on the text bytes around a place: exactly those a read of
// [base, base + size) gives, however many more the cache holds.
struct Raw {
    qint64 base = 0;
    qint64 size = 0;
    // A walk needed bytes after, or before, those at hand; more may give an
    // answer.
    bool ranOutAhead = false;
    bool ranOutBehind = false;
    // The text file ends within the bytes at hand.
    bool atEnd = false;
    const unsigned char* bytes = nullptr;

    bool read(EB_Book* book, qint64 around, qint64 behind, qint64 ahead) {
        ranOutAhead = ranOutBehind = false;
        return view(book, qMax<qint64>(0, around - behind), around + ahead);
    }
    // The same bytes as read(book, around, behind, ahead) would have.
    bool widen(EB_Book* book, qint64 around, qint64 behind, qint64 ahead) {
        const qint64 to = atEnd ? base + size : qMax(base + size, around + ahead);
        const bool ended = atEnd;
        ranOutAhead = ranOutBehind = false;
        if (!view(book, qMax<qint64>(0, around - behind), to))
            return false;
        atEnd = atEnd || ended;
        return true;
    }
    bool view(EB_Book* book, qint64 from, qint64 to) {
        if (!rawCache.ensure(book, from, to))
            return false;
        const qint64 end = qMin(to, rawCache.end());
        if (end <= from)
            return false;
        base = from;
        size = end - from;
        atEnd = end < to;
        bytes = rawCache.data() + (from - rawCache.base());
        return true;
    }
    bool has(qint64 at, qint64 count) const { return at >= base && at + count <= base + size; }
    const unsigned char* at(qint64 address) const { return bytes + (address - base); }
    unsigned int byte(qint64 address) const { return *at(address); }
    unsigned int word(qint64 address) const { return byte(address) << 8 | byte(address + 1); }
};

struct Book {
    bool epwing;
    bool gb2312;
};

// The first 0x1F in [at, limit) at an even distance from at, or limit: the
// next escape of a walk at a character's start, those at an odd distance
// being the second bytes of characters. Sixteen bytes are looked at a time;
// the walks keep kMargin bytes after limit, so none is read past the window.
qint64 nextEscape(const Raw& raw, qint64 at, qint64 limit) {
#ifdef __SSE2__
    const __m128i escape = _mm_set1_epi8(0x1F);
    for (; at < limit; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw.at(at)));
        const unsigned int found = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, escape))) & 0x5555u;
        if (found != 0)
            return qMin(limit, at + __builtin_ctz(found));
    }
    return limit;
#else
    while (at < limit) {
        const void* found = std::memchr(raw.at(at), 0x1F, size_t(limit - at));
        if (!found)
            return limit;
        const qint64 distance = static_cast<const unsigned char*>(found) - raw.at(at);
        at += distance;
        if (distance % 2 == 0)
            return at;
        ++at;
    }
    return limit;
#endif
}

// Whether p holds 0x1F followed by one of Codes.
template <unsigned char... Codes> bool isPair(const unsigned char* p) {
    return p[0] == 0x1F && ((p[1] == Codes) || ...);
}

#ifdef __SSE2__
// Bit i set when p[i] is 0x1F and p[i + 1] one of Codes, for i from 0 to 15.
template <unsigned char... Codes> unsigned int pairMask(const unsigned char* p) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    const __m128i followed = (_mm_cmpeq_epi8(second, _mm_set1_epi8(char(Codes))) | ...);
    return unsigned(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8(0x1F)), followed)));
}
#endif

// The last place in [lowest, x] holding 0x1F41 or 0x1F02, or lowest - 1; the
// byte after x must be at hand.
qint64 previousStop(const Raw& raw, qint64 lowest, qint64 x) {
#ifdef __SSE2__
    for (; x - 15 >= lowest; x -= 16) {
        const unsigned int found = pairMask<0x41, 0x02>(raw.at(x - 15));
        if (found != 0)
            return x - 15 + (31 - __builtin_clz(found));
    }
#endif
    for (; x >= lowest; --x)
        if (isPair<0x41, 0x02>(raw.at(x)))
            return x;
    return lowest - 1;
}

// How many bytes a forward read passes for the escape at p.
inline qint64 escapeLength(const unsigned char* p, const Book& book) {
    return textEscapeLength(p, book.epwing, book.gb2312);
}
constexpr qint64 kLongestEscape = kLongestTextEscape;

// The first place in [at, limit) holding 0x1F followed by a byte that may
// end a forward read there (end of text, end of image page, a graphic
// reference, a keyword start), at any distance from at; or limit. Sixteen
// places are looked at a time; the walks keep kMargin bytes after limit.
qint64 firstEnder(const Raw& raw, qint64 at, qint64 limit) {
#ifdef __SSE2__
    for (; at < limit; at += 16) {
        const unsigned int found = pairMask<0x03, 0x6C, 0x4B, 0x41>(raw.at(at));
        if (found != 0)
            return qMin(limit, at + __builtin_ctz(found));
    }
    return limit;
#else
    for (; at < limit; ++at)
        if (isPair<0x03, 0x6C, 0x4B, 0x41>(raw.at(at)))
            return at;
    return limit;
#endif
}

// A forward read that is at `at`, past its first keyword start (code
// autoCode), without a stop found yet: where it stops when that can be told
// without walking it, else -1. Nothing can end the read before the first
// place that may end one, so when that place is a keyword start with the
// read's code, the read stops there if it gets there: if it meets a
// character first, and lands on the place rather than passing it inside an
// escape's arguments. It lands there when the place is at an even distance
// (every step of a read is) and no 0x1F at an even distance close enough
// before it to cover it, taken as an escape, does, whether the read meets
// that 0x1F or not.
qint64 stopByFirstEnder(const Raw& raw, const Book& book, qint64 at, qint64 limit, int autoCode,
                        bool printable) {
    const qint64 x = firstEnder(raw, at, limit);
    if (x >= limit || (x - at) % 2 != 0 || raw.word(x) != 0x1F41 ||
        int(raw.word(x + 2)) != autoCode)
        return -1;
    // The read's first steps, up to its first character (a heading starts
    // after an escape or two: narrow text, an indent).
    for (qint64 y = at, step = 0; !printable; ++step) {
        if (y >= x || step == 8)
            return -1;
        const unsigned char* p = raw.at(y);
        if (p[0] != 0x1F)
            printable = true;
        else
            y += escapeLength(p, book);
    }
    for (qint64 y = qMax(at, x - kLongestEscape + 2); y < x; y += 2) {
        const unsigned char* p = raw.at(y);
        if (p[0] == 0x1F && y + escapeLength(p, book) > x)
            return -1;
    }
    return x;
}

// Where a forward read from `from` stops at a keyword start, where the
// read's first keyword code is and whether a character came before it; false
// when it stops any other way, runs out of bytes, or has no keyword code
// within kSnapDistance of `from`. endOfText tells a read that met the end of
// the text first (the EB Library then reports the end of the content).
bool stopOfRead(Raw& raw, const Book& book, qint64 from, qint64& stop, qint64* firstKeyword,
                bool* characterFirst = nullptr, bool* endOfText = nullptr) {
    qint64 at = from;
    bool printable = false;
    int autoCode = -1;
    const qint64 limit = raw.base + raw.size - kMargin;
    while (at >= raw.base && at < limit) {
        if (autoCode < 0 && at - from > kSnapDistance)
            return false; // the entry start would be too far on to snap to
        const unsigned char* p = raw.at(at);
        if (p[0] != 0x1F) {
            printable = true; // a JIS X 0208, GB 2312 or local character
            at += 2;
            // Past the first keyword code only escapes matter: go on to the
            // next 0x1F the walk meets. One at an odd distance is the second
            // byte of a character, and the walk goes on after it.
            if (autoCode >= 0 && at < limit)
                at = nextEscape(raw, at, limit);
            continue;
        }
        switch (p[1]) {
        case 0x03: // end of text
            if (endOfText)
                *endOfText = true;
            return false;
        case 0x6C: // end of image page
            return false;
        case 0x41: {
            const int keyword = int(p[2] << 8 | p[3]);
            if (printable && keyword == autoCode) {
                stop = at;
                return true;
            }
            if (autoCode < 0) {
                autoCode = keyword;
                if (firstKeyword)
                    *firstKeyword = at;
                if (characterFirst)
                    *characterFirst = printable;
                const qint64 found =
                    stopByFirstEnder(raw, book, at + 4, limit, autoCode, printable);
                if (found >= 0) {
                    stop = found;
                    return true;
                }
            }
            break;
        }
        case 0x4B:
            if (p[8] == 0x1F && p[9] == 0x6B)
                return false; // a graphic reference ends the read
            break;
        default:
            break;
        }
        at += escapeLength(p, book);
    }
    raw.ranOutAhead = true;
    return false;
}

// Whether a backward step from `end`, where the read from `start` stopped,
// comes back to `start`. The scan goes back a page at a time and, as the EB
// Library does, leaves out the byte just before each page it read; so the
// entry before may be missed, and the step then lands elsewhere.
bool backwardReturnsTo(Raw& raw, const Book& book, qint64 start, qint64 end) {
    const unsigned int stopCode = raw.word(start + 2);
    bool seenStart = false;
    qint64 location = end;
    while (location > 0) {
        const qint64 readFrom = location < EB_SIZE_PAGE + 3 ? 0 : location - EB_SIZE_PAGE + 3;
        if (!raw.has(location - 1, 4))
            return false;
        // The scan may need bytes before those at hand.
        const qint64 lowest = qMax(readFrom, raw.base);
        // Only keyword starts and the text's beginning can end the scan;
        // look for those alone.
        for (qint64 x = location - 1; x >= lowest; --x) {
            x = previousStop(raw, lowest, x);
            if (x < lowest)
                break;
            const unsigned int here = raw.word(x);
            if (here == 0x1F02)
                return false; // the text's beginning would be taken instead
            if (here != 0x1F41 || raw.word(x + 2) != stopCode)
                continue;
            if (x > start)
                return false; // a keyword start inside the entry
            if (x == start) {
                seenStart = true;
                continue;
            }
            // The entry before: a read from it that stops short of end ends
            // the scan, and where that read stopped is the answer (not the
            // find before it), so it must stop at start itself.
            qint64 stop = 0;
            return seenStart && stopOfRead(raw, book, x, stop, nullptr) && stop == start;
        }
        if (lowest > readFrom) {
            raw.ranOutBehind = true;
            return false;
        }
        location = readFrom - 1;
    }
    return false;
}

// Whether the book's characters are ones the walks know.
bool walkable(EB_Book* book) {
    const EB_Character_Code code = EbInternals::characterCode(book);
    return code == EB_CHARCODE_JISX0208 || code == EB_CHARCODE_JISX0208_GB2312;
}

// True when the EB Library's forward-then-backward step from position gives
// an entry start within kSnapDistance at or after it (position itself, or the
// keyword start just after an indent, as FreePWING books have), or when its
// forward step meets the end of the text, which leaves position as it is;
// that start goes to `found`.
bool entryStartAt(EB_Book* book, EB_Appendix* app, const EB_Position& position, qint64& found) {
    if (EbInternals::appendixHasStopCode(app))
        return false;
    if (!walkable(book))
        return false;
    const qint64 start = textAddress(position);
    Raw raw;
    if (!raw.read(book, start, kBehind, kAhead))
        return false;
    const Book kind{EbInternals::isEpwing(book),
                    EbInternals::characterCode(book) == EB_CHARCODE_JISX0208_GB2312};
    qint64 behind = kBehind;
    qint64 ahead = kAhead;
    for (;;) {
        qint64 keyword = -1;
        qint64 end = 0;
        bool characterFirst = true;
        bool endOfText = false;
        if (stopOfRead(raw, kind, start, end, &keyword, &characterFirst, &endOfText)) {
            // The backward step checks its find by a read from the keyword
            // itself, which must stop where the read from position did. With
            // no character before the keyword, that read is the one from
            // position from the keyword on, and stops there too.
            qint64 again = 0;
            if ((keyword == start || !characterFirst ||
                 (stopOfRead(raw, kind, keyword, again, nullptr) && again == end)) &&
                backwardReturnsTo(raw, kind, keyword, end)) {
                found = keyword;
                return true;
            }
        } else if (endOfText) {
            // The last entry of a text: there is no step forward, and the
            // place is read as it is.
            found = start;
            return true;
        }
        // A long entry, or a long one before it: once more with more bytes
        // on the side that ran out, up to all that may be needed.
        if (!raw.ranOutAhead && !raw.ranOutBehind)
            return false;
        if (raw.ranOutAhead) {
            if (raw.atEnd || ahead >= kMostAhead)
                return false;
            ahead = qMin(4 * ahead, kMostAhead);
        }
        if (raw.ranOutBehind) {
            if (raw.base == 0 || behind >= kMostBehind)
                return false;
            behind = qMin(4 * behind, kMostBehind);
        }
        if (!raw.widen(book, start, behind, ahead))
            return false;
    }
}

} // namespace entrystart

} // namespace

bool snapToEntry(EB_Book* book, EB_Appendix* app, EB_Position& position, bool& insideEntry) {
    qint64 start = 0;
    if (entrystart::entryStartAt(book, app, position, start)) {
        position = textPosition(start);
        insideEntry = false;
        return true;
    }
    return snapByLibrary(book, app, position, insideEntry);
}

namespace {

// Turns the n-th INSERT_MARK into the anchor of positionList[n]. Marks whose
// target never came are dropped; targets without a mark are forgotten. The
// page is written into one buffer made big enough at first: head, the linked
// text, tail.
QByteArray makeLinks(QByteArrayView head, QByteArrayView text, QByteArrayView tail,
                     QStringList& positionList) {
    const char mark = INSERT_MARK[0];
    constexpr QByteArrayView anchorStart("<a href=\"qbook:");
    constexpr QByteArrayView anchorEnd("\">");
    // A mark becomes at most an anchor; the list is never longer than INT_MAX
    // entries, so every index fits writeLinkLabel.
    qsizetype room = head.size() + text.size() + tail.size();
    for (const QString& target : std::as_const(positionList))
        room += anchorStart.size() + target.size() + anchorEnd.size() + kMostLabel;
    QByteArray out(room, Qt::Uninitialized);
    char* w = out.data();
    const auto put = [&w](const char* from, qsizetype count) {
        std::memcpy(w, from, size_t(count));
        w += count;
    };
    put(head.data(), head.size());
    int index = 0;
    const char* const data = text.data();
    qsizetype done = 0;
    for (;;) {
        const void* found = std::memchr(data + done, mark, size_t(text.size() - done));
        if (!found)
            break;
        const qsizetype at = static_cast<const char*>(found) - data;
        put(data + done, at - done);
        done = at + 1;
        if (index < positionList.size() && !positionList[index].isEmpty()) {
            put(anchorStart.data(), anchorStart.size());
            // Targets are "%d_%d", plain ASCII.
            for (const QChar c : positionList[index])
                *w++ = char(c.unicode() < 0x100 ? c.unicode() : '?');
            put(anchorEnd.data(), anchorEnd.size());
            w = writeLinkLabel(w, index);
        }
        ++index;
    }
    put(data + done, text.size() - done);
    put(tail.data(), tail.size());
    out.truncate(w - out.constData());
    while (positionList.size() > index)
        positionList.removeLast();
    return out;
}

} // namespace

namespace {

constexpr QByteArrayView kPageStart("<html><body>");
constexpr QByteArrayView kPageEnd("</body></html>");

// Gives the hook state and the page's lists to a new read.
void prepareRead(QBookEntry& entry, QBookBrowser* browser) {
    HookState& state = hookState();
    state.startRead();
    state.qbb = browser;
    state.UseSubSupFont = QBookEntry::options().useSubSupFont;
    state.vexa_stop_code0 = entry.stopCode0;
    state.vexa_stop_code1 = entry.stopCode1;
    entry.positionList.clear();
    entry.graphicKind = MMItem::NoPicture;
    entry.imageCount = 0;
    entry.mmItems.clear();
}

// The page of a book that could not be opened: it says which book it is.
QString notOpenedPage(const QBookEntry& entry) {
    QByteArray page = kPageStart.toByteArray();
    page += kPageEnd;
    page += "\n\nNot Opened\n";
    page += htmlEscape(
        QString(entry.title + QStringLiteral(" (") + entry.path + QLatin1Char(')')).toUtf8());
    page += '\n';
    return QString::fromUtf8(page);
}

// What a place of the text starts with: an indirection (1F 4B page offset
// 1F 6B), an image page (1F 4C) or anything else.
enum class PlaceStart { Text, Indirection, ImagePage };

// Looks at the first bytes at position; nullopt when the text cannot be
// read there. The first place's bytes come from a window on the bytes
// around it, which stay in the cache for the search for the entry's start.
std::optional<PlaceStart> placeStart(EB_Book* book, const EB_Position& position, bool first) {
    if (eb_seek_text(book, &position) != EB_SUCCESS)
        return std::nullopt;
    unsigned char head[10] = {};
    ssize_t got = 0;
    bool fromWindow = false;
    if (first && entrystart::walkable(book)) {
        const qint64 here = textAddress(position);
        entrystart::Raw window;
        if (window.read(book, here, entrystart::kBehind, entrystart::kAhead)) {
            got = ssize_t(qBound<qint64>(0, window.base + window.size - here, sizeof head));
            std::memcpy(head, window.at(here), size_t(got));
            fromWindow = true;
        } else if (eb_seek_text(book, &position) != EB_SUCCESS) {
            return std::nullopt; // the failed read moved on
        }
    }
    if (!fromWindow &&
        eb_read_rawtext(book, sizeof head, reinterpret_cast<char*>(head), &got) != EB_SUCCESS)
        got = 0;
    if (got >= 10 && head[0] == 0x1F && head[1] == 0x4B && head[9] == 0x6B)
        return PlaceStart::Indirection;
    if (got >= 2 && head[0] == 0x1F && head[1] == 0x4C)
        return PlaceStart::ImagePage;
    return PlaceStart::Text;
}

// One place met while following image groups; shown marks an image page the
// user saw (as opposed to an indirection that merely led on).
struct Visit {
    EB_Position position;
    bool shown;
};

// Moves position past image groups to the text that is to be read; false
// when none is. An indirection leads on to another place, an image page
// lets the user pick one. Going back from a page the user left without
// choosing returns to the image page before it, past indirections, so that
// closing a page never shows it again; an indirection that leads to a place
// already passed is a loop and ends the read.
bool followImageGroups(QBookEntry& entry, EB_Position& position) {
    QVector<Visit> visited;
    for (int step = 0;; ++step) {
        if (step >= kMaxImageGroupSteps) {
            std::fprintf(stderr, "image groups at %d:%d lead on too long\n", position.page,
                         position.offset);
            return false;
        }
        const std::optional<PlaceStart> start = placeStart(&entry.book, position, step == 0);
        if (!start)
            return false;
        if (*start == PlaceStart::Text)
            return true;
        visited.append(Visit{position, *start == PlaceStart::ImagePage});
        EB_Position next = position;
        if (entry.showImageGroup(next)) {
            if (*start == PlaceStart::Indirection) {
                for (const Visit& v : visited)
                    if (!v.shown && samePosition(v.position, next)) {
                        std::fprintf(stderr, "image groups at %d:%d lead in a circle\n", next.page,
                                     next.offset);
                        return false;
                    }
            }
            std::fprintf(stderr, "goto %d:%d\n", next.page, next.offset);
            position = next;
            continue;
        }
        // Back to the image page before this one, if there is one.
        visited.removeLast();
        while (!visited.isEmpty() && !visited.last().shown)
            visited.removeLast();
        if (visited.isEmpty())
            return false;
        position = visited.takeLast().position;
    }
}

// The read of an entry's text through the text hooks, from where the book
// is seeked to, until the text stops or the length limit is reached.
class EntryTextRead {
public:
    // start is where the book is seeked to; insideEntry says it is not an
    // entry's start (see snapToEntry).
    EntryTextRead(QBookEntry& entry, EB_Appendix* appendix, const EB_Position& start,
                  bool insideEntry, int maxContentLength, BookFrontend::Progress* progress)
        : failedAt(start), m_entry(entry), m_appendix(appendix), m_state(hookState()),
          m_maxContentLength(maxContentLength), m_progress(progress) {
        m_limit = maxContentLength;
        m_passes = 1;
        if (entry.stopCodeMode == 2) {
            m_limit = 5 * qint64(maxContentLength);
            m_passes = 50;
        }
        m_hardLimit = m_limit + kReferenceAllowance;
        m_stopAtKeyword = entry.stopCodeMode == 3 && insideEntry;
    }

    // Mode 2 reads on over up to 50 stops.
    void run() {
        EbInternals::startWritten();
        for (int passes = m_passes; passes > 0;) {
            if (readPass())
                break;
            if (--passes > 0 && eb_forward_text(&m_entry.book, m_appendix) != EB_SUCCESS)
                break;
        }
        m_state.textChunk = nullptr; // the buffer ends with this read
    }

    QByteArray text;
    qint64 total = 0;
    // The length limit cut the text.
    bool truncated = false;
    EB_Error_Code error = EB_SUCCESS;
    // Where the failed read started.
    EB_Position failedAt;

private:
    // Reads chunks until the text stops; true when the read is over: the
    // length limit or mode 3's next keyword came, or a read failed.
    bool readPass() {
        for (;;) {
            if (m_progress)
                m_progress->setDone(qMin<qint64>(total, m_maxContentLength));
            EB_Position at;
            if (eb_tell_text(&m_entry.book, &at) != EB_SUCCESS)
                at = EB_Position{-1, 0};
            ssize_t length = 0;
            m_state.textChunk = m_buffer;
            m_state.chunkFollowsBreak = text.isEmpty() || endsInBreak(text);
            const EB_Error_Code readError = eb_read_text(
                &m_entry.book, m_appendix, &m_entry.textHooks, &m_entry, kChunk, m_buffer, &length);
            if (readError != EB_SUCCESS) {
                std::fprintf(stderr, "eb_read_text\n%s\n%s\n", eb_error_string(readError),
                             eb_error_message(readError));
                error = readError;
                failedAt = at;
                total = 0;
                return true;
            }
            if (length <= 0)
                return false;
            if (m_stopAtKeyword && m_state.isHookKeyword) {
                if (appendUpToKeyword(length))
                    return true;
                if (eb_is_text_stopped(&m_entry.book))
                    return false;
                continue;
            }
            text.append(m_buffer, length);
            total += length;
            if (eb_is_text_stopped(&m_entry.book))
                return false;
            if (total < m_limit || (m_state.isInReference && total < m_hardLimit))
                continue;
            truncated = true;
            return true;
        }
    }

    // Mode 3: the text ends where the next keyword starts. Its tag may have
    // been written into this chunk or, when the chunk was full, into the
    // next one. True when the text ended.
    bool appendUpToKeyword(ssize_t length) {
        if (m_keywordSearchFrom < 0)
            m_keywordSearchFrom = qMax<qsizetype>(0, text.size() - 7);
        text.append(m_buffer, length);
        total += length;
        const qsizetype cut = text.indexOf("<strong>", m_keywordSearchFrom);
        if (cut >= 0) {
            total -= text.size() - cut;
            text.truncate(cut);
            return true;
        }
        m_keywordSearchFrom = qMax<qsizetype>(0, text.size() - 7);
        return false;
    }

    QBookEntry& m_entry;
    EB_Appendix* m_appendix;
    HookState& m_state;
    const int m_maxContentLength;
    BookFrontend::Progress* m_progress;
    qint64 m_limit = 0;
    qint64 m_hardLimit = 0;
    int m_passes = 1;
    bool m_stopAtKeyword = false;
    qsizetype m_keywordSearchFrom = -1; // where "<strong>" may start once a keyword began
    char m_buffer[kChunk];
};

// Ends a text the length limit or a reference cut: the link the text left
// open is closed, and a cut text gets a More link.
void finishText(QBookEntry& entry, QByteArray& text, bool truncated, const EB_Position& start) {
    HookState& state = hookState();
    if (state.openLink >= 0 && state.openLink < entry.positionList.size() &&
        !entry.positionList[state.openLink].isEmpty())
        text += "</a>";
    state.openLink = -1;
    if (!truncated)
        return;
    // More continues after the last newline shown. Without one after the
    // start, that would show the same text again, so it continues where
    // reading stopped.
    EB_Position more = state.last_newline;
    if (textAddress(more) <= textAddress(start) && eb_tell_text(&entry.book, &more) != EB_SUCCESS)
        more = start;
    text += "<br>\n ";
    text += INSERT_MARK;
    text += "[[More]]</a>";
    entry.positionList.append(linkTarget(more.page, more.offset));
}

// The page of a read that gave no text: what came, and where and why it
// failed. The text position is put back where it was before the read.
QString readErrorPage(QBookEntry& entry, const EntryTextRead& read, EB_Position remembered) {
    if (remembered.page != -1)
        eb_seek_text(&entry.book, &remembered);
    QByteArray page = makeLinks(kPageStart, read.text, kPageEnd, entry.positionList);
    page += "\n\nRead Error\n";
    const QByteArray where =
        QStringLiteral("%1: page %2, offset %3: %4")
            .arg(entry.title)
            .arg(read.failedAt.page)
            .arg(read.failedAt.offset)
            .arg(read.error != EB_SUCCESS ? QString::fromLocal8Bit(eb_error_message(read.error))
                                          : QStringLiteral("no text"))
            .toUtf8();
    const QString decoded = entry.codec->toUnicode(page);
    return decoded + QString::fromUtf8(htmlEscape(where)) + QLatin1Char('\n');
}

// The entry's page: the text with its links, decoded.
QString entryPage(QBookEntry& entry, const QByteArray& text) {
    // Asked once per read: the environment look-up is not free.
    const bool dumping = debugDumping();
    if (dumping)
        debugDump("/tmp/test1.html", text);
    const QByteArray linked = makeLinks(kPageStart, text, kPageEnd, entry.positionList);
    if (dumping)
        debugDump("/tmp/test.html", linked);

    QString result = decodeBookBytes(entry.codec, linked);
    if (entry.characterCode == EB_CHARCODE_JISX0208_GB2312) {
        result = decodeGb2312Marks(result);
        if (dumping)
            debugDump("/tmp/test2.html", result.toUtf8());
    }
    return result;
}

} // namespace

QString QBookEntry::getText(EB_Position position, QBookBrowser* browser) {
    // All hook state belongs to this read.
    prepareRead(*this, browser);
    if (!opened)
        return notOpenedPage(*this);

    EB_Position remembered{-1, 0};
    if (eb_tell_text(&book, &remembered) != EB_SUCCESS)
        remembered.page = -1;
    if (!followImageGroups(*this, position))
        return QString();

    if (eb_seek_text(&book, &position) != EB_SUCCESS)
        return QString();
    EB_Appendix* app = eb_is_appendix_bound(&appendix) ? &appendix : nullptr;
    HookState& state = hookState();
    state.in_subsup = false;
    state.n_decoration = 0;

    bool insideEntry = false;
    if (!snapToEntry(&book, app, position, insideEntry))
        return QString();
    if (eb_seek_text(&book, &position) != EB_SUCCESS)
        return QString();

    const int maxContentLength = qMax(1, options().maxContentLength);
    std::unique_ptr<BookFrontend::Progress> progress;
    if (BookFrontend* ui = frontend())
        progress = ui->startProgress(BookFrontend::Read::EntryText, maxContentLength);
    EntryTextRead read(*this, app, position, insideEntry, maxContentLength, progress.get());
    read.run();
    finishText(*this, read.text, read.truncated, position);
    if (progress)
        progress->setDone(maxContentLength);
    progress.reset();

    if (read.total == 0)
        return readErrorPage(*this, read, remembered);
    return entryPage(*this, read.text);
}

QString QBookEntry::getSearchText(EB_Position position, int maxLength) {
    if (!opened)
        return QString();
    // The page on display keeps its links and items: they are what its
    // links lead to.
    const QStringList shownLinks = positionList;
    const QVector<MMItem> shownItems = mmItems;
    const MMItem::PictureKind shownKind = graphicKind;
    const int shownImages = imageCount;
    prepareRead(*this, nullptr);
    QString page;
    EB_Appendix* app = eb_is_appendix_bound(&appendix) ? &appendix : nullptr;
    if (eb_seek_text(&book, &position) == EB_SUCCESS) {
        EntryTextRead read(*this, app, position, false, qMax(1, maxLength), nullptr);
        read.run();
        finishText(*this, read.text, false, position);
        if (read.total > 0)
            page = entryPage(*this, read.text);
    }
    positionList = shownLinks;
    mmItems = shownItems;
    graphicKind = shownKind;
    imageCount = shownImages;
    return page;
}
