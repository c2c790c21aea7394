// The search view's page dump: the dialog over the entry on display.
#include "book/qbookentry.h"
#include "view/vexa.h"
#include "view/vexadump.h"

#include <QScreen>

void Vexa::dumpCurrent() {
    QBookEntry* book = currentBook;
    EB_Position position{0, -1};
    if (historyIndex >= 0 && historyIndex < historyPositions.size() &&
        historyIndex < historyBooks.size()) {
        // A dictionary removed since leaves nothing to dump.
        book = historyBooks.at(historyIndex);
        if (book) {
            currentBook = book;
            position = historyPositions.at(historyIndex);
        }
    }
    VexaDump dialog(this, "Dump", true);
    dialog.showDump(book, position.page, position.offset);
    // Full screen where the screen is small; a desktop keeps the form's size.
    const QSize screen = this->screen() ? this->screen()->availableSize() : QSize();
    if (screen.isValid() && screen.width() <= 800 && screen.height() <= 600)
        dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}
