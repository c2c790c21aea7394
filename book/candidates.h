#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

extern "C" {
#include <eb/eb.h>
}

class QBookEntry;

// Candidate lists of multi-search fields: the words a field accepts, kept in
// the book as a tree of pages whose groups lead to further pages.
namespace Candidates {

// One row of a candidate page.
struct Candidate {
    // The word as the multi search takes it: the book's own bytes (EUC-JP,
    // or Latin-1 in a Latin-1 book).
    QByteArray word;
    // The word as text.
    QString text;
    // The row as shown: HTML, external characters as images registered
    // under "n-font..." with highlighted variants under "h-font...".
    QString html;
    // Where a group's list is; page -1 for a word.
    EB_Position subList{-1, -1};

    bool isGroup() const { return subList.page != -1; }
};

// Where the candidate list of field entry (0-based) of multi search multiId
// starts; false when the field offers none or the book cannot tell.
bool listPosition(QBookEntry& book, int multiId, int entry, EB_Position* position);

// The rows of the candidate page at page. A page that cannot be read gives
// no rows; a damaged one gives the rows before the damage. The read stops at
// the end of the list, at the first error and after kMaxBytes of text, and
// leaves the book's text position where it was.
QList<Candidate> read(QBookEntry& book, EB_Position page);

// The most text read for one page, and the most rows taken from it.
inline constexpr qsizetype kMaxBytes = 256 * 1024;
inline constexpr int kMaxRows = 4096;

} // namespace Candidates
