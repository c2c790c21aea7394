#include "app/vexawindow.h"

#include "app/windowplace.h"
#include "book/qbookentry.h"
#include "config/settingdefaults.h"
#include "config/vexaconf.h"
#include "forms/drawnicon.h"
#include "forms/enterbutton.h"
#include "forms/idmenu.h"
#include "forms/smallpixmap.h"
#include "platform/qcopchannel.h"
#include "platform/qcopframe.h"
#include "platform/qpeapplication.h"
#include "platform/qpemenubar.h"
#include "platform/textcodec.h"
#include "view/qhistorylineedit.h"
#include "view/vexa.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cstdio>
#include <utility>

QPEApplication* g_application = nullptr;
VexaWindow* g_mainWindow = nullptr;

namespace {
const int kClipPollMs = 500;

QString clipboardText() {
    return QApplication::clipboard()->text().simplified();
}
} // namespace

VexaWindow::VexaWindow(QWidget* parent) : QMainWindow(parent, Qt::Window) {
    std::fill(std::begin(groupItemIds), std::end(groupItemIds), -1);
    setWindowTitle(QStringLiteral("Vexa Variant"));
    initCodecs();

    menuToolBar = new QToolBar(this);
    menuToolBar->setObjectName(QStringLiteral("MenuToolBar"));
    menuBar = new QPEMenuBar(menuToolBar);
    menuBar->setContentsMargins(0, 0, 0, 0);
    menuToolBar->addWidget(menuBar);
    addToolBar(Qt::TopToolBarArea, menuToolBar);

    statusToolBar = new QToolBar(QStringLiteral("Status"), this);
    statusToolBar->setObjectName(QStringLiteral("StatusToolBar"));
    editToolBar = new QToolBar(QStringLiteral("Edit"), this);
    editToolBar->setObjectName(QStringLiteral("EditToolBar"));
    browseToolBar = new QToolBar(QStringLiteral("Browse"), this);
    browseToolBar->setObjectName(QStringLiteral("BrowseToolBar"));
    searchToolBar = new QToolBar(QStringLiteral("Search"), this);
    searchToolBar->setObjectName(QStringLiteral("SearchToolBar"));
    addToolBar(Qt::TopToolBarArea, statusToolBar);
    addToolBar(Qt::TopToolBarArea, editToolBar);
    addToolBar(Qt::TopToolBarArea, browseToolBar);
    // The search line gets a row of its own so it can use the full width.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, searchToolBar);

    const int extent = small_icon_extent();
    for (QToolBar* bar : {menuToolBar, statusToolBar, editToolBar, browseToolBar, searchToolBar}) {
        bar->setMovable(false);
        if (extent > 0)
            bar->setIconSize(QSize(extent, extent));
    }

    buildSearchToolBar();
    buildActions();

    propertyMenu = new IdMenu(menuBar);
    groupMenu = new IdMenu(menuBar);
    matchMenu = new IdMenu(this);
    scaleMenu = new IdMenu(this);
    toolBarMenu = new IdMenu(this);
    for (IdMenu* menu : {propertyMenu, groupMenu, matchMenu, scaleMenu, toolBarMenu})
        menu->setCheckable(true);

    editToolItem = toolBarMenu->insertItem(tr("Edit Tool"));
    browseToolItem = toolBarMenu->insertItem(tr("Browse Tool"));
    searchToolItem = toolBarMenu->insertItem(tr("Search Tool"));
    connect(toolBarMenu, &IdMenu::activated, this, [this](int id) {
        if (id == editToolItem)
            toggleEditTool();
        else if (id == browseToolItem)
            toggleBrowseTool();
        else if (id == searchToolItem)
            toggleSearchTool();
    });

    for (int scale : imageScales)
        scaleMenu->insertItem(QString::asprintf("%d %%", scale));
    connect(scaleMenu, &IdMenu::activated, this, &VexaWindow::setImageScale);

    matchMenu->insertItem(tr("Forward Match"));
    matchMenu->insertItem(tr("Backward Match"));
    matchMenu->insertItem(tr("Exact Match"));
    matchMenu->insertItem(tr("Keyword Match"));
    matchMenu->insertItem(tr("Crossword Match"));
    fullTextAction = matchMenu->findItem(matchMenu->insertItem(tr("Full Text Search")));
    fullTextAction->setShortcut(QKeySequence(Qt::Key_F3));
    fullTextAction->setShortcutContext(Qt::WindowShortcut);
    // A menu's key works only while the menu is open unless the window has
    // the action too.
    addAction(fullTextAction);
    connect(matchMenu, &IdMenu::activated, this, &VexaWindow::setCurrentMatch);

    view = new Vexa(this, nullptr, {});

    buildMenus();

    config->readConfig(view);
    view->applySettings();

    setCentralWidget(view);
    buildGroupMenu();

    connect(groupMenu, &IdMenu::activated, this, &VexaWindow::setDictionaryGroupId);
    connect(view, &Vexa::noHistory, this, &VexaWindow::disableNavigations);
    connect(view, &Vexa::beginningOfHistory, this, &VexaWindow::disableBack);
    connect(view, &Vexa::endOfHistory, this, &VexaWindow::disableForward);
    connect(view, &Vexa::makeHistory, this, &VexaWindow::enableBackNavigations);
    connect(view, &Vexa::followHistory, this, &VexaWindow::enableNavigations);
    connect(view, &Vexa::preferencesChanged, this, &VexaWindow::syncMenus);
    connect(this, &VexaWindow::reloadBooks, view, &Vexa::reload);
    // The view announced its empty history before anyone listened.
    disableNavigations();

    openChannels();
    applySettings();
    placeOnScreen();

    diskTimer = new QTimer(this);
    diskTimer->setSingleShot(true);
    connect(diskTimer, &QTimer::timeout, view, &Vexa::diskChanged);
    diskTimer->start(0);

    clipTimer = new QTimer(this);
    clipTimer->setSingleShot(true);
    connect(clipTimer, &QTimer::timeout, this, &VexaWindow::checkClipboard);
    // The menu shows clipboard search as on, so polling starts with it.
    if (config->enableClipSearch)
        clipTimer->start(kClipPollMs);
}

VexaWindow::~VexaWindow() {
    // Before the view goes, which writes the settings.
    rememberPlace();
}

void VexaWindow::placeOnScreen() {
    const QRect stored(config->windowX, config->windowY, config->windowWidth, config->windowHeight);
    // The screen the window was last on, when it is still there.
    QScreen* screen = nullptr;
    if (stored.x() != SettingDefaults::windowUnplaced &&
        stored.y() != SettingDefaults::windowUnplaced)
        screen = QGuiApplication::screenAt(stored.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    m_smallScreen = WindowPlacing::isSmallScreen(screen->geometry().size());
    const WindowPlace place = WindowPlacing::place(screen->geometry(), screen->availableGeometry(),
                                                   stored, config->windowMaximized);
    setGeometry(place.geometry);
    m_opensMaximized = place.maximized;
}

void VexaWindow::rememberPlace() {
    if (!config || m_smallScreen)
        return;
    const bool maximized = isMaximized() || isFullScreen();
    const QRect normal = maximized ? normalGeometry() : geometry();
    if (normal.isValid()) {
        config->windowX = normal.x();
        config->windowY = normal.y();
        config->windowWidth = normal.width();
        config->windowHeight = normal.height();
    }
    config->windowMaximized = maximized;
}

void VexaWindow::buildSearchToolBar() {
    clearButton =
        new EnterButton(drawnIcon(DrawnIcon::Clear), QString(), searchToolBar, "ClearButton");
    clearButton->setFocusPolicy(Qt::NoFocus);
    clearButton->setFlat(true);
    clearButton->setToolTip(tr("Clear"));
    searchToolBar->addWidget(clearButton);

    searchLine = new QHistoryLineEdit(searchToolBar, "LineEdit");
    searchLine->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    searchLine->setMinimumSize(100, 18);
    searchLine->setFocusPolicy(Qt::StrongFocus);
    searchToolBar->addWidget(searchLine);

    searchToolBar->addWidget(new QLabel(tr("Jump"), searchToolBar));

    jumpEdit = new QLineEdit(searchToolBar);
    jumpEdit->setObjectName(QStringLiteral("JumpEdit"));
    // Wide enough for a three-character link label in the current font.
    jumpEdit->setMaximumWidth(
        qMax(32, jumpEdit->fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 12));
    searchToolBar->addWidget(jumpEdit);
}

void VexaWindow::buildActions() {
    auto make = [this](DrawnIcon icon, const QString& text, QToolBar* bar,
                       void (VexaWindow::*slot)()) {
        auto* action = new QAction(drawnIcon(icon), text, this);
        bar->addAction(action);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    copyAction = make(DrawnIcon::Copy, tr("Copy"), editToolBar, &VexaWindow::copy);
    pasteAction = make(DrawnIcon::Paste, tr("Paste"), editToolBar, &VexaWindow::paste);
    backAction = make(DrawnIcon::Back, tr("Back"), browseToolBar, &VexaWindow::back);
    forwardAction = make(DrawnIcon::Forward, tr("Forward"), browseToolBar, &VexaWindow::forward);
    nextAction = make(DrawnIcon::Next, tr("Next"), browseToolBar, &VexaWindow::down);
}

void VexaWindow::buildMenus() {
    propertyMenu->insertItem(tr("Default Match"), matchMenu);
    incrementalItem = propertyMenu->insertItem(tr("Incremental Search"));
    autoContentItem = propertyMenu->insertItem(tr("Auto Content Display"));
    clipSearchItem = propertyMenu->insertItem(tr("Clipboard Search"));
    const int dicItem = propertyMenu->insertItem(tr("Dictionary Setup"));
    const int fontItem = propertyMenu->insertItem(tr("Font"));
    propertyMenu->insertItem(tr("Image scale"), scaleMenu);
    propertyMenu->insertItem(tr("ToolBar"), toolBarMenu);
    const int prefItem = propertyMenu->insertItem(tr("Search Condition"));
    const int dumpItem = propertyMenu->insertItem(tr("Dump Current Page"));
    const int infoItem = propertyMenu->insertItem(tr("Application Infomation"));
    propertyMenu->insertSeparator();
    const int exitItem = propertyMenu->insertItem(tr("Exit"));
    connect(propertyMenu, &IdMenu::activated, this, [=, this](int id) {
        if (id == incrementalItem)
            toggleIncremental();
        else if (id == autoContentItem)
            toggleAutoContent();
        else if (id == clipSearchItem)
            toggleClipSearch();
        else if (id == dicItem)
            dicList();
        else if (id == fontItem)
            fontList();
        else if (id == prefItem)
            setPreferences();
        else if (id == dumpItem)
            dumpCurrent();
        else if (id == infoItem)
            showInfo();
        else if (id == exitItem)
            exitApplication();
    });

    view->menuPopup->setTitle(tr("&M"));
    view->multiPopup->setTitle(tr("&C"));
    groupMenu->setTitle(tr("&G"));
    propertyMenu->setTitle(tr("&P"));
    menuBar->addMenu(view->menuPopup);
    menuBar->addMenu(view->multiPopup);
    menuBar->addMenu(groupMenu);
    menuBar->addMenu(propertyMenu);
    menuBar->setToolTip(tr("M: Menu Search, C: Multi Search, \nG: Dictionary Group, P: Property"));
}

void VexaWindow::openChannels() {
    const struct {
        const char* name;
        bool enabled;
    } channels[] = {
        {"QPE/Application/quorl", config->enableQCopQuorl},
        {"QPE/Application/vexa", config->enableQCopVexa},
        {"QPE/Application/brimo", config->enableQCopBrimo},
    };
    for (const auto& c : channels) {
        if (!c.enabled)
            continue;
        auto* channel = new QCopChannel(QByteArray(c.name), this);
        connect(channel, &QCopChannel::received, this, &VexaWindow::dispatchMessage);
    }
}

void VexaWindow::applySettings() {
    setSearchTool(config->searchToolbar);
    setEditTool(config->editToolbar);
    setBrowseTool(config->browseToolbar);
    // A code of no entry (a damaged or newer file) leaves every entry
    // unchecked; searches with it find nothing, as with any unknown mode.
    const auto matchEntry =
        std::find(std::begin(matchCodes), std::end(matchCodes), config->currentMatch);
    checkOnly(matchMenu,
              matchEntry != std::end(matchCodes) ? int(matchEntry - std::begin(matchCodes)) : -1);
    int scaleIndex = -1;
    for (int i = 0; i < 7; ++i) {
        if (imageScales[i] == config->imageScale)
            scaleIndex = i;
    }
    checkOnly(scaleMenu, scaleIndex);
    drawToolBar();
    syncMenus();
}

void VexaWindow::checkOnly(IdMenu* menu, int index) {
    for (int i = 0; i < menu->count(); ++i)
        menu->setItemChecked(menu->idAt(i), i == index);
}

void VexaWindow::resumeWait() {
    Vexa::resumeWait();
}

void VexaWindow::drawToolBar() {
    if (!config)
        return;
    const int desktopHeight = screen() ? screen()->geometry().height() : 0;
    if (config->quickLookup && height() * 2 < desktopHeight) {
        menuToolBar->hide();
        searchToolBar->hide();
        return;
    }
    menuBar->show();
    editToolBar->setVisible(toolBarMenu->isItemChecked(editToolItem));
    browseToolBar->setVisible(toolBarMenu->isItemChecked(browseToolItem));
    searchToolBar->setVisible(toolBarMenu->isItemChecked(searchToolItem));
    menuToolBar->show();
}

void VexaWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (config)
        config->quickLookup = false;
    drawToolBar();
    std::fputs("resize\n", stderr);
}

void VexaWindow::syncMenus() {
    propertyMenu->setItemChecked(autoContentItem, config->autoContentDisplay);
    propertyMenu->setItemChecked(clipSearchItem, config->enableClipSearch);
    propertyMenu->setItemChecked(incrementalItem, config->incrementalSearch);
    for (int g = 0; g < DictionaryGroups::kUserCount; ++g)
        groupMenu->changeItem(groupItemIds[g], config->groupName[g]);
}

void VexaWindow::buildGroupMenu() {
    groupMenu->clear();
    view->singleBookMenu.clear();
    for (int g = 0; g < DictionaryGroups::kCount; ++g) {
        if (g != DictionaryGroups::kSelectOne) {
            groupItemIds[g] = groupMenu->insertItem(config->groupName[g]);
            continue;
        }
        auto* single = new IdMenu(groupMenu);
        groupItemIds[g] = groupMenu->insertItem(config->groupName[g], single);
        for (int c = 0; c < DictionaryGroups::kCount; ++c) {
            if (c == DictionaryGroups::kSelectOne)
                continue;
            auto* members = new IdMenu(single);
            connect(members, &IdMenu::activated, this, &VexaWindow::selectSingleDictionary);
            single->insertItem(config->groupName[c], members);
            for (QBookEntry* book : std::as_const(view->books)) {
                if (book->priority[c] > 0)
                    view->singleBookMenu.insert(members->insertItem(book->getTitle()), book);
            }
        }
    }
    checkOnly(groupMenu, QBookEntry::getGroupNumber());
}

void VexaWindow::makeGroupCurrent(int g) {
    config->groupNumber = g; // kept for the next start
    view->books.setGroup(g);
    checkOnly(groupMenu, g);
    view->diskChanged();
    view->search();
}

void VexaWindow::setDictionaryGroupId(int id) {
    for (int g = 0; g < DictionaryGroups::kCount; ++g) {
        if (g != DictionaryGroups::kSelectOne && groupItemIds[g] == id) {
            makeGroupCurrent(g);
            return;
        }
    }
}

void VexaWindow::selectSingleDictionary(int id) {
    QBookEntry* chosen = view->singleBookMenu.value(id, nullptr);
    if (!chosen)
        return;
    for (QBookEntry* book : std::as_const(view->books))
        book->priority[DictionaryGroups::kSelectOne] = book == chosen ? 1 : 0;
    makeGroupCurrent(DictionaryGroups::kSelectOne);
}

void VexaWindow::exitApplication() {
    std::fputs("Exit\n", stderr);
    QCoreApplication::quit();
}

void VexaWindow::setEditTool(bool on) {
    config->editToolbar = on;
    toolBarMenu->setItemChecked(editToolItem, on);
    drawToolBar();
}

void VexaWindow::setBrowseTool(bool on) {
    config->browseToolbar = on;
    toolBarMenu->setItemChecked(browseToolItem, on);
    drawToolBar();
}

void VexaWindow::setSearchTool(bool on) {
    config->searchToolbar = on;
    toolBarMenu->setItemChecked(searchToolItem, on);
    drawToolBar();
}

void VexaWindow::toggleEditTool() {
    setEditTool(!toolBarMenu->isItemChecked(editToolItem));
}

void VexaWindow::toggleBrowseTool() {
    setBrowseTool(!toolBarMenu->isItemChecked(browseToolItem));
}

void VexaWindow::toggleSearchTool() {
    setSearchTool(!toolBarMenu->isItemChecked(searchToolItem));
}

void VexaWindow::setIncremental(bool on) {
    propertyMenu->setItemChecked(incrementalItem, on);
    view->setIncremental(on);
}

void VexaWindow::toggleIncremental() {
    setIncremental(!propertyMenu->isItemChecked(incrementalItem));
}

void VexaWindow::setAutoContent(bool on) {
    propertyMenu->setItemChecked(autoContentItem, on);
    view->setAutoContent(on);
}

void VexaWindow::toggleAutoContent() {
    setAutoContent(!propertyMenu->isItemChecked(autoContentItem));
}

void VexaWindow::setClipSearch(bool on) {
    propertyMenu->setItemChecked(clipSearchItem, on);
    view->setClipSearch(on);
    if (on)
        clipTimer->start(kClipPollMs);
    else
        clipTimer->stop();
}

void VexaWindow::toggleClipSearch() {
    setClipSearch(!propertyMenu->isItemChecked(clipSearchItem));
}

void VexaWindow::setImageScale(int id) {
    const int i = scaleMenu->indexOf(id);
    if (i < 0 || i >= 7)
        return;
    checkOnly(scaleMenu, i);
    view->setImageScale(imageScales[i]);
}

void VexaWindow::setCurrentMatch(int id) {
    const int i = matchMenu->indexOf(id);
    if (i < 0 || i >= int(std::size(matchCodes)))
        return;
    checkOnly(matchMenu, i);
    config->currentMatch = matchCodes[i];
    // Choosing the full-text search (by its key, mostly) scans for the words
    // already on the line at once.
    if (matchCodes[i] == QBookEntry::FullTextMatch && searchLine &&
        !searchLine->currentText().isEmpty())
        view->search();
}

void VexaWindow::enableNavigations() {
    backAction->setEnabled(true);
    forwardAction->setEnabled(true);
}

void VexaWindow::enableBackNavigations() {
    backAction->setEnabled(true);
    forwardAction->setEnabled(false);
}

void VexaWindow::disableNavigations() {
    backAction->setEnabled(false);
    forwardAction->setEnabled(false);
}

void VexaWindow::disableBack() {
    backAction->setEnabled(false);
}

void VexaWindow::disableForward() {
    forwardAction->setEnabled(false);
}

void VexaWindow::copy() {
    view->copy();
}
void VexaWindow::paste() {
    view->paste();
}
void VexaWindow::back() {
    view->back();
}
void VexaWindow::forward() {
    view->forward();
}
void VexaWindow::down() {
    view->down();
}
void VexaWindow::closeFiles() {}
void VexaWindow::fontList() {
    view->selectFont();
}
void VexaWindow::dicList() {
    view->editBookList();
    buildGroupMenu();
}

bool VexaWindow::offerDictionarySetup() {
    if (!view->books.isEmpty())
        return false;
    QMessageBox box(QMessageBox::Information, tr("No Dictionary"),
                    BookList::setupHint() + QLatin1String("\n\n") +
                        tr("\"Add Folder...\" in the dictionary setup adds books from any "
                           "folder. Open the dictionary setup now?"),
                    QMessageBox::NoButton, this);
    QPushButton* open = box.addButton(tr("Open Dictionary Setup"), QMessageBox::AcceptRole);
    box.addButton(tr("Later"), QMessageBox::RejectRole);
    box.setDefaultButton(open);
    box.exec();
    if (box.clickedButton() == open)
        dicList();
    return true;
}
void VexaWindow::setPreferences() {
    view->setPreferences();
}
void VexaWindow::dumpCurrent() {
    view->dumpCurrent();
}
void VexaWindow::showInfo() {
    view->showInfo();
}

void VexaWindow::dispatchMessage(const QByteArray& msg, const QByteArray& data) {
    const bool takesWord =
        msg == "lookup(QString)" || msg == "lookup1(QString)" || msg == "setGroup(QString)";
    QString word;
    // An argument that is not one string (another program's mistake, or a
    // stranger's bytes) is no word to search for.
    if (takesWord && !QCopFrame::readString(data, &word))
        return;
    PendingLookup lookup = PendingLookup::None;
    if (msg == "lookup(QString)")
        lookup = PendingLookup::Word;
    else if (msg == "lookup1(QString)")
        lookup = PendingLookup::QuickWord;
    else if (msg == "lookup()" || msg == "honyaku()")
        lookup = PendingLookup::Clipboard;
    else if (msg == "lookup1()")
        lookup = PendingLookup::QuickClipboard;
    if (lookup != PendingLookup::None) {
        if (m_pendingLookup == PendingLookup::None)
            QTimer::singleShot(0, this, &VexaWindow::runPendingLookup);
        m_pendingLookup = lookup;
        m_pendingWord = word;
        return;
    }
    if (msg == "setGroup(QString)") {
        // In the order the messages came: a look-up asked for before it
        // searches the group that was current then.
        runPendingLookup();
        const int g = word.toInt();
        // Groups exist only as 0..11; anything else would index past the
        // dictionaries' priority tables.
        if (DictionaryGroups::isGroup(g))
            makeGroupCurrent(g);
    }
}

void VexaWindow::runPendingLookup() {
    const PendingLookup lookup = std::exchange(m_pendingLookup, PendingLookup::None);
    const QString word = std::exchange(m_pendingWord, QString());
    switch (lookup) {
    case PendingLookup::None:
        break;
    case PendingLookup::Word:
        showAndLookup(word);
        break;
    case PendingLookup::QuickWord:
        lookup1(word);
        break;
    case PendingLookup::Clipboard:
        showAndLookupClipboard();
        break;
    case PendingLookup::QuickClipboard:
        lookup1();
        break;
    }
}

void VexaWindow::bringUp(bool raiseIt) {
    // A small screen is filled; on a desktop the window keeps the place and
    // size the user gave it, and only comes back from being minimised.
    if (m_smallScreen) {
        showMaximized();
    } else {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
    }
    if (raiseIt) {
        raise();
        activateWindow();
    }
}

void VexaWindow::showAndLookup(const QString& word) {
    config->quickLookup = false;
    drawToolBar();
    bringUp(true);
    view->lookup(word);
}

void VexaWindow::showAndLookupClipboard() {
    config->quickLookup = false;
    drawToolBar();
    bringUp(true);
    view->lookup(clipboardText());
}

void VexaWindow::lookup1(const QString& word) {
    config->quickLookup = true;
    drawToolBar();
    bringUp(false);
    view->lookup(word);
}

void VexaWindow::lookupWhenOpen(const QString& word) {
    // Connected after the view's diskChanged(), so it runs once that is done.
    connect(diskTimer, &QTimer::timeout, this, [this, word] { view->lookup(word); });
}

void VexaWindow::lookup1() {
    const QString text = clipboardText();
    if (text.isEmpty())
        return;
    lookup1(text);
}

void VexaWindow::checkClipboard() {
    if (!config->enableClipSearch) {
        clipTimer->start(kClipPollMs);
        return;
    }
    clipTimer->stop();
    ++clipStableCount;
    const QString text = clipboardText();
    if (lastClipText.isEmpty()) {
        lastClipText = text;
        clipStableCount = 0;
    }
    if (text != lastClipText) {
        lastClipText = text;
        clipStableCount = 0;
    } else if (clipStableCount == 2) {
        lookup1();
    } else if (clipStableCount > 10) {
        clipStableCount = 10;
    }
    clipTimer->start(kClipPollMs);
}
