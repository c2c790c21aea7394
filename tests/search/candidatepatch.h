#pragma once
#include <QString>

// Candidate lists and multi-search pages beyond the well-formed ones of
// BookPatch::addMultiSearchAndImageMenu: external characters in candidates,
// and the damage a book may carry. Each works on a book that already has
// that multi search, and returns false when the book is not laid out so.
namespace CandidatePatch {

// What the root candidate page of field 2 (分類) becomes.
enum class Page {
    // FRUIT (group), a candidate with a narrow and a wide external
    // character, "a<b&c" in narrow JIS, LETTER.
    Gaiji,
    // FRUIT and LETTER, then no end of text: the page runs on into the
    // following pages.
    NoEnd,
    // The book ends inside a candidate's end escape.
    CutShort,
    // An end without a begin, a begin without an end, an empty candidate,
    // then LETTER.
    Unpaired,
    // One candidate of 600 characters, then LETTER.
    Long,
    // Groups leading past the end of the book, to page 0 offset 5, and to
    // the page itself; then LETTER.
    BadGroups,
    // Nothing but zero bytes.
    Zeros,
    // Latin-1 words "caf\xE9" and "x<y", for a book marked ISO 8859-1.
    Latin,
};
bool setRootPage(const QString& bookDir, Page page);

// What the multi-search page becomes.
enum class Descriptor {
    // Seven fields, of which the EB Library keeps five.
    SevenFields,
    // The seven-field page named ten times on the index page: in the last
    // of the library's ten slots its extra fields would run past them.
    SevenFieldsInTenSlots,
    // Labels of 30 bytes without an end, with bytes that are no JIS.
    BadLabels,
    // The candidates of field 2 lie past the end of the book.
    CandidatesPastEnd,
    // No field at all.
    NoFields,
    // Nine fields, the first claiming 255 sub-entries: 4 KB of them, which
    // run far past the page, and the other fields after them.
    SubEntriesPastPage,
};
bool setDescriptor(const QString& bookDir, Descriptor descriptor);

} // namespace CandidatePatch
