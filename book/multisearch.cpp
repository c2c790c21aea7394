// Multi-word searches of QBookEntry and the reports the multi-search dialog
// builds itself from.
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

} // namespace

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
