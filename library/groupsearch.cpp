#include "library/groupsearch.h"

#include "book/kanaconv.h"
#include "book/qbookentry.h"
#include "config/settingdefaults.h"

#include <algorithm>

namespace GroupSearch {

namespace {

// The word without its last character; a character outside the BMP goes as a whole.
QString withoutLastCharacter(const QString& word) {
    qsizetype n = word.size() - 1;
    if (n > 0 && word.at(n).isLowSurrogate() && word.at(n - 1).isHighSurrogate())
        --n;
    return word.left(std::max<qsizetype>(0, n));
}

// Characters as the user sees them: a surrogate pair counts once.
qsizetype characterCount(const QString& word) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (!(word.at(i).isLowSurrogate() && i > 0 && word.at(i - 1).isHighSurrogate()))
            ++count;
    }
    return count;
}

bool isAscii(const QString& word) {
    return std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// One dictionary's hits; the kana conversion is loaded only when it could
// change the outcome.
int searchBook(QBookEntry* book, const QString& word, int mode, bool loadKana) {
    const int n = book->search(word, mode);
    if (n != 0 || !loadKana || !book->kanaConv || kakasiLoaded() || isAscii(word))
        return n;
    loadKakasi();
    return kakasiLoaded() ? book->search(word, mode) : n;
}

// One pass: every dictionary of the group, in list order.
void runPass(const QList<QBookEntry*>& books, const Request& request, const QString& word, int mode,
             Result& result) {
    const Limits& limits = request.limits;
    result.rows.clear();
    result.searched = 0;
    result.word = word;
    result.mode = mode;
    ++result.passes;
    if (request.onPass)
        request.onPass(Pass{word, mode, result.passes});

    for (QBookEntry* book : books) {
        if (!DictionaryGroups::isGroup(request.group) || book->priority[request.group] <= 0)
            continue;
        if (limits.maxDicts >= 0 && result.searched >= limits.maxDicts)
            break;
        if (limits.maxHits >= 0 && result.rows.size() >= limits.maxHits)
            break;
        ++result.searched;
        const int n = searchBook(book, word, mode, request.loadKanaOnDemand);
        int rows = 0;
        for (int i = 0; i < n; ++i) {
            if (limits.maxHitsEach >= 0 && rows >= limits.maxHitsEach)
                break;
            QString heading = book->getHeading(i);
            if (heading.isNull())
                continue;
            result.rows.append(Row{book, i, std::move(heading)});
            ++rows;
        }
    }
}

} // namespace

Result run(const QList<QBookEntry*>& books, const Request& request) {
    Result result;
    QString word = request.word;
    int mode = request.mode;
    result.word = word;
    result.mode = mode;
    if (word.isEmpty())
        return result;

    // Every retry either leaves exact match or shortens the word, so the
    // passes end after at most length + 1 of them.
    for (;;) {
        runPass(books, request, word, mode, result);
        if (result.searched == 0 || !result.rows.isEmpty() || !request.stemming)
            return result;
        if (mode == QBookEntry::ExactMatch) {
            mode = QBookEntry::ForwardMatch;
            continue;
        }
        if (characterCount(word) < 2)
            return result;
        word = withoutLastCharacter(word);
    }
}

} // namespace GroupSearch
