#pragma once
#include "book/eblibrary.h"
#include "config/vexaconf.h"
#include "library/booklist.h"
#include "library/groupsearch.h"
#include "view/vexabase.h"
#include "view/viewfrontend.h"

#include <QFont>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

extern "C" {
#include <eb/eb.h>
}

class EnterButton;
class FullTextRun;
struct GroupFullTextHit;
class IdMenu;
class QBookEntry;
class QHistoryLineEdit;
class QKeyEvent;
class QLabel;
class QResizeEvent;
class QLineEdit;
class QListWidgetItem;
class QProgressBar;
class QTreeWidget;
class VexaMultiSearch;

// One entry of the multi-search menu: which search of which dictionary.
struct MultiSearchItem {
    // Null once the dictionary has been deleted; the entry then does nothing.
    QPointer<QBookEntry> book;
    int multiId = 0;
};

// Layout of the view: which of the hit list and the content it shows. A
// request is one of the first three, or one of the relative requests that
// contentMode() resolves against the current mode.
enum class content_mode : int {
    ListOnly = 1,
    ContentOnly = 2,
    ListAndContent = 3,
    // Content only becomes both; any other mode stays.
    AddList = 4,
    // List only becomes both; any other mode stays.
    AddContent = 5,
    // One step towards the list: content only becomes both, both list only.
    TowardList = 6,
    // One step towards the content: list only becomes both, both content only.
    TowardContent = 7,
    // Round: content only, list only, both, content only.
    NextMode = 8,
};

// The pane the navigation keys act on; the keyboard focus itself normally
// stays in the search line (see applyFocusRule).
enum class FocusTarget : int {
    SearchLine = 0,
    HitList = 1,
    Content = 2,
};

// The central search view: the hit list and the content browser, the list of
// dictionaries and the navigation history. The search line, its clear button
// and the jump field live in the main window's search tool bar; the view
// finds them by object name in its parent and drives them.
class Vexa : public VexaBase, public BookListTarget {
    Q_OBJECT
public:
    Vexa(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags f = {});
    ~Vexa() override;
    Vexa(const Vexa&) = delete;
    Vexa& operator=(const Vexa&) = delete;

    static constexpr char version[] = "1.9.24";

    // Put the word into the search line and search it.
    void lookup(const QString& word);
    void changeFont(const QFont& font) override;
    bool showsWindow() const override { return true; }
    void setImageScale(int percent);
    // Hands the settings the book engine uses to it; after the settings
    // were read or changed.
    void applySettings();
    void addBook(std::unique_ptr<QBookEntry> book);
    void editBookList();
    // Fills bookListView: one row per dictionary with its title, place and
    // twelve group priorities; sort orders both the list and the rows by the
    // current group.
    void showBookList(bool sort);
    // Shows a place of currentBook; false when the user closed an image page
    // on the way without choosing, which leaves the page on display.
    bool showPosition(int page, int offset);
    bool showPosition(const EB_Position& pos) { return showPosition(pos.page, pos.offset); }
    void addHistory(EB_Position* pos, QBookEntry* book);
    void showHistory(int index);
    // Sleep "ResumeWait" milliseconds; called from the continue-signal handler.
    static void resumeWait();

    FocusTarget focusTarget = FocusTarget::SearchLine;
    IdMenu* menuPopup = nullptr;
    IdMenu* multiPopup = nullptr;
    EnterButton* clearButton = nullptr;
    QHistoryLineEdit* searchLine = nullptr;
    QLineEdit* jumpEdit = nullptr;
    // The dictionary list dialog's list; rows carry BookListRole data.
    QTreeWidget* bookListView = nullptr;
    // books: inherited from BookListTarget, the one owner of the dictionaries.
    QMap<int, QBookEntry*> singleBookMenu;
    // One dictionary and start position per entry of menuPopup (entry id =
    // index); a dictionary deleted meanwhile leaves a null entry.
    QList<QPointer<QBookEntry>> menuBooks;
    // One item per entry of multiPopup, in the same order (entry id = index).
    QList<MultiSearchItem> multiSearches;
    // The multi-word search dialog while it is open; it takes the entry
    // fields the dictionary reports (addMultiSearchEntry).
    VexaMultiSearch* multiSearchDialog = nullptr;
    QList<EB_Position> menuPositions;
    bool contentVisible = true;
    content_mode viewMode = content_mode::ListOnly;
    bool hitEntered = false;
    QBookEntry* currentBook = nullptr;
    QVector<EB_Position> historyPositions;
    // Guarded: a dictionary deleted from the list leaves a null entry.
    QVector<QPointer<QBookEntry>> historyBooks;
    int historyIndex = -1;

    // Full-text search (vexafulltext.cpp). The run while it reads, else null.
    FullTextRun* fullTextRun = nullptr;
    // Below the panes while a full-text search shows: how far it is, what it
    // found and which dictionaries it passed over. Made for the first one.
    QWidget* fullTextStatus = nullptr;
    QLabel* fullTextStatusText = nullptr;
    QProgressBar* fullTextProgress = nullptr;
    // Ends the full-text search under way; true when one was.
    bool stopFullText();

private:
    // Keeps the EB Library up for the view's whole life; it is released
    // after the destructor has cleared the books.
    EbLibrary ebLibrary;
    // The book engine's windows, sounds and movies.
    ViewFrontend bookFrontend;

public slots:
    void selectFont();
    void setExtension(QBookEntry* book);
    void setPreferences();
    void cut();
    void copy();
    void paste();
    void back();
    void forward();
    void up();
    void down();
    void entryListEscape();
    void entryListUp();
    void entryListDown();
    void contentLineUp();
    void contentLineDown();
    void contentPageUp();
    void contentPageDown();
    void toggleDirection();
    void setIncremental(bool on);
    void setAutoContent(bool on);
    void setClipSearch(bool on);
    void closeBooks();
    void diskChanged();
    void reload();
    void showInfo();
    void dumpCurrent();
    void linkJump();
    void addMultiSearch(QBookEntry* book, int multiId, const QString& title, int entryCount);
    void addMultiSearchEntry(QBookEntry* book, int index, const QString& label, bool hasCandidates);
    int openBooks(bool all, QProgressBar* bar);
    void closeSD();
    void closeCF();
    void findMultiSearches(bool all);
    void findMenues(bool all);
    void search();

signals:
    void noHistory();
    void beginningOfHistory();
    void endOfHistory();
    void makeHistory();
    void followHistory();
    // The global configuration was accepted: menus showing settings follow.
    void preferencesChanged();

private slots:
    void contentMode(content_mode request, bool again = true);
    void clearLine();
    void activateAndSearch();
    void searchIncremental(const QString& text);
    void goTo(EB_Position pos);
    void itemSelected(QListWidgetItem* row);
    void itemPressed(QListWidgetItem* row);
    // Links of the entry on display, handed to its dictionary.
    void playSound(int index);
    void playMovie(int index);
    void showImage(int index);
    void showImageGroup(int index);
    void menuSelected(int id);
    // Shows a dictionary's menu (or picture menu) and records it.
    void gotoMenu(QBookEntry* book, EB_Position* pos);
    void multiSelected(int id);
    // Shows pos and records what was shown in the history: the place chosen
    // on an image page rather than the page. False, with nothing shown or
    // recorded, when the user closed an image page without choosing.
    bool showAndRecord(EB_Position pos, QBookEntry* book);
    // The hits of a multi search in book, shown as a search's (vexamulti.cpp).
    void showMultiSearchHits(QBookEntry* book, int hitCount);
    void execSearch();
    void execSearch2();

private:
    // Appends one hit row per found heading.
    void addHitRows(const QList<GroupSearch::Row>& rows);
    // Full-text search (vexafulltext.cpp): the words over the current group.
    void startFullText(const QString& words);
    void addFullTextRows(const QList<GroupFullTextHit>& hits);
    void showFullTextProgress();
    void endFullText();
    void makeFullTextStatus();
    // "1 entry", "16 entries".
    static QString entryCountText(int count);
    // The entry on display is the one a full-text row opened: its matches
    // are marked; any other entry shows unmarked.
    void markFullTextMatches(const EB_Position& shown);
    // The entry a full-text row opened last, and the words it was found by.
    QPointer<QBookEntry> markedBook;
    EB_Position markedPosition{-1, 0};
    QString markedWords;
    // Dictionaries of the group that could not be opened for the run.
    QStringList fullTextSkipped;
    // The menu of the first dictionary of "select one" that has one.
    void showSelectedMenu();
    // Changes the search line without the incremental search reacting.
    void setSearchText(const QString& text);
    // What opening a hit row shows: "Wait !", then the entry.
    void openRow(QListWidgetItem* row);
    bool settingSearchText = false;

    // Keys (vexakeys.cpp): what a pane table did with a key.
    enum class KeyResult { Consumed, PassOn, NotMine };
    KeyResult contentPaneKey(QKeyEvent* e);
    KeyResult listPaneKey(QKeyEvent* e);
    KeyResult globalKey(QKeyEvent* e);
    void endQuickLookup();
    // Follows link key (a key code, or minus a typed link number).
    void followLink(int key);
    // Scrolls the hit list by dy pixels and makes a row in sight current.
    void pageEntryList(int dy, int fallbackRow);
    // History (vexahistory.cpp).
    void stepEntry(bool next);
    void announceHistoryEnds();

    void applyFocusRule();
    void chooseFirstHit();
    void showBlankText();
    void setContentText(const QString& text);
    bool writeSettings();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
