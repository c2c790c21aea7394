#include "view/vexa.h"

#include "book/qbookentry.h"
#include "forms/enterbutton.h"
#include "forms/idmenu.h"
#include "view/qhistorylineedit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolBar>
#include <algorithm>
#include <unistd.h>

namespace {
const char* const kVersion = "1.9.24";

QColor opaque(QColor c) {
    c.setAlpha(0xff);
    return c;
}
} // namespace

Vexa::Vexa(QWidget* parent, const char* name, Qt::WindowFlags f) : VexaBase(parent, name, f) {
    focusTarget = 0;
    QBookEntry::back_color = opaque(palette().color(QPalette::Highlight));
    QBookEntry::fore_color = opaque(palette().color(QPalette::HighlightedText));

    if (parent) {
        clearButton = parent->findChild<EnterButton*>(QStringLiteral("ClearButton"));
        searchLine = parent->findChild<QHistoryLineEdit*>(QStringLiteral("LineEdit"));
        jumpEdit = parent->findChild<QLineEdit*>(QStringLiteral("JumpEdit"));
    }
    config = new VexaConf("quorl");

    if (clearButton)
        connect(clearButton, &QPushButton::clicked, this, &Vexa::clearLine);
    if (searchLine) {
        if (searchLine->lineEdit())
            connect(searchLine->lineEdit(), &QLineEdit::returnPressed, this, &Vexa::execSearch);
        connect(searchLine, &QHistoryLineEdit::downPressed, this, &Vexa::entryListDown);
        connect(searchLine, &QHistoryLineEdit::textChanged, this, &Vexa::searchIncremental);
    }
    if (jumpEdit)
        connect(jumpEdit, &QLineEdit::returnPressed, this, &Vexa::linkJump);
    connect(EntryList, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current) { itemSelected(current); });
    connect(EntryList, &QListWidget::itemClicked, this, &Vexa::itemPressed);

    menuPopup = new IdMenu(this);
    multiPopup = new IdMenu(this);
    connect(menuPopup, &IdMenu::activated, this, &Vexa::menuSelected);
    connect(multiPopup, &IdMenu::activated, this, &Vexa::multiSelected);

    contentMode(1);
    ContentBrowser->setFocusPolicy(Qt::NoFocus);
    EntryList->setFocusPolicy(Qt::NoFocus);
    EntryList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ContentBrowser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contentLayout->setStretchFactor(EntryList, 1);
    contentLayout->setStretchFactor(ContentBrowser, 2);

    contentMode(2);
    showBlankText();
    emit noHistory();
}

Vexa::~Vexa() {
    if (config) {
        config->writeConfig(this);
        delete config;
        config = nullptr;
    }
    qDeleteAll(books);
    books.clear();
}

void Vexa::resumeWait() {
    if (config && config->resumeWait > 0)
        usleep(static_cast<useconds_t>(config->resumeWait) * 1000);
}

bool Vexa::writeSettings() {
    return config->writeConfig(this);
}

void Vexa::showBlankText() {
    setContentText(tr("Quorl version ") + QLatin1String(kVersion) + QLatin1Char('\n') +
                   tr("Blank Text"));
}

void Vexa::setContentText(const QString& text) {
    ContentBrowser->setPlainText(text);
}

void Vexa::applyFocusRule() {
    const QToolBar* menuToolBar =
        parentWidget() ? parentWidget()->findChild<QToolBar*>(QStringLiteral("MenuToolBar"))
                       : nullptr;
    if (config && config->quickLookup && menuToolBar && !menuToolBar->isVisible()) {
        if (viewMode == 1)
            EntryList->setFocus();
        else
            ContentBrowser->setFocus();
    } else if (searchLine) {
        searchLine->setFocus();
    }
}

void Vexa::contentMode(content_mode request, bool again) {
    const Qt::ScrollBarPolicy bars =
        config && config->enableScrollBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    ContentBrowser->setVerticalScrollBarPolicy(bars);
    ContentBrowser->setHorizontalScrollBarPolicy(bars);
    EntryList->setVerticalScrollBarPolicy(bars);

    int mode = viewMode;
    switch (request) {
    case 1:
    case 2:
    case 3:
        mode = request;
        break;
    case 4:
        if (viewMode != 2)
            return;
        mode = 3;
        break;
    case 5:
        if (viewMode != 1)
            return;
        mode = 3;
        break;
    case 6:
        mode = viewMode == 2 ? 3 : 1;
        break;
    case 7:
        mode = viewMode == 1 ? 3 : 2;
        break;
    case 8:
        mode = viewMode == 2 ? 1 : viewMode == 1 ? 3 : 2;
        break;
    default:
        return;
    }

    viewMode = mode;
    focusTarget = mode == 2 ? 2 : 1;
    applyFocusRule();
    EntryList->setVisible(mode != 2);
    ContentBrowser->setVisible(mode != 1);
    contentVisible = mode != 1;
    if (contentVisible && again && historyIndex >= 0)
        showHistory(historyIndex);
    topLayout->activate();
}

void Vexa::changeFont(const QFont& font) {
    if (config) {
        config->fontSize = font.pixelSize();
        config->fontFamily = font.family();
    }
    EntryList->setFont(font);
    ContentBrowser->setFont(font);
    QBookEntry::font = font;
    if (historyIndex >= 0)
        showHistory(historyIndex);
}

void Vexa::setImageScale(int percent) {
    config->imageScale = percent;
    if (historyIndex >= 0)
        showHistory(historyIndex);
}

void Vexa::addBook(QBookEntry* book) {
    std::fill(std::begin(book->multiEnabled), std::end(book->multiEnabled), false);
    book->menuEnabled = false;
    books.append(book);
}

void Vexa::lookup(const QString& word) {
    if (searchLine)
        searchLine->setEditText(word);
    search();
}

void Vexa::search() {
    const QString word = searchLine ? searchLine->currentText() : QString();
    EntryList->clear();
    contentMode(1, false);
    if (word.isEmpty()) {
        setContentText(QString());
        return;
    }
    const int group = QBookEntry::getGroupNumber();
    const bool any = std::any_of(books.cbegin(), books.cend(), [group](const QBookEntry* b) {
        return group >= 0 && group < 12 && b->priority[group] > 0;
    });
    if (!any) {
        contentMode(2);
        setContentText(tr("No dictionary"));
    }
}

void Vexa::searchIncremental(const QString& text) {
    contentMode(1);
    EntryList->clear();
    if (config->incrementalSearch && text.isEmpty())
        setContentText(QString());
    focusTarget = 0;
    applyFocusRule();
}

int Vexa::openBooks(bool all, QProgressBar* bar) {
    DiskStat::update(config->enableSD, config->enableCF);
    if (config->enableProgressBar && !bar) {
        bar = new QProgressBar(window());
        bar->setRange(0, int(books.size()));
        bar->move(0, 0);
        bar->resize(200, 30);
        bar->show();
    }

    const int group = QBookEntry::getGroupNumber();
    int result = 0;
    for (int i = 0; i < books.size(); ++i) {
        QBookEntry* book = books.at(i);
        if (bar)
            bar->setValue(i);
        const bool wanted =
            all || book->priority[0] > 0 || (group >= 0 && group < 12 && book->priority[group] > 0);
        if (!wanted)
            continue;
        if (!book->isOpened() && book->isReady() && !book->bindBook()) {
            if (book->priority[0] >= 1)
                result = -1;
            else if (result == 0)
                result = 1;
        }
        if (book->isOpened() && book->isReady()) {
            disconnect(book, &QBookEntry::foundMultiSearch, nullptr, nullptr);
            disconnect(book, &QBookEntry::foundMultiSearchEntry, nullptr, nullptr);
            connect(book, &QBookEntry::foundMultiSearch, this, &Vexa::addMultiSearch);
            connect(book, &QBookEntry::foundMultiSearchEntry, this, &Vexa::addMultiSearchEntry);
        }
    }
    if (bar) {
        bar->setValue(int(books.size()));
        delete bar;
    }
    return result;
}

void Vexa::diskChanged() {
    openBooks(false, nullptr);
    findMenues(false);
    findMultiSearches(false);
    const bool anyOpened = std::any_of(books.cbegin(), books.cend(),
                                       [](const QBookEntry* b) { return b->isOpened(); });
    if (!anyOpened && historyIndex < 0) {
        contentMode(2);
        setContentText(tr("No dictionary"));
    }
}

void Vexa::reload() {
    showBlankText();
    currentBook = nullptr;
    focusTarget = 0;
    DiskStat::enabled = 0;
    applyFocusRule();
}

void Vexa::closeSD() {
    for (QBookEntry* book : std::as_const(books)) {
        if (book->storage == 2)
            book->unbindBook();
    }
}

void Vexa::closeCF() {
    for (QBookEntry* book : std::as_const(books)) {
        if (book->storage == 1)
            book->unbindBook();
    }
}

void Vexa::setIncremental(bool on) {
    config->incrementalSearch = on;
    writeSettings();
}

void Vexa::setAutoContent(bool on) {
    config->autoContentDisplay = on;
    writeSettings();
}

void Vexa::setClipSearch(bool on) {
    config->enableClipSearch = on;
    writeSettings();
}

void Vexa::copy() {
    ContentBrowser->copy();
}

void Vexa::cut() {
    copy();
    paste();
}

void Vexa::paste() {
    if (searchLine)
        searchLine->setEditText(QApplication::clipboard()->text());
    search();
}

void Vexa::addHistory(EB_Position* pos, QBookEntry* book) {
    if (!book)
        book = currentBook;
    if (historyIndex >= 0 && historyBooks.at(historyIndex) == book &&
        historyPositions.at(historyIndex).page == pos->page &&
        historyPositions.at(historyIndex).offset == pos->offset) {
        if (historyIndex >= 1)
            emit makeHistory();
        return;
    }
    historyIndex = int(historyPositions.size());
    historyPositions.append(*pos);
    historyBooks.append(book);
    if (historyIndex >= 1)
        emit makeHistory();
}

void Vexa::showHistory(int index) {
    if (index < 0 || index >= historyPositions.size())
        return;
    currentBook = historyBooks.at(index);
    showPosition(historyPositions.at(index));
}

void Vexa::back() {
    emit followHistory();
    if (historyIndex > 0) {
        contentMode(2, false);
        --historyIndex;
        showHistory(historyIndex);
    }
    if (historyIndex == 0)
        emit beginningOfHistory();
}

void Vexa::forward() {
    emit followHistory();
    if (historyIndex < historyPositions.size() - 1) {
        contentMode(2, false);
        ++historyIndex;
        showHistory(historyIndex);
    }
    if (historyIndex == historyPositions.size() - 1)
        emit endOfHistory();
}

void Vexa::up() {
    if (historyIndex < 0)
        return;
    currentBook = historyBooks.at(historyIndex);
}

void Vexa::down() {
    if (historyIndex < 0)
        return;
    currentBook = historyBooks.at(historyIndex);
}

void Vexa::goTo(EB_Position pos) {
    if (!contentVisible)
        return;
    showPosition(pos);
    addHistory(&pos, nullptr);
}

void Vexa::itemSelected(QListWidgetItem* row) {
    if (!row)
        return;
    setContentText(tr("Wait !"));
}

void Vexa::itemPressed(QListWidgetItem* row) {
    contentMode(7);
    if (row)
        setContentText(tr("Wait !"));
    if (searchLine && searchLine->lineEdit())
        searchLine->lineEdit()->selectAll();
    focusTarget = viewMode == 3 ? 1 : 2;
    applyFocusRule();
}

void Vexa::execSearch() {
    switch (focusTarget) {
    case 0:
        search();
        break;
    case 1:
        contentMode(2);
        itemPressed(EntryList->currentItem());
        break;
    default:
        break;
    }
}

void Vexa::execSearch2() {
    if (focusTarget == 0)
        search();
    else if (focusTarget == 1)
        itemPressed(EntryList->currentItem());
}

void Vexa::activateAndSearch() {
    if (searchLine)
        searchLine->addCurrentText();
    search();
}

void Vexa::clearLine() {
    focusTarget = 0;
    applyFocusRule();
    if (searchLine)
        searchLine->setEditText(QString());
}

// The parts below belong to features that hook in here: entry rendering,
// dialogs, menu and multi search, keyboard navigation.
void Vexa::showPosition(int, int) {}
void Vexa::selectFont() {}
void Vexa::setExtension(QBookEntry*) {}
void Vexa::setPreferences() {}
void Vexa::editBookList() {}
void Vexa::entryListEscape() {}
void Vexa::entryListUp() {}
void Vexa::entryListDown() {}
void Vexa::closeBooks() {}
void Vexa::showInfo() {}
void Vexa::dumpCurrent() {}
void Vexa::linkJump() {}
void Vexa::addMultiSearch(QBookEntry*, int, const QString&, int) {}
void Vexa::addMultiSearchEntry(QBookEntry*, int, const QString&, bool) {}
void Vexa::findMultiSearches(bool) {}
void Vexa::findMenues(bool) {}
void Vexa::menuSelected(int) {}
void Vexa::multiSelected(int) {}
