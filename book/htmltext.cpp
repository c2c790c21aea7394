#include "book/htmltext.h"

#include <algorithm>
#include <bit>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Whether text at p (n characters left) starts with the ASCII text lit.
bool startsAt(const char16_t* p, qsizetype n, std::string_view lit) {
    if (n < qsizetype(lit.size()))
        return false;
    for (size_t k = 0; k < lit.size(); ++k) {
        if (p[k] != char16_t(lit[k]))
            return false;
    }
    return true;
}

// Index of the first '<' or '&' at or after from; size when there is none.
qsizetype nextMarkup(const char16_t* data, qsizetype from, qsizetype size) {
    qsizetype i = from;
#ifdef __SSE2__
    // Eight characters at a time: plain text is by far the most of a page.
    const __m128i lt = _mm_set1_epi16(u'<');
    const __m128i amp = _mm_set1_epi16(u'&');
    for (; i + 8 <= size; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const int mask = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi16(chunk, lt), _mm_cmpeq_epi16(chunk, amp)));
        if (mask != 0)
            return i + std::countr_zero(unsigned(mask)) / 2;
    }
#endif
    for (; i < size; ++i) {
        if (data[i] == u'<' || data[i] == u'&')
            return i;
    }
    return size;
}

// A tag name against a lower-case one, ignoring ASCII case.
bool isName(QStringView name, std::string_view lower) {
    if (name.size() != qsizetype(lower.size()))
        return false;
    for (size_t k = 0; k < lower.size(); ++k) {
        char16_t c = name.utf16()[k];
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + (u'a' - u'A'));
        if (c != char16_t(lower[k]))
            return false;
    }
    return true;
}

QChar entityChar(QStringView name, bool* ok) {
    static const struct {
        const char* name;
        char c;
    } kEntities[] = {{"nbsp", ' '}, {"lt", '<'},   {"gt", '>'},
                     {"amp", '&'},  {"quot", '"'}, {"apos", '\''}};
    for (const auto& e : kEntities) {
        if (name == QLatin1String(e.name)) {
            *ok = true;
            return QLatin1Char(e.c);
        }
    }
    *ok = false;
    return QChar();
}

// "&...;" at html[at]; appends what it stands for and returns the index after
// it, or -1 when it is no entity we know (the '&' is then plain text).
qsizetype decodeEntity(QStringView html, qsizetype at, QString& out) {
    const qsizetype end = html.indexOf(QLatin1Char(';'), at + 1);
    if (end < 0 || end - at > 12)
        return -1;
    const QStringView name = html.sliced(at + 1, end - at - 1);
    bool ok = false;
    if (name.startsWith(QLatin1Char('#'))) {
        const bool hex =
            name.size() > 1 && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X'));
        const uint code = name.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return -1;
        const char32_t c = code;
        out += QString::fromUcs4(&c, 1);
        return end + 1;
    }
    const QChar c = entityChar(name, &ok);
    if (!ok)
        return -1;
    out += c;
    return end + 1;
}

// The value of attribute name in a tag's text ("img src=... alt=...").
QString attribute(QStringView tag, const char* name) {
    const std::string_view key(name);
    const qsizetype keySize = qsizetype(key.size()) + 1; // with the '='
    qsizetype at = 1;
    for (;; ++at) {
        if (at + keySize > tag.size())
            return QString();
        if (tag.at(at - 1).isSpace() && tag.at(at + keySize - 1) == QLatin1Char('=') &&
            isName(tag.sliced(at, keySize - 1), key))
            break;
    }
    at += keySize;
    if (at < tag.size() && (tag.at(at) == QLatin1Char('"') || tag.at(at) == QLatin1Char('\''))) {
        const QChar quote = tag.at(at);
        const qsizetype end = tag.indexOf(quote, at + 1);
        return end < 0 ? QString() : tag.sliced(at + 1, end - at - 1).toString();
    }
    qsizetype end = at;
    while (end < tag.size() && !tag.at(end).isSpace())
        ++end;
    return tag.sliced(at, end - at).toString();
}

// Appends what a tag (the text between < and >) stands for in plain text.
void appendTagText(QStringView tag, QString& out) {
    qsizetype nameEnd = 0;
    while (nameEnd < tag.size() && !tag.at(nameEnd).isSpace() &&
           tag.at(nameEnd) != QLatin1Char('/'))
        ++nameEnd;
    const QStringView name = tag.first(nameEnd);
    if (isName(name, "p") || isName(name, "br")) {
        out += QLatin1Char('\n');
    } else if (isName(name, "img")) {
        const QString alt = attribute(tag, "alt");
        if (alt.isEmpty())
            return;
        out += QLatin1Char('[');
        for (qsizetype i = 0; i < alt.size();) {
            const qsizetype next = alt.at(i) == QLatin1Char('&') ? decodeEntity(alt, i, out) : -1;
            if (next < 0)
                out += alt.at(i++);
            else
                i = next;
        }
        out += QLatin1Char(']');
    }
}

} // namespace

QString htmlToText(const QString& html) {
    // Runs of plain characters are copied whole, and the entities book text
    // is full of are matched in place: this runs once per entry printed.
    static constexpr struct {
        std::string_view entity;
        char16_t c;
    } kFrequent[] = {{"&nbsp;", u' '}, {"&lt;", u'<'}, {"&gt;", u'>'}, {"&amp;", u'&'}};
    // The text is never longer than the HTML: every tag and entity stands
    // for fewer characters than it takes.
    QString text(html.size(), Qt::Uninitialized);
    char16_t* const buffer = reinterpret_cast<char16_t*>(text.data());
    char16_t* w = buffer;
    const auto put = [&w](QStringView piece) {
        std::copy(piece.utf16(), piece.utf16() + piece.size(), w);
        w += piece.size();
    };
    const QStringView in(html);
    const char16_t* const data = in.utf16();
    const qsizetype size = in.size();
    qsizetype plain = 0; // start of the run not yet copied
    QString rare;        // what the less common tags and entities stand for
    for (qsizetype i = 0; i < size;) {
        i = nextMarkup(data, i, size);
        if (i == size)
            break;
        const char16_t c = data[i];
        qsizetype next = -1;
        if (c == u'<') {
            const char16_t* const close = std::find(data + i + 1, data + size, u'>');
            const qsizetype end = close == data + size ? -1 : close - data;
            if (end > i + 1) {
                put(in.sliced(plain, i - plain));
                const QStringView tag = in.sliced(i + 1, end - i - 1);
                if (isName(tag, "p") || isName(tag, "br")) {
                    *w++ = u'\n';
                } else {
                    rare.clear();
                    appendTagText(tag, rare);
                    put(rare);
                }
                next = end + 1;
            }
        } else {
            put(in.sliced(plain, i - plain));
            for (const auto& f : kFrequent) {
                if (startsAt(data + i, size - i, f.entity)) {
                    *w++ = f.c;
                    next = i + qsizetype(f.entity.size());
                    break;
                }
            }
            if (next < 0) {
                rare.clear();
                next = decodeEntity(in, i, rare);
                put(rare);
            }
            if (next < 0) {
                *w++ = c;
                next = i + 1;
            }
        }
        if (next < 0) {
            ++i;
            continue;
        }
        i = plain = next;
    }
    put(in.sliced(plain));
    text.truncate(w - buffer);

    // Blanks at line ends and empty lines at both ends go.
    QString out;
    out.reserve(text.size());
    const QChar* const t = text.constData();
    const qsizetype tsize = text.size();
    qsizetype pendingBreaks = 0;
    for (qsizetype start = 0; start <= tsize;) {
        const qsizetype end = std::find(t + start, t + tsize, QLatin1Char('\n')) - t;
        qsizetype last = end;
        while (last > start && t[last - 1].isSpace())
            --last;
        if (last > start) {
            if (!out.isEmpty())
                out.resize(out.size() + pendingBreaks, QLatin1Char('\n'));
            out.append(t + start, last - start);
            pendingBreaks = 0;
        }
        ++pendingBreaks;
        start = end + 1;
    }
    return out;
}
