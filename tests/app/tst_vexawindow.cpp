#include "app/startup.h"
#include "app/vexawindow.h"
#include "book/qbookentry.h"
#include "config/vexaconf.h"
#include "forms/enterbutton.h"
#include "forms/idmenu.h"
#include "platform/config.h"
#include "platform/qcopchannel.h"
#include "platform/qpemenubar.h"
#include "view/qhistorylineedit.h"
#include "view/vexa.h"

#include <QAction>
#include <QDataStream>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QTranslator>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

QStringList entryTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

QList<int> checkedIndexes(const IdMenu* menu) {
    QList<int> checked;
    for (int i = 0; i < menu->count(); ++i) {
        if (menu->isItemChecked(menu->idAt(i)))
            checked << i;
    }
    return checked;
}

QMenu* subMenuNamed(const QMenu* menu, const QString& text) {
    for (const QAction* a : menu->actions()) {
        if (a->text() == text)
            return a->menu();
    }
    return nullptr;
}

QAction* entryNamed(const QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

struct BookSpec {
    QString title;
    QMap<int, int> priorities; // group -> priority
};

} // namespace

class TestVexaWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void toolBarsInOrder();
    void menuEntries_data();
    void menuEntries();
    void onlyToggledEntriesAreCheckable_data();
    void onlyToggledEntriesAreCheckable();
    void checksFollowSettings_data();
    void checksFollowSettings();
    void singleDictionaryMenu();
    void groupEntrySelectsGroup();
    void uncheckingEveryToolLeavesMenuBar();
    void quickLookupHidesToolBarsUntilResize();
    void toolBarCheckSurvivesRestart();
    void fullTextMatchByKeySurvivesRestart();
    void navigationFollowsHistory_data();
    void navigationFollowsHistory();
    void settingTogglesAreWrittenAtOnce_data();
    void settingTogglesAreWrittenAtOnce();
    void unboundBooksAreListedNotOpened();
    void firstStartSaysHowToAddDictionaries();
    void missingTranslationKeepsEnglish();
    void setGroupMessage_data();
    void setGroupMessage();

private:
    // Writes the settings file the next window reads.
    void writeSettings(const std::function<void(Config&)>& fill);
    void writeBooks(const QList<BookSpec>& books);
    std::unique_ptr<VexaWindow> makeWindow();

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_oldCwd;
};

void TestVexaWindow::init() {
    m_root = std::make_unique<QTemporaryDir>();
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid() && m_home->isValid());
    qputenv("QUORL_ROOT", QFile::encodeName(m_root->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->path()));
    m_oldCwd = QDir::currentPath();
    QDir::setCurrent(m_home->path());
    QBookEntry::setGroupNumber(4);
}

void TestVexaWindow::cleanup() {
    QDir::setCurrent(m_oldCwd);
    m_root.reset();
    m_home.reset();
}

void TestVexaWindow::writeSettings(const std::function<void(Config&)>& fill) {
    Config cfg(QStringLiteral("quorl"), Config::User);
    fill(cfg);
    QVERIFY(cfg.write());
}

void TestVexaWindow::writeBooks(const QList<BookSpec>& books) {
    writeSettings([&](Config& cfg) {
        cfg.setGroup(QStringLiteral("Main"));
        cfg.writeEntry(QStringLiteral("NumberOfBooks"), int(books.size()));
        for (int k = 0; k < books.size(); ++k) {
            cfg.setGroup(QStringLiteral("Book%1").arg(k));
            cfg.writeEntry(QStringLiteral("BookTitle"), books[k].title);
            // Nowhere on disk: listed, never opened.
            cfg.writeEntry(QStringLiteral("BookPath"), m_root->filePath(books[k].title));
            cfg.writeEntry(QStringLiteral("BookSubPos"), 0);
            for (auto it = books[k].priorities.cbegin(); it != books[k].priorities.cend(); ++it)
                cfg.writeEntry(QStringLiteral("Priority%1").arg(it.key()), it.value());
        }
    });
}

std::unique_ptr<VexaWindow> TestVexaWindow::makeWindow() {
    auto w = std::make_unique<VexaWindow>(nullptr);
    return w;
}

void TestVexaWindow::toolBarsInOrder() {
    auto w = makeWindow();
    const auto bars = w->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly);
    const QList<QToolBar*> expected{w->menuToolBar, w->statusToolBar, w->editToolBar,
                                    w->browseToolBar, w->searchToolBar};
    QCOMPARE(bars, expected);
    for (QToolBar* bar : bars)
        QCOMPARE(w->toolBarArea(bar), Qt::TopToolBarArea);
    QCOMPARE(w->menuBar->parentWidget(), w->menuToolBar);

    // Search tool bar, left to right.
    QList<QWidget*> widgets;
    for (QAction* a : w->searchToolBar->actions())
        widgets << w->searchToolBar->widgetForAction(a);
    QCOMPARE(widgets.size(), 4);
    QCOMPARE(widgets[0], w->clearButton);
    QCOMPARE(widgets[1], w->searchLine);
    QCOMPARE(w->searchLine->objectName(), QStringLiteral("LineEdit"));
    auto* label = qobject_cast<QLabel*>(widgets[2]);
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Jump"));
    QCOMPARE(widgets[3], w->jumpEdit);
    QCOMPARE(w->jumpEdit->objectName(), QStringLiteral("JumpEdit"));
    QCOMPARE(w->clearButton->focusPolicy(), Qt::NoFocus);

    // The view found and drives the search tool bar's widgets.
    QCOMPARE(w->centralWidget(), w->view);
    QCOMPARE(w->view->searchLine, w->searchLine);
    QCOMPARE(w->view->jumpEdit, w->jumpEdit);
    QCOMPARE(w->view->clearButton, w->clearButton);

    // On screen with every tool shown they read in creation order.
    w->setEditTool(true);
    w->setBrowseTool(true);
    w->show();
    for (int i = 1; i < bars.size(); ++i) {
        const QPoint a = bars[i - 1]->geometry().topLeft();
        const QPoint b = bars[i]->geometry().topLeft();
        QVERIFY2(a.y() < b.y() || (a.y() == b.y() && a.x() < b.x()),
                 qPrintable(bars[i]->objectName()));
    }
}

void TestVexaWindow::menuEntries_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("menu bar") << "bar" << QStringList{"&M", "&C", "&G", "&P"};
    QTest::newRow("property menu") << "property"
                                   << QStringList{"Default Match",
                                                  "Incremental Search",
                                                  "Auto Content Display",
                                                  "Clipboard Search",
                                                  "Dictionary Setup",
                                                  "Font",
                                                  "Image scale",
                                                  "ToolBar",
                                                  "Search Condition",
                                                  "Dump Current Page",
                                                  "Application Infomation",
                                                  "-",
                                                  "Exit"};
    QTest::newRow("match menu") << "match" << QStringList{"Forward Match",   "Backward Match",
                                                          "Exact Match",     "Keyword Match",
                                                          "Crossword Match", "Full Text Search"};
    QTest::newRow("scale menu") << "scale" << QStringList{"10 %",  "25 %",  "50 %", "75 %",
                                                          "100 %", "150 %", "200 %"};
    QTest::newRow("tool bar menu")
        << "toolbar" << QStringList{"Edit Tool", "Browse Tool", "Search Tool"};
    QStringList groups;
    for (int g = 0; g < 10; ++g)
        groups << QStringLiteral("(&%1) Dictionary Group %1").arg(g);
    groups << "(&S) Select one dictionary"
           << "(&A) All Dictionaries";
    QTest::newRow("group menu") << "group" << groups;
    QTest::newRow("edit tool bar") << "edit" << QStringList{"Copy", "Paste"};
    QTest::newRow("browse tool bar") << "browse" << QStringList{"Back", "Forward", "Next"};
}

void TestVexaWindow::menuEntries() {
    QFETCH(QString, menu);
    QFETCH(QStringList, texts);
    auto w = makeWindow();
    const QHash<QString, QWidget*> menus{{"bar", w->menuBar},         {"property", w->propertyMenu},
                                         {"match", w->matchMenu},     {"scale", w->scaleMenu},
                                         {"toolbar", w->toolBarMenu}, {"group", w->groupMenu},
                                         {"edit", w->editToolBar},    {"browse", w->browseToolBar}};
    QStringList actual;
    for (const QAction* a : menus.value(menu)->actions())
        actual << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(actual, texts);
    for (const QAction* a : menus.value(menu)->actions()) {
        if (menu == "edit" || menu == "browse")
            QVERIFY(!a->icon().isNull());
    }
}

void TestVexaWindow::onlyToggledEntriesAreCheckable_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("checkable");

    QTest::newRow("property menu: the three toggles, not Exit")
        << "property"
        << QStringList{"Incremental Search", "Auto Content Display", "Clipboard Search"};
    QTest::newRow("match menu: all")
        << "match" << QStringList{"Forward Match", "Backward Match",  "Exact Match",
                                  "Keyword Match", "Crossword Match", "Full Text Search"};
    QTest::newRow("scale menu: all")
        << "scale" << QStringList{"10 %", "25 %", "50 %", "75 %", "100 %", "150 %", "200 %"};
    QTest::newRow("tool bar menu: all")
        << "toolbar" << QStringList{"Edit Tool", "Browse Tool", "Search Tool"};
    QStringList groups;
    for (int g = 0; g < 10; ++g)
        groups << QStringLiteral("(&%1) Dictionary Group %1").arg(g);
    groups << "(&S) Select one dictionary"
           << "(&A) All Dictionaries";
    QTest::newRow("group menu: all") << "group" << groups;
}

void TestVexaWindow::onlyToggledEntriesAreCheckable() {
    QFETCH(QString, menu);
    QFETCH(QStringList, checkable);
    auto w = makeWindow();
    const QHash<QString, QMenu*> menus{{"property", w->propertyMenu},
                                       {"match", w->matchMenu},
                                       {"scale", w->scaleMenu},
                                       {"toolbar", w->toolBarMenu},
                                       {"group", w->groupMenu}};
    QStringList actual;
    for (const QAction* a : menus.value(menu)->actions()) {
        if (a->isCheckable())
            actual << a->text();
    }
    QCOMPARE(actual, checkable);
}

void TestVexaWindow::checksFollowSettings_data() {
    QTest::addColumn<int>("currentMatch");
    QTest::addColumn<int>("imageScale");
    QTest::addColumn<QList<int>>("matchChecked");
    QTest::addColumn<QList<int>>("scaleChecked");

    QTest::newRow("both listed") << 3 << 150 << QList<int>{3} << QList<int>{5};
    QTest::newRow("first entries") << 0 << 10 << QList<int>{0} << QList<int>{0};
    QTest::newRow("match above range") << 5 << 200 << QList<int>{} << QList<int>{6};
    QTest::newRow("match negative") << -1 << 100 << QList<int>{} << QList<int>{4};
    QTest::newRow("full text after the five") << 10 << 100 << QList<int>{5} << QList<int>{4};
    QTest::newRow("match between the five and full text")
        << 7 << 100 << QList<int>{} << QList<int>{4};
    QTest::newRow("scale not listed") << 4 << 120 << QList<int>{4} << QList<int>{};
    QTest::newRow("scale zero") << 2 << 0 << QList<int>{2} << QList<int>{};
}

void TestVexaWindow::checksFollowSettings() {
    QFETCH(int, currentMatch);
    QFETCH(int, imageScale);
    QFETCH(QList<int>, matchChecked);
    QFETCH(QList<int>, scaleChecked);
    writeSettings([&](Config& cfg) {
        cfg.setGroup(QStringLiteral("Main"));
        cfg.writeEntry(QStringLiteral("CurrentMatch"), currentMatch);
        cfg.writeEntry(QStringLiteral("ImageScale"), imageScale);
    });
    auto w = makeWindow();
    QCOMPARE(checkedIndexes(w->matchMenu), matchChecked);
    QCOMPARE(checkedIndexes(w->scaleMenu), scaleChecked);

    // Choosing an entry checks it alone and stores what it stands for.
    w->matchMenu->actions().at(1)->trigger();
    QCOMPARE(checkedIndexes(w->matchMenu), QList<int>{1});
    QCOMPARE(config->currentMatch, 1);
    w->scaleMenu->actions().at(2)->trigger();
    QCOMPARE(checkedIndexes(w->scaleMenu), QList<int>{2});
    QCOMPARE(config->imageScale, 50);
}

void TestVexaWindow::singleDictionaryMenu() {
    writeBooks({{"Alpha", {{0, 1}, {1, 1}}}, {"Beta", {{1, 2}, {3, 1}}}, {"Gamma", {}}});
    auto w = makeWindow();
    QCOMPARE(w->view->books.size(), 3);
    const int before = QBookEntry::getGroupNumber();

    QMenu* single = w->groupMenu->actions().at(10)->menu();
    QVERIFY(single);
    QStringList sub;
    for (int g = 0; g < 12; ++g) {
        if (g != 10)
            sub << config->groupName[g];
    }
    QCOMPARE(entryTexts(single), sub);
    QCOMPARE(entryTexts(subMenuNamed(single, config->groupName[0])), QStringList{"Alpha"});
    QCOMPARE(entryTexts(subMenuNamed(single, config->groupName[1])),
             (QStringList{"Alpha", "Beta"}));
    QCOMPARE(entryTexts(subMenuNamed(single, config->groupName[2])), QStringList{});
    QCOMPARE(entryTexts(subMenuNamed(single, config->groupName[11])),
             (QStringList{"Alpha", "Beta", "Gamma"}));
    // Each listing of a dictionary has an id of its own.
    QCOMPARE(w->view->singleBookMenu.size(), 7);

    // The sub-menu entry itself is no group choice.
    w->groupMenu->actions().at(10)->trigger();
    w->setDictionaryGroupId(w->groupItemIds[10]);
    QCOMPARE(QBookEntry::getGroupNumber(), before);
    QCOMPARE(checkedIndexes(w->groupMenu), QList<int>{before});

    // Picking Beta from group 3's list makes group 10 hold Beta alone.
    QAction* beta = entryNamed(subMenuNamed(single, config->groupName[3]), "Beta");
    QVERIFY(beta);
    beta->trigger();
    QCOMPARE(QBookEntry::getGroupNumber(), 10);
    QCOMPARE(checkedIndexes(w->groupMenu), QList<int>{10});
    for (const QBookEntry* book : w->view->books)
        QCOMPARE(book->priority[10], book->getTitle() == "Beta" ? 1 : 0);
    QCOMPARE(w->view->books.first()->getTitle(), QStringLiteral("Beta"));
}

void TestVexaWindow::groupEntrySelectsGroup() {
    writeBooks({{"Alpha", {{2, 2}}}, {"Beta", {{2, 1}}}});
    auto w = makeWindow();
    w->groupMenu->actions().at(2)->trigger();
    QCOMPARE(QBookEntry::getGroupNumber(), 2);
    QCOMPARE(checkedIndexes(w->groupMenu), QList<int>{2});
    // Books follow the new group's priorities.
    QCOMPARE(w->view->books.first()->getTitle(), QStringLiteral("Beta"));
}

void TestVexaWindow::uncheckingEveryToolLeavesMenuBar() {
    auto w = makeWindow();
    w->setEditTool(true);
    w->setBrowseTool(true);
    w->show();
    for (QAction* a : w->toolBarMenu->actions())
        a->trigger();
    QVERIFY(checkedIndexes(w->toolBarMenu).isEmpty());
    QVERIFY(w->menuToolBar->isVisible());
    QVERIFY(w->menuBar->isVisible());
    QVERIFY(!w->editToolBar->isVisible());
    QVERIFY(!w->browseToolBar->isVisible());
    QVERIFY(!w->searchToolBar->isVisible());
    QVERIFY(!config->editToolbar && !config->browseToolbar && !config->searchToolbar);

    w->toolBarMenu->actions().at(2)->trigger();
    QVERIFY(w->searchToolBar->isVisible());
    QVERIFY(config->searchToolbar);
}

void TestVexaWindow::quickLookupHidesToolBarsUntilResize() {
    auto w = makeWindow();
    const int desktop = w->screen()->geometry().height();
    w->show();
    w->setEditTool(true);

    // A window of at least half the desktop keeps its tool bars.
    w->setFixedHeight(desktop / 2);
    config->quickLookup = true;
    w->drawToolBar();
    QVERIFY(w->menuToolBar->isVisible());
    QVERIFY(w->searchToolBar->isVisible());

    w->setMinimumHeight(0);
    w->setMaximumHeight(QWIDGETSIZE_MAX);
    w->setFixedHeight(desktop / 2 - 1);
    config->quickLookup = true;
    w->drawToolBar();
    QVERIFY(!w->menuToolBar->isVisible());
    QVERIFY(!w->searchToolBar->isVisible());
    QVERIFY(w->editToolBar->isVisible());

    QResizeEvent resize(w->size(), w->size());
    QCoreApplication::sendEvent(w.get(), &resize);
    QVERIFY(!config->quickLookup);
    QVERIFY(w->menuToolBar->isVisible());
    QVERIFY(w->searchToolBar->isVisible());
}

void TestVexaWindow::toolBarCheckSurvivesRestart() {
    {
        auto w = makeWindow();
        QVERIFY(!w->toolBarMenu->isItemChecked(w->browseToolItem));
        QVERIFY(w->toolBarMenu->isItemChecked(w->searchToolItem));
        w->toggleBrowseTool();
        w->toggleSearchTool();
    }
    QVERIFY(!config);
    auto w = makeWindow();
    QVERIFY(w->toolBarMenu->isItemChecked(w->browseToolItem));
    QVERIFY(!w->toolBarMenu->isItemChecked(w->searchToolItem));
    w->show();
    QVERIFY(w->browseToolBar->isVisible());
    QVERIFY(!w->searchToolBar->isVisible());
}

void TestVexaWindow::fullTextMatchByKeySurvivesRestart() {
    {
        auto w = makeWindow();
        QCOMPARE(checkedIndexes(w->matchMenu), QList<int>{2});
        // The menu shows the entry's key beside it.
        QCOMPARE(w->fullTextAction->shortcut(), QKeySequence(Qt::Key_F3));
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->searchLine->setFocus();
        QTest::keyClick(w->searchLine->lineEdit(), Qt::Key_F3);
        QCOMPARE(checkedIndexes(w->matchMenu), QList<int>{5});
        QCOMPARE(config->currentMatch, int(QBookEntry::FullTextMatch));
    }
    QVERIFY(!config);
    {
        Config cfg(QStringLiteral("quorl"), Config::User);
        cfg.setGroup(QStringLiteral("Main"));
        QCOMPARE(cfg.readNumEntry(QStringLiteral("CurrentMatch"), -1), 10);
    }
    auto w = makeWindow();
    QCOMPARE(config->currentMatch, int(QBookEntry::FullTextMatch));
    QCOMPARE(checkedIndexes(w->matchMenu), QList<int>{5});
    // Back to one of the five.
    w->matchMenu->actions().at(0)->trigger();
    QCOMPARE(checkedIndexes(w->matchMenu), QList<int>{0});
    QCOMPARE(config->currentMatch, 0);
}

void TestVexaWindow::navigationFollowsHistory_data() {
    QTest::addColumn<QString>("signal");
    QTest::addColumn<bool>("back");
    QTest::addColumn<bool>("forward");

    QTest::newRow("history grows") << "makeHistory" << true << false;
    QTest::newRow("moved in history") << "followHistory" << true << true;
    QTest::newRow("at the beginning") << "beginningOfHistory" << false << true;
    QTest::newRow("at the end") << "endOfHistory" << true << false;
    QTest::newRow("no history") << "noHistory" << false << false;
}

void TestVexaWindow::navigationFollowsHistory() {
    QFETCH(QString, signal);
    QFETCH(bool, back);
    QFETCH(bool, forward);
    auto w = makeWindow();
    // Nothing to go back or forward to yet.
    QVERIFY(!w->backAction->isEnabled());
    QVERIFY(!w->forwardAction->isEnabled());
    emit w->view->followHistory();
    QVERIFY(QMetaObject::invokeMethod(w->view, signal.toLatin1().constData()));
    QCOMPARE(w->backAction->isEnabled(), back);
    QCOMPARE(w->forwardAction->isEnabled(), forward);
    QVERIFY(w->nextAction->isEnabled());
    QVERIFY(w->copyAction->isEnabled() && w->pasteAction->isEnabled());
}

void TestVexaWindow::settingTogglesAreWrittenAtOnce_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("initially");

    QTest::newRow("incremental search") << "Incremental Search"
                                        << "IncrementalSearch" << true;
    QTest::newRow("auto content") << "Auto Content Display"
                                  << "AutoContentDisplay" << false;
    QTest::newRow("clipboard search") << "Clipboard Search"
                                      << "EnableClipSearch" << false;
}

void TestVexaWindow::settingTogglesAreWrittenAtOnce() {
    QFETCH(QString, entry);
    QFETCH(QString, key);
    QFETCH(bool, initially);
    auto w = makeWindow();
    QAction* action = entryNamed(w->propertyMenu, entry);
    QVERIFY(action);
    QCOMPARE(action->isChecked(), initially);

    for (bool expected : {!initially, initially}) {
        action->trigger();
        QCOMPARE(action->isChecked(), expected);
        Config stored(QStringLiteral("quorl"), Config::User);
        stored.setGroup(QStringLiteral("Main"));
        QVERIFY(stored.hasKey(key));
        QCOMPARE(stored.readBoolEntry(key, !expected), expected);
    }
    QCOMPARE(w->clipTimer->isActive(), config->enableClipSearch);
}

void TestVexaWindow::unboundBooksAreListedNotOpened() {
    writeBooks({{"Alpha", {{4, 1}}}, {"Beta", {{4, 2}}}});
    auto w = makeWindow();
    QVERIFY(w->diskTimer->isSingleShot());
    QVERIFY(w->diskTimer->isActive());
    QCOMPARE(w->view->ContentBrowser->toPlainText(),
             QStringLiteral("Quorl version 1.9.24\nBlank Text"));
    QCoreApplication::processEvents(); // the start-up timer runs once the loop does
    QVERIFY(!w->diskTimer->isActive());
    QCOMPARE(w->view->books.size(), 2);
    for (const QBookEntry* book : w->view->books)
        QVERIFY(!book->isOpened());
    // Each says once why it did not open.
    const QString folder = m_root->path();
    QCOMPARE(w->view->ContentBrowser->toPlainText(),
             QStringLiteral("No dictionary\n"
                            "Could not open \"Alpha\": the folder %1/Alpha does not exist\n"
                            "Could not open \"Beta\": the folder %1/Beta does not exist")
                 .arg(folder));
}

void TestVexaWindow::firstStartSaysHowToAddDictionaries() {
    // No settings file at all: a new user's first start.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->path() + QStringLiteral("/data")));
    auto w = makeWindow();
    QCoreApplication::processEvents();
    qunsetenv("XDG_DATA_HOME");
    QVERIFY(w->view->books.isEmpty());
    const QString text = w->view->ContentBrowser->toPlainText();
    QVERIFY2(text.startsWith(QStringLiteral("No dictionary\n\nNo dictionary is set up yet.")),
             qPrintable(text));
    // Where to put books, and the command that adds them.
    QVERIFY2(text.contains(m_home->path() + QStringLiteral("/data/quorl/dict/")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("quorl --scan --add")), qPrintable(text));
}

void TestVexaWindow::missingTranslationKeepsEnglish() {
    QVERIFY(!QFile::exists(QStringLiteral("quorl.qm")));
    QTranslator translator;
    QVERIFY(!installTranslation(*QCoreApplication::instance(), translator));
    auto w = makeWindow();
    QCOMPARE(w->propertyMenu->actions().first()->text(), QStringLiteral("Default Match"));
    QCOMPARE(w->view->ContentBrowser->toPlainText(),
             QStringLiteral("Quorl version 1.9.24\nBlank Text"));
    QCoreApplication::removeTranslator(&translator);
}

void TestVexaWindow::setGroupMessage_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("group");

    QTest::newRow("all dictionaries") << "11" << 11;
    QTest::newRow("not a number is group 0") << "abc" << 0;
    QTest::newRow("beyond the last group is ignored") << "12" << 4;
    QTest::newRow("negative is ignored") << "-1" << 4;
}

void TestVexaWindow::setGroupMessage() {
    QFETCH(QString, argument);
    QFETCH(int, group);
    writeBooks({{"Alpha", {{0, 1}}}});
    auto w = makeWindow();
    QCOMPARE(QBookEntry::getGroupNumber(), 4);
    QByteArray data;
    {
        QDataStream out(&data, QIODevice::WriteOnly);
        out << argument;
    }
    QVERIFY(QCopChannel::send("QPE/Application/quorl", "setGroup(QString)", data));
    QCOMPARE(QBookEntry::getGroupNumber(), group);
    QCOMPARE(checkedIndexes(w->groupMenu), QList<int>{group});
}

QTEST_MAIN(TestVexaWindow)
#include "tst_vexawindow.moc"
