// The search view's menu-search and multi-search menus, and the information
// page: which dictionaries have a start page or multi-word searches, and what
// state the dictionaries and the process are in.
#include "book/qbookentry.h"
#include "forms/idmenu.h"
#include "view/vexa.h"

#include <QFile>
#include <unistd.h>

namespace {

// Accelerator of the k-th entry (0-based): digits, then letters, then none.
QString menuPrefix(int k) {
    if (k >= 0 && k < 10)
        return QStringLiteral("(&%1) ").arg(k);
    if (k >= 10 && k < 36)
        return QStringLiteral("(&%1) ").arg(QChar(u'A' + (k - 10)));
    return QString();
}

// Multi searches are reached by digit only.
QString multiPrefix(int k) {
    return k >= 0 && k < 10 ? menuPrefix(k) : QString();
}

// A title as a menu shows it: an ampersand of its own is no accelerator.
QString menuText(QString title) {
    return title.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

void Vexa::findMenues(bool all) {
    menuPopup->clear();
    menuBooks.clear();
    menuPositions.clear();

    const int group = QBookEntry::getGroupNumber();
    const auto add = [this](QBookEntry* book, const EB_Position& pos, const QString& suffix) {
        const int k = int(menuBooks.size());
        menuBooks.append(book);
        menuPositions.append(pos);
        menuPopup->insertItem(menuPrefix(k) + menuText(book->getTitle()) + suffix, k);
    };
    for (QBookEntry* book : std::as_const(books)) {
        bool wanted = all;
        if (!all && group == DictionaryGroups::kSelectOne)
            wanted = book->priority[DictionaryGroups::kSelectOne] > 0;
        else if (!all)
            wanted = book->menuEnabled &&
                     (book->priority[DictionaryGroups::kCore] > 0 ||
                      (DictionaryGroups::isGroup(group) && book->priority[group] > 0));
        if (!wanted)
            continue;
        EB_Position pos{-1, 0};
        if (book->menuPosition(&pos))
            add(book, pos, QString());
        if (book->imageMenuPosition(&pos))
            add(book, pos, QStringLiteral(" [image]"));
    }
    if (menuBooks.isEmpty())
        menuPopup->insertItem(tr("No Menu Search"));
}

void Vexa::menuSelected(int id) {
    // "No Menu Search", or a menu from before the dictionaries changed.
    if (id < 0 || id >= menuBooks.size() || id >= menuPositions.size())
        return;
    EB_Position pos = menuPositions.at(id);
    gotoMenu(menuBooks.at(id), &pos);
}

void Vexa::gotoMenu(QBookEntry* book, EB_Position* pos) {
    if (!book || !pos || pos->page < 1)
        return;
    stopFullText();
    EntryList->clear();
    // The menu replaces what was shown; showing the old entry first is wasted.
    contentMode(content_mode::ContentOnly, false);
    QBookEntry* const shownBook = currentBook;
    currentBook = book;
    if (!contentVisible)
        return;
    // A picture menu closed without choosing: the page on display stays,
    // and so does the dictionary its links lead into.
    if (!showAndRecord(*pos, book))
        currentBook = shownBook;
}

void Vexa::findMultiSearches(bool all) {
    multiPopup->clear();
    multiSearches.clear();

    const int group = QBookEntry::getGroupNumber();
    for (QBookEntry* book : std::as_const(books)) {
        // "Select one" offers its dictionary's searches, whatever all says.
        const bool wanted =
            group == DictionaryGroups::kSelectOne
                ? book->priority[DictionaryGroups::kSelectOne] > 0
                : all || book->priority[DictionaryGroups::kCore] > 0 ||
                      (DictionaryGroups::isGroup(group) && book->priority[group] > 0);
        if (!wanted)
            continue;
        // Reports arrive here however the dictionary was opened.
        connect(book, &QBookEntry::foundMultiSearch, this, &Vexa::addMultiSearch,
                Qt::UniqueConnection);
        book->findMultiSearch(all);
    }
    if (multiPopup->count() == 0)
        multiPopup->insertItem(tr("No Multi Search"));
}

void Vexa::addMultiSearch(QBookEntry* book, int multiId, const QString& title, int) {
    if (!book)
        return;
    const int k = multiPopup->count();
    multiPopup->insertItem(multiPrefix(k) + menuText(book->getTitle() + QLatin1Char(' ') + title),
                           k);
    multiSearches.append(MultiSearchItem{book, multiId});
}

void Vexa::showInfo() {
    QString text = tr("Quorl Version ") + QLatin1String(version) + QLatin1Char('\n');

    // The process's own memory use, as the kernel reports it.
    QFile status(QStringLiteral("/proc/%1/status").arg(getpid()));
    if (status.open(QIODevice::ReadOnly)) {
        for (;;) {
            const QByteArray line = status.readLine(101);
            if (line.isEmpty())
                break;
            if (line.startsWith("VmSize:") || line.startsWith("VmRSS:"))
                text += QString::fromLatin1(line);
        }
    }

    text += QStringLiteral("Books = %1\n").arg(books.size());
    int number = 0;
    for (QBookEntry* book : std::as_const(books)) {
        ++number;
        text += QString::asprintf("%03d: %c%c%c ", number, book->isOpened() ? 'O' : '-',
                                  book->isReady() ? 'R' : '-', book->isBound() ? 'B' : '-');
        text += book->path + QStringLiteral(":%1\n").arg(book->subbook);
    }
    contentMode(content_mode::ContentOnly, false);
    setContentText(text);
}
