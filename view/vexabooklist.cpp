#include "view/vexabooklist.h"

#include "book/qbookentry.h"
#include "config/settingdefaults.h"
#include "config/vexaconf.h"
#include "library/booklistrows.h"
#include "library/bookscan.h"
#include "library/places.h"
#include "platform/config.h"
#include "view/vexa.h"
#include "view/vexacolor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

namespace {

// Modifier bits the group buttons act on.
constexpr int kShift = 0x08;
constexpr int kControl = 0x10;
// Why a row's dictionary cannot be opened (QString), on column 0.
constexpr int kProblemRole = Qt::UserRole + 16;

QString priorityText(int priority) {
    return priority > 0 ? QString::asprintf("%03d", priority) : QStringLiteral("ZZZ");
}

// Read as the settings file and the dictionary settings read it.
QColor colorOf(const QString& text) {
    const std::optional<int> rgb = VexaColor::parseColor(text);
    return rgb ? QColor::fromRgb(QRgb(*rgb & 0xffffff)) : QColor(Qt::black);
}

int modifierState(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? kShift : 0) | (m & Qt::ControlModifier ? kControl : 0);
}

} // namespace

struct VexaBookList::Saved {
    explicit Saved(const QBookEntry* b)
        : title(b->title), altTitle(b->altTitle), altTitleColor(b->altTitleColor),
          appendixPath(b->appendixPath), kanaConv(b->kanaConv), stopCodeMode(b->stopCodeMode),
          stopCode0(b->stopCode0), stopCode1(b->stopCode1), menuEnabled(b->menuEnabled),
          multiCount(b->multiCount) {
        std::copy(std::begin(b->priority), std::end(b->priority), std::begin(priority));
        std::copy(std::begin(b->multiEnabled), std::end(b->multiEnabled), std::begin(multiEnabled));
        std::copy(std::begin(b->multiTitle), std::end(b->multiTitle), std::begin(multiTitle));
    }
    void restore(QBookEntry* b) const {
        // A changed appendix or stop code takes effect at the next binding.
        const bool rebind = b->appendixPath != appendixPath || b->stopCodeMode != stopCodeMode;
        b->title = title;
        b->altTitle = altTitle;
        b->altTitleColor = altTitleColor;
        b->appendixPath = appendixPath;
        b->kanaConv = kanaConv;
        b->stopCodeMode = stopCodeMode;
        b->stopCode0 = stopCode0;
        b->stopCode1 = stopCode1;
        b->menuEnabled = menuEnabled;
        b->multiCount = multiCount;
        std::copy(std::begin(priority), std::end(priority), std::begin(b->priority));
        std::copy(std::begin(multiEnabled), std::end(multiEnabled), std::begin(b->multiEnabled));
        std::copy(std::begin(multiTitle), std::end(multiTitle), std::begin(b->multiTitle));
        if (rebind)
            b->unbindBook();
    }

    QString title, altTitle, altTitleColor, appendixPath;
    bool kanaConv;
    int stopCodeMode, stopCode0, stopCode1;
    bool menuEnabled;
    int multiCount;
    int priority[DictionaryGroups::kCount];
    bool multiEnabled[10];
    QString multiTitle[10];
};

VexaBookList::VexaBookList(Vexa* view, QWidget* parent, const char* name, bool modal,
                           Qt::WindowFlags f)
    : VexaBookListBase(parent, name, modal, f), view(view) {
    setWindowTitle(tr("Vexa Variant Dictionary Configuration"));
    DicEditButton->setText(tr("Find Dictionaries"));
    DicConfigButton->setText(tr("Dic Property"));
    const QSize iconSize(32, 32);
    DicUpButton->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    DicDownButton->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    DicTrashButton->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    for (QPushButton* b : {DicUpButton, DicDownButton, DicTrashButton})
        b->setIconSize(iconSize);

    QPushButton* const group[DictionaryGroups::kCount] = {
        CoreButton,      Renumber1Button, Renumber2Button,      Renumber3Button,
        Renumber4Button, Renumber5Button, Renumber6Button,      Renumber7Button,
        Renumber8Button, Renumber9Button, RenumberSingleButton, RenumberAllButton};
    static const char* const texts[DictionaryGroups::kCount] = {
        QT_TR_NOOP("&C"), "&1", "&2", "&3", "&4", "&5", "&6", "&7", "&8", "&9", QT_TR_NOOP("&S"),
        QT_TR_NOOP("&A")};
    for (int g = 0; g < DictionaryGroups::kCount; ++g) {
        groupButtons[g] = group[g];
        group[g]->setText(tr(texts[g]));
        group[g]->setAutoDefault(false);
        group[g]->installEventFilter(this);
        connect(group[g], &QPushButton::clicked, this, [this, g] {
            switch (g) {
            case 10:
                setPriorityS();
                break;
            case 11:
                setPriorityA();
                break;
            default:
                setPriority(g);
            }
        });
    }
    for (QPushButton* b : {DicEditButton, AddFolderButton, DicConfigButton, DicUpButton,
                           DicDownButton, DicTrashButton})
        b->setAutoDefault(false);

    connect(DicEditButton, &QPushButton::clicked, this, &VexaBookList::selectBooks);
    connect(AddFolderButton, &QPushButton::clicked, this,
            static_cast<void (VexaBookList::*)()>(&VexaBookList::addFolder));
    connect(DicConfigButton, &QPushButton::clicked, this, &VexaBookList::setExtension);
    connect(DicUpButton, &QPushButton::clicked, this, &VexaBookList::listUp);
    connect(DicDownButton, &QPushButton::clicked, this, &VexaBookList::listDown);
    connect(DicTrashButton, &QPushButton::clicked, this, &VexaBookList::deleteBook);
    connect(ButtonBox, &QDialogButtonBox::accepted, this, &VexaBookList::accept);
    connect(ButtonBox, &QDialogButtonBox::rejected, this, &VexaBookList::reject);
    connect(DictionaryList, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* row) { showProblemOf(row); });

    QHeaderView* header = DictionaryList->header();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(24);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Interactive);
    header->resizeSection(0, 220);

    // A few place bars at most are in sight; more scroll.
    ScanProgressArea->setMaximumHeight(fontMetrics().height() * 5);
    ScanProgressArea->hide();

    installEventFilter(this);
    DictionaryList->installEventFilter(this);
}

VexaBookList::~VexaBookList() {
    // The list goes after this part of the dialog; it must not call back.
    DictionaryList->disconnect(this);
}

bool VexaBookList::runSetup() {
    beginSetup();
    view->bookListView = DictionaryList;
    DictionaryList->setFont(QBookEntry::font);
    StatusLabel->clear();
    fillList(true);

    // Sized to show every column of a desktop screen, within what a small
    // screen has; the list scrolls where the screen is too small.
    const QScreen* screen =
        parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    QSize size(1040, 600);
    if (screen) {
        const QRect area = screen->availableGeometry();
        size = size.boundedTo(area.size() - QSize(16, 40));
        resize(size.expandedTo(minimumSizeHint()));
        move(area.center() - rect().center());
    } else {
        resize(size);
    }
    return exec() == QDialog::Accepted;
}

void VexaBookList::beginSetup() {
    removed.clear();
    savedSettings.clear();
    savedOrder = view->books.entries();
    for (QBookEntry* book : std::as_const(savedOrder))
        savedSettings.insert(book, std::make_shared<Saved>(book));
}

void VexaBookList::rollBack() {
    // Found in this setup: not kept.
    const QList<QBookEntry*> now = view->books.entries();
    for (QBookEntry* book : now) {
        if (!savedSettings.contains(book)) {
            if (view->currentBook == book)
                view->currentBook = nullptr;
            view->books.take(book);
        }
    }
    for (auto& book : removed)
        view->books.append(std::move(book));
    removed.clear();
    for (QBookEntry* book : std::as_const(savedOrder)) {
        view->books.append(view->books.take(book));
        savedSettings.value(book)->restore(book);
    }
}

void VexaBookList::commit() {
    for (const auto& book : removed) {
        if (view->currentBook == book.get())
            view->currentBook = nullptr;
    }
    removed.clear();
    savedOrder.clear();
    savedSettings.clear();
}

void VexaBookList::accept() {
    if (scanning)
        return;
    dropVanished();
    if (config && !config->writeConfig(view)) {
        QMessageBox::warning(
            this, windowTitle(),
            tr("The dictionary list could not be saved to %1.\n"
               "Nothing was changed in that file.")
                .arg(QDir::toNativeSeparators(Config::filePath(config->configName))));
        return;
    }
    commit();
    QDialog::accept();
}

void VexaBookList::reject() {
    if (scanning) {
        cancelScan = true;
        return;
    }
    rollBack();
    QDialog::reject();
}

void VexaBookList::dropVanished() {
    QStringList gone;
    const QList<QBookEntry*> now = view->books.entries();
    for (QBookEntry* book : now) {
        if (savedSettings.contains(book))
            continue;
        const QString reason = BookList::diagnose(book->path, book->subbook);
        if (reason.isEmpty())
            continue;
        gone << tr("%1: %2").arg(book->getTitle(), reason);
        if (view->currentBook == book)
            view->currentBook = nullptr;
        view->books.take(book);
    }
    if (gone.isEmpty())
        return;
    fillList(false);
    QMessageBox::warning(this, windowTitle(),
                         tr("These dictionaries were found, but their folders are gone now "
                            "or no longer hold the book, so they were not added:\n%1")
                             .arg(gone.join(QLatin1Char('\n'))));
}

QList<QBookEntry*> VexaBookList::booksOf(const QTreeWidgetItem* row) const {
    QList<QBookEntry*> out;
    if (!row)
        return out;
    const QString path = row->data(0, BookPathRole).toString();
    const int subbook = row->data(0, BookSubbookRole).toInt();
    for (QBookEntry* book : view->books) {
        if (book->path == path && book->subbook == subbook)
            out << book;
    }
    return out;
}

QBookEntry* VexaBookList::bookOf(const QTreeWidgetItem* row) const {
    const QList<QBookEntry*> books = booksOf(row);
    return books.isEmpty() ? nullptr : books.first();
}

void VexaBookList::refreshRow(QTreeWidgetItem* row) {
    const QBookEntry* book = bookOf(row);
    if (!book)
        return;
    row->setText(0, book->getTitle());
    for (int g = 0; g < DictionaryGroups::kCount; ++g)
        row->setText(kBookListFirstGroupColumn + g, priorityText(book->priority[g]));
    const QColor color = colorOf(book->altTitleColor);
    for (int c = 0; c < DictionaryList->columnCount(); ++c)
        row->setForeground(c, color);
}

void VexaBookList::fillList(bool sort) {
    view->bookListView = DictionaryList;
    view->showBookList(sort);
    markProblems();
}

QString VexaBookList::problemOf(QBookEntry* book) const {
    if (!book || book->isOpened())
        return QString();
    // Settled now rather than by what an earlier attempt left.
    if (view->books.open(book))
        return QString();
    if (!book->isReady())
        return tr("its medium is not present");
    QString reason = view->books.problem(book);
    if (reason.isEmpty())
        reason = BookList::diagnose(book->path, book->subbook);
    return reason.isEmpty() ? tr("the book cannot be opened") : reason;
}

void VexaBookList::markProblems() {
    int marked = 0;
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (int r = 0; r < DictionaryList->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = DictionaryList->topLevelItem(r);
        const QString problem = problemOf(bookOf(row));
        row->setData(0, kProblemRole, problem);
        row->setIcon(0, problem.isEmpty() ? QIcon() : warning);
        for (int c = 0; c < DictionaryList->columnCount(); ++c)
            row->setToolTip(c, problem);
        if (!problem.isEmpty())
            ++marked;
    }
    if (marked > 0)
        StatusLabel->setText(
            tr("Dictionaries that cannot be opened are marked (%1); select one to see why.")
                .arg(marked));
    else if (StatusLabel->text().contains(QLatin1String("are marked (")))
        StatusLabel->clear();
    showProblemOf(DictionaryList->currentItem());
}

void VexaBookList::showProblemOf(QTreeWidgetItem* row) {
    if (!row)
        return;
    const QString problem = row->data(0, kProblemRole).toString();
    if (!problem.isEmpty())
        StatusLabel->setText(tr("%1 cannot be opened: %2").arg(row->text(0), problem));
}

QProgressBar* VexaBookList::addPlaceBar(const QString& label, int total) {
    auto* bar = new QProgressBar(ScanProgressBox);
    bar->setRange(0, std::max(total, 1));
    bar->setValue(0);
    // The place's label stands where the percentage would.
    bar->setFormat(label);
    bar->setTextVisible(true);
    scanProgressLayout->addWidget(bar);
    ScanProgressArea->show();
    bar->repaint();
    return bar;
}

void VexaBookList::setBusy(bool busy) {
    scanning = busy;
    cancelScan = false;
    for (QWidget* w : {static_cast<QWidget*>(AddFolderButton),
                       static_cast<QWidget*>(DicConfigButton), static_cast<QWidget*>(DicUpButton),
                       static_cast<QWidget*>(DicDownButton), static_cast<QWidget*>(DicTrashButton),
                       static_cast<QWidget*>(DictionaryList), static_cast<QWidget*>(ButtonBox)})
        w->setEnabled(!busy);
    for (QPushButton* b : groupButtons)
        b->setEnabled(!busy);
    DicEditButton->setText(busy ? tr("Stop") : tr("Find Dictionaries"));
    if (!busy)
        ScanProgressArea->hide();
}

void VexaBookList::selectBooks() {
    if (scanning) {
        cancelScan = true;
        return;
    }
    setBusy(true);
    StatusLabel->setText(tr("Looking for dictionaries..."));
    BookScan scan(&view->books);
    QProgressBar* bar = nullptr;
    QString barLabel;
    const bool bars = !config || config->enableProgressBar;
    scan.setProgress([&](const QString& label, int done, int total) {
        if (bars) {
            if (!bar || barLabel != label) {
                delete bar;
                bar = addPlaceBar(label, total);
                barLabel = label;
            }
            bar->setValue(done);
            if (done >= total) {
                delete bar;
                bar = nullptr;
            }
        }
        // Keeps the dialog drawn and the Stop button working.
        QCoreApplication::processEvents();
        return !cancelScan;
    });
    scan.scanPlaces();
    delete bar;
    setBusy(false);

    const QList<FoundBook> fresh = scan.newBooks();
    const int added = addFound(fresh);
    openAll();
    if (scan.cancelled())
        StatusLabel->setText(tr("Stopped. New dictionaries added: %1.").arg(added));
    else if (scan.found().isEmpty())
        StatusLabel->setText(tr("No dictionaries found in the dictionary places."));
    else
        StatusLabel->setText(tr("New dictionaries found: %1.").arg(added));
}

void VexaBookList::addFolder() {
    const QString dir = QFileDialog::getExistingDirectory(this, tr("Add Folder"), QDir::homePath());
    if (!dir.isEmpty())
        addFolder(dir);
}

int VexaBookList::addFolder(const QString& dir) {
    const QString where = QDir::toNativeSeparators(dir);
    BookScan scan(&view->books);
    QString problem;
    if (!scan.scanFolder(dir))
        problem =
            scan.error().isEmpty() ? tr("The folder %1 cannot be read.").arg(where) : scan.error();
    else if (scan.found().isEmpty())
        problem = tr("No EB or EPWING book was found in %1.\n"
                     "A book is a folder that holds a CATALOG or CATALOGS file; "
                     "choose that folder or the folder that holds such folders.")
                      .arg(where);
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, tr("Add Folder"), problem);
        return 0;
    }
    const int added = addFound(scan.newBooks());
    openAll();
    StatusLabel->setText(added > 0
                             ? tr("New dictionaries added: %1.").arg(added)
                             : tr("The dictionaries in %1 are in the list already.").arg(where));
    return added;
}

int VexaBookList::addFound(const QList<FoundBook>& found) {
    // New books join no group but "all" until the user numbers them.
    const AddedBooks result = addFoundBooks(view->books, found, {});
    if (!result.skipped.isEmpty())
        QMessageBox::warning(this, windowTitle(),
                             tr("These dictionaries were found, but could not be added:\n%1")
                                 .arg(result.skipped.join(QLatin1Char('\n'))));
    return result.added;
}

void VexaBookList::openAll() {
    view->bookListView = DictionaryList;
    view->showBookList(true);
    QProgressBar* bar = nullptr;
    if (!config || config->enableProgressBar) {
        bar = addPlaceBar(tr("Opening"), int(view->books.size()));
        bar->setFormat(tr("Opening %p%"));
    }
    // openBooks deletes the bar.
    view->openBooks(true, bar);
    ScanProgressArea->hide();
    view->findMenues(true);
    view->findMultiSearches(true);
    markProblems();
}

void VexaBookList::setPriority(int slot) {
    if (!DictionaryGroups::isGroup(slot))
        return;
    int counter = 1;
    for (int r = 0; r < DictionaryList->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = DictionaryList->topLevelItem(r);
        const bool selected = row->isSelected();
        for (QBookEntry* book : booksOf(row)) {
            const int p = book->priority[slot];
            int value = 0;
            if (selected)
                value = p > 0 && (modifiers & kControl) ? 0 : counter++;
            else if (p > 0 && (modifiers & (kShift | kControl)))
                value = counter++;
            book->priority[slot] = value;
        }
        refreshRow(row);
    }
    DictionaryList->clearSelection();
}

void VexaBookList::listUp() {
    for (int r = 1; r < DictionaryList->topLevelItemCount(); ++r) {
        if (DictionaryList->topLevelItem(r)->isSelected() &&
            !DictionaryList->topLevelItem(r - 1)->isSelected())
            DictionaryList->insertTopLevelItem(r, DictionaryList->takeTopLevelItem(r - 1));
    }
    const QList<QTreeWidgetItem*> selected = DictionaryList->selectedItems();
    if (!selected.isEmpty())
        DictionaryList->scrollToItem(selected.first());
}

void VexaBookList::listDown() {
    for (int r = DictionaryList->topLevelItemCount() - 2; r >= 0; --r) {
        if (DictionaryList->topLevelItem(r)->isSelected() &&
            !DictionaryList->topLevelItem(r + 1)->isSelected())
            DictionaryList->insertTopLevelItem(r, DictionaryList->takeTopLevelItem(r + 1));
    }
    const QList<QTreeWidgetItem*> selected = DictionaryList->selectedItems();
    if (!selected.isEmpty())
        DictionaryList->scrollToItem(selected.last());
}

void VexaBookList::setExtension() {
    QList<QTreeWidgetItem*> rows;
    for (int r = 0; r < DictionaryList->topLevelItemCount(); ++r) {
        if (DictionaryList->topLevelItem(r)->isSelected())
            rows << DictionaryList->topLevelItem(r);
    }
    for (QTreeWidgetItem* row : std::as_const(rows)) {
        if (QBookEntry* book = bookOf(row))
            view->setExtension(book);
        refreshRow(row);
    }
    markProblems();
}

void VexaBookList::deleteBook() {
    QList<QTreeWidgetItem*> rows;
    for (int r = 0; r < DictionaryList->topLevelItemCount(); ++r) {
        if (DictionaryList->topLevelItem(r)->isSelected())
            rows << DictionaryList->topLevelItem(r);
    }
    for (QTreeWidgetItem* row : std::as_const(rows)) {
        QBookEntry* book = bookOf(row);
        delete row;
        if (book)
            removed.push_back(view->books.take(book));
    }
    markProblems();
}

QPushButton* VexaBookList::groupButtonForKey(const QKeyEvent* e) const {
    const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
    // Alt presses them through their mnemonics already.
    if (m & (Qt::AltModifier | Qt::MetaModifier))
        return nullptr;
    int key = e->key();
    if (m & Qt::ShiftModifier) {
        // A shifted digit arrives as the symbol above it.
        static const int shifted[9] = {Qt::Key_Exclam,    Qt::Key_At,       Qt::Key_NumberSign,
                                       Qt::Key_Dollar,    Qt::Key_Percent,  Qt::Key_AsciiCircum,
                                       Qt::Key_Ampersand, Qt::Key_Asterisk, Qt::Key_ParenLeft};
        for (int i = 0; i < 9; ++i) {
            if (key == shifted[i])
                key = Qt::Key_1 + i;
        }
        // On X11 the digit row has key codes 10 .. 18 whatever the layout.
        const quint32 code = e->nativeScanCode();
        if (QGuiApplication::platformName() == QLatin1String("xcb") && code >= 10 && code <= 18)
            key = Qt::Key_1 + int(code - 10);
    }
    if (key == Qt::Key_C)
        return groupButtons[DictionaryGroups::kCore];
    if (key >= Qt::Key_1 && key <= Qt::Key_9)
        return groupButtons[key - Qt::Key_0];
    // Control+A keeps selecting every row.
    if (m & Qt::ControlModifier)
        return nullptr;
    if (key == Qt::Key_S)
        return groupButtons[DictionaryGroups::kSelectOne];
    if (key == Qt::Key_A)
        return groupButtons[DictionaryGroups::kAll];
    return nullptr;
}

bool VexaBookList::eventFilter(QObject* object, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        modifiers = modifierState(key->modifiers());
        if (event->type() != QEvent::KeyPress || scanning)
            break;
        if (QPushButton* button = groupButtonForKey(key)) {
            button->click();
            return true;
        }
        if (object == DictionaryList && key->key() == Qt::Key_Delete && key->modifiers() == 0) {
            deleteBook();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        // Shift or Control held while a group button is clicked counts too.
        if (std::find(std::begin(groupButtons), std::end(groupButtons), object) !=
            std::end(groupButtons))
            modifiers = modifierState(static_cast<const QMouseEvent*>(event)->modifiers());
        break;
    default:
        break;
    }
    return VexaBookListBase::eventFilter(object, event);
}

// The dictionary setup of the search view. The dialog stays for the view's
// life, so the modifier state recorded last carries over to the next setup.
void Vexa::editBookList() {
    // The scan holds dictionaries the setup may remove.
    stopFullText();
    auto* dialog = findChild<VexaBookList*>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog)
        dialog = new VexaBookList(this, this);
    dialog->runSetup();
    openBooks(false, nullptr);
    findMenues(false);
    findMultiSearches(false);
}
