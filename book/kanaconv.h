#pragma once
#include <QByteArray>
#include <QStringList>

// Kanji-to-hiragana conversion for the kana retry of a word search. KAKASI is
// loaded by name at run time, never linked; when it, one of its symbols or one
// of its dictionary files is missing, the conversion stays off and searches
// simply never retry. Nothing here reports failures: callers look at the
// pointers below (or kakasiLoaded()) and skip the retry.

// Loads KAKASI once per process; later calls do nothing. Tries "libkakasi.so",
// then "libkakasi.so.2" (Debian ships only the versioned name without the -dev
// package). The conversion is switched on only after a trial conversion in a
// child process has shown that the library and its dictionaries work, because
// KAKASI ends the whole process when it cannot open its files.
void loadKakasi();
// The same with the library names to try, in order (tests pass absent names).
void loadKakasi(const QStringList& libraryNames);
// True when the conversion is on, that is z_kakasi_do and z_kakasi_free are set.
bool kakasiLoaded();

// Longest word, in bytes, that is handed to KAKASI. The EB Library searches with
// at most 255 bytes, so longer words have nothing to gain from a retry.
constexpr int kKakasiMaxWordBytes = 1024;

// The conversion itself; both null until loading succeeds. z_kakasi_do takes an
// EUC-JP word (the bytes handed to the EB Library search functions) and returns
// its hiragana reading in EUC-JP, to be released with z_kakasi_free right after
// the search that used it. It returns nullptr when there is nothing to retry
// with: a null, empty or over-long word, bytes that are not well-formed EUC-JP
// or that KAKASI mishandles (half-width katakana, JIS X 0212, control bytes),
// or an empty result. z_kakasi_free accepts nullptr.
extern char* (*z_kakasi_do)(const char* word);
extern void (*z_kakasi_free)(char* converted);

// Convenience over the two pointers: the reading of eucWord, or an empty array
// when the conversion is off or gives nothing (the caller then skips the retry).
QByteArray kakasiConvert(const QByteArray& eucWord);
