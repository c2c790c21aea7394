// Multi-word searches of QBookEntry and the reports the multi-search dialog
// builds itself from.
#include "book/ebinternals.h"
#include "book/qbookentry.h"
#include "platform/textcodec.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kMultiSlots = 10;

// The EB Library accepts up to nine entry fields on a multi-search page but
// keeps only EB_MAX_MULTI_ENTRIES of them; asking about a field beyond that
// reads past its array.
int usableEntryCount(EB_Book* book, EB_Multi_Search_Code multiId) {
    int count = 0;
    if (eb_multi_entry_count(book, multiId, &count) != EB_SUCCESS)
        return -1;
    return std::clamp(count, 0, EB_MAX_MULTI_ENTRIES);
}

constexpr int kPageSize = 2048;

unsigned readUint(const unsigned char* p, int bytes) {
    unsigned v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

// The library's record of a multi search holds this many fields.
bool withinEntrySlots(const unsigned char* page) {
    return readUint(page, 2) <= unsigned(EB_MAX_MULTI_ENTRIES);
}

// Pages a bad multi-search page may be swapped for: the library must read
// something in its place. A page is looked for this far into the text.
constexpr int kFillerSearch = 256;

} // namespace

bool QBookEntry::multiPageFits(const unsigned char (&page)[kPageSize]) {
    const unsigned entries = readUint(page, 2);
    if (entries >= EB_MAX_MULTI_SEARCHES)
        return false;
    int at = 16;
    for (unsigned i = 0; i < entries; ++i) {
        if (at + 32 > kPageSize)
            return false;
        at += 32 + 16 * int(page[at]);
    }
    return at <= kPageSize;
}

// The EB Library reads every multi-search page the index page names as the
// subbook is set, and believes the sub-entry counts of its fields: a page
// that claims more than it holds has it read kilobytes past its page buffer.
// Such pages are read here first and kept from it; the book opens without
// those searches.
bool QBookEntry::setSubbook(EB_Subbook_Code code) {
    unsigned char page[kPageSize];
    std::vector<int> sound;
    bool damaged = false;
    int filler = 0; // a sound page of at most five fields
    int seen = 0;   // the library keeps the first ten
    if (EbInternals::readSubbookPage(&book, code, 0, page)) {
        const int count = page[1];
        // The library refuses an index page with more entries.
        for (int i = 0; i < count && i < kPageSize / 16 - 1; ++i) {
            const unsigned char* entry = page + 16 + 16 * i;
            if (entry[0] != 0xFF)
                continue;
            if (seen++ == EB_MAX_MULTI_SEARCHES)
                break;
            const int start = int(readUint(entry + 2, 4));
            unsigned char multi[kPageSize];
            // A page that cannot be read fails the library's set-up too.
            if (start > 0 && EbInternals::readSubbookPage(&book, code, start, multi)) {
                // Fields beyond the library's five are written into the next
                // slot's record, which the library fills afterwards; past the
                // last slot they would overwrite the subbook's font records.
                const bool lastSlot = seen == EB_MAX_MULTI_SEARCHES;
                if (!multiPageFits(multi) || (lastSlot && !withinEntrySlots(multi))) {
                    damaged = true;
                    continue;
                }
                if (withinEntrySlots(multi) && filler == 0)
                    filler = start;
            }
            sound.push_back(start);
        }
    }
    if (!damaged)
        return eb_set_subbook(&book, code) == EB_SUCCESS;

    // Fillers take the last slot too, so they keep to five fields.
    for (int p = 1; filler == 0 && p <= kFillerSearch; ++p) {
        if (!EbInternals::readSubbookPage(&book, code, p, page))
            break;
        if (multiPageFits(page) && withinEntrySlots(page))
            filler = p;
    }
    // With no page to put in their place the subbook is not set at all.
    if (filler == 0 ||
        !EbInternals::restrictMultiSearches(&book, code, sound.data(), int(sound.size()), filler))
        return false;
    if (eb_set_subbook(&book, code) != EB_SUCCESS)
        return false;
    EbInternals::keepMultiSearches(&book, int(sound.size()));
    return true;
}

int QBookEntry::multiSearch(int multiId, const QStringList& words) {
    hitCount = 0;
    if (!opened)
        return 0;
    const int entries = usableEntryCount(&book, multiId);
    // More words than fields is an error of the EB Library as well; this
    // just keeps its reads inside the array.
    if (entries < 0 || words.size() > entries)
        return 0;

    QList<QByteArray> bytes;
    for (const QString& w : words)
        bytes.append(w.toLatin1());
    std::vector<const char*> array;
    for (const QByteArray& b : bytes)
        array.push_back(b.constData());
    array.push_back(nullptr);

    if (eb_search_multi(&book, multiId, array.data()) != EB_SUCCESS)
        return 0;
    takeHitList(options().multiMaxHits);
    return hitCount;
}

void QBookEntry::findMultiSearch(bool all) {
    EB_Multi_Search_Code codes[EB_MAX_MULTI_SEARCHES];
    int count = 0;
    if (!opened || eb_multi_search_list(&book, codes, &count) != EB_SUCCESS) {
        multiCount = 0;
        return;
    }
    multiCount = std::clamp(count, 0, kMultiSlots);
    for (int i = 0; i < multiCount; ++i) {
        if (!all && !multiEnabled[i] && group != DictionaryGroups::kSelectOne)
            continue;
        const int entries = usableEntryCount(&book, codes[i]);
        if (entries < 0)
            continue;
        if (multiTitle[i].isEmpty()) {
            char title[EB_MAX_MULTI_TITLE_LENGTH + 1] = {};
            if (eb_multi_title(&book, codes[i], title) == EB_SUCCESS)
                multiTitle[i] = codec->toUnicode(title, int(qstrlen(title)));
        }
        emit foundMultiSearch(this, codes[i], multiTitle[i], entries);
    }
    for (int i = multiCount; i < kMultiSlots; ++i)
        multiEnabled[i] = false;
}

void QBookEntry::findMultiSearchEntry(int multiId) {
    if (!opened)
        return;
    const int entries = usableEntryCount(&book, multiId);
    for (int i = 0; i < entries; ++i) {
        char label[EB_MAX_MULTI_LABEL_LENGTH + 1] = {};
        if (eb_multi_entry_label(&book, multiId, i, label) != EB_SUCCESS)
            continue;
        // The EB Library sets bit 7 of every label byte, also in Latin-1
        // books, whose labels are plain ASCII underneath.
        if (characterCode == EB_CHARCODE_ISO8859_1) {
            for (char* p = label; *p; ++p)
                *p = char(*p & 0x7F);
        }
        const QString text = codec->toUnicode(label, int(qstrlen(label)));
        emit foundMultiSearchEntry(this, i, text,
                                   eb_multi_entry_have_candidates(&book, multiId, i) != 0);
    }
}
