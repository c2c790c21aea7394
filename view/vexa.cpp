/*
 * The central search view: it runs group and incremental searches over the dictionary list, fills
 * the hit list with rows and opens a row's entry in the content browser. The constructor finds the
 * search line, clear button and jump field in the parent by object name, wires their signals and
 * the panes' signals, and filters their keys. contentMode() decides which panes show and
 * applyFocusRule() where the keyboard focus goes; the two share viewMode and focusTarget. The
 * owned configuration feeds the book engine through applySettings() and is written back when the
 * view is destroyed.
 */
#include "view/vexa.h"

#include "book/kanaconv.h"
#include "book/qbookentry.h"
#include "book/searchword.h"
#include "config/settingdefaults.h"
#include "forms/enterbutton.h"
#include "forms/idmenu.h"
#include "library/booklistrows.h"
#include "library/bookoptionsfromconf.h"
#include "library/groupsearch.h"
#include "library/places.h"
#include "media/sound.h"
#include "platform/imageregistry.h"
#include "view/displayfont.h"
#include "view/fulltextrun.h"
#include "view/globalconfig.h"
#include "view/hitlistitem.h"
#include "view/qhistorylineedit.h"
#include "view/vexaextension.h"
#include "view/vexafontmenu.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <unistd.h>
#include <utility>

namespace {
// Highlight colors may be translucent; the static entry colors are forced to full alpha.
QColor opaque(QColor c) {
    c.setAlpha(0xff);
    return c;
}

// Positive priorities are zero-padded to three digits so text order follows number order: 7 gives
// "007", 12 gives "012". Zero or less gives "ZZZ", which sorts after every digit string, so unused
// dictionaries come last.
QString priorityText(int priority) {
    return priority > 0 ? QString::asprintf("%03d", priority) : QStringLiteral("ZZZ");
}
} // namespace

Vexa::Vexa(QWidget* parent, const char* name, Qt::WindowFlags f) : VexaBase(parent, name, f) {
    focusTarget = FocusTarget::SearchLine;
    QBookEntry::back_color = opaque(palette().color(QPalette::Highlight));
    QBookEntry::fore_color = opaque(palette().color(QPalette::HighlightedText));
    loadKakasi();
    installPlaces();

    // Without a parent these widgets stay null; their later uses in this file check for null
    // first.
    if (parent) {
        clearButton = parent->findChild<EnterButton*>(QStringLiteral("ClearButton"));
        searchLine = parent->findChild<QHistoryLineEdit*>(QStringLiteral("LineEdit"));
        jumpEdit = parent->findChild<QLineEdit*>(QStringLiteral("JumpEdit"));
    }
    // The configuration must exist before applySettings() reads it; the destructor writes and
    // deletes it.
    config = new VexaConf("quorl");
    applySettings();
    // The engine is given this member's address; the destructor takes it back only while it is
    // still this one.
    QBookEntry::setFrontend(&bookFrontend);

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
    // The lambda drops the previous item the signal also carries.
    connect(EntryList, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current) { itemSelected(current); });
    connect(EntryList, &QListWidget::itemClicked, this, &Vexa::itemPressed);

    menuPopup = new IdMenu(this);
    multiPopup = new IdMenu(this);
    connect(menuPopup, &IdMenu::activated, this, &Vexa::menuSelected);
    connect(multiPopup, &IdMenu::activated, this, &Vexa::multiSelected);

    connect(ContentBrowser, &QBookBrowser::goTo, this, &Vexa::goTo);
    connect(ContentBrowser, &QBookBrowser::playSound, this, &Vexa::playSound);
    connect(ContentBrowser, &QBookBrowser::playMovie, this, &Vexa::playMovie);
    connect(ContentBrowser, &QBookBrowser::showImage, this, &Vexa::showImage);
    connect(ContentBrowser, &QBookBrowser::showImageGroup, this, &Vexa::showImageGroup);

    // Entry text and hit rows find external characters and pictures in the
    // process-wide registry that the book hooks fill.
    ImageRegistry::installAsDefaultResourceProvider();
    QListBoxRichText::install(EntryList);

    // The combo has the focus and hands keys to its editor directly, past
    // any filter on the editor: the search line's keys are seen here.
    if (searchLine)
        searchLine->installEventFilter(this);
    ContentBrowser->installEventFilter(this);
    EntryList->installEventFilter(this);
    if (jumpEdit)
        jumpEdit->installEventFilter(this);

    // The layout ends content-only with the blank text, and the history signals start empty.
    contentMode(content_mode::ListOnly);
    ContentBrowser->setFocusPolicy(Qt::NoFocus);
    EntryList->setFocusPolicy(Qt::NoFocus);
    EntryList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ContentBrowser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contentLayout->setStretchFactor(EntryList, 1);
    contentLayout->setStretchFactor(ContentBrowser, 2);

    contentMode(content_mode::ContentOnly);
    showBlankText();
    emit noHistory();
}

Vexa::~Vexa() {
    // The scan reads the books cleared below.
    delete std::exchange(fullTextRun, nullptr);
    // A frontend installed later by another view is left in place.
    if (QBookEntry::frontend() == &bookFrontend)
        QBookEntry::setFrontend(nullptr);
    if (config) {
        // Settings are written while the view they are read from still exists.
        config->writeConfig(this);
        delete config;
        config = nullptr;
    }
    books.clear();
}

void Vexa::resumeWait() {
    // Milliseconds times 1000 give the microseconds usleep takes: 250 becomes 250000. Zero or a
    // negative value sleeps not at all.
    if (config && config->resumeWait > 0)
        usleep(static_cast<useconds_t>(config->resumeWait) * 1000);
}

bool Vexa::writeSettings() {
    return config->writeConfig(this);
}

void Vexa::showBlankText() {
    setContentText(tr("Quorl version ") + QLatin1String(version) + QLatin1Char('\n') +
                   tr("Blank Text"));
}

void Vexa::setContentText(const QString& text) {
    ContentBrowser->setPlainText(text);
}

// Only viewMode picks the pane that takes focus; focusTarget is not read here. Without a search
// line and outside the quick-lookup case, focus stays where it is.
void Vexa::applyFocusRule() {
    const QToolBar* menuToolBar =
        parentWidget() ? parentWidget()->findChild<QToolBar*>(QStringLiteral("MenuToolBar"))
                       : nullptr;
    // Hidden on purpose (drawToolBar), not merely because the window is not
    // on screen yet.
    if (config && config->quickLookup && menuToolBar && menuToolBar->isHidden()) {
        if (viewMode == content_mode::ListOnly)
            EntryList->setFocus();
        else
            ContentBrowser->setFocus();
    } else if (searchLine) {
        searchLine->setFocus();
    }
}

void Vexa::contentMode(content_mode request, bool again) {
    // Scroll bar policies are set on every call, even for a request that then changes nothing.
    const Qt::ScrollBarPolicy bars =
        config && config->enableScrollBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    ContentBrowser->setVerticalScrollBarPolicy(bars);
    ContentBrowser->setHorizontalScrollBarPolicy(bars);
    EntryList->setVerticalScrollBarPolicy(bars);

    using enum content_mode;
    content_mode mode = viewMode;
    switch (request) {
    case ListOnly:
    case ContentOnly:
    case ListAndContent:
        mode = request;
        break;
    case AddList:
        if (viewMode != ContentOnly)
            return;
        mode = ListAndContent;
        break;
    case AddContent:
        if (viewMode != ListOnly)
            return;
        mode = ListAndContent;
        break;
    case TowardList:
        mode = viewMode == ContentOnly ? ListAndContent : ListOnly;
        break;
    case TowardContent:
        mode = viewMode == ListOnly ? ListAndContent : ContentOnly;
        break;
    case NextMode:
        mode = viewMode == ContentOnly ? ListOnly
               : viewMode == ListOnly  ? ListAndContent
                                       : ContentOnly;
        break;
    default:
        return;
    }

    viewMode = mode;
    // Every applied request resets focusTarget: Content for content only, HitList otherwise.
    focusTarget = mode == ContentOnly ? FocusTarget::Content : FocusTarget::HitList;
    applyFocusRule();
    EntryList->setVisible(mode != ContentOnly);
    ContentBrowser->setVisible(mode != ListOnly);
    contentVisible = mode != ListOnly;
    // With again, the history entry on display is shown anew once the content pane is visible.
    if (contentVisible && again && historyIndex >= 0)
        showHistory(historyIndex);
    // Activating now applies the new visibility at once rather than at the next layout pass.
    topLayout->activate();
}

void Vexa::changeFont(const QFont& font) {
    if (config) {
        // A font given in points has no pixel size of its own.
        config->fontSize = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
        config->fontFamily = font.family();
    }
    // The settings keep the chosen family; the widgets draw Latin text from a
    // Latin font in front of it.
    const QFont display = DisplayFont::compose(font);
    if (bookListView)
        bookListView->setFont(display);
    EntryList->setFont(display);
    ContentBrowser->setFont(display);
    QBookEntry::font = display;
    // The entry on display is drawn again so it takes the new font.
    if (historyIndex >= 0)
        showHistory(historyIndex);
}

void Vexa::selectFont() {
    VexaFontMenu dialog(config->fontFamily, config->fontSize, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // 12 is a point size; it stays in force only when the dialog gives no positive pixel size.
    QFont font(dialog.family(), 12, QFont::Normal, false);
    if (dialog.size() > 0)
        font.setPixelSize(dialog.size());
    changeFont(font);
    writeSettings();
}

void Vexa::setImageScale(int percent) {
    config->imageScale = percent;
    applySettings();
    if (historyIndex >= 0)
        showHistory(historyIndex);
}

void Vexa::addBook(std::unique_ptr<QBookEntry> book) {
    // A newly added dictionary starts with its menu and every multi-search flag off; the list
    // takes ownership.
    std::fill(std::begin(book->multiEnabled), std::end(book->multiEnabled), false);
    book->menuEnabled = false;
    books.append(std::move(book));
}

void Vexa::lookup(const QString& word) {
    if (searchLine)
        searchLine->setEditText(word);
    search();
}

void Vexa::search() {
    const QString word = searchLine ? searchLine->currentText() : QString();
    // Any full-text scan of the previous words ends before the new search starts.
    stopFullText();
    if (fullTextStatus)
        fullTextStatus->hide();
    markedWords.clear();
    // Images of earlier entries and rows are no longer needed.
    ImageRegistry::clear();

    // An empty line clears the hits; in the "select one" group it shows that group's menu instead.
    if (word.isEmpty()) {
        EntryList->clear();
        contentMode(content_mode::ListOnly, false);
        if (QBookEntry::getGroupNumber() == DictionaryGroups::kSelectOne)
            showSelectedMenu();
        else
            setContentText(QString());
        return;
    }

    // A marker character in the word chooses an ordinary search instead.
    if (config->currentMatch == QBookEntry::FullTextMatch &&
        resolveSearchMarkers(word, QBookEntry::FullTextMatch).mode == QBookEntry::FullTextMatch) {
        markedWords = word;
        startFullText(word);
        return;
    }

    GroupSearch::Request request;
    request.group = QBookEntry::getGroupNumber();
    request.word = word;
    request.mode = config->currentMatch;
    request.stemming = config->stemming;
    // Limits apply only to a quick look-up; otherwise the request keeps its default limits.
    if (config->quickLookup)
        request.limits = {config->clipSearchMaxDicts, config->clipSearchMaxHits,
                          config->clipSearchMaxHitsEach};
    // Every pass starts on an empty list. A pass with a shortened word puts
    // on the line what Return would search next: that word, forward.
    request.onPass = [this, &word](const GroupSearch::Pass& pass) {
        if (pass.word != word)
            setSearchText(pass.word + QLatin1Char('*'));
        EntryList->clear();
        contentMode(content_mode::ListOnly, false);
    };
    const GroupSearch::Result result = GroupSearch::run(books.entries(), request);
    addHitRows(result.rows);

    if (result.rows.isEmpty()) {
        // Nothing found: say too which dictionaries of the group did not open.
        books.checkOpened(request.group);
        QStringList lines = books.takeNewProblems();
        // searched is 0 when no dictionary was searched, which gives "No dictionary"; otherwise
        // "No matches". The open problems follow on later lines.
        lines.prepend(result.searched == 0 ? tr("No dictionary") : tr("No matches"));
        contentMode(content_mode::ContentOnly);
        setContentText(lines.join(QLatin1Char('\n')));
        return;
    }

    chooseFirstHit();
}

// The first row is chosen and, with automatic display or a quick look-up,
// its entry shown.
void Vexa::chooseFirstHit() {
    // Callers must ensure the list has a row: item(0) is otherwise null.
    EntryList->setCurrentRow(0);
    EntryList->item(0)->setSelected(true);
    focusTarget = FocusTarget::HitList;
    applyFocusRule();
    if (config->autoContentDisplay || config->quickLookup)
        itemPressed(EntryList->item(0));
}

void Vexa::addHitRows(const QList<GroupSearch::Row>& rows) {
    for (const GroupSearch::Row& row : rows) {
        // Each row is created with EntryList as its list, which then holds it.
        new HitListItem(HitListItem::rowText(row.book, row.heading, config->altBookDisplay),
                        row.book, row.hitIndex, EntryList);
    }
}

void Vexa::showSelectedMenu() {
    // The first dictionary in list order with a positive "select one" priority, open, and with a
    // menu position wins; with none, nothing changes.
    for (QBookEntry* book : std::as_const(books)) {
        EB_Position pos{-1, 0};
        if (book->priority[DictionaryGroups::kSelectOne] <= 0 || !book->isOpened() ||
            !book->menuPosition(&pos))
            continue;
        setContentText(QString());
        // Not the entry on display again first: that would make its
        // dictionary current, and the menu's position would be read there.
        contentMode(content_mode::ContentOnly, false);
        currentBook = book;
        showPosition(pos);
        return;
    }
}

void Vexa::setSearchText(const QString& text) {
    if (!searchLine)
        return;
    // setEditText emits textChanged during the call, so the flag is set around it for
    // searchIncremental to see.
    settingSearchText = true;
    searchLine->setEditText(text);
    settingSearchText = false;
}

void Vexa::searchIncremental(const QString& text) {
    // The full search changes the line itself while it retries.
    if (settingSearchText)
        return;
    // A changed line is a new search: the scan of the old words ends.
    stopFullText();
    if (fullTextStatus)
        fullTextStatus->hide();
    markedWords.clear();
    ImageRegistry::clear();
    contentMode(content_mode::ListOnly);
    EntryList->clear();

    // With incremental search off, a changed line still clears the hits and returns focus to the
    // line.
    if (config->incrementalSearch) {
        if (text.isEmpty()) {
            if (QBookEntry::getGroupNumber() == DictionaryGroups::kSelectOne)
                showSelectedMenu();
            else
                setContentText(QString());
        } else {
            DiskStat::update(config->enableSD, config->enableCF);
            // The core group, forward, within the incremental limits; a
            // dictionary whose medium is absent answers with no hits.
            GroupSearch::Request request;
            request.group = DictionaryGroups::kCore;
            request.word = text;
            request.mode = QBookEntry::ForwardMatch;
            request.stemming = false;
            // A negative per-dictionary setting is raised to 0.
            request.limits = {-1, config->incMaxHitsTotal, std::max(0, config->incMaxHitsEach)};
            addHitRows(GroupSearch::run(books.entries(), request).rows);
        }
    }
    focusTarget = FocusTarget::SearchLine;
    applyFocusRule();
}

// Returns 0 when every wanted dictionary that was ready opened, 1 when only dictionaries with core
// priority below 1 failed, and -1 when any with core priority 1 or more failed; a -1 is never
// lowered back to 1.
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
        // Wanted are all dictionaries with all set; otherwise those in the core group, plus those
        // in the current group when it is a real group.
        const bool wanted = all || book->priority[DictionaryGroups::kCore] > 0 ||
                            (DictionaryGroups::isGroup(group) && book->priority[group] > 0);
        if (!wanted)
            continue;
        if (!book->isOpened() && book->isReady() && !books.open(book)) {
            if (book->priority[DictionaryGroups::kCore] >= 1)
                result = -1;
            else if (result == 0)
                result = 1;
        }
        if (book->isOpened() && book->isReady()) {
            // Old connections are dropped first, so repeated calls connect each signal only once.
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
    // Computed before the early return, from the dictionaries opened above.
    const bool anyOpened =
        std::any_of(books.begin(), books.end(), [](const QBookEntry* b) { return b->isOpened(); });
    // While a history entry is on display, problems are not shown over it.
    if (historyIndex >= 0)
        return;
    // Said once: what could not be opened, and how to add a first dictionary.
    QStringList lines = books.takeNewProblems();
    if (!anyOpened)
        lines.prepend(tr("No dictionary"));
    if (books.isEmpty())
        lines << QString() << BookList::setupHint();
    if (!lines.isEmpty()) {
        contentMode(content_mode::ContentOnly);
        setContentText(lines.join(QLatin1Char('\n')));
    }
}

void Vexa::reload() {
    stopFullText();
    showBlankText();
    currentBook = nullptr;
    focusTarget = FocusTarget::SearchLine;
    // Any full-text scan is ended and the current dictionary forgotten before the blank text stays
    // on display.
    DiskStat::enabled = 0;
    applyFocusRule();
}

void Vexa::closeSD() {
    stopFullText();
    for (QBookEntry* book : std::as_const(books)) {
        if (book->storage == 2)
            book->unbindBook();
    }
}

void Vexa::closeCF() {
    stopFullText();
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

// The clipboard text replaces the search line and is searched at once.
void Vexa::paste() {
    if (searchLine)
        searchLine->setEditText(QApplication::clipboard()->text());
    search();
}

void Vexa::openRow(QListWidgetItem* row) {
    // A full-text row also remembers its dictionary and position, so its matches can be marked
    // when that entry is shown.
    if (row && row->type() == FullTextHitItem::Type) {
        auto* found = static_cast<FullTextHitItem*>(row);
        setContentText(tr("Wait !"));
        if (!found->book)
            return;
        currentBook = found->book;
        markedBook = found->book;
        markedPosition = found->position;
        goTo(found->position);
        return;
    }
    auto* hit = row && row->type() == HitListItem::Type ? static_cast<HitListItem*>(row) : nullptr;
    if (!hit)
        return;
    // An ordinary row clears that mark, so the entry it opens shows unmarked.
    markedBook = nullptr;
    setContentText(tr("Wait !"));
    // The row outlived its dictionary (removed from the list meanwhile).
    if (!hit->book)
        return;
    currentBook = hit->book;
    // An image page on the way closed without choosing: no entry to wait for.
    if (contentVisible && !showAndRecord(currentBook->getHitPosition(hit->hitIndex), nullptr))
        setContentText(QString());
}

void Vexa::applySettings() {
    QBookEntry::setOptions(bookOptionsFrom(*config));
}

void Vexa::playSound(int index) {
    // The guard lives until return, covering the whole call into the dictionary.
    ViewFrontend::UseWindow window(bookFrontend, this);
    if (currentBook)
        currentBook->playSound(index);
}

void Vexa::playMovie(int index) {
    ViewFrontend::UseWindow window(bookFrontend, this);
    if (currentBook)
        currentBook->playMovie(index);
}

void Vexa::showImage(int index) {
    ViewFrontend::UseWindow window(bookFrontend, this);
    if (currentBook)
        currentBook->showImage(index);
}

void Vexa::showImageGroup(int index) {
    ViewFrontend::UseWindow window(bookFrontend, this);
    EB_Position pos{-1, 0};
    // The chosen place is shown only when the group yields one and the content pane is visible.
    if (currentBook && currentBook->showImageGroup(index, pos) && contentVisible)
        showAndRecord(pos, nullptr);
}

void Vexa::itemSelected(QListWidgetItem* row) {
    openRow(row);
}

void Vexa::itemPressed(QListWidgetItem* row) {
    // One step towards the content: a list-only view shows both panes.
    contentMode(content_mode::TowardContent);
    openRow(row);
    if (searchLine && searchLine->lineEdit())
        searchLine->lineEdit()->selectAll();
    // The target follows the mode that resulted: with both panes keys stay on the list, otherwise
    // on the content.
    focusTarget =
        viewMode == content_mode::ListAndContent ? FocusTarget::HitList : FocusTarget::Content;
    applyFocusRule();
}

// An explicit search or opening of a row ends the sound still playing, so a
// long recording does not go on under the next entry.
void Vexa::execSearch() {
    StopSound();
    // With focus on the content pane, Return does nothing here.
    switch (focusTarget) {
    case FocusTarget::SearchLine:
        search();
        break;
    case FocusTarget::HitList:
        // Content only first, so the step towards content in itemPressed keeps it content only.
        contentMode(content_mode::ContentOnly);
        itemPressed(EntryList->currentItem());
        break;
    default:
        break;
    }
}

// Unlike execSearch, the list is not hidden first: opening a row from list only ends with both
// panes.
void Vexa::execSearch2() {
    StopSound();
    if (focusTarget == FocusTarget::SearchLine)
        search();
    else if (focusTarget == FocusTarget::HitList)
        itemPressed(EntryList->currentItem());
}

void Vexa::activateAndSearch() {
    if (searchLine)
        searchLine->addCurrentText();
    search();
}

void Vexa::clearLine() {
    focusTarget = FocusTarget::SearchLine;
    applyFocusRule();
    // Emptying the line runs searchIncremental, which clears the hit list.
    if (searchLine)
        searchLine->setEditText(QString());
}

// The parts below belong to features that hook in here: entry rendering,
// dialogs, menu and multi search, keyboard navigation.
void Vexa::showBookList(bool sort) {
    if (sort)
        books.sort();
    if (!bookListView)
        return;
    bookListView->clear();
    // The column count is only ever raised, never lowered.
    if (bookListView->columnCount() < kBookListColumns)
        bookListView->setColumnCount(kBookListColumns);
    for (int i = 0; i < books.size(); ++i) {
        const QBookEntry* book = books.at(i);
        auto* row = new QTreeWidgetItem(bookListView);
        row->setText(0, book->getTitle());
        // The place column shows the label DiskStat gives for the dictionary's path.
        row->setText(1, QString::fromLatin1(DiskStat::label(QFile::encodeName(book->path))));
        for (int g = 0; g < DictionaryGroups::kCount; ++g)
            row->setText(kBookListFirstGroupColumn + g, priorityText(book->priority[g]));
        // Path, index and subbook travel in the first column's data, for the list dialog to find
        // the dictionary again.
        row->setData(0, BookPathRole, book->path);
        row->setData(0, BookIndexRole, i);
        row->setData(0, BookSubbookRole, book->subbook);
        // "#rrggbb"; anything unreadable is black.
        bool ok = false;
        // "#1a2b3c" becomes 0x1a2b3c; the mask keeps 24 bits, so any higher bits are dropped.
        const uint rgb = book->altTitleColor.mid(1).toUInt(&ok, 16);
        const QColor color = ok ? QColor::fromRgb(QRgb(rgb & 0xffffff)) : QColor(Qt::black);
        for (int c = 0; c < kBookListColumns; ++c)
            row->setForeground(c, color);
    }
    // The rows already follow the sorted list; the view's own sort is not
    // stable and would shuffle dictionaries of equal priority.
    if (sort) {
        bookListView->header()->setSortIndicatorShown(true);
        bookListView->header()->setSortIndicator(
            kBookListFirstGroupColumn + QBookEntry::getGroupNumber(), Qt::AscendingOrder);
    }
}
void Vexa::setExtension(QBookEntry* book) {
    if (!book)
        return;
    VexaExtension dialog(book, this);
    dialog.exec();
}

void Vexa::setPreferences() {
    // Values before the dialog, compared afterwards; a cancelled dialog changes and writes
    // nothing.
    const bool gaijiMaps = config->useGaijiMaps;
    const bool subSupFont = config->useSubSupFont;
    GlobalConfig dialog(*config, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The engine's limits and the layout follow at once; the message
    // channels at the next start.
    applySettings();
    // The current mode is applied again, for the scroll bar setting, without showing the history
    // entry anew.
    contentMode(viewMode, false);
    // The entry on display is drawn again when the way its characters are
    // drawn changed; the hit list follows with the next search.
    if ((config->useGaijiMaps != gaijiMaps || config->useSubSupFont != subSupFont) &&
        historyIndex >= 0)
        showHistory(historyIndex);
    writeSettings();
    // Settings are written before the signal, so handlers find them stored.
    emit preferencesChanged();
}
void Vexa::closeBooks() {}
