// The multi-word search dialog and the candidate dialog, driven as a user
// would: from the multi-search menu of a real main window, and on their own
// over patched copies of the FreePWING test book, well-formed and damaged.
#include "app/vexawindow.h"
#include "book/candidates.h"
#include "book/qbookentry.h"
#include "forms/idmenu.h"
#include "library/places.h"
#include "platform/config.h"
#include "platform/imageregistry.h"
#include "platform/textcodec.h"
#include "tests/search/bookpatch.h"
#include "tests/search/candidatepatch.h"
#include "tests/support/testsupport.h"
#include "view/hitlistitem.h"
#include "view/vexa.h"
#include "view/vexacandidate.h"
#include "view/vexamultisearch.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using CandidatePatch::Descriptor;
using CandidatePatch::Page;
using TestSupport::TestRoot;

namespace {

const char kHome[] = "/home/zaurus/dict/";
const QString kBanana = QString::fromUtf8("banana&nbsp;【バナナ】");
const QString kPineapple = QStringLiteral("pineapple");

using Patch = std::function<bool(const QString&)>;

// A patched copy of the test book with the multi search "果物検索".
QString placeBook(const TestRoot& root, const Patch& patch = {}) {
    const QString path =
        root.placeBook(kHome, QStringLiteral("book"), TestSupport::testBooks().epwing);
    if (path.isEmpty() || !BookPatch::addMultiSearchAndImageMenu(path) || (patch && !patch(path)))
        return QString();
    return path;
}

QByteArray euc(const char* utf8) {
    return g_codec_euc->fromUnicode(QString::fromUtf8(utf8));
}

QStringList listTexts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QListWidget* candidateList(VexaCandidate* dialog) {
    return dialog->findChild<QListWidget*>(QStringLiteral("Candidates"));
}

// Clicks row of the candidate list.
void clickRow(VexaCandidate* dialog, int row) {
    QListWidget* list = candidateList(dialog);
    if (!list || row >= list->count())
        return;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

// Runs step on the modal dialog of type T once its event loop runs. When
// there is none "no dialog" is logged, and whatever is modal is closed so
// that nothing waits for ever. A step not run when scope goes is dropped.
template <class T> void whenModal(QObject* scope, QStringList* log, std::function<void(T*)> step) {
    QTimer::singleShot(0, scope, [log, step] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog) {
            log->append(QStringLiteral("no dialog"));
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        step(dialog);
    });
}

// A dictionary on a patched book and a multi-search dialog it filled.
struct Standalone {
    TestRoot root;
    std::unique_ptr<QBookEntry> entry;
    std::unique_ptr<VexaMultiSearch> dialog;

    explicit Standalone(const Patch& patch = {}) {
        const QString path = placeBook(root, patch);
        if (path.isEmpty())
            return;
        DiskStat::update(false, false);
        entry = std::make_unique<QBookEntry>(QStringLiteral("Fruit"), path, 0);
        dialog = std::make_unique<VexaMultiSearch>(entry.get(), 0);
        QObject::connect(entry.get(), &QBookEntry::foundMultiSearchEntry, dialog.get(),
                         &VexaMultiSearch::addEntry);
        entry->findMultiSearchEntry(0);
    }
    bool ok() const { return entry && entry->isOpened(); }
    EB_Position rootPage() const {
        EB_Position pos{-1, -1};
        Candidates::listPosition(*entry, 0, 1, &pos);
        return pos;
    }
};

} // namespace

class TestMultiSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void fromTheMenu_data();
    void fromTheMenu();
    void noMultiSearch();
    void fields_data();
    void fields();
    void words_data();
    void words();
    void returnSearches();
    void candidateHistory();
    void highlightedCharacters();
    void damagedCandidates_data();
    void damagedCandidates();
    void openingSize_data();
    void openingSize();

private:
    // A window over one dictionary on book in group 1.
    std::unique_ptr<VexaWindow> openWindow(const TestRoot& root, const QString& book,
                                           bool altBookDisplay);
};

void TestMultiSearch::initTestCase() {
    QUORL_REQUIRE_TEST_BOOKS();
    initCodecs();
    qRegisterMetaType<QBookEntry*>();
}

void TestMultiSearch::init() {
    ImageRegistry::clear();
}

std::unique_ptr<VexaWindow> TestMultiSearch::openWindow(const TestRoot& root, const QString& book,
                                                        bool altBookDisplay) {
    Q_UNUSED(root);
    {
        Config cfg(QStringLiteral("quorl"), Config::User);
        cfg.setGroup(QStringLiteral("Main"));
        cfg.writeEntry(QStringLiteral("GroupNumber"), 1);
        cfg.writeEntry(QStringLiteral("IncrementalSearch"), false);
        cfg.writeEntry(QStringLiteral("EnableProgressBar"), false);
        cfg.writeEntry(QStringLiteral("EnableClipSearch"), false);
        cfg.writeEntry(QStringLiteral("AutoContentDisplay"), false);
        cfg.writeEntry(QStringLiteral("AltBookDisplay"), altBookDisplay);
        cfg.writeEntry(QStringLiteral("NumberOfBooks"), book.isEmpty() ? 0 : 1);
        if (!book.isEmpty()) {
            cfg.setGroup(QStringLiteral("Book0"));
            cfg.writeEntry(QStringLiteral("BookTitle"), QStringLiteral("Fruit"));
            cfg.writeEntry(QStringLiteral("BookAltTitle"), QStringLiteral("F"));
            cfg.writeEntry(QStringLiteral("BookAltTitleColor"), QStringLiteral("#0000ff"));
            cfg.writeEntry(QStringLiteral("BookPath"), book);
            cfg.writeEntry(QStringLiteral("BookSubPos"), 0);
            cfg.writeEntry(QStringLiteral("Priority1"), 1);
        }
        if (!cfg.write())
            return nullptr;
    }
    auto window = std::make_unique<VexaWindow>(nullptr);
    QCoreApplication::processEvents(); // the start-up timer opens the books
    // The search enabled, as the dictionary's settings dialog does it.
    for (QBookEntry* b : std::as_const(window->view->books)) {
        b->title = QStringLiteral("Fruit");
        b->multiEnabled[0] = true;
    }
    window->view->findMultiSearches(false);
    return window;
}

void TestMultiSearch::fromTheMenu_data() {
    QTest::addColumn<bool>("altBookDisplay");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("title in brackets")
        << false << QStringList{kBanana + " [Fruit]", kPineapple + " [Fruit]"};
    QTest::newRow("alternative title first")
        << true
        << QStringList{"<font color=\"#0000ff\">F</font> " + kBanana,
                       "<font color=\"#0000ff\">F</font> " + kPineapple};
}

// Choose the search from the menu, open the candidates of the second field,
// open the group, go back and forward, choose a word with Return, search:
// the hits are in the hit list.
void TestMultiSearch::fromTheMenu() {
    QFETCH(bool, altBookDisplay);
    QFETCH(QStringList, rows);
    TestRoot root;
    QVERIFY(root.isValid());
    const QString book = placeBook(root);
    QVERIFY(!book.isEmpty());
    std::unique_ptr<VexaWindow> window = openWindow(root, book, altBookDisplay);
    QVERIFY(window);
    Vexa* view = window->view;
    QCOMPARE(view->multiPopup->count(), 1);

    QStringList log;
    QObject scope;
    whenModal<VexaMultiSearch>(&scope, &log, [&log, &scope](VexaMultiSearch* form) {
        for (int row = 1; row <= VexaMultiSearch::kRows; ++row)
            log << QStringLiteral("%1:%2:%3")
                       .arg(form->label(row)->text())
                       .arg(form->lineEdit(row)->isEnabled())
                       .arg(form->candidateButton(row)->isEnabled());
        whenModal<VexaCandidate>(&scope, &log, [&log](VexaCandidate* list) {
            log << listTexts(candidateList(list)).join(u',');
            log << QStringLiteral("back %1").arg(
                list->findChild<QPushButton*>("BackButton")->isEnabled());
            clickRow(list, 0); // the group
            log << listTexts(candidateList(list)).join(u',');
            QTest::mouseClick(list->findChild<QPushButton*>("BackButton"), Qt::LeftButton);
            log << listTexts(candidateList(list)).join(u',');
            QTest::mouseClick(list->findChild<QPushButton*>("ForwardButton"), Qt::LeftButton);
            log << listTexts(candidateList(list)).join(u',');
            QTest::keyClick(candidateList(list), Qt::Key_Down);
            QTest::keyClick(candidateList(list), Qt::Key_Return);
            log << QStringLiteral("open %1").arg(list->isVisible());
        });
        QTest::mouseClick(form->candidateButton(2), Qt::LeftButton);
        log << form->lineEdit(2)->text();
        QTest::mouseClick(form->findChild<QPushButton*>("MultiLookup"), Qt::LeftButton);
    });
    view->multiPopup->actions().at(0)->trigger();

    QCOMPARE(log, (QStringList{QString::fromUtf8("見出し語:1:0"), QString::fromUtf8("分類:1:1"),
                               QString::fromUtf8("キーワード:1:0"), ":0:0", ":0:0",
                               "ＦＲＵＩＴ,ＬＥＴＴＥＲ", "back 0", "ＲＥＤ,ＹＥＬＬＯＷ",
                               "ＦＲＵＩＴ,ＬＥＴＴＥＲ", "ＲＥＤ,ＹＥＬＬＯＷ", "open 0",
                               "ＹＥＬＬＯＷ"}));
    QVERIFY(!view->multiSearchDialog);
    QStringList shown;
    for (int i = 0; i < view->EntryList->count(); ++i)
        shown << static_cast<HitListItem*>(view->EntryList->item(i))->richText;
    QCOMPARE(shown, rows);
    QCOMPARE(view->EntryList->currentRow(), 0);
}

// Without a multi search the menu says so, and choosing that does nothing.
void TestMultiSearch::noMultiSearch() {
    TestRoot root;
    QVERIFY(root.isValid());
    std::unique_ptr<VexaWindow> window = openWindow(root, QString(), false);
    QVERIFY(window);
    Vexa* view = window->view;
    QCOMPARE(view->multiPopup->count(), 1);
    QCOMPARE(view->multiPopup->actions().at(0)->text(), QStringLiteral("No Multi Search"));
    bool dialog = false;
    QTimer::singleShot(0, qApp, [&dialog] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            dialog = true;
            modal->close();
        }
    });
    view->multiPopup->actions().at(0)->trigger();
    QCoreApplication::processEvents();
    QVERIFY(!dialog);
}

// Rows follow the fields the book reports, damaged or not: at most five,
// the rest blank and disabled.
void TestMultiSearch::fields_data() {
    QTest::addColumn<int>("descriptor");  // -1: well-formed
    QTest::addColumn<QString>("enabled"); // per row: word, candidates
    QTest::addColumn<int>("entryCount");
    QTest::newRow("three fields") << -1 << "10 11 10 00 00" << 3;
    QTest::newRow("seven fields") << int(Descriptor::SevenFields) << "10 11 10 10 10" << 5;
    QTest::newRow("bad labels") << int(Descriptor::BadLabels) << "10 11 00 00 00" << 2;
    QTest::newRow("candidates past the end")
        << int(Descriptor::CandidatesPastEnd) << "10 11 00 00 00" << 2;
    QTest::newRow("no fields") << int(Descriptor::NoFields) << "00 00 00 00 00" << 0;
}

void TestMultiSearch::fields() {
    QFETCH(int, descriptor);
    QFETCH(QString, enabled);
    QFETCH(int, entryCount);
    Patch patch;
    if (descriptor >= 0)
        patch = [descriptor](const QString& dir) {
            return CandidatePatch::setDescriptor(dir, Descriptor(descriptor));
        };
    Standalone s(patch);
    QVERIFY(s.ok());
    VexaMultiSearch& form = *s.dialog;
    QCOMPARE(form.entryCount(), entryCount);
    QStringList states;
    for (int row = 1; row <= VexaMultiSearch::kRows; ++row) {
        states << QStringLiteral("%1%2")
                      .arg(int(form.lineEdit(row)->isEnabled()))
                      .arg(int(form.candidateButton(row)->isEnabled()));
        if (!form.lineEdit(row)->isEnabled())
            QVERIFY(form.label(row)->text().isEmpty());
    }
    QCOMPARE(states.join(u' '), enabled);

    // Every candidate button opens a list, even one that leads nowhere.
    QStringList log;
    QObject scope;
    for (int row = 1; row <= VexaMultiSearch::kRows; ++row) {
        if (!form.candidateButton(row)->isEnabled())
            continue;
        whenModal<VexaCandidate>(&scope, &log, [&log](VexaCandidate* list) {
            log << listTexts(candidateList(list)).join(u',');
            list->reject();
        });
        QTest::mouseClick(form.candidateButton(row), Qt::LeftButton);
    }
    if (descriptor == int(Descriptor::CandidatesPastEnd))
        QCOMPARE(log, QStringList{QString()});
    else if (descriptor != int(Descriptor::NoFields))
        QCOMPARE(log, QStringList{"ＦＲＵＩＴ,ＬＥＴＴＥＲ"});

    QSignalSpy searched(&form, &VexaMultiSearch::searched);
    form.show();
    QTest::mouseClick(form.findChild<QPushButton*>("MultiLookup"), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.words().size(), std::min(entryCount, 5));
    QCOMPARE(searched.size(), entryCount > 0 ? 1 : 0);
}

// What the search is given: typed words in the book's code, chosen words as
// the book has them, a typed word over a chosen one, never a disabled row.
void TestMultiSearch::words_data() {
    QTest::addColumn<QStringList>("typed"); // per row; "" leaves it
    QTest::addColumn<bool>("chooseYellow"); // row 2 from its candidates
    QTest::addColumn<QString>("typedOver"); // then typed into row 2
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<int>("hits");
    QTest::newRow("typed") << QStringList{"banana", "yellow"} << false << ""
                           << QStringList{"banana", "yellow", ""} << 1;
    QTest::newRow("text in a disabled row is not passed")
        << QStringList{"", "", "fru", "x", "y"} << false << "" << QStringList{"", "", "fru"} << 3;
    QTest::newRow("chosen candidate")
        << QStringList{} << true << "" << QStringList{"", "ＹＥＬＬＯＷ", ""} << 2;
    QTest::newRow("typed over a chosen candidate")
        << QStringList{} << true << "red" << QStringList{"", "red", ""} << 1;
    QTest::newRow("nothing found")
        << QStringList{"kiwi"} << false << "" << QStringList{"kiwi", "", ""} << 0;
}

void TestMultiSearch::words() {
    QFETCH(QStringList, typed);
    QFETCH(bool, chooseYellow);
    QFETCH(QString, typedOver);
    QFETCH(QStringList, words);
    QFETCH(int, hits);
    Standalone s;
    QVERIFY(s.ok());
    VexaMultiSearch& form = *s.dialog;
    form.show();
    for (int i = 0; i < typed.size(); ++i) {
        QLineEdit* edit = form.lineEdit(i + 1);
        if (edit->isEnabled())
            QTest::keyClicks(edit, typed[i]);
        else
            edit->setText(typed[i]); // as a damaged form might leave it
    }
    if (chooseYellow) {
        QStringList log;
        QObject scope;
        whenModal<VexaCandidate>(&scope, &log, [](VexaCandidate* list) {
            clickRow(list, 0);
            clickRow(list, 1);
        });
        QTest::mouseClick(form.candidateButton(2), Qt::LeftButton);
        QCOMPARE(log, QStringList{});
        QCOMPARE(form.lineEdit(2)->text(), QStringLiteral("ＹＥＬＬＯＷ"));
        QCOMPARE(form.candidateValue(2), QString::fromLatin1(euc("ＹＥＬＬＯＷ")));
    }
    if (!typedOver.isEmpty()) {
        form.lineEdit(2)->selectAll();
        QTest::keyClicks(form.lineEdit(2), typedOver);
        QVERIFY(form.candidateValue(2).isNull());
    }
    QStringList expected;
    for (const QString& w : std::as_const(words))
        expected << QString::fromLatin1(euc(w.toUtf8().constData()));
    QCOMPARE(form.words(), expected);

    QSignalSpy searched(&form, &VexaMultiSearch::searched);
    QTest::mouseClick(form.findChild<QPushButton*>("MultiLookup"), Qt::LeftButton);
    QCOMPARE(searched.size(), 1);
    QCOMPARE(searched.at(0).at(1).toInt(), hits);
}

void TestMultiSearch::returnSearches() {
    for (int row = 1; row <= 3; ++row) {
        Standalone s;
        QVERIFY(s.ok());
        s.dialog->show();
        QSignalSpy searched(s.dialog.get(), &VexaMultiSearch::searched);
        QTest::keyClicks(s.dialog->lineEdit(row), QStringLiteral("b"));
        QTest::keyClick(s.dialog->lineEdit(row), Qt::Key_Return);
        QCOMPARE(searched.size(), 1);
        QVERIFY(!s.dialog->isVisible());
    }
}

// Back and forward through the pages seen; a new page after going back
// takes the place of the one ahead.
void TestMultiSearch::candidateHistory() {
    Standalone s;
    QVERIFY(s.ok());
    VexaCandidate list(s.entry.get(), s.rootPage(), 2);
    auto* back = list.findChild<QPushButton*>("BackButton");
    auto* forward = list.findChild<QPushButton*>("ForwardButton");
    QSignalSpy decided(&list, &VexaCandidate::candidateDecided);
    list.show();
    QVERIFY(!back->isEnabled() && !forward->isEnabled());
    QCOMPARE(candidateList(&list)->currentRow(), 0);

    QTest::keyClick(candidateList(&list), Qt::Key_Return); // the group, by key
    QCOMPARE(listTexts(candidateList(&list)), (QStringList{"ＲＥＤ", "ＹＥＬＬＯＷ"}));
    QVERIFY(back->isEnabled() && !forward->isEnabled());
    list.back();
    QVERIFY(!back->isEnabled() && forward->isEnabled());
    list.back(); // nothing before the first page
    QCOMPARE(list.historyIndex(), 0);
    list.forward();
    list.forward(); // nothing after the last
    QCOMPARE(list.historyIndex(), 1);
    QCOMPARE(listTexts(candidateList(&list)), (QStringList{"ＲＥＤ", "ＹＥＬＬＯＷ"}));
    QVERIFY(decided.isEmpty());
    QVERIFY(list.isVisible());

    clickRow(&list, 0);
    QCOMPARE(decided.size(), 1);
    QCOMPARE(decided.at(0).at(0).toInt(), 2);
    QCOMPARE(decided.at(0).at(1).toString(), QString::fromLatin1(euc("ＲＥＤ")));
    QCOMPARE(decided.at(0).at(2).toString(), QStringLiteral("ＲＥＤ"));
    QVERIFY(!list.isVisible());
    QCOMPARE(list.result(), int(QDialog::Accepted));
}

// A row with external characters draws their highlighted images while
// selected, the normal ones otherwise.
void TestMultiSearch::highlightedCharacters() {
    Standalone s([](const QString& dir) { return CandidatePatch::setRootPage(dir, Page::Gaiji); });
    QVERIFY(s.ok());
    VexaCandidate list(s.entry.get(), s.rootPage(), 2);
    list.show();
    QListWidget* rows = candidateList(&list);
    QCOMPARE(rows->count(), 4);
    rows->setCurrentRow(1);
    rows->grab();
    auto* gaiji = static_cast<QListBoxRichText*>(rows->item(1));
    QVERIFY2(gaiji->richText.contains("h-font_na121") && gaiji->richText.contains("h-font_wa121") &&
                 !gaiji->richText.contains("n-font"),
             qPrintable(gaiji->richText));
    rows->setCurrentRow(3);
    rows->grab();
    QVERIFY(gaiji->richText.contains("n-font_na121") && !gaiji->richText.contains("h-font"));
}

// Damaged candidate pages: the dialog lists what can be read, opens every
// group without harm, and an empty list chooses nothing.
void TestMultiSearch::damagedCandidates_data() {
    QTest::addColumn<int>("damage");
    QTest::addColumn<int>("minRows");
    QTest::newRow("no end of text") << int(Page::NoEnd) << 2;
    QTest::newRow("cut short") << int(Page::CutShort) << 1;
    QTest::newRow("unpaired") << int(Page::Unpaired) << 1;
    QTest::newRow("long candidate") << int(Page::Long) << 2;
    QTest::newRow("groups leading nowhere") << int(Page::BadGroups) << 4;
    QTest::newRow("zeros") << int(Page::Zeros) << 0;
}

void TestMultiSearch::damagedCandidates() {
    QFETCH(int, damage);
    QFETCH(int, minRows);
    Standalone s(
        [damage](const QString& dir) { return CandidatePatch::setRootPage(dir, Page(damage)); });
    QVERIFY(s.ok());
    VexaCandidate list(s.entry.get(), s.rootPage(), 2);
    QSignalSpy decided(&list, &VexaCandidate::candidateDecided);
    list.show();
    QListWidget* rows = candidateList(&list);
    QVERIFY(rows->count() >= minRows);
    const int count = rows->count();
    for (int i = 0; i < count; ++i) {
        if (!list.rows().value(i).isGroup())
            continue;
        clickRow(&list, i);
        rows->grab(); // draws whatever the group led to
        // An empty page chooses nothing and stays open.
        if (rows->count() == 0) {
            QTest::keyClick(rows, Qt::Key_Return);
            QVERIFY(list.isVisible());
        }
        list.back();
        QCOMPARE(rows->count(), count);
    }
    rows->grab();
    QVERIFY(decided.isEmpty());
}

void TestMultiSearch::openingSize_data() {
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1280 x 800") << QSize(1280, 800);
    QTest::newRow("640 x 480") << QSize(640, 480);
}

// Both dialogs open at their form's size where it fits, within the screen
// where it does not, with every field in reach.
void TestMultiSearch::openingSize() {
    QFETCH(QSize, screen);
    Standalone s;
    QVERIFY(s.ok());
    VexaCandidate list(s.entry.get(), s.rootPage(), 2);
    const QRect available(QPoint(), screen);
    const QList<std::pair<QWidget*, QSize>> dialogs{{s.dialog.get(), QSize(572, 480)},
                                                    {&list, QSize(588, 480)}};
    for (const auto& [dialog, formSize] : dialogs) {
        const QSize minimum = dialog->minimumSizeHint();
        QVERIFY2(minimum.width() <= 640 - 16 && minimum.height() <= 480 - 48,
                 qPrintable(QStringLiteral("%1x%2").arg(minimum.width()).arg(minimum.height())));
        const QSize size = ScreenFitDialog::fittedSize(formSize, minimum, available);
        QVERIFY(size.width() >= minimum.width() && size.height() >= minimum.height());
        QVERIFY(size.width() <= screen.width() - 16 && size.height() <= screen.height() - 48);
        if (screen.width() >= 1000)
            QCOMPARE(size, formSize);
    }
    // Every field of the form shows at the smallest size it may take.
    s.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.dialog.get()));
    s.dialog->resize(s.dialog->minimumSizeHint());
    QCoreApplication::processEvents();
    const QRect inside = s.dialog->rect();
    for (int row = 1; row <= VexaMultiSearch::kRows; ++row) {
        for (QWidget* w : {static_cast<QWidget*>(s.dialog->label(row)),
                           static_cast<QWidget*>(s.dialog->lineEdit(row)),
                           static_cast<QWidget*>(s.dialog->candidateButton(row))}) {
            const QRect at(w->mapTo(s.dialog.get(), QPoint(0, 0)), w->size());
            QVERIFY(inside.contains(at));
            QVERIFY(w->height() >= w->minimumSizeHint().height());
        }
    }
}

QTEST_MAIN(TestMultiSearch)
#include "tst_multisearch.moc"
