#pragma once
// Full-text search without an index: the words as they are compared, and the
// scan of one dictionary's text for the entries that hold them.
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <utility>

extern "C" {
#include <eb/eb.h>
}

class QBookEntry;

// The user's words in the form they are compared in: Latin letters without
// case, full-width and half-width forms alike, any run of blanks/line breaks
// as one space. Kana and kanji exactly.
class FullTextQuery {
public:
    explicit FullTextQuery(const QString& words);
    bool isEmpty() const;   // nothing left after folding (blank input)
    QString folded() const; // the folded words (for display/tests)
    // Where the words occur in a text as the user reads it (e.g. the
    // browser's plain text): [start, end) ranges into `text`, non-overlapping,
    // in order. Used for snippets and for highlighting the matches of a shown
    // entry.
    QList<std::pair<qsizetype, qsizetype>> findIn(const QString& text) const;

    // One character as it is compared; blanks of every kind become ' '.
    static char32_t foldCharacter(char32_t c);

private:
    QString m_folded;
};

struct FullTextHit {
    EB_Position position; // start of the entry: what getText(position) shows
    QString heading;      // HTML (through the one escaping function), as in the hit list
    QString snippet;      // HTML: ~60 characters around the first match, the match in <b>..</b>
    QString plainSnippet; // the same without markup (for --lookup's "==" line)
};

// Scans one subbook's text for entries containing the words, in book order,
// one hit per entry. Runs in steps so the caller keeps its event loop; never
// reads the whole text into memory.
class FullTextScan {
public:
    FullTextScan(QBookEntry* book, const FullTextQuery& query); // book outlives the scan
    ~FullTextScan();
    FullTextScan(const FullTextScan&) = delete;
    FullTextScan& operator=(const FullTextScan&) = delete;
    // Scan for at most `budget`; append new hits. Returns true while there
    // is more to scan, false when finished (end of text, or failed: see
    // error()).
    bool step(std::chrono::milliseconds budget, QList<FullTextHit>& hits);
    qint64 scanned() const; // bytes of text done
    qint64 total() const;   // bytes of text in all
    QString error() const;  // empty, or what failed and where (book, page, offset)

    struct State;

private:
    std::unique_ptr<State> d;
};
