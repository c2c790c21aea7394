// The navigation history of the search view: a chronological log of the
// entries shown (dictionary and text position) with a current index that
// Back and Forward move, and the previous/next entry of a dictionary.
#include "book/qbookentry.h"
#include "view/vexa.h"

bool Vexa::showPosition(int page, int offset) {
    if (!currentBook)
        return true;
    // The browser holds the read's progress bar and the viewer of an image
    // page on the way.
    ViewFrontend::UseWindow window(bookFrontend, ContentBrowser);
    bookFrontend.resetChoices();
    const QString html = currentBook->getText(EB_Position{page, offset}, ContentBrowser);
    // An image page closed without choosing leads nowhere: the page on
    // display stays.
    if (html.isNull() && bookFrontend.choices().declined)
        return false;
    // An unreadable position says so, and where, rather than leaving
    // "Wait !" up.
    if (html.isNull())
        setContentText(
            tr("Read Error") + QLatin1Char('\n') +
            tr("%1: page %2, offset %3").arg(currentBook->getTitle()).arg(page).arg(offset));
    else
        ContentBrowser->showEntry(html);
    markFullTextMatches(EB_Position{page, offset});
    return true;
}

bool Vexa::showAndRecord(EB_Position pos, QBookEntry* book) {
    if (!showPosition(pos))
        return false;
    // The place chosen on an image page on the way, so that going back to it
    // shows it again instead of asking once more.
    EB_Position shown = bookFrontend.choices().chosen;
    if (shown.page < 1)
        shown = pos;
    addHistory(&shown, book);
    return true;
}

void Vexa::addHistory(EB_Position* pos, QBookEntry* book) {
    if (!book)
        book = currentBook;
    const int last = int(historyPositions.size()) - 1;
    if (historyIndex >= 0 && historyBooks.at(historyIndex) == book &&
        historyPositions.at(historyIndex).page == pos->page &&
        historyPositions.at(historyIndex).offset == pos->offset) {
        // Showing the current entry again. Forward stays possible when the
        // current entry is not the last one.
        if (historyIndex >= 1 && historyIndex == last)
            emit makeHistory();
        return;
    }
    // Appended after the last entry even after going back: nothing is lost.
    historyIndex = last + 1;
    historyPositions.append(*pos);
    historyBooks.append(book);
    if (historyIndex >= 1)
        emit makeHistory();
}

void Vexa::showHistory(int index) {
    if (index < 0 || index >= historyPositions.size())
        return;
    // Null when the dictionary has been deleted since; nothing is shown then.
    currentBook = historyBooks.at(index);
    showPosition(historyPositions.at(index));
}

void Vexa::announceHistoryEnds() {
    // followHistory() enabled both directions; take back what leads nowhere,
    // so that an empty or one-entry history leaves Back and Forward disabled.
    if (historyIndex <= 0)
        emit beginningOfHistory();
    if (historyIndex >= historyPositions.size() - 1)
        emit endOfHistory();
}

void Vexa::back() {
    emit followHistory();
    if (historyIndex > 0) {
        contentMode(content_mode::ContentOnly, false);
        --historyIndex;
        showHistory(historyIndex);
    }
    announceHistoryEnds();
}

void Vexa::forward() {
    emit followHistory();
    if (historyIndex < historyPositions.size() - 1) {
        contentMode(content_mode::ContentOnly, false);
        ++historyIndex;
        showHistory(historyIndex);
    }
    announceHistoryEnds();
}

void Vexa::up() {
    stepEntry(false);
}

void Vexa::down() {
    stepEntry(true);
}

void Vexa::stepEntry(bool next) {
    if (historyIndex < 0)
        return;
    // From the entry in the log, not from where the browser is scrolled to.
    currentBook = historyBooks.at(historyIndex);
    if (!currentBook)
        return;
    EB_Position pos = historyPositions.at(historyIndex);
    if (!(next ? currentBook->getNextEntry(pos) : currentBook->getPrevEntry(pos)))
        return;
    if (contentVisible)
        showAndRecord(pos, nullptr);
}

void Vexa::goTo(EB_Position pos) {
    // A link clicked after a reload has no dictionary to read it from.
    if (!contentVisible || !currentBook)
        return;
    showAndRecord(pos, nullptr);
}
