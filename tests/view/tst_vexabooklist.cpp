// The dictionary setup driven as a user drives it, in a real main window,
// over FreePWING test books placed in a private root.
#include "app/vexawindow.h"
#include "book/qbookentry.h"
#include "config/vexaconf.h"
#include "library/booklist.h"
#include "library/booklistrows.h"
#include "library/places.h"
#include "platform/config.h"
#include "tests/support/testsupport.h"
#include "view/vexa.h"
#include "view/vexabooklist.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

using TestSupport::TestRoot;

namespace {

const char kHome[] = "/home/zaurus/dict/";
const char kSd[] = "/mnt/card/dict/";

// Reads the settings file the way the program does at start.
struct Reread : public BookListTarget {
    void changeFont(const QFont&) override {}
};

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Runs act on the next modal window of type T that is not skip, once shown,
// for as long as the returned watch lives.
using Watch = std::unique_ptr<QTimer>;
template <class T>
[[nodiscard]] Watch onNextModal(std::function<void(T*)> act, QWidget* skip = nullptr) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, [t, act, skip] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w || w == skip || !w->isVisible())
            return;
        t->stop();
        act(w);
    });
    timer->start();
    return timer;
}

// Presses the message box's button of role and keeps its text in *text.
[[nodiscard]] Watch answerNextMessage(QString* text, QWidget* skip = nullptr,
                                      QMessageBox::ButtonRole role = QMessageBox::AcceptRole) {
    return onNextModal<QMessageBox>(
        [text, role](QMessageBox* box) {
            if (text)
                *text = box->text();
            for (QAbstractButton* b : box->buttons()) {
                if (box->buttonRole(b) == role) {
                    b->click();
                    return;
                }
            }
            box->buttons().first()->click();
        },
        skip);
}

QStringList column(const QTreeWidget* list, int c) {
    QStringList out;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        out << list->topLevelItem(r)->text(c);
    return out;
}

// One configured dictionary: a copy of the EPWING test book.
struct Dict {
    QString title;
    QMap<int, int> priority;
    int subbook = 0;
    QString path = QString(); // instead of a copy in the home place
};

// Title -> priority.
using Ranks = QMap<QString, int>;

} // namespace

class TestVexaBookList : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void findGroupAndAccept();
    void renumbering_data();
    void renumbering();
    void moveUpAndDown_data();
    void moveUpAndDown();
    void cancelChangesNothing();
    void propertiesKeptOnlyWithOk_data();
    void propertiesKeptOnlyWithOk();
    void removingTheBookOnDisplay();
    void addFolder_data();
    void addFolder();
    void folderGoneBeforeOk();
    void unopenableMarked_data();
    void unopenableMarked();
    void fitsTheScreen();
    void firstStartOffersSetup();

private:
    void configure(const QList<Dict>& dicts);
    void openWindow();
    // Runs the dictionary setup; script acts in the dialog while it is open
    // and ends it.
    void runSetup(const std::function<void(VexaBookList*)>& script);
    // Selects rows with the given titles as the mouse does: a click, then
    // control-clicks.
    void selectRows(VexaBookList* d, const QStringList& names) const;
    static void selectRowsAt(VexaBookList* d, const QList<int>& rows);
    // The rows by the names the test gave their dictionaries (the title
    // shown is the book's own).
    QStringList titles(const VexaBookList* d) const;
    Vexa* view() const { return m_window->findChild<Vexa*>(); }
    QString settingsFile() const { return Config::filePath(QStringLiteral("quorl")); }

    std::unique_ptr<TestRoot> m_root;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<VexaWindow> m_window;
    QMap<QString, QString> m_names; // "path:subbook" -> name
};

void TestVexaBookList::init() {
    m_root = std::make_unique<TestRoot>();
    QVERIFY(m_root->isValid());
    // The desktop place lies in a private data directory too.
    m_data = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", m_data->path().toLocal8Bit());
}

void TestVexaBookList::cleanup() {
    m_window.reset();
    m_root.reset();
    m_data.reset();
    m_names.clear();
    qunsetenv("XDG_DATA_HOME");
}

void TestVexaBookList::configure(const QList<Dict>& dicts) {
    Config cfg(QStringLiteral("quorl"), Config::User);
    cfg.setGroup(QStringLiteral("Main"));
    cfg.writeEntry(QStringLiteral("GroupNumber"), 1);
    cfg.writeEntry(QStringLiteral("EnableClipSearch"), false);
    cfg.writeEntry(QStringLiteral("NumberOfBooks"), int(dicts.size()));
    for (int k = 0; k < dicts.size(); ++k) {
        const Dict& d = dicts[k];
        QString path = d.path;
        if (path.isEmpty()) {
            path = m_root->placeBook(kHome, QStringLiteral("book%1").arg(k),
                                     TestSupport::testBooks().epwing);
            QVERIFY(!path.isEmpty());
        }
        m_names.insert(path + ":" + QString::number(d.subbook), d.title);
        cfg.setGroup(QStringLiteral("Book%1").arg(k));
        cfg.writeEntry(QStringLiteral("BookTitle"), d.title);
        cfg.writeEntry(QStringLiteral("BookAltTitle"), d.title);
        cfg.writeEntry(QStringLiteral("BookPath"), path);
        cfg.writeEntry(QStringLiteral("BookSubPos"), d.subbook);
        for (auto it = d.priority.cbegin(); it != d.priority.cend(); ++it)
            cfg.writeEntry(QStringLiteral("Priority%1").arg(it.key()), it.value());
    }
    QVERIFY(cfg.write());
}

void TestVexaBookList::openWindow() {
    m_window = std::make_unique<VexaWindow>(nullptr);
    m_window->show();
    QCoreApplication::processEvents();
}

void TestVexaBookList::runSetup(const std::function<void(VexaBookList*)>& script) {
    bool ran = false;
    const Watch watch = onNextModal<VexaBookList>([&](VexaBookList* d) {
        ran = true;
        script(d);
        // A script that failed leaves the dialog open.
        if (d->isVisible())
            d->reject();
    });
    m_window->dicList();
    QVERIFY(ran);
}

QStringList TestVexaBookList::titles(const VexaBookList* d) const {
    QStringList out;
    for (int r = 0; r < d->DictionaryList->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* row = d->DictionaryList->topLevelItem(r);
        const QString key =
            row->data(0, BookPathRole).toString() + ":" + row->data(0, BookSubbookRole).toString();
        out << m_names.value(key, row->text(0));
    }
    return out;
}

void TestVexaBookList::selectRows(VexaBookList* d, const QStringList& names) const {
    QList<int> rows;
    const QStringList shown = titles(d);
    for (int r = 0; r < shown.size(); ++r) {
        if (names.contains(shown.at(r)))
            rows << r;
    }
    selectRowsAt(d, rows);
}

void TestVexaBookList::selectRowsAt(VexaBookList* d, const QList<int>& rows) {
    QTreeWidget* list = d->DictionaryList;
    list->clearSelection();
    bool first = true;
    for (int r : rows) {
        QTreeWidgetItem* row = list->topLevelItem(r);
        list->scrollToItem(row);
        const QPoint at = list->visualItemRect(row).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton,
                          first ? Qt::KeyboardModifiers() : Qt::ControlModifier, at);
        first = false;
    }
}

// Find Dictionaries, put the finds into groups with the keys, OK: the file
// holds them and the program reads them back.
void TestVexaBookList::findGroupAndAccept() {
    QUORL_REQUIRE_TEST_BOOKS();
    const auto& books = TestSupport::testBooks();
    QVERIFY(!m_root->placeBook(kHome, "sample", books.epwing).isEmpty());
    QVERIFY(!m_root->placeBook(kSd, "ebbook", books.eb).isEmpty());
    // Not a book: skipped without a word.
    QVERIFY(!m_root->makeDir(QString(kHome) + "notabook").isEmpty());
    const QString desktop = QFile::decodeName(dataPlace()) + "desk";
    QVERIFY(TestSupport::copyTree(books.eb, desktop));
    configure({});
    openWindow();

    QStringList found;
    QStringList places;
    runSetup([&](VexaBookList* d) {
        QCOMPARE(d->DictionaryList->topLevelItemCount(), 0);
        // The place bars show while the scan runs.
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            for (auto* bar : d->ScanProgressBox->findChildren<QProgressBar*>())
                places << bar->text();
        });
        probe.start(0);
        QTest::mouseClick(d->DicEditButton, Qt::LeftButton);
        probe.stop();
        QVERIFY(d->ScanProgressBox->findChildren<QProgressBar*>().isEmpty());
        QCOMPARE(d->DicEditButton->text(), QStringLiteral("Find Dictionaries"));
        found = titles(d);
        QCOMPARE(found.size(), 4);
        QCOMPARE(column(d->DictionaryList, 1), (QStringList{"HOME", "HOME", "SD", "DATA"}));
        // New books are in no group but "all".
        QCOMPARE(column(d->DictionaryList, 3), QStringList(4, "ZZZ"));
        QCOMPARE(column(d->DictionaryList, 13), QStringList(4, "001"));

        // Scanning again adds nothing.
        QTest::mouseClick(d->DicEditButton, Qt::LeftButton);
        QCOMPARE(d->DictionaryList->topLevelItemCount(), 4);

        // Group 1: the first home book and the SD book, in displayed order;
        // core: the second home book; "select one": the desktop's.
        selectRowsAt(d, {2, 0});
        QTest::keyClick(d->DictionaryList, Qt::Key_1);
        QCOMPARE(column(d->DictionaryList, 3), (QStringList{"001", "ZZZ", "002", "ZZZ"}));
        selectRowsAt(d, {1});
        QTest::keyClick(d->DictionaryList, Qt::Key_C);
        selectRowsAt(d, {3});
        QTest::mouseClick(d->RenumberSingleButton, Qt::LeftButton);
        QTest::mouseClick(d->ButtonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QVERIFY(places.contains("HOME"));
    QVERIFY(places.contains("SD"));
    QVERIFY(places.contains("DATA"));
    QVERIFY(!places.contains("DOCUMENT")); // absent places show no bar

    // The window's group menu knows the new group members at once.
    QCOMPARE(view()->books.size(), 4);
    for (const QBookEntry* book : view()->books)
        QVERIFY2(book->isOpened(), qPrintable(book->path));

    VexaConf conf("quorl");
    Reread reread;
    conf.readConfig(&reread);
    QCOMPARE(reread.books.size(), 4);
    QMap<QString, QList<int>> groups;
    for (const QBookEntry* book : reread.books)
        groups.insert(book->path + ":" + QString::number(book->subbook),
                      {book->priority[0], book->priority[1], book->priority[10]});
    const QString home = m_root->path(kHome) + "sample";
    QCOMPARE(groups.value(home + ":0"), (QList<int>{0, 1, 0}));
    QCOMPARE(groups.value(home + ":1"), (QList<int>{1, 0, 0}));
    QCOMPARE(groups.value(m_root->path(kSd) + "ebbook:0"), (QList<int>{0, 2, 0}));
    QCOMPARE(groups.value(QDir::cleanPath(desktop) + ":0"), (QList<int>{0, 0, 1}));
}

// Group keys on the rows A..E of group 3, as displayed.
void TestVexaBookList::renumbering_data() {
    QTest::addColumn<Ranks>("before"); // title -> priority in group 3
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("after"); // G3 column, rows A..E

    const int shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    QTest::newRow("plain: the selection becomes the group in displayed order")
        << Ranks{{"D", 1}} << QStringList{"A", "B", "C"} << 0
        << QStringList{"001", "002", "003", "ZZZ", "ZZZ"};
    QTest::newRow("shift: appended below the members")
        << Ranks{{"A", 1}, {"B", 2}, {"C", 3}} << QStringList{"D"} << shift
        << QStringList{"001", "002", "003", "004", "ZZZ"};
    QTest::newRow("shift: a selection above the members is numbered first")
        << Ranks{{"B", 1}, {"C", 2}} << QStringList{"A"} << shift
        << QStringList{"001", "002", "003", "ZZZ", "ZZZ"};
    QTest::newRow("control: members leave, others join")
        << Ranks{{"A", 1}, {"B", 2}, {"C", 3}} << QStringList{"B", "E"} << ctrl
        << QStringList{"001", "ZZZ", "002", "ZZZ", "003"};
    QTest::newRow("plain with nothing selected empties the group")
        << Ranks{{"A", 1}, {"E", 2}} << QStringList{} << 0
        << QStringList{"ZZZ", "ZZZ", "ZZZ", "ZZZ", "ZZZ"};
}

void TestVexaBookList::renumbering() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(Ranks, before);
    QFETCH(QStringList, selected);
    QFETCH(int, modifiers);
    QFETCH(QStringList, after);
    // Displayed in the order of group 1.
    QList<Dict> dicts;
    int rank = 1;
    for (const char* t : {"A", "B", "C", "D", "E"}) {
        QMap<int, int> p{{1, rank++}};
        if (before.contains(t))
            p.insert(3, before.value(t));
        dicts.append({t, p});
    }
    configure(dicts);
    openWindow();
    runSetup([&](VexaBookList* d) {
        QCOMPARE(titles(d), (QStringList{"A", "B", "C", "D", "E"}));
        selectRows(d, selected);
        QTest::keyClick(d->DictionaryList, Qt::Key_3, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(column(d->DictionaryList, 5), after);
        QVERIFY(d->DictionaryList->selectedItems().isEmpty());
        // The dictionaries themselves carry the numbers.
        for (int r = 0; r < 5; ++r) {
            const QBookEntry* book = view()->books.at(r);
            QCOMPARE(book->priority[3] > 0 ? QString::asprintf("%03d", book->priority[3]) : "ZZZ",
                     after.at(titles(d).indexOf(
                         m_names.value(book->path + ":" + QString::number(book->subbook)))));
        }
        d->accept();
    });
}

void TestVexaBookList::moveUpAndDown_data() {
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QStringList>("order");

    QTest::newRow("up with the top row selected stays")
        << QStringList{"A"} << true << QStringList{"A", "B", "C", "D", "E"};
    QTest::newRow("up moves a run as a block")
        << QStringList{"C", "D"} << true << QStringList{"A", "C", "D", "B", "E"};
    QTest::newRow("up with a gap moves each")
        << QStringList{"A", "C", "E"} << true << QStringList{"A", "C", "B", "E", "D"};
    QTest::newRow("down with the last row selected stays")
        << QStringList{"E"} << false << QStringList{"A", "B", "C", "D", "E"};
    QTest::newRow("down moves a run as a block")
        << QStringList{"B", "C"} << false << QStringList{"A", "D", "B", "C", "E"};
}

void TestVexaBookList::moveUpAndDown() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(QStringList, selected);
    QFETCH(bool, up);
    QFETCH(QStringList, order);
    configure(
        {{"A", {{1, 1}}}, {"B", {{1, 2}}}, {"C", {{1, 3}}}, {"D", {{1, 4}}}, {"E", {{1, 5}}}});
    openWindow();
    runSetup([&](VexaBookList* d) {
        selectRows(d, selected);
        QTest::mouseClick(up ? d->DicUpButton : d->DicDownButton, Qt::LeftButton);
        QCOMPARE(titles(d), order);
        // The selection moves along, so a second press goes on.
        QStringList still;
        for (int r = 0; r < order.size(); ++r) {
            if (d->DictionaryList->topLevelItem(r)->isSelected())
                still << titles(d).at(r);
        }
        still.sort();
        QCOMPARE(still, selected);
        // Moving changes only what is shown; pressing a group numbers it.
        QStringList kept;
        for (const QString& name : order)
            kept << QString::asprintf("%03d", int(name.at(0).unicode() - 'A' + 1));
        QCOMPARE(column(d->DictionaryList, 3), kept);
        QTest::keyClick(d->DictionaryList, Qt::Key_1, Qt::ShiftModifier);
        QCOMPARE(column(d->DictionaryList, 3), (QStringList{"001", "002", "003", "004", "005"}));
        QStringList byGroup;
        for (int i = 1; i <= 5; ++i) {
            for (const QBookEntry* book : view()->books) {
                if (book->priority[1] == i)
                    byGroup << m_names.value(book->path + ":" + QString::number(book->subbook));
            }
        }
        QCOMPARE(byGroup, order);
        d->reject();
    });
}

// Cancel after a scan, a removal, renumbering and moving: the file is as it
// was, and so are the dictionaries the program goes on with.
void TestVexaBookList::cancelChangesNothing() {
    QUORL_REQUIRE_TEST_BOOKS();
    configure({{"A", {{1, 1}, {0, 1}}}, {"B", {{1, 2}}}, {"C", {{2, 1}}}});
    QVERIFY(!m_root->placeBook(kSd, "new", TestSupport::testBooks().eb).isEmpty());
    openWindow();
    const QByteArray before = fileBytes(settingsFile());
    QList<QBookEntry*> books = view()->books.entries();
    auto state = [this] {
        QStringList out;
        for (const QBookEntry* b : view()->books) {
            QStringList p;
            for (int g = 0; g < DictionaryGroups::kCount; ++g)
                p << QString::number(b->priority[g]);
            out << b->getTitle() + " " + p.join(",");
        }
        return out;
    };
    const QStringList stateBefore = state();

    runSetup([&](VexaBookList* d) {
        // The new SD book, and the second subbook of each configured copy.
        QTest::mouseClick(d->DicEditButton, Qt::LeftButton);
        QCOMPARE(d->DictionaryList->topLevelItemCount(), 7);
        selectRows(d, {"A"});
        QTest::mouseClick(d->DicTrashButton, Qt::LeftButton);
        QCOMPARE(d->DictionaryList->topLevelItemCount(), 6);
        selectRows(d, {"C"});
        QTest::mouseClick(d->DicUpButton, Qt::LeftButton);
        selectRows(d, {"C"});
        QTest::keyClick(d->DictionaryList, Qt::Key_C);
        QTest::keyClick(d->DictionaryList, Qt::Key_Escape);
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(fileBytes(settingsFile()), before);
    QCOMPARE(view()->books.entries(), books); // the same objects, in the same order
    QCOMPARE(state(), stateBefore);

    // And the program writes nothing of it later.
    m_window.reset();
    VexaConf conf("quorl");
    Reread reread;
    conf.readConfig(&reread);
    QCOMPARE(reread.books.size(), 3);
    QCOMPARE(reread.books.at(0)->priority[0], 1);
    QCOMPARE(reread.books.at(2)->priority[0], 0);
}

// "Dic Property" changes a title and its colour; the dictionary setup's OK
// keeps them, its Cancel takes them back.
void TestVexaBookList::propertiesKeptOnlyWithOk_data() {
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK keeps them") << true;
    QTest::newRow("Cancel takes them back") << false;
}

void TestVexaBookList::propertiesKeptOnlyWithOk() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(bool, ok);
    configure({{"A", {{1, 1}}}, {"B", {{1, 2}}}});
    openWindow();
    const QByteArray before = fileBytes(settingsFile());
    runSetup([&](VexaBookList* d) {
        selectRows(d, {"B"});
        const Watch edit = onNextModal<QDialog>(
            [](QDialog* e) {
                e->findChild<QLineEdit*>("AltTitleEntry")->setText("Renamed");
                e->findChild<QLineEdit*>("AltTitleColorEntry")->setText("#00ff00");
                e->accept();
            },
            d);
        QTest::mouseClick(d->DicConfigButton, Qt::LeftButton);
        const QTreeWidgetItem* row = d->DictionaryList->topLevelItem(titles(d).indexOf("B"));
        QCOMPARE(row->foreground(0).color(), QColor(0, 255, 0));
        if (ok)
            QTest::mouseClick(d->ButtonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        else
            QTest::mouseClick(d->ButtonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    const QBookEntry* b = view()->books.at(1);
    QCOMPARE(b->getAltTitle(), ok ? QString("Renamed") : QString("B"));
    if (!ok) {
        QCOMPARE(fileBytes(settingsFile()), before);
        return;
    }
    VexaConf conf("quorl");
    Reread reread;
    conf.readConfig(&reread);
    QCOMPARE(reread.books.size(), 2);
    QCOMPARE(reread.books.at(1)->getAltTitle(), QString("Renamed"));
    QCOMPARE(QColor(reread.books.at(1)->getAltTitleColor()), QColor(0, 255, 0));
}

// The dictionary whose entry is on display is removed: the view lets go of
// it, and its hit rows lead nowhere.
void TestVexaBookList::removingTheBookOnDisplay() {
    QUORL_REQUIRE_TEST_BOOKS();
    configure({{"A", {{1, 1}}}, {"B", {{1, 2}}}});
    openWindow();
    view()->lookup("apple");
    QVERIFY(view()->EntryList->count() >= 2);
    view()->EntryList->setCurrentRow(0);
    QVERIFY(view()->currentBook);
    const QString gone = view()->currentBook->path;
    runSetup([&](VexaBookList* d) {
        selectRowsAt(d, {0});
        QTest::keyClick(d->DictionaryList, Qt::Key_Delete);
        QCOMPARE(d->DictionaryList->topLevelItemCount(), 1);
        d->accept();
    });
    QCOMPARE(view()->books.size(), 1);
    QCOMPARE(view()->currentBook, nullptr);
    view()->EntryList->setCurrentRow(1);
    view()->EntryList->setCurrentRow(0);
    view()->lookup("apple");
    QVERIFY(view()->EntryList->count() >= 1);
    for (const QBookEntry* b : view()->books)
        QVERIFY(b->path != gone || b->subbook != 0);
}

// "Add Folder...": a book, a folder of books, a link to a book; a folder
// without books and one that is not there are refused with a message.
void TestVexaBookList::addFolder_data() {
    QTest::addColumn<QString>("layout"); // what the chosen folder is
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("message"); // part of the message; empty when none

    QTest::newRow("a book") << "book" << 2 << "";
    QTest::newRow("a folder of books") << "shelf" << 3 << "";
    QTest::newRow("a link to a book, kept as the link") << "link" << 2 << "";
    QTest::newRow("a folder without books") << "empty" << 0 << "No EB or EPWING book was found";
    QTest::newRow("a folder that is not there") << "missing" << 0 << "does not exist";
}

void TestVexaBookList::addFolder() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(QString, layout);
    QFETCH(int, added);
    QFETCH(QString, message);
    const auto& books = TestSupport::testBooks();
    QTemporaryDir outside; // in no dictionary place
    const QString base = outside.path();
    QString chosen = base + "/" + layout;
    if (layout == "book") {
        QVERIFY(TestSupport::copyTree(books.epwing, chosen));
    } else if (layout == "shelf") {
        QVERIFY(TestSupport::copyTree(books.epwing, chosen + "/one"));
        QVERIFY(TestSupport::copyTree(books.eb, chosen + "/two"));
        QVERIFY(QDir().mkpath(chosen + "/not-a-book"));
    } else if (layout == "link") {
        QVERIFY(TestSupport::copyTree(books.epwing, base + "/real"));
        QVERIFY(QFile::link(base + "/real", chosen));
    } else if (layout == "empty") {
        QVERIFY(QDir().mkpath(chosen + "/sub"));
    }
    configure({});
    openWindow();
    QString shown;
    runSetup([&](VexaBookList* d) {
        const Watch answer = answerNextMessage(&shown, d);
        QCOMPARE(d->addFolder(chosen), added);
        QCOMPARE(d->DictionaryList->topLevelItemCount(), added);
        d->accept();
    });
    if (message.isEmpty())
        QVERIFY2(shown.isEmpty(), qPrintable(shown));
    else
        QVERIFY2(shown.contains(message), qPrintable(shown));

    VexaConf conf("quorl");
    Reread reread;
    conf.readConfig(&reread);
    QCOMPARE(reread.books.size(), added);
    for (const QBookEntry* book : reread.books) {
        QVERIFY2(book->path.startsWith(chosen), qPrintable(book->path));
        QVERIFY(!book->path.endsWith('/'));
    }
    // Added books open and search like those in the places.
    for (QBookEntry* book : view()->books) {
        QVERIFY2(book->isOpened(), qPrintable(BookList::diagnose(book->path, book->subbook)));
        QVERIFY(book->search(QStringLiteral("apple"), QBookEntry::ForwardMatch) > 0);
    }
}

// Found, then the folder removed before OK: a message names it, the rest is
// saved, nothing crashes.
void TestVexaBookList::folderGoneBeforeOk() {
    QUORL_REQUIRE_TEST_BOOKS();
    const auto& books = TestSupport::testBooks();
    const QString keep = m_root->placeBook(kHome, "keep", books.eb);
    const QString gone = m_root->placeBook(kHome, "gone", books.epwing);
    QVERIFY(!keep.isEmpty() && !gone.isEmpty());
    configure({});
    openWindow();
    QString shown;
    runSetup([&](VexaBookList* d) {
        QTest::mouseClick(d->DicEditButton, Qt::LeftButton);
        QCOMPARE(d->DictionaryList->topLevelItemCount(), 3);
        QVERIFY(QDir(gone).removeRecursively());
        const Watch answer = answerNextMessage(&shown, d);
        QTest::mouseClick(d->ButtonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QVERIFY(!d->isVisible());
    });
    QVERIFY2(shown.contains(QDir::toNativeSeparators(gone)), qPrintable(shown));
    QVERIFY(shown.contains("gone now"));
    QCOMPARE(view()->books.size(), 1);
    VexaConf conf("quorl");
    Reread reread;
    conf.readConfig(&reread);
    QCOMPARE(reread.books.size(), 1);
    QCOMPARE(reread.books.first()->path, keep);
}

void TestVexaBookList::unopenableMarked_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("folder gone") << "gone"
                                 << "does not exist";
    QTest::newRow("not a book") << "empty"
                                << "holds no EB or EPWING book";
    QTest::newRow("a file, not a folder") << "file"
                                          << "is not a folder";
    QTest::newRow("subbook missing") << "subbook"
                                     << "has no subbook 7";
}

void TestVexaBookList::unopenableMarked() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = m_root->path(kHome) + "broken";
    int subbook = 0;
    if (kind == "empty")
        QVERIFY(QDir().mkpath(path));
    else if (kind == "file") {
        QVERIFY(QDir().mkpath(m_root->path(kHome)));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (kind == "subbook") {
        QVERIFY(!m_root->placeBook(kHome, "broken", TestSupport::testBooks().epwing).isEmpty());
        subbook = 7;
    }
    configure({{"Good", {{1, 1}}}, {"Broken", {{1, 2}}, subbook, path}});
    openWindow();
    runSetup([&](VexaBookList* d) {
        QCOMPARE(d->DictionaryList->topLevelItemCount(), 2);
        const QTreeWidgetItem* good = d->DictionaryList->topLevelItem(0);
        const QTreeWidgetItem* broken = d->DictionaryList->topLevelItem(1);
        QVERIFY(good->icon(0).isNull());
        QVERIFY(good->toolTip(0).isEmpty());
        QVERIFY(!broken->icon(0).isNull());
        QVERIFY2(broken->toolTip(0).contains(reason), qPrintable(broken->toolTip(0)));
        QVERIFY(d->StatusLabel->text().contains("cannot be opened"));
        selectRows(d, {"Broken"});
        QVERIFY2(d->StatusLabel->text().contains(reason), qPrintable(d->StatusLabel->text()));
        d->reject();
    });
}

// Every field in sight on the screen the test runs on (offscreen 800 x 600;
// the Xvfb runs 1280 x 800 and 640 x 480).
void TestVexaBookList::fitsTheScreen() {
    configure({});
    openWindow();
    runSetup([&](VexaBookList* d) {
        const QRect screen = d->screen()->availableGeometry();
        QVERIFY2(screen.contains(d->frameGeometry()) || screen.contains(d->geometry()),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                .arg(d->width())
                                .arg(d->height())
                                .arg(screen.width())
                                .arg(screen.height())));
        QVERIFY(d->minimumSizeHint().width() <= 640);
        QVERIFY(d->minimumSizeHint().height() <= 440);
        const QRect inside = d->rect();
        for (QWidget* w : d->findChildren<QWidget*>()) {
            const bool field = qobject_cast<QPushButton*>(w) || qobject_cast<QTreeWidget*>(w) ||
                               qobject_cast<QLabel*>(w);
            if (!field || !w->isVisibleTo(d) || w->objectName().isEmpty())
                continue;
            const QRect r(w->mapTo(d, QPoint(0, 0)), w->size());
            QVERIFY2(inside.contains(r), qPrintable(w->objectName()));
            if (auto* b = qobject_cast<QPushButton*>(w)) // not squeezed out of use
                QVERIFY2(b->width() >= 20 && b->height() >= 16, qPrintable(b->objectName()));
        }
        QVERIFY(d->DictionaryList->height() >= 60);
        d->reject();
    });
}

// No dictionary at all: a message says how to add one and opens the setup.
void TestVexaBookList::firstStartOffersSetup() {
    configure({});
    openWindow();
    QString shown;
    bool setupOpened = false;
    const Watch answer = answerNextMessage(&shown);
    const Watch setup = onNextModal<VexaBookList>(
        [&](VexaBookList* d) {
            setupOpened = true;
            d->reject();
        },
        nullptr);
    QVERIFY(m_window->offerDictionarySetup());
    QVERIFY(setupOpened);
    QVERIFY(shown.contains("Find Dictionaries"));
    QVERIFY(shown.contains("\"Add Folder...\""));
    QVERIFY(shown.contains(QDir::toNativeSeparators(QFile::decodeName(dataPlace()))));

    // With a dictionary there is nothing to say.
    QUORL_REQUIRE_TEST_BOOKS();
    m_window.reset();
    configure({{"A", {{1, 1}}}});
    openWindow();
    QVERIFY(!m_window->offerDictionarySetup());
}

QTEST_MAIN(TestVexaBookList)
#include "tst_vexabooklist.moc"
