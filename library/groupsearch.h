#pragma once
#include <QList>
#include <QString>

#include <functional>

class QBookEntry;

// One word searched over the dictionaries of one group, with the retries of
// stemming, as the search view and the command-line look-up both need it.
// Knows no widgets: it asks the books and returns what the hit list shows.

namespace GroupSearch {

// Bounds of a quick look-up; a negative value bounds nothing.
struct Limits {
    int maxDicts = -1;    // dictionaries asked per pass
    int maxHits = -1;     // rows over all dictionaries (tested before each one)
    int maxHitsEach = -1; // rows per dictionary
};

// A pass about to run: the word and mode it searches; number counts from 1.
struct Pass {
    QString word;
    int mode = 2;
    int number = 1;
};

struct Request {
    int group = 0; // 0..11; a dictionary takes part when its slot is above 0
    QString word;  // as typed, marker characters included
    int mode = 2;  // match mode of QBookEntry::search
    bool stemming = true;
    Limits limits;
    // Load the kana conversion the first time a kana-converting dictionary
    // finds nothing for a word that is not plain ASCII, then ask it again.
    // The view loads it at start instead; a command that looks up a few
    // words should not pay for the trial conversion up front.
    bool loadKanaOnDemand = false;
    // Called as each pass begins, before any dictionary is asked, so that a
    // search line can show what the pass searches; may be empty.
    std::function<void(const Pass& pass)> onPass;
};

// One row of the hit list: hit hitIndex of book, with its heading (HTML).
struct Row {
    QBookEntry* book = nullptr;
    int hitIndex = 0;
    QString heading;
};

struct Result {
    QList<Row> rows;  // of the last pass only
    QString word;     // the word the last pass searched
    int mode = 2;     // the mode the last pass searched with
    int searched = 0; // dictionaries asked in the last pass; 0: none in the group
    int passes = 0;
};

// Dictionaries are asked in list order (the caller keeps the list sorted).
// A pass without rows is followed, with stemming on, by one pass in forward
// match when the mode was exact, then by passes with the word one character
// shorter each time, down to one character. An empty word asks nobody.
Result run(const QList<QBookEntry*>& books, const Request& request);

} // namespace GroupSearch
