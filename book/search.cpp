// Word search, hit list and headings of QBookEntry.
#include "book/bookdecode.h"
#include "book/crosssearch.h"
#include "book/ebinternals.h"
#include "book/gaijimap.h"
#include "book/gb2312.h"
#include "book/hooks.h"
#include "book/indexpage.h"
#include "book/kanaconv.h"
#include "book/qbookentry.h"
#include "book/searchword.h"
#include "platform/textcodec.h"

#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <vector>

namespace {

// Chunk size of one eb_read_heading call, and the most a heading may grow
// to: a damaged heading without an end must not read on through the book.
constexpr int kHeadingChunk = 100;
constexpr qsizetype kMaxHeadingBytes = 16 * 1024;
// Headings that fit here need no heap.
constexpr int kHeadingStack = 512;

int hitLimit(int mode) {
    if (mode == QBookEntry::KeywordMatch || mode == QBookEntry::CrossMatch)
        return QBookEntry::options().keywordMaxHits;
    return QBookEntry::options().maxHits;
}

// A null-terminated array of pointers into byte strings that outlive it.
std::vector<const char*> wordArray(const QList<QByteArray>& words) {
    std::vector<const char*> array;
    array.reserve(words.size() + 1);
    for (const QByteArray& w : words)
        array.push_back(w.constData());
    array.push_back(nullptr);
    return array;
}

// Owns the readings KAKASI returns until the retry's search is done.
class KanaReadings {
public:
    KanaReadings() = default;
    ~KanaReadings() {
        for (char* r : m_readings)
            z_kakasi_free(r);
    }
    KanaReadings(const KanaReadings&) = delete;
    KanaReadings& operator=(const KanaReadings&) = delete;

    // The reading of word, or the word itself when there is none.
    QByteArray convert(const QByteArray& word) {
        char* reading = z_kakasi_do(word.constData());
        if (!reading)
            return word;
        m_readings.push_back(reading);
        return QByteArray(reading);
    }

private:
    std::vector<char*> m_readings;
};

bool sameText(const EB_Position& a, const EB_Position& b) {
    return a.page == b.page && a.offset == b.offset;
}

// Slot of a text position in a table of 2^bits slots.
quint32 textSlot(const EB_Position& text, int bits) {
    const quint64 key = quint64(quint32(text.page)) << 32 | quint32(text.offset);
    return quint32((key * 0x9E3779B97F4A7C15ULL) >> (64 - bits));
}

// Whether hit index repeats the text position of a hit before it, for hits
// asked in order: each is looked up among those before it and entered, so
// a list of n hits costs n look-ups instead of n * n / 2 comparisons.
// The table is emptied at index 0 and sized for count hits there.
bool repeatsEarlierHit(const EB_Hit* hits, int index, int count, QList<int>& seen) {
    if (index == 0) {
        int bits = 4;
        while ((1 << bits) < 2 * count)
            ++bits;
        seen.fill(0, qsizetype(1) << bits);
    }
    int* const table = seen.data();
    const int bits = std::countr_zero(quint32(seen.size()));
    const quint32 mask = quint32(seen.size()) - 1;
    const EB_Position& text = hits[index].text;
    for (quint32 slot = textSlot(text, bits);; slot = (slot + 1) & mask) {
        if (table[slot] == 0) {
            table[slot] = index + 1;
            return false;
        }
        if (sameText(hits[table[slot] - 1].text, text))
            return true;
    }
}

} // namespace

void QBookEntry::takeHitList(int limit) {
    hitCount = 0;
    seenHits = 0;
    if (limit <= 0)
        return;
    if (limit > hitCapacity) {
        delete[] hits;
        hits = new EB_Hit[limit];
        hitCapacity = limit;
    }
    int count = 0;
    if (eb_hit_list(&book, limit, hits, &count) == EB_SUCCESS)
        hitCount = std::clamp(count, 0, limit);
}

int QBookEntry::search(const QString& word, int mode) {
    hitCount = 0;
    if (!isReady())
        return -1;
    if (!opened && !bindBook())
        return -1;
    if (word.isEmpty())
        return 0;

    const SearchRequest request = resolveSearchMarkers(word, mode);
    QByteArray euc;
    const bool typed = prepareSearchWord(request.word, &euc);
    // Characters of the gaiji map stand for the book's external characters:
    // the word with their codes is searched when the word as typed cannot
    // be, or finds nothing.
    QByteArray coded;
    const GaijiMap* map = nullptr;
    if (characterCode != EB_CHARCODE_ISO8859_1 &&
        std::any_of(request.word.cbegin(), request.word.cend(),
                    [](QChar c) { return c.unicode() >= 0x80; }))
        map = gaijiMap();
    const bool withCodes = map && map->encodeSearchWord(request.word, prepareSearchWord, &coded);
    if (!typed && !withCodes)
        return 0;
    if (!typed)
        euc = coded;

    const bool keywords = request.mode == KeywordMatch || request.mode == CrossMatch;
    const int limit = hitLimit(request.mode);

    // One search of the prepared words and its hit list; hitCount is 0 on failure.
    auto run = [&](const QByteArray& single, const QList<QByteArray>& parts) {
        bool found = false;
        switch (request.mode) {
        case ForwardMatch:
            found = eb_search_word(&book, single.constData()) == EB_SUCCESS;
            break;
        case BackwardMatch:
            found = eb_search_endword(&book, single.constData()) == EB_SUCCESS;
            break;
        case ExactMatch:
            found = eb_search_exactword(&book, single.constData()) == EB_SUCCESS;
            break;
        case KeywordMatch:
        case CrossMatch:
            found = search_keyword(request.mode, &book, wordArray(parts).data());
            break;
        default:
            break;
        }
        hitCount = 0;
        if (!found)
            return;
        takeHitList(limit);
    };

    QList<QByteArray> parts = keywords ? splitKeywords(euc) : QList<QByteArray>();
    run(euc, parts);
    if (hitCount == 0 && typed && withCodes) {
        euc = coded;
        parts = keywords ? splitKeywords(euc) : QList<QByteArray>();
        run(euc, parts);
    }

    if (hitCount == 0 && kanaConv && z_kakasi_do && z_kakasi_free) {
        KanaReadings readings;
        if (keywords) {
            QList<QByteArray> converted;
            for (const QByteArray& part : parts)
                converted.append(readings.convert(part));
            if (converted != parts)
                run(QByteArray(), converted);
        } else {
            const QByteArray converted = readings.convert(euc);
            if (converted != euc)
                run(converted, {});
        }
    }
    return hitCount;
}

bool QBookEntry::search_keyword(int mode, EB_Book* target, const char* const* words) {
    if (mode == KeywordMatch)
        return eb_search_keyword(target, words) == EB_SUCCESS;
    if (mode == CrossMatch)
        return searchCross(target, words) == EB_SUCCESS;
    return false;
}

EB_Position QBookEntry::getHitPosition(int index) const {
    if (index < 0 || index >= hitCount)
        return EB_Position{-1, 0};
    return hits[index].text;
}

bool QBookEntry::isRedundantEntry(int index) const {
    if (index <= 0 || index >= hitCount)
        return false;
    return EbInternals::textAmongHits(hits, index, hits[index].text);
}

QString QBookEntry::getHeading(int index) {
    HookState& state = hookState();
    state.last_narrow_font = 0;
    state.last_wide_font = 0;
    state.in_subsup = false;
    state.UseSubSupFont = options().useSubSupFont;

    if (!opened || index < 0 || index >= hitCount)
        return QString();
    // Duplicates have no heading; no need to read it. Headings asked from
    // the first hit on (as a hit list is filled) are checked against a table
    // of those before; others by comparing with every earlier hit.
    bool repeated;
    if (index == 0 || (index == seenHits && 2 * qsizetype(index + 1) <= seenSlots.size())) {
        repeated = repeatsEarlierHit(hits, index, hitCount, seenSlots);
        seenHits = index + 1;
    } else {
        repeated = isRedundantEntry(index);
    }
    if (repeated)
        return QString();

    return headingAt(hits[index].heading);
}

QString QBookEntry::headingAt(const EB_Position& position) {
    if (!opened)
        return QString();
    HookState& state = hookState();
    state.last_narrow_font = 0;
    state.last_wide_font = 0;
    state.in_subsup = false;
    state.UseSubSupFont = options().useSubSupFont;
    // Where the text was, for a heading that cannot be read.
    EB_Position remembered;
    const bool told = EbInternals::tellText(&book, remembered);
    if (eb_seek_text(&book, &position) != EB_SUCCESS)
        return QString();

    // Read straight into one buffer, on the stack for all but long headings.
    QVarLengthArray<char, kHeadingStack> heading;
    for (;;) {
        const qsizetype used = heading.size();
        heading.resize(used + kHeadingChunk + 1);
        ssize_t length = 0;
        if (eb_read_heading(&book, nullptr, &headingHooks, this, kHeadingChunk,
                            heading.data() + used, &length) != EB_SUCCESS) {
            heading.clear();
            break;
        }
        heading.resize(used + qMax<ssize_t>(length, 0));
        // A stopped heading gives nothing more, so the empty read that
        // would say so is left out.
        if (length <= 0 || eb_is_text_stopped(&book))
            break;
        if (heading.size() >= kMaxHeadingBytes)
            break;
    }
    if (heading.isEmpty()) {
        if (told)
            eb_seek_text(&book, &remembered);
        return QString();
    }

    // Returned as made: a copy would cost two atomic reference counts.
    QString text = decodeBookBytes(codec, QByteArrayView(heading.data(), heading.size()));
    if (characterCode == EB_CHARCODE_JISX0208_GB2312)
        return decodeGb2312Marks(text);
    return text;
}

bool QBookEntry::getNextEntry(EB_Position& position) {
    if (!opened)
        return false;
    EB_Position moved;
    if (eb_seek_text(&book, &position) != EB_SUCCESS ||
        eb_forward_text(&book, &appendix) != EB_SUCCESS ||
        eb_tell_text(&book, &moved) != EB_SUCCESS)
        return false;
    position = moved;
    return true;
}

bool QBookEntry::getPrevEntry(EB_Position& position) {
    if (!opened)
        return false;
    EB_Position moved;
    if (eb_seek_text(&book, &position) != EB_SUCCESS ||
        eb_backward_text(&book, &appendix) != EB_SUCCESS ||
        eb_tell_text(&book, &moved) != EB_SUCCESS)
        return false;
    position = moved;
    return true;
}

bool QBookEntry::menuPosition(EB_Position* position) {
    position->page = -1;
    position->offset = 0;
    if (!opened || !eb_have_menu(&book))
        return false;
    EB_Position menu;
    if (eb_menu(&book, &menu) != EB_SUCCESS)
        return false;
    *position = menu;
    return true;
}

bool QBookEntry::imageMenuPosition(EB_Position* position) {
    position->page = -1;
    position->offset = 0;
    EB_Disc_Code disc;
    if (!opened || eb_disc_type(&book, &disc) != EB_SUCCESS || disc != EB_DISC_EPWING)
        return false;
    return findIndexEntry(&book, kIndexImageMenu, position);
}

bool QBookEntry::crossSearchPosition(EB_Position* position) {
    if (!opened) {
        position->page = -1;
        position->offset = 0;
        return false;
    }
    return findIndexEntry(&book, kIndexCrossSearch, position);
}
