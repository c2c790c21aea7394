// The global configuration dialog: what each field stores, the limits it
// will not take as typed, and the menu entry that opens it from the main
// window, where Cancel leaves the settings file alone and OK writes it; the
// gaiji map check box and the entry it changes.
#include "app/vexawindow.h"
#include "book/qbookentry.h"
#include "config/settingdefaults.h"
#include "config/vexaconf.h"
#include "forms/idmenu.h"
#include "platform/config.h"
#include "tests/support/testsupport.h"
#include "tests/view/dialogdriver.h"
#include "view/globalconfig.h"
#include "view/vexa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>
#include <memory>

using TestSupport::TestRoot;
using namespace DialogDriver;

namespace {

// Maps each key string to a pointer to the matching int member of VexaConf. Data rows and the
// Cancel check can then name a field by the same string. QMap::value returns a null member pointer
// for a key not listed, and dereferencing that is undefined, so every key a test passes must
// appear here.
int VexaConf::*numberMember(const QString& key) {
    // Static, so the table is built once, on the first call, and shared by every test row.
    static const QMap<QString, int VexaConf::*> members{
        {"MaxHits", &VexaConf::maxHits},
        {"IncrementalSearchMaxHitsTotal", &VexaConf::incMaxHitsTotal},
        {"IncrementalSearchMaxHitsEach", &VexaConf::incMaxHitsEach},
        {"MultiMaxHits", &VexaConf::multiMaxHits},
        {"KeywordMaxHits", &VexaConf::keywordMaxHits},
        {"MaxContentLength", &VexaConf::maxContentLength},
        {"MaxImageWidth", &VexaConf::maxImageWidth},
        {"MaxImageHeight", &VexaConf::maxImageHeight},
    };
    return members.value(key);
}

// Replaces the whole text the way a user does: it focuses the edit, selects all, deletes, and then
// types each character as a key click. Whatever key handling the edit has therefore sees each
// keystroke, which a plain setText would bypass.
void retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Shows the tab holding w, as a user clicks it before typing.
void showTabOf(QWidget* dialog, QWidget* w) {
    // Precondition: the dialog has a QTabWidget named "TabWidget2". The loop dereferences it
    // without a check.
    auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("TabWidget2"));
    for (int i = 0; i < tabs->count(); ++i) {
        // isAncestorOf follows the whole parent chain, so w may sit deep inside a page's nested
        // layouts and its page is still found.
        if (tabs->widget(i)->isAncestorOf(w))
            tabs->setCurrentIndex(i);
    }
}

// Returns an empty array when the file cannot be opened. Two reads of a missing file would then
// compare equal, which is why the menu test writes the file before taking its snapshot.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each private slot is a test. A slot ending in _data fills the rows that the slot of the same
// name runs once each.
class TestGlobalConfig : public QObject {
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void imageScale_data();
    void imageScale();
    void groupNameLabels();
    void keyLayout();
    void cancelChangesNothing();
    void fromTheMenu_data();
    void fromTheMenu();
    void gaijiMaps_data();
    void gaijiMaps();
};

// Columns: the object name of the line edit, the text typed into it, the numberMember key of the
// field it sets, and the value expected after OK.
void TestGlobalConfig::numbers_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("stored");
    // MaxHits keeps 1 through 10000 and trims surrounding blanks (" 350 " stores 350). Zero,
    // 10001, a negative, a non-number, an int overflow or an empty field all store 200, not the
    // 123 the test starts with.
    QTest::newRow("max hits 0") << "ConfMaxHits"
                                << "0"
                                << "MaxHits" << 200;
    QTest::newRow("max hits above 10000") << "ConfMaxHits"
                                          << "10001"
                                          << "MaxHits" << 200;
    QTest::newRow("max hits not a number") << "ConfMaxHits"
                                           << "abc"
                                           << "MaxHits" << 200;
    QTest::newRow("max hits negative") << "ConfMaxHits"
                                       << "-5"
                                       << "MaxHits" << 200;
    QTest::newRow("max hits overflow") << "ConfMaxHits"
                                       << "99999999999"
                                       << "MaxHits" << 200;
    QTest::newRow("max hits empty") << "ConfMaxHits"
                                    << ""
                                    << "MaxHits" << 200;
    QTest::newRow("max hits 10000") << "ConfMaxHits"
                                    << "10000"
                                    << "MaxHits" << 10000;
    QTest::newRow("max hits 1") << "ConfMaxHits"
                                << "1"
                                << "MaxHits" << 1;
    QTest::newRow("max hits with blanks") << "ConfMaxHits"
                                          << " 350 "
                                          << "MaxHits" << 350;
    // The incremental total behaves like MaxHits: 0 falls back to 200, while 30 is kept.
    QTest::newRow("incremental total 0") << "ConfIncMaxHits"
                                         << "0"
                                         << "IncrementalSearchMaxHitsTotal" << 200;
    QTest::newRow("incremental total 30") << "ConfIncMaxHits"
                                          << "30"
                                          << "IncrementalSearchMaxHitsTotal" << 30;
    // The per-dictionary field takes 0 and 50000. A negative such as -3 stores 0, not 200.
    QTest::newRow("per dictionary 0") << "ConfIncMaxHitsParDic"
                                      << "0"
                                      << "IncrementalSearchMaxHitsEach" << 0;
    QTest::newRow("per dictionary negative") << "ConfIncMaxHitsParDic"
                                             << "-3"
                                             << "IncrementalSearchMaxHitsEach" << 0;
    QTest::newRow("per dictionary 50000") << "ConfIncMaxHitsParDic"
                                          << "50000"
                                          << "IncrementalSearchMaxHitsEach" << 50000;
    // The multi-word field refuses 20000 and stores 200, while 40 is kept.
    QTest::newRow("multi word 20000") << "ConfMultiMaxHits"
                                      << "20000"
                                      << "MultiMaxHits" << 200;
    QTest::newRow("multi word 40") << "ConfMultiMaxHits"
                                   << "40"
                                   << "MultiMaxHits" << 40;
    QTest::newRow("keyword x") << "ConfKeywordMaxHits"
                               << "x"
                               << "KeywordMaxHits" << 200;
    QTest::newRow("keyword 7") << "ConfKeywordMaxHits"
                               << "7"
                               << "KeywordMaxHits" << 7;
    // The content-length and picture-size fields fall back to their SettingDefaults values, not to
    // 200, whether the input is empty, zero or not a number.
    QTest::newRow("content length empty")
        << "MaxContentLength"
        << ""
        << "MaxContentLength" << SettingDefaults::maxContentLength;
    QTest::newRow("content length 0") << "MaxContentLength"
                                      << "0"
                                      << "MaxContentLength" << SettingDefaults::maxContentLength;
    QTest::newRow("content length 5000") << "MaxContentLength"
                                         << "5000"
                                         << "MaxContentLength" << 5000;
    QTest::newRow("picture width abc") << "MaxImageWidth"
                                       << "abc"
                                       << "MaxImageWidth" << SettingDefaults::maxImageWidth;
    QTest::newRow("picture width 640") << "MaxImageWidth"
                                       << "640"
                                       << "MaxImageWidth" << 640;
    QTest::newRow("picture height 0") << "MaxImageHeight"
                                      << "0"
                                      << "MaxImageHeight" << SettingDefaults::maxImageHeight;
}

void TestGlobalConfig::numbers() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QFETCH(int, stored);
    // The five hit counts start at 123. A stored 200 can therefore only come from the dialog's
    // fallback, never from the previous value surviving.
    VexaConf settings("unused");
    settings.maxHits = settings.incMaxHitsTotal = settings.multiMaxHits = 123;
    settings.keywordMaxHits = settings.incMaxHitsEach = 123;
    GlobalConfig dialog(settings);
    // Shown, so focus and key clicks reach live widgets.
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>(field);
    QVERIFY(edit);
    // Brings the field's tab to the front before typing, as a user must.
    showTabOf(&dialog, edit);
    retype(edit, typed);
    press(&dialog, QDialogButtonBox::Ok);
    // Even refused input does not block OK. The dialog still accepts and stores a replacement
    // value.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Reads the member named by key from the same object that was handed to the dialog. This shows
    // OK writes straight into the passed settings.
    QCOMPARE(settings.*numberMember(key), stored);
}

// Columns: the starting scale, the index among the seven standard entries to move to (-1 leaves
// the combo alone), and the scale expected after OK.
void TestGlobalConfig::imageScale_data() {
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("choose"); // entry index, -1 for none
    QTest::addColumn<int>("stored");
    QTest::newRow("unchanged 100") << 100 << -1 << 100;
    QTest::newRow("unchanged 10") << 10 << -1 << 10;
    // 33 is not a standard entry. The combo still shows "33 %" and OK keeps it.
    QTest::newRow("unusual scale kept") << 33 << -1 << 33;
    // Index 6 is the last standard entry, "200 %", and index 0 is the first, "10 %".
    QTest::newRow("200 chosen") << 100 << 6 << 200;
    QTest::newRow("10 still offered") << 100 << 0 << 10;
}

void TestGlobalConfig::imageScale() {
    QFETCH(int, scale);
    QFETCH(int, choose);
    QFETCH(int, stored);
    VexaConf settings("unused");
    settings.imageScale = scale;
    GlobalConfig dialog(settings);
    dialog.show();
    auto* combo = dialog.findChild<QComboBox*>("ImageScaling");
    // Every entry, including an unusual starting one, reads as a number followed by " %".
    for (int i = 0; i < combo->count(); ++i)
        QVERIFY(combo->itemText(i).endsWith(QLatin1String(" %")));
    // The current entry is the starting scale, even one outside the standard list.
    QCOMPARE(combo->currentText(), QStringLiteral("%1 %").arg(scale));
    if (choose >= 0) {
        // The standard scales stay offered, in order, after an unusual one.
        const int offset = combo->count() - 7;
        // The standard entries are the last seven, so offset counts any entries before them. With
        // exactly seven entries, offset is 0 and choose 6 lands on "200 %".
        QCOMPARE(combo->itemText(offset), QStringLiteral("10 %"));
        QCOMPARE(combo->itemText(offset + 6), QStringLiteral("200 %"));
        showTabOf(&dialog, combo);
        combo->setFocus();
        // Arrow keys move one entry at a time until the target index is reached, so the choice
        // arrives as keyboard input would.
        while (combo->currentIndex() < offset + choose)
            QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > offset + choose)
            QTest::keyClick(combo, Qt::Key_Up);
    }
    press(&dialog, QDialogButtonBox::Ok);
    QCOMPARE(settings.imageScale, stored);
}

// Each group-name label names its own group, and types into its own field.
void TestGlobalConfig::groupNameLabels() {
    VexaConf settings("unused");
    // Group g gets the name "name g", so each field's text shows which group filled it.
    for (int g = 0; g < DictionaryGroups::kCount; ++g)
        settings.groupName[g] = QStringLiteral("name %1").arg(g);
    GlobalConfig dialog(settings);
    // Index g in marks gives both the suffix of the field's object name and the expected label
    // text. Entries 0 to 9 are digits, then come "S" and "A". This needs DictionaryGroups::kCount
    // to be at most 12, or marks[g] runs past the string.
    const QString marks = QStringLiteral("0123456789SA");
    for (int g = 0; g < DictionaryGroups::kCount; ++g) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("DicGroupName") + marks[g]);
        QVERIFY(edit);
        QCOMPARE(edit->text(), QStringLiteral("name %1").arg(g));
        // The label is found by its buddy, not by its name. The check therefore ties each label to
        // the field it focuses: for g = 10, the field "DicGroupNameS" must have a label reading
        // "S".
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        const auto it = std::find_if(labels.begin(), labels.end(),
                                     [edit](const QLabel* l) { return l->buddy() == edit; });
        QVERIFY(it != labels.end());
        QCOMPARE((*it)->text(), QString(marks[g]));
    }
}

// The key-layout labels follow the combo as soon as its entry changes, before OK. OK then stores
// the chosen index.
void TestGlobalConfig::keyLayout() {
    VexaConf settings("unused");
    GlobalConfig dialog(settings);
    dialog.show();
    auto* layout = dialog.findChild<QComboBox*>("KeyConfigGroup");
    auto* entry = dialog.findChild<QLabel*>("KeyNextEntry");
    auto* scroll = dialog.findChild<QLabel*>("KeyScroll1Page");
    // With a fresh VexaConf, the combo starts on its first layout, and these are that layout's
    // descriptions.
    QCOMPARE(entry->text(), QStringLiteral("Right/Left  /Fn"));
    QCOMPARE(scroll->text(), QStringLiteral("Up/Down  /Fn"));
    showTabOf(&dialog, layout);
    layout->setFocus();
    // One Down moves from index 0 to index 1. After OK, that 1 is what keyConfigGroup must hold.
    QTest::keyClick(layout, Qt::Key_Down); // "Brimo Default"
    QCOMPARE(entry->text(), QStringLiteral("Up/Down  /None"));
    press(&dialog, QDialogButtonBox::Ok);
    QCOMPARE(settings.keyConfigGroup, 1);
}

// Every field changed, then Cancel: no setting moved.
void TestGlobalConfig::cancelChangesNothing() {
    VexaConf settings("unused");
    // Built the same way as settings, so it holds the values the dialog started from.
    VexaConf untouched("unused");
    GlobalConfig dialog(settings);
    dialog.show();
    // Every line edit gets "77", every check box is clicked once, and every combo is moved to its
    // last entry. No field is left at its starting value.
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        showTabOf(&dialog, edit);
        retype(edit, QStringLiteral("77"));
    }
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
        showTabOf(&dialog, box);
        QTest::mouseClick(box, Qt::LeftButton);
    }
    // Set directly rather than by keys, since only the state at Cancel matters here.
    for (QComboBox* combo : dialog.findChildren<QComboBox*>())
        combo->setCurrentIndex(combo->count() - 1);
    press(&dialog, QDialogButtonBox::Cancel);
    // Cancel must reject the dialog, and nothing it showed may reach the settings.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // These are the same eight keys numberMember knows, compared against the untouched copy.
    for (const char* key :
         {"MaxHits", "IncrementalSearchMaxHitsTotal", "IncrementalSearchMaxHitsEach",
          "MultiMaxHits", "KeywordMaxHits", "MaxContentLength", "MaxImageWidth", "MaxImageHeight"})
        QCOMPARE(settings.*numberMember(key), untouched.*numberMember(key));
    QCOMPARE(settings.imageScale, untouched.imageScale);
    QCOMPARE(settings.incrementalSearch, untouched.incrementalSearch);
    QCOMPARE(settings.stemming, untouched.stemming);
    QCOMPARE(settings.enableQCopVexa, untouched.enableQCopVexa);
    QCOMPARE(settings.enableScrollBar, untouched.enableScrollBar);
    QCOMPARE(settings.movieCommand, untouched.movieCommand);
    // Group 3 stands in for the group names; its field was overwritten with "77" like every other.
    QCOMPARE(settings.groupName[3], untouched.groupName[3]);
    QCOMPARE(settings.keyConfigGroup, untouched.keyConfigGroup);
}

void TestGlobalConfig::fromTheMenu_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("cancel") << false;
    QTest::newRow("OK") << true;
}

// "Search Condition" in the property menu: OK writes the settings file,
// which reads back, and the group menu shows the new name; Cancel leaves
// the file as it was.
void TestGlobalConfig::fromTheMenu() {
    QFETCH(bool, accept);
    TestRoot root;
    QVERIFY(root.isValid());
    auto window = std::make_unique<VexaWindow>(nullptr);
    // Lets events pending from the window's construction run before the view and the global config
    // are looked up.
    QCoreApplication::processEvents();
    Vexa* view = window->findChild<Vexa*>();
    // config is the global VexaConf the window works with. The test reads and writes through it.
    QVERIFY(view && config);
    // Writes the file first, so before holds real content. Otherwise a missing file would read as
    // empty on both sides and the Cancel check would pass on nothing.
    QVERIFY(config->writeConfig(view));
    const QString file = Config::filePath(QStringLiteral("quorl"));
    const QByteArray before = fileBytes(file);

    // The handler must be set up before the menu entry is triggered, because the dialog is driven
    // from inside it. It renames group 3, sets MaxHits to 500, toggles the scroll bar, and then
    // presses OK or Cancel as the row says.
    whenShown<GlobalConfig>(this, [&](GlobalConfig* d) {
        auto* name = d->findChild<QLineEdit*>("DicGroupName3");
        showTabOf(d, name);
        retype(name, QStringLiteral("(&3) Medicine"));
        auto* hits = d->findChild<QLineEdit*>("ConfMaxHits");
        showTabOf(d, hits);
        retype(hits, QStringLiteral("500"));
        QTest::mouseClick(d->findChild<QCheckBox*>("UseScrollBar"), Qt::LeftButton);
        press(d, accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    });
    // The property menu is found by its title. If several match, the last one is kept.
    IdMenu* property = nullptr;
    for (IdMenu* m : window->findChildren<IdMenu*>())
        if (m->title() == QStringLiteral("&P"))
            property = m;
    QVERIFY(property);
    QAction* entry = nullptr;
    for (QAction* a : property->actions())
        if (a->text() == QStringLiteral("Search Condition"))
            entry = a;
    QVERIFY(entry);
    // Opens the dialog. The handler has pressed a button by the time the checks below run.
    entry->trigger();

    // Collects the group menu's entries after the dialog, to see whether a new group name reached
    // the menu.
    QStringList groupEntries;
    for (IdMenu* m : window->findChildren<IdMenu*>())
        if (m->title() == QStringLiteral("&G"))
            for (QAction* a : m->actions())
                groupEntries << a->text();
    if (!accept) {
        QCOMPARE(fileBytes(file), before);
        // Cancel leaves the in-memory value at its default, which is where this fresh root
        // started.
        QCOMPARE(config->maxHits, SettingDefaults::maxHits);
        QVERIFY(!groupEntries.contains(QStringLiteral("(&3) Medicine")));
        return;
    }
    // OK changes the file's bytes and the global config at once.
    QVERIFY(fileBytes(file) != before);
    QCOMPARE(config->maxHits, 500);
    QVERIFY(groupEntries.contains(QStringLiteral("(&3) Medicine")));
    // A separate VexaConf reads the file back, so these checks see what was written, not the live
    // object.
    VexaConf reread("quorl");
    reread.readConfig(nullptr);
    QCOMPARE(reread.maxHits, 500);
    QCOMPARE(reread.groupName[3], QStringLiteral("(&3) Medicine"));
    // The scroll-bar box was clicked once, so the stored value is the opposite of the default.
    QCOMPARE(reread.enableScrollBar, !SettingDefaults::enableScrollBar);
    // fontSize was not touched in the dialog, yet it must survive the write.
    QCOMPARE(reread.fontSize, config->fontSize);
}

// Columns: the starting UseGaijiMaps setting and whether the dialog ends with OK. The box is
// clicked once in every row.
void TestGlobalConfig::gaijiMaps_data() {
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("accept");
    QTest::newRow("on, switched off, OK: the picture") << true << true;
    QTest::newRow("on, switched off, Cancel: still the character") << true << false;
    QTest::newRow("off, switched on, OK: the character") << false << true;
    QTest::newRow("off, switched on, Cancel: still the picture") << false << false;
}

// "Use Gaiji Maps": the entry on display, whose narrow external character
// the book's map gives as "æ", shows that character while the setting is on
// and the book's picture of it while it is off. OK stores and writes the
// change and draws the entry again; Cancel changes nothing.
void TestGlobalConfig::gaijiMaps() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(bool, on);
    QFETCH(bool, accept);
    TestRoot root;
    QVERIFY(root.isValid());
    const QString book = root.placeBook(QStringLiteral("/home/zaurus/dict/"),
                                        QStringLiteral("book"), TestSupport::testBooks().epwing);
    QVERIFY(!book.isEmpty());
    {
        QFile map(book + QStringLiteral("/sample.map"));
        QVERIFY(map.open(QIODevice::WriteOnly));
        // Writes the map beside the book before the window opens, so the book is read with the map
        // present.
        map.write("hA121\tu00E6\n");
    }
    const QString file = Config::filePath(QStringLiteral("quorl"));
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    {
        QFile conf(file);
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // A hand-written settings file with one book and UseGaijiMaps set from on, so the window
        // starts in the state the row asks for.
        conf.write("[Main]\nNumberOfBooks = 1\nGroupNumber = 1\nAutoContentDisplay = 1\n"
                   "UseGaijiMaps = " +
                   QByteArray(on ? "1" : "0") + "\n[Book0]\nBookTitle = One\nBookPath = " +
                   QFile::encodeName(book) + "\nBookSubPos = 0\nPriority1 = 1\n");
    }
    auto window = std::make_unique<VexaWindow>(nullptr);
    QCoreApplication::processEvents();
    Vexa* view = window->findChild<Vexa*>();
    QVERIFY(view && config);
    // Confirms the hand-written setting was read at start-up.
    QCOMPARE(config->useGaijiMaps, on);

    const QString character = QString::fromUtf8("Narrow gaiji [æ]");
    // Without the map, the picture occupies one U+FFFC object replacement character in the
    // browser's plain text.
    const QString picture = QStringLiteral("Narrow gaiji [") +
                            QChar(QChar::ObjectReplacementCharacter) + QLatin1Char(']');
    // Tells which form the displayed entry holds by searching the content browser's plain text.
    const auto shows = [&](bool mapped) {
        const QString text = view->ContentBrowser->toPlainText();
        return text.contains(mapped ? character : picture);
    };
    view->lookup(QStringLiteral("apple"));
    QVERIFY2(shows(on), qPrintable(view->ContentBrowser->toPlainText()));
    const QByteArray before = fileBytes(file);

    bool seen = false;
    whenShown<GlobalConfig>(this, [&](GlobalConfig* d) {
        auto* box = d->findChild<QCheckBox*>("UseGaijiMaps");
        QVERIFY(box);
        showTabOf(d, box);
        // seen records that the box opened in the state of the setting. It is checked only after
        // the dialog closes, because a failed QVERIFY inside the handler returns from the lambda,
        // not from the test.
        seen = box->isChecked() == on;
        // On the box itself: the row is wider than its text.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        press(d, accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    });
    // Every matching action in every "&P" menu is triggered. This is how the dialog is opened
    // here.
    for (IdMenu* m : window->findChildren<IdMenu*>())
        if (m->title() == QStringLiteral("&P"))
            for (QAction* a : m->actions())
                if (a->text() == QStringLiteral("Search Condition"))
                    a->trigger();
    QVERIFY(seen);

    // The setting after the dialog: flipped on OK, unchanged on Cancel. For example, on true with
    // Cancel gives now true, so the character still shows.
    const bool now = accept ? !on : on;
    QCOMPARE(config->useGaijiMaps, now);
    // The option read by QBookEntry changes together with the global config.
    QCOMPARE(QBookEntry::options().useGaijiMaps, now);
    // The entry already on display is redrawn without a new lookup.
    QVERIFY2(shows(now), qPrintable(view->ContentBrowser->toPlainText()));
    if (!accept) {
        QCOMPARE(fileBytes(file), before);
    } else {
        VexaConf reread("quorl");
        reread.readConfig(nullptr);
        QCOMPARE(reread.useGaijiMaps, now);
    }
    // A new search agrees.
    view->lookup(QStringLiteral("apple"));
    QVERIFY2(shows(now), qPrintable(view->ContentBrowser->toPlainText()));
}

QTEST_MAIN(TestGlobalConfig)
#include "tst_globalconfig.moc"
