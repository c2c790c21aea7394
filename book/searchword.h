#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// A typed search word after its marker characters have chosen the mode.
struct SearchRequest {
    QString word;
    int mode = 0;
};

// Applies the marker characters (' / " * and their translations in the
// QBookEntry context) to a word of two or more characters, repeatedly, so
// "\"word\"" becomes an exact search for word. Words shorter than two
// characters, and words without markers, keep the given mode.
SearchRequest resolveSearchMarkers(const QString& word, int mode);

// Replaces the first character of the translated "&nbsp;" by a space (only
// when a catalogue translates it: "&" itself is searched as "&") and
// converts to EUC-JP. False when a character has no EUC-JP form: no book
// can hold such a word.
bool prepareSearchWord(const QString& word, QByteArray* euc);

// The words of a keyword or cross search: parts between spaces, empty parts
// dropped.
QList<QByteArray> splitKeywords(const QByteArray& euc);
