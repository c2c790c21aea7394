// Full-text search without an index. The raw text of a dictionary is read
// in large blocks and looked through as 16-bit words (in JIS X 0208 books
// every character and every escape starts at an even distance from the
// text's start): the first character of the words is sought with vector
// compares, and from each find a short walk over the characters that
// follow, escapes passed over and blanks folded, tells whether the words
// may be there. Only such entries are read through the text hooks and
// compared as the user reads them, which also gives the snippet.
#include "book/fulltext.h"

#include "book/ebinternals.h"
#include "book/gaijimap.h"
#include "book/hooks.h"
#include "book/htmltext.h"
#include "book/position.h"
#include "book/qbookentry.h"
#include "book/textescapes.h"
#include "platform/textcodec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Half-width katakana U+FF61..U+FF9F as their full-width forms.
char16_t halfWidthKana(char16_t c) {
    static const std::array<char16_t, 0x3F> table = [] {
        std::array<char16_t, 0x3F> t{};
        for (char16_t k = 0; k < 0x3F; ++k) {
            const QString n =
                QString(QChar(char16_t(0xFF61 + k))).normalized(QString::NormalizationForm_KC);
            t[k] = n.size() == 1 ? n.at(0).unicode() : char16_t(0xFF61 + k);
        }
        return t;
    }();
    return table[c - 0xFF61];
}

// Folds text for comparison: each folded unit comes with the span of text
// it stands for. A run of blanks is one ' '.
void foldText(QStringView text, QString& out, std::vector<qsizetype>* from,
              std::vector<qsizetype>* to) {
    out.clear();
    out.reserve(text.size());
    if (from) {
        from->clear();
        to->clear();
        from->reserve(size_t(text.size()));
        to->reserve(size_t(text.size()));
    }
    const char16_t* t = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const qsizetype start = i;
        char16_t c = t[i++];
        char16_t folded = c;
        if (QChar::isSurrogate(c)) {
            folded = c; // kept as it is, unit by unit
        } else {
            folded = char16_t(FullTextQuery::foldCharacter(c));
            // A half-width voiced or semi-voiced mark joins the kana before it.
            if (c >= 0xFF61 && c <= 0xFF9F && i < n && (t[i] == 0xFF9E || t[i] == 0xFF9F)) {
                const char16_t mark = t[i] == 0xFF9E ? 0x3099 : 0x309A;
                const QChar pair[2] = {QChar(folded), QChar(mark)};
                const QString joined = QString(pair, 2).normalized(QString::NormalizationForm_C);
                if (joined.size() == 1) {
                    folded = joined.at(0).unicode();
                    ++i;
                }
            }
        }
        if (folded == u' ') {
            while (i < n && !QChar::isSurrogate(t[i]) && FullTextQuery::foldCharacter(t[i]) == U' ')
                ++i;
        }
        out.append(QChar(folded));
        if (from) {
            from->push_back(start);
            to->push_back(i);
        }
    }
}

} // namespace

char32_t FullTextQuery::foldCharacter(char32_t c) {
    if (c < 0x80) {
        if (c >= 'A' && c <= 'Z')
            return c + ('a' - 'A');
        if (c == ' ' || (c >= '\t' && c <= '\r'))
            return U' ';
        return c;
    }
    if (c == 0x3000 || QChar::isSpace(c))
        return U' ';
    if (c >= 0xFF01 && c <= 0xFF5E)
        return foldCharacter(c - 0xFEE0);
    if (c >= 0xFF61 && c <= 0xFF9F)
        return halfWidthKana(char16_t(c));
    if (c >= 0xFFE0 && c <= 0xFFEE) {
        const QString n = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KC);
        if (n.size() == 1)
            return foldCharacter(n.at(0).unicode());
        return c;
    }
    if (QChar::script(c) == QChar::Script_Latin)
        return QChar::toCaseFolded(c);
    return c;
}

FullTextQuery::FullTextQuery(const QString& words) {
    foldText(words, m_folded, nullptr, nullptr);
    while (m_folded.startsWith(QLatin1Char(' ')))
        m_folded.remove(0, 1);
    while (m_folded.endsWith(QLatin1Char(' ')))
        m_folded.chop(1);
}

bool FullTextQuery::isEmpty() const {
    return m_folded.isEmpty();
}

QString FullTextQuery::folded() const {
    return m_folded;
}

QList<std::pair<qsizetype, qsizetype>> FullTextQuery::findIn(const QString& text) const {
    QList<std::pair<qsizetype, qsizetype>> found;
    if (m_folded.isEmpty() || text.isEmpty())
        return found;
    QString folded;
    std::vector<qsizetype> from, to;
    foldText(text, folded, &from, &to);
    for (qsizetype at = 0;;) {
        const qsizetype hit = folded.indexOf(m_folded, at);
        if (hit < 0)
            break;
        const qsizetype last = hit + m_folded.size() - 1;
        found.append({from[size_t(hit)], to[size_t(last)]});
        at = last + 1;
    }
    return found;
}

namespace {

// The text bytes read per block, and those read beyond it so that a
// comparison starting near the block's end can go on.
constexpr qint64 kBlock = 256 * 1024;
constexpr qint64 kMargin = 16 * 1024;
// Zero bytes after the margin: vector loads may look past the last byte.
constexpr qint64 kPadding = 64;
// Most entry text read when an entry is compared.
constexpr int kMostEntryText = 1024 * 1024;
// Characters of a snippet around the match.
constexpr qsizetype kSnippetBefore = 25;
constexpr qsizetype kSnippetLength = 60;
constexpr qsizetype kSnippetMostMatch = 120;

// For each JIS X 0208 code (both bytes 0x21..0x7E), the character it is
// compared as in wide text and in narrow text; 0 elsewhere.
struct JisFold {
    std::vector<std::array<char16_t, 2>> forms = std::vector<std::array<char16_t, 2>>(65536);
};

const JisFold& jisFold() {
    static JisFold* table = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        table = new JisFold;
        const TextCodec* euc = TextCodec::codecForName("eucJP");
        for (int hi = 0x21; hi <= 0x7E; ++hi) {
            for (int lo = 0x21; lo <= 0x7E; ++lo) {
                const char bytes[2] = {char(hi | 0x80), char(lo | 0x80)};
                char16_t wide = 0xFFFD;
                if (euc) {
                    const QString s = euc->toUnicode(bytes, 2);
                    if (s.size() == 1)
                        wide = char16_t(FullTextQuery::foldCharacter(s.at(0).unicode()));
                }
                char ascii[2] = {};
                char16_t narrow = wide;
                if (EbInternals::eucToAsciiByTable(ascii, unsigned(hi << 8 | lo) | 0x8080) == 1)
                    narrow = char16_t(FullTextQuery::foldCharacter(char16_t(uchar(ascii[0]))));
                table->forms[size_t(hi << 8 | lo)] = {wide, narrow};
            }
        }
    });
    return *table;
}

// Escapes after which a read gives nothing until a closing escape: what is
// between is not shown, so the words may run on across it.
bool hidesText(unsigned char code) {
    return code == 0x14 || (code >= 0x35 && code <= 0x3F && code != 0x39 && code != 0x3C) ||
           code == 0x49 || code == 0x4E || (code >= 0x70 && code <= 0x8F) ||
           (code >= 0xE4 && code % 2 == 0);
}

inline unsigned int word16(const unsigned char* p) {
    return unsigned(p[0]) << 8 | p[1];
}

// The link labels the page writes before each link's text are no part of
// the book's text.
QString withoutLinkLabels(const QString& html) {
    static const QRegularExpression label(QStringLiteral(
        "(<a href=\"qbook:[^\"]*\">)<font color=\"#ff0000\"><b>\\[[^\\]<]*\\]</b></font>"));
    if (!html.contains(QLatin1String("qbook:")))
        return html;
    QString out = html;
    out.replace(label, QStringLiteral("\\1"));
    return out;
}

QString escaped(const QString& text) {
    return QString::fromUtf8(htmlEscape(text.toUtf8()));
}

// Text on one line: each run of blanks and line breaks as one space.
QString oneLine(QStringView text) {
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            if (!blank)
                out += QLatin1Char(' ');
            blank = true;
            continue;
        }
        blank = false;
        out += c;
    }
    return out;
}

void makeSnippet(const QString& plain, std::pair<qsizetype, qsizetype> match, FullTextHit& hit) {
    const qsizetype start = match.first;
    qsizetype end = match.second;
    bool matchCut = false;
    if (end - start > kSnippetMostMatch) {
        end = start + kSnippetMostMatch;
        matchCut = true;
    }
    const qsizetype from = qMax<qsizetype>(0, start - kSnippetBefore);
    const qsizetype to =
        matchCut ? end
                 : qMin(plain.size(), end + qMax<qsizetype>(20, kSnippetLength - (end - from)));
    QString before = oneLine(QStringView(plain).sliced(from, start - from));
    const QString middle = oneLine(QStringView(plain).sliced(start, end - start));
    QString after = oneLine(QStringView(plain).sliced(end, to - end));
    if (from == 0 && before.startsWith(QLatin1Char(' ')))
        before.remove(0, 1);
    if (after.endsWith(QLatin1Char(' ')))
        after.chop(1);
    if (from > 0)
        before.prepend(QChar(0x2026));
    if (to < plain.size() || matchCut)
        after.append(QChar(0x2026));
    hit.plainSnippet = before + middle + after;
    hit.snippet = escaped(before) + QLatin1String("<b>") + escaped(middle) + QLatin1String("</b>") +
                  escaped(after);
}

// count bytes of the text at `from` into out; how many came, or -1.
qint64 readText(EB_Book* book, qint64 from, qint64 count, unsigned char* out) {
    qint64 plain = 0;
    if (EbInternals::readPlainText(book, from, count, out, plain))
        return plain;
    const EB_Position at = textPosition(from);
    if (eb_seek_text(book, &at) != EB_SUCCESS)
        return -1;
    qint64 done = 0;
    while (done < count) {
        ssize_t got = 0;
        const size_t ask = size_t(qMin<qint64>(count - done, 64 * 1024));
        if (eb_read_rawtext(book, ask, reinterpret_cast<char*>(out + done), &got) != EB_SUCCESS)
            return done > 0 ? done : -1;
        if (got <= 0)
            break;
        done += got;
        if (size_t(got) < ask)
            break;
    }
    return done;
}

} // namespace

struct FullTextScan::State {
    QBookEntry* book = nullptr;
    FullTextQuery query;
    QString units; // the folded words
    qint64 begin = 0;
    qint64 end = 0;
    qint64 pos = 0;
    bool rangeKnown = false;
    bool finished = false;
    QString error;

    // Raw word walk (JIS X 0208 books).
    bool fast = false;
    bool epwing = true;
    bool gb2312 = false;
    bool prepared = false;
    unsigned int markWord = 0x1F41; // what starts an entry: this escape ...
    int markArg = -1;               // ... with this argument (-1: not known yet)
    std::vector<unsigned short> anchorCodes;
    std::vector<bool> anchorSet;
    bool anchorLocal = false; // the first character has no JIS form: local characters stand in
    // The codes of the second character, when it is no blank and has at most
    // four: a find of the first is only taken when the word after it is one
    // of these, an escape or a local character (it can be nothing else).
    std::vector<unsigned short> secondCodes;
    bool secondFilter = false;
    const JisFold* fold = nullptr;
    std::unique_ptr<unsigned char[]> buffer;
    qint64 base = 0;  // address of buffer[0]
    qint64 limit = 0; // address after the last byte read
    qint64 lastStart = -1;
    bool skipToNextStart = false;
    // External characters as folded text, by code (and 0x10000 for wide);
    // null for one without a mapped text.
    QHash<quint32, QString> externalText;

    // Entry by entry through the EB Library (other books).
    bool walking = false;
    EB_Position next{0, 0};

    explicit State(const FullTextQuery& q) : query(q), units(q.folded()) {}

    const unsigned char* at(qint64 address) const { return buffer.get() + (address - base); }
    bool isMark(qint64 address) const {
        const unsigned char* p = at(address);
        return word16(p) == markWord && int(word16(p + 2)) == markArg;
    }

    QString title() const { return book->getTitle(); }

    void fail(const QString& what, qint64 address) {
        const EB_Position p = textPosition(address);
        error = QCoreApplication::translate("FullTextScan", "%1: %2 at page %3, offset %4")
                    .arg(title(), what)
                    .arg(p.page)
                    .arg(p.offset);
        finished = true;
    }

    // Where the text to scan lies: from the text's start to the end of the
    // main text's pages as the subbook's index page gives them.
    void findRange() {
        EB_Position start;
        if (!book->isOpened() || !eb_have_text(&book->book) ||
            eb_text(&book->book, &start) != EB_SUCCESS) {
            error = QCoreApplication::translate("FullTextScan", "%1: the text cannot be read")
                        .arg(title());
            finished = true;
            return;
        }
        begin = pos = textAddress(start);
        end = std::numeric_limits<qint64>::max() / 2;
        unsigned char page[EB_SIZE_PAGE + kPadding] = {};
        const qint64 got = readText(&book->book, 0, EB_SIZE_PAGE, page);
        if (got == EB_SIZE_PAGE) {
            const int count = qMin(int(page[1]), EB_SIZE_PAGE / 16 - 1);
            for (int i = 0; i < count; ++i) {
                const unsigned char* record = page + 16 + 16 * i;
                if (record[0] != 0x00)
                    continue;
                const qint64 first =
                    qint64(record[2]) << 24 | record[3] << 16 | record[4] << 8 | record[5];
                const qint64 pages =
                    qint64(record[6]) << 24 | record[7] << 16 | record[8] << 8 | record[9];
                if (first == start.page && pages > 0) {
                    end = (first - 1 + pages) * EB_SIZE_PAGE;
                    rangeKnown = true;
                }
            }
        }
        const EB_Character_Code code = EbInternals::characterCode(&book->book);
        fast =
            (code == EB_CHARCODE_JISX0208 || code == EB_CHARCODE_JISX0208_GB2312) && begin % 2 == 0;
        epwing = EbInternals::isEpwing(&book->book);
        gb2312 = code == EB_CHARCODE_JISX0208_GB2312;
        walking = !fast;
        next = start;
        if (eb_is_appendix_bound(&book->appendix) && eb_have_stop_code(&book->appendix)) {
            int codes[2] = {0, 0};
            if (eb_stop_code(&book->appendix, codes) == EB_SUCCESS) {
                markWord = unsigned(codes[0]);
                markArg = codes[1];
            }
        }
    }

    void prepareWords() {
        prepared = true;
        fold = &jisFold();
        const char16_t first = units.at(0).unicode();
        anchorSet.assign(65536, false);
        for (int code = 0; code < 65536; ++code) {
            const auto& forms = fold->forms[size_t(code)];
            if (forms[0] != 0 && (forms[0] == first || forms[1] == first)) {
                anchorCodes.push_back(static_cast<unsigned short>(code));
                anchorSet[size_t(code)] = true;
            }
        }
        anchorLocal = anchorCodes.empty();
        if (units.size() >= 2 && units.at(1) != QLatin1Char(' ') && !gb2312) {
            const char16_t second = units.at(1).unicode();
            for (int code = 0; code < 65536; ++code) {
                const auto& forms = fold->forms[size_t(code)];
                if (forms[0] != 0 && (forms[0] == second || forms[1] == second))
                    secondCodes.push_back(static_cast<unsigned short>(code));
            }
            secondFilter = secondCodes.size() <= 4;
        }
        buffer = std::make_unique<unsigned char[]>(size_t(kBlock + kMargin + kPadding));
    }

    // The first character that may begin the words in [from, to), or to.
    qint64 findAnchor(qint64 from, qint64 to) const {
        const unsigned char* p = at(from);
        const unsigned char* const stop = at(to);
        if (anchorLocal) {
            for (; p < stop; p += 2)
                if (p[0] >= 0xA1 || (gb2312 && p[1] >= 0xA1))
                    return base + (p - buffer.get());
            return to;
        }
#ifdef __SSE2__
        if (anchorCodes.size() <= 4) {
            __m128i codes[4];
            const size_t n = anchorCodes.size();
            for (size_t i = 0; i < 4; ++i) {
                const unsigned short c = anchorCodes[qMin(i, n - 1)];
                // Words are big-endian; lanes are little-endian.
                codes[i] = _mm_set1_epi16(short(uint16_t((c & 0xFF) << 8 | c >> 8)));
            }
            __m128i seconds[4];
            const size_t m = secondCodes.size();
            for (size_t i = 0; i < 4; ++i) {
                // Without codes of its own, the second character can only be
                // an escape's or a local character's: a code no word has.
                const unsigned short c = m == 0 ? 0 : secondCodes[qMin(i, m - 1)];
                seconds[i] = _mm_set1_epi16(short(uint16_t((c & 0xFF) << 8 | c >> 8)));
            }
            const __m128i firstByte = _mm_set1_epi16(0x00FF);
            const __m128i escape = _mm_set1_epi16(0x1F);
            const __m128i local = _mm_set1_epi16(0xA0);
            for (; p < stop; p += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                __m128i eq = _mm_or_si128(
                    _mm_or_si128(_mm_cmpeq_epi16(v, codes[0]), _mm_cmpeq_epi16(v, codes[1])),
                    _mm_or_si128(_mm_cmpeq_epi16(v, codes[2]), _mm_cmpeq_epi16(v, codes[3])));
                if (secondFilter) {
                    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
                    const __m128i lead = _mm_and_si128(w, firstByte);
                    const __m128i next = _mm_or_si128(
                        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(w, seconds[0]),
                                                  _mm_cmpeq_epi16(w, seconds[1])),
                                     _mm_or_si128(_mm_cmpeq_epi16(w, seconds[2]),
                                                  _mm_cmpeq_epi16(w, seconds[3]))),
                        _mm_or_si128(_mm_cmpeq_epi16(lead, escape), _mm_cmpgt_epi16(lead, local)));
                    eq = _mm_and_si128(eq, next);
                }
                const unsigned int mask = unsigned(_mm_movemask_epi8(eq));
                if (mask != 0) {
                    const unsigned char* found = p + __builtin_ctz(mask);
                    return found < stop ? base + (found - buffer.get()) : to;
                }
            }
            return to;
        }
#endif
        for (; p < stop; p += 2)
            if (anchorSet[word16(p)])
                return base + (p - buffer.get());
        return to;
    }

    // Whether the text at `address` is narrow (1F04 ... 1F05): 1, 0 or, when
    // that cannot be told from the bytes at hand, -1.
    int narrowAt(qint64 address) const {
        const qint64 lowest = qMax(base, address - 8192);
        for (qint64 x = address - 2; x >= lowest; x -= 2) {
            const unsigned int w = word16(at(x));
            if (w == 0x1F04)
                return 1;
            if (w == 0x1F05 || (w == markWord && int(word16(at(x + 2))) == markArg))
                return 0;
        }
        return -1;
    }

    // What an external character does to the comparison of the words from
    // their unit u[0] on: it shows as its gaiji map's text, or else as an
    // image whose text is "[GAIJI(code)]" (a blank when it has no glyph).
    struct Step {
        enum Outcome { Match, Fail, Maybe } outcome = Maybe;
        qsizetype advance = 0;
        bool afterBlank = false;
    };
    Step external(int code, int narrow, const char16_t* u, qsizetype left, bool afterBlank) {
        Step result;
        bool first = true;
        for (int wide = 0; wide < 2; ++wide) {
            if ((narrow == 1 && wide) || (narrow == 0 && !wide))
                continue;
            const Step step = externalForm(code, wide != 0, u, left, afterBlank);
            if (first) {
                result = step;
                first = false;
            } else if (step.outcome != result.outcome || step.advance != result.advance ||
                       step.afterBlank != result.afterBlank) {
                if (step.outcome == Step::Fail)
                    continue; // the other width may match
                if (result.outcome == Step::Fail) {
                    result = step;
                    continue;
                }
                result = Step{};
            }
        }
        if (!first && result.outcome == Step::Match && result.advance == 0)
            result.outcome = Step::Maybe;
        return result;
    }
    Step externalForm(int code, bool wide, const char16_t* u, qsizetype left, bool afterBlank) {
        const quint32 key = quint32(code) | (wide ? 0x10000u : 0u);
        auto known = externalText.constFind(key);
        if (known == externalText.cend()) {
            const GaijiMap* map = book->gaijiMap();
            QString text = map ? map->text(wide, code) : QString();
            QString folded;
            if (!text.isNull()) {
                foldText(text, folded, nullptr, nullptr);
                if (folded.isNull())
                    folded = QLatin1String(""); // shows as nothing
            }
            known = externalText.insert(key, folded);
        }
        const QString& f = *known;
        Step step;
        if (f.isNull()) {
            // An image: "[GAIJI(...)]", or a blank without a glyph.
            step.outcome = u[0] == u'[' || u[0] == u' ' || afterBlank ? Step::Maybe : Step::Fail;
            return step;
        }
        if (f.isEmpty() || f.at(0) == QLatin1Char(' '))
            return step; // nothing, or a blank: left to the entry's text
        qsizetype j = 0;
        for (; j < f.size() && j < left; ++j)
            if (f.at(j).unicode() != u[j]) {
                step.outcome = Step::Fail;
                return step;
            }
        step.outcome = Step::Match;
        step.advance = j;
        step.afterBlank = f.endsWith(QLatin1Char(' '));
        return step;
    }

    // Whether the words may begin at `from`, where their first character is:
    // the characters after it are compared as they fold, escapes passed
    // over (each may stand for a blank), blanks and line breaks folded.
    // Anything that cannot be told here (external characters, hidden runs,
    // the end of the bytes at hand) counts as a maybe.
    bool mayMatch(qint64 from) {
        const qsizetype n = units.size();
        const char16_t* u = reinterpret_cast<const char16_t*>(units.constData());
        qsizetype k = 1;
        bool afterBlank = false;
        int narrow = -1; // in narrow text: 1, in wide: 0, not known yet: -1
        qint64 i = from + 2;
        while (k < n) {
            if (i + kLongestTextEscape > limit)
                return true;
            const unsigned char* p = at(i);
            if (p[0] == 0x1F) {
                const unsigned char code = p[1];
                if (code == 0x03 || code == 0x6C)
                    return false;
                if (word16(p) == markWord && int(word16(p + 2)) == markArg)
                    return false;
                if (hidesText(code))
                    return true;
                if (code == 0x04 || code == 0x05)
                    narrow = code == 0x04 ? 1 : 0;
                if (u[k] == u' ') {
                    ++k;
                    afterBlank = true;
                }
                i += textEscapeLength(p, epwing, gb2312);
                continue;
            }
            if (p[0] >= 0xA1) {
                if (narrow < 0)
                    narrow = narrowAt(from);
                const Step step = external(word16(p), narrow, u + k, n - k, afterBlank);
                if (step.outcome == Step::Fail)
                    return false;
                if (step.outcome == Step::Maybe)
                    return true;
                k += step.advance;
                afterBlank = step.afterBlank;
                i += 2;
                continue;
            }
            if (gb2312 && p[1] >= 0xA1)
                return true;
            if (p[0] < 0x21 || p[0] > 0x7E || p[1] < 0x21 || p[1] > 0x7E)
                return false;
            const auto& forms = fold->forms[word16(p)];
            i += 2;
            if (forms[0] == u' ' || forms[1] == u' ') {
                if (u[k] == u' ') {
                    ++k;
                    afterBlank = true;
                } else if (!afterBlank) {
                    return false;
                }
                continue;
            }
            if (u[k] != forms[0] && u[k] != forms[1])
                return false;
            ++k;
            afterBlank = false;
        }
        return true;
    }

    // The entry start at or before `address` among the bytes at hand, else
    // the last one before them, else the text's start.
    qint64 entryStartBefore(qint64 address) const {
        if (markArg >= 0) {
            for (qint64 x = address; x >= base; x -= 2)
                if (isMark(x))
                    return x;
        }
        return lastStart >= 0 ? lastStart : begin;
    }

    // The first entry start in [from, to), or -1.
    qint64 entryStartAfter(qint64 from, qint64 to) const {
        if (markArg < 0)
            return -1;
        const unsigned char first = static_cast<unsigned char>(markWord >> 8);
        for (qint64 x = from; x < to;) {
            const void* found = std::memchr(at(x), first, size_t(to - x));
            if (!found)
                return -1;
            x = base + (static_cast<const unsigned char*>(found) - buffer.get());
            if ((x - base) % 2 == 0 && isMark(x))
                return x;
            ++x;
        }
        return -1;
    }

    // The position to read an entry from: an indent just before its start
    // belongs to it, as word search hits point there.
    EB_Position entryPosition(qint64 start) const {
        if (markWord != 0x1F41 || start - 4 < begin)
            return textPosition(start);
        unsigned char before[4] = {};
        if (start - 4 >= base)
            std::memcpy(before, at(start - 4), 4);
        else if (readText(&book->book, start - 4, 4, before) != 4)
            return textPosition(start);
        return word16(before) == 0x1F09 ? textPosition(start - 4) : textPosition(start);
    }

    // Reads the entry at position and compares; true with hit filled in
    // when the words are there.
    bool compareEntry(const EB_Position& position, FullTextHit& hit) {
        const QString html = book->getSearchText(position, kMostEntryText);
        if (html.isEmpty())
            return false;
        const QString plain = htmlToText(withoutLinkLabels(html));
        const auto found = query.findIn(plain);
        if (found.isEmpty())
            return false;
        hit.position = position;
        hit.heading = book->headingAt(position);
        if (hit.heading.isEmpty()) {
            const qsizetype line = plain.indexOf(QLatin1Char('\n'));
            hit.heading = escaped(line < 0 ? plain : plain.left(line));
        }
        makeSnippet(plain, found.first(), hit);
        return true;
    }

    // One block of raw text; false when the scan is over.
    bool scanBlock(QList<FullTextHit>& hits, const QElapsedTimer& timer, qint64 budget) {
        const qint64 want = qMin(kBlock + kMargin, end - pos);
        if (want <= 0) {
            finished = true;
            return false;
        }
        const qint64 got = readText(&book->book, pos, want, buffer.get());
        if (got < 0) {
            fail(QCoreApplication::translate("FullTextScan", "cannot read the text"), pos);
            return false;
        }
        std::memset(buffer.get() + got, 0, size_t(kBlock + kMargin + kPadding - got));
        base = pos;
        limit = pos + got;
        const bool last = got < want || got <= kBlock;
        const qint64 blockEnd = last ? pos + (got & ~qint64(1)) : pos + kBlock;
        if (markArg < 0 && markWord == 0x1F41)
            findKeywordCode(blockEnd);
        qint64 from = pos;
        if (skipToNextStart) {
            const qint64 s = entryStartAfter(pos, blockEnd);
            from = s < 0 ? blockEnd : s;
            skipToNextStart = s < 0;
        }
        while (from < blockEnd) {
            const qint64 a = findAnchor(from, blockEnd);
            if (a >= blockEnd)
                break;
            if (!mayMatch(a)) {
                from = a + 2;
                continue;
            }
            const qint64 start = entryStartBefore(a);
            FullTextHit hit;
            if (compareEntry(entryPosition(start), hit))
                hits.append(hit);
            // The entry was compared whole: on to the next.
            const qint64 s = entryStartAfter(a + 2, blockEnd);
            if (s < 0) {
                skipToNextStart = true;
                break;
            }
            from = s;
            if (timer.elapsed() >= budget) {
                // Go on from the next entry at the next step.
                pos = s;
                lastStart = s;
                return true;
            }
        }
        if (markArg >= 0) {
            for (qint64 x = blockEnd - 2; x >= pos; x -= 2)
                if (isMark(x)) {
                    lastStart = x;
                    break;
                }
        }
        pos = blockEnd;
        if (last)
            finished = true;
        return !finished;
    }

    // The keyword code of the book's entries: that of the first keyword
    // start of the text.
    void findKeywordCode(qint64 to) {
        for (qint64 x = pos; x < to;) {
            const unsigned char* p = at(x);
            if (p[0] != 0x1F) {
                x += 2;
                continue;
            }
            if (p[1] == 0x41) {
                markArg = int(word16(p + 2));
                return;
            }
            x += textEscapeLength(p, epwing, gb2312);
        }
    }

    // Other books: entry after entry as the EB Library steps through them.
    bool walkEntry(QList<FullTextHit>& hits) {
        FullTextHit hit;
        if (compareEntry(next, hit))
            hits.append(hit);
        EB_Position moved;
        const qint64 here = textAddress(next);
        if (eb_seek_text(&book->book, &next) != EB_SUCCESS ||
            eb_forward_text(&book->book, &book->appendix) != EB_SUCCESS ||
            eb_tell_text(&book->book, &moved) != EB_SUCCESS || textAddress(moved) <= here ||
            textAddress(moved) >= end) {
            finished = true;
            pos = end;
            return false;
        }
        next = moved;
        pos = textAddress(moved);
        return true;
    }
};

FullTextScan::FullTextScan(QBookEntry* book, const FullTextQuery& query)
    : d(std::make_unique<State>(query)) {
    d->book = book;
    if (d->units.isEmpty()) {
        d->finished = true;
        return;
    }
    d->findRange();
}

FullTextScan::~FullTextScan() = default;

bool FullTextScan::step(std::chrono::milliseconds budget, QList<FullTextHit>& hits) {
    if (d->finished)
        return false;
    QElapsedTimer timer;
    timer.start();
    const qint64 ms = qMax<qint64>(0, budget.count());
    if (d->walking) {
        while (d->walkEntry(hits))
            if (timer.elapsed() >= ms)
                return true;
        return false;
    }
    if (!d->prepared)
        d->prepareWords();
    while (d->scanBlock(hits, timer, ms))
        if (timer.elapsed() >= ms)
            return true;
    return !d->finished;
}

qint64 FullTextScan::scanned() const {
    if (d->finished && d->error.isEmpty())
        return total();
    return qBound<qint64>(0, d->pos - d->begin, total());
}

qint64 FullTextScan::total() const {
    if (!d->rangeKnown)
        return d->finished ? qMax<qint64>(0, d->pos - d->begin) : 0;
    return qMax<qint64>(0, d->end - d->begin);
}

QString FullTextScan::error() const {
    return d->error;
}
