#pragma once
#include "config/settingdefaults.h"

#include <QByteArray>
#include <QMainWindow>
#include <QString>

class EnterButton;
class IdMenu;
class QAction;
class QHistoryLineEdit;
class QLineEdit;
class QPEApplication;
class QPEMenuBar;
class QTimer;
class QToolBar;
class Vexa;
class VexaWindow;

extern QPEApplication* g_application;
extern VexaWindow* g_mainWindow;

// The main window: tool bars, menus and the central search view. It keeps
// the menu check marks and tool-bar visibility; the work is the view's.
class VexaWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit VexaWindow(QWidget* parent = nullptr);
    ~VexaWindow() override;
    VexaWindow(const VexaWindow&) = delete;
    VexaWindow& operator=(const VexaWindow&) = delete;

    void buildGroupMenu();
    void syncMenus();
    void resumeWait();
    void showAndLookup(const QString& word);
    void showAndLookupClipboard();
    // Looks word up once the dictionaries have been opened at start.
    void lookupWhenOpen(const QString& word);
    // Whether the window shows maximised (a small screen, or it was
    // maximised when last closed on a desktop); its normal geometry is set.
    bool opensMaximized() const { return m_opensMaximized; }
    // With no dictionary configured: says how to add one and offers the
    // dictionary setup. True when it was shown.
    bool offerDictionarySetup();

    // Image scales of the scale menu, in menu order (percent).
    static constexpr int imageScales[7] = {10, 25, 50, 75, 100, 150, 200};
    // Match codes of the match menu, in menu order ("CurrentMatch").
    static constexpr int matchCodes[6] = {0, 1, 2, 3, 4, 10};

    EnterButton* clearButton = nullptr;
    QHistoryLineEdit* searchLine = nullptr;
    QLineEdit* jumpEdit = nullptr;
    Vexa* view = nullptr;
    QToolBar* menuToolBar = nullptr;
    QPEMenuBar* menuBar = nullptr;
    IdMenu* propertyMenu = nullptr;
    IdMenu* matchMenu = nullptr;
    // The full-text entry of matchMenu; its key chooses it from anywhere in
    // the window.
    QAction* fullTextAction = nullptr;
    IdMenu* scaleMenu = nullptr;
    IdMenu* toolBarMenu = nullptr;
    IdMenu* groupMenu = nullptr;
    QAction* copyAction = nullptr;
    QAction* pasteAction = nullptr;
    QAction* backAction = nullptr;
    QAction* forwardAction = nullptr;
    QAction* nextAction = nullptr;
    QToolBar* statusToolBar = nullptr;
    QToolBar* searchToolBar = nullptr;
    QToolBar* browseToolBar = nullptr;
    QToolBar* editToolBar = nullptr;
    QTimer* diskTimer = nullptr;
    QTimer* clipTimer = nullptr;
    QString lastClipText;
    int clipStableCount = 0;
    int incrementalItem = -1;
    int autoContentItem = -1;
    int clipSearchItem = -1;
    int editToolItem = -1;
    int browseToolItem = -1;
    int searchToolItem = -1;
    int groupItemIds[DictionaryGroups::kCount];

public slots:
    void copy();
    void paste();
    void back();
    void forward();
    void down();
    void closeFiles();
    void enableNavigations();
    void enableBackNavigations();
    void disableNavigations();
    void disableBack();
    void disableForward();
    void setIncremental(bool on);
    void toggleIncremental();
    void setAutoContent(bool on);
    void toggleAutoContent();
    void setClipSearch(bool on);
    void toggleClipSearch();
    void setPreferences();
    void setEditTool(bool on);
    void setBrowseTool(bool on);
    void setSearchTool(bool on);
    void toggleEditTool();
    void toggleBrowseTool();
    void toggleSearchTool();
    void setImageScale(int id);
    void setCurrentMatch(int id);
    void dispatchMessage(const QByteArray& msg, const QByteArray& data);
    void drawToolBar();
    void fontList();
    void dicList();
    void setDictionaryGroupId(int id);
    void selectSingleDictionary(int id);
    void dumpCurrent();
    void showInfo();
    void lookup1(const QString& word);
    void lookup1();
    void exitApplication();
    void checkClipboard();

signals:
    void reloadBooks();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildSearchToolBar();
    void buildActions();
    void buildMenus();
    void openChannels();
    void applySettings();
    void checkOnly(IdMenu* menu, int index);
    void makeGroupCurrent(int g);
    void placeOnScreen();
    void bringUp(bool raiseIt);
    void runPendingLookup();
    void rememberPlace();

    // The look-up a message asked for, made once the messages that arrived
    // together have been read: a later one replaces it, so a burst of
    // messages searches once, for the last word.
    enum class PendingLookup { None, Word, QuickWord, Clipboard, QuickClipboard };
    PendingLookup m_pendingLookup = PendingLookup::None;
    QString m_pendingWord;

    bool m_opensMaximized = false;
    // On a small screen the window fills it; the desktop place stays stored.
    bool m_smallScreen = false;
};
