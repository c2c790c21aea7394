// The per-dictionary settings dialog, driven as a user would: what it shows
// of a dictionary, what OK stores into it and what Cancel leaves alone, and
// the way the settings file keeps it.
#include "book/eblibrary.h"
#include "book/qbookentry.h"
#include "config/vexaconf.h"
#include "library/booklist.h"
#include "library/places.h"
#include "platform/config.h"
#include "tests/support/testsupport.h"
#include "tests/view/dialogdriver.h"
#include "view/vexacolor.h"
#include "view/vexaextension.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <memory>

using TestSupport::testBooks;
using TestSupport::TestRoot;
using namespace DialogDriver;

namespace {

const char kHomeAppendix[] = "/home/zaurus/appendix/";
const char kSdAppendix[] = "/mnt/card/appendix/";

// A dictionary that is nowhere: the dialog needs no book on disk for most
// of what it edits.
std::unique_ptr<QBookEntry> looseBook() {
    auto book =
        std::make_unique<QBookEntry>(QStringLiteral("Loose"), QStringLiteral("/nowhere/at/all"), 0);
    book->altTitle = QStringLiteral("Alt");
    book->altTitleColor = QStringLiteral("#123456");
    return book;
}

template <class W> W* field(QWidget* dialog, const char* name) {
    W* w = dialog->findChild<W*>(QLatin1String(name));
    if (!w)
        qWarning("no %s", name);
    return w;
}

// Types over a line edit's text, as a user selecting it all first.
void retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Picks a combo item with the arrow keys.
void choose(QComboBox* combo, int index) {
    combo->setFocus();
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
}

// Owns the dictionaries read from the settings file, as the view does.
class Owner : public BookListTarget {
public:
    void changeFont(const QFont&) override {}
};

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestVexaExtension : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void shownFromTheBook();
    void stopCodes_data();
    void stopCodes();
    void appendixList();
    void appendixStoredOnlyWithItsStopCode_data();
    void appendixStoredOnlyWithItsStopCode();
    void titleAndColour_data();
    void titleAndColour();
    void colourDialog_data();
    void colourDialog();
    void priorities_data();
    void priorities();
    void multiSearches();
    void settingsFileKeepsTheChange_data();
    void settingsFileKeepsTheChange();

private:
    EbLibrary m_eb;
};

void TestVexaExtension::initTestCase() {
    installPlaces();
}

void TestVexaExtension::shownFromTheBook() {
    auto book = looseBook();
    book->altTitle.clear();
    book->kanaConv = true;
    book->priority[0] = 3;
    book->priority[9] = 7;
    VexaExtension dialog(book.get());
    QCOMPARE(field<QLabel>(&dialog, "TitleTextLabel")->text(), QStringLiteral("Loose"));
    QCOMPARE(field<QLabel>(&dialog, "PathTextLabel")->text(), QStringLiteral("/nowhere/at/all"));
    QVERIFY(field<QCheckBox>(&dialog, "HiraganaCheckBox")->isChecked());
    // No alternative title: the title stands in, and OK keeps it as one.
    QCOMPARE(field<QLineEdit>(&dialog, "AltTitleEntry")->text(), QStringLiteral("Loose"));
    QCOMPARE(field<QLineEdit>(&dialog, "GroupPriority0")->text(), QStringLiteral("3"));
    QCOMPARE(field<QLineEdit>(&dialog, "GroupPriority9")->text(), QStringLiteral("7"));
    // No menu in a book that is not there.
    QVERIFY(!field<QCheckBox>(&dialog, "EnableMenuSearch")->isEnabled());
    const QStringList texts = [&] {
        QStringList out;
        auto* combo = field<QComboBox>(&dialog, "StopCodeComboBox");
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }();
    QCOMPARE(texts,
             (QStringList{"Auto", "Appendix", "Continuous100", "Auto(EB&quorl)", " 1F09 0000",
                          " 1F09 0001", " 1F41 0090", " 1F41 0160", " 1F41 0190", " 1F41 0191"}));
    dialog.show();
    press(&dialog, QDialogButtonBox::Ok);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(book->altTitle, QStringLiteral("Loose"));
    QVERIFY(book->kanaConv);
}

void TestVexaExtension::stopCodes_data() {
    QTest::addColumn<int>("startMode");
    QTest::addColumn<int>("startCode0");
    QTest::addColumn<int>("startCode1");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("code0");
    QTest::addColumn<int>("code1");
    QTest::newRow("fixed pair 1F41 0160") << 0 << 0 << 0 << 7 << 0x1F41 << 0x0160;
    QTest::newRow("fixed pair 1F09 0001") << 0 << 0 << 0 << 5 << 0x1F09 << 0x0001;
    QTest::newRow("last pair 1F41 0191") << 2 << 0 << 0 << 9 << 0x1F41 << 0x0191;
    QTest::newRow("Auto keeps the pair") << 7 << 0x1F41 << 0x0160 << 0 << 0x1F41 << 0x0160;
    QTest::newRow("Continuous100 keeps the pair") << 5 << 0x1F09 << 0x0001 << 2 << 0x1F09 << 0x0001;
    QTest::newRow("stored mode without an item shows Auto") << 42 << 1 << 2 << -1 << 1 << 2;
}

void TestVexaExtension::stopCodes() {
    QFETCH(int, startMode);
    QFETCH(int, startCode0);
    QFETCH(int, startCode1);
    QFETCH(int, chosen);
    QFETCH(int, code0);
    QFETCH(int, code1);
    auto book = looseBook();
    book->stopCodeMode = startMode;
    book->stopCode0 = startCode0;
    book->stopCode1 = startCode1;
    VexaExtension dialog(book.get());
    dialog.show();
    auto* combo = field<QComboBox>(&dialog, "StopCodeComboBox");
    if (chosen >= 0) {
        QCOMPARE(combo->currentIndex(), startMode);
        choose(combo, chosen);
    } else {
        QCOMPARE(combo->currentIndex(), 0);
    }
    // Cancel first: the book keeps everything.
    dialog.reject();
    QCOMPARE(book->stopCodeMode, startMode);
    QCOMPARE(book->stopCode0, startCode0);
    dialog.accept();
    QCOMPARE(book->stopCodeMode, chosen >= 0 ? chosen : 0);
    QCOMPARE(book->stopCode0, code0);
    QCOMPARE(book->stopCode1, code1);
}

// The appendix places, each listed in name order; only directories the EB
// Library binds as appendixes; the stored choice shown once and current.
void TestVexaExtension::appendixList() {
    QUORL_REQUIRE_TEST_BOOKS();
    TestRoot root;
    QVERIFY(!root.placeBook(kSdAppendix, "ZAPP", testBooks().appendix).isEmpty());
    QVERIFY(!root.placeBook(kSdAppendix, "AAPP", testBooks().appendix).isEmpty());
    QVERIFY(!root.placeBook(kHomeAppendix, "EIWA", testBooks().appendix).isEmpty());
    QVERIFY(!root.makeDir(QString(kHomeAppendix) + "NOTANAPPENDIX").isEmpty());
    QVERIFY(!root.makeDir(QString(kHomeAppendix) + "odd(name)").isEmpty());
    QFile file(root.path(kHomeAppendix) + "FILE");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // A loop of links is no appendix and no hang.
    QVERIFY(QFile::link(root.path(kHomeAppendix) + "LOOP", root.path(kHomeAppendix) + "LOOP"));

    const QStringList found{"EIWA(HOME)", "AAPP(SD)", "ZAPP(SD)"};
    struct Case {
        QString stored;
        QStringList items;
        QString current;
    };
    const Case cases[] = {
        {QString(), found, "EIWA(HOME)"},
        {"ZAPP(SD)", found, "ZAPP(SD)"},
        // Its card is out: still offered, so OK does not lose it.
        {"GONE(CF)", found + QStringList{"GONE(CF)"}, "GONE(CF)"},
    };
    for (const Case& c : cases) {
        auto book = looseBook();
        book->appendixPath = c.stored;
        VexaExtension dialog(book.get());
        auto* list = field<QComboBox>(&dialog, "AppendixComboBox");
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        QCOMPARE(items, c.items);
        QCOMPARE(list->currentText(), c.current);
        // Enabled only while "Appendix" is the stop code.
        auto* stop = field<QComboBox>(&dialog, "StopCodeComboBox");
        dialog.show();
        QVERIFY(!list->isEnabled());
        choose(stop, VexaExtension::kAppendixMode);
        QVERIFY(list->isEnabled());
        choose(stop, 3);
        QVERIFY(!list->isEnabled());
    }
}

void TestVexaExtension::appendixStoredOnlyWithItsStopCode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("stored");
    QTest::newRow("with Appendix") << 1 << "ZAPP(SD)";
    QTest::newRow("with Auto") << 0 << "";
    QTest::newRow("with a fixed pair") << 4 << "";
}

void TestVexaExtension::appendixStoredOnlyWithItsStopCode() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(int, mode);
    QFETCH(QString, stored);
    TestRoot root;
    QVERIFY(!root.placeBook(kSdAppendix, "ZAPP", testBooks().appendix).isEmpty());
    QVERIFY(!root.placeBook(kHomeAppendix, "EIWA", testBooks().appendix).isEmpty());
    auto book = looseBook();
    VexaExtension dialog(book.get());
    dialog.show();
    auto* stop = field<QComboBox>(&dialog, "StopCodeComboBox");
    choose(stop, VexaExtension::kAppendixMode);
    choose(field<QComboBox>(&dialog, "AppendixComboBox"), 1);
    choose(stop, mode);
    press(&dialog, QDialogButtonBox::Ok);
    QCOMPARE(book->stopCodeMode, mode);
    QCOMPARE(book->appendixPath, stored);
}

void TestVexaExtension::titleAndColour_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("color");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("storedColor");
    QTest::newRow("colour with hash") << "New title"
                                      << "#12ab9f" << true << "#12AB9F";
    QTest::newRow("colour without hash") << "New title"
                                         << "12AB9F" << true << "#12AB9F";
    QTest::newRow("no colour: the usual one") << "New title"
                                              << "" << true << "";
    QTest::newRow("colour name") << "New title"
                                 << "navy" << true << "#000080";
    QTest::newRow("short form") << "New title"
                                << "#c00" << true << "#CC0000";
    QTest::newRow("garbage keeps the dialog open") << "New title"
                                                   << "bright" << false << "";
    QTest::newRow("hash and garbage") << "New title"
                                      << "#zz00zz" << false << "";
    QTest::newRow("too long") << "New title"
                              << "#1234567" << false << "";
}

// Title and colour as typed; a colour that is not one keeps the dialog open
// with a message under the entry, and the book unchanged.
void TestVexaExtension::titleAndColour() {
    QFETCH(QString, title);
    QFETCH(QString, color);
    QFETCH(bool, accepted);
    QFETCH(QString, storedColor);
    auto book = looseBook();
    VexaExtension dialog(book.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    retype(field<QLineEdit>(&dialog, "AltTitleEntry"), title);
    retype(field<QLineEdit>(&dialog, "AltTitleColorEntry"), color);
    auto* message = field<QLabel>(&dialog, "ColorErrorLabel");
    QVERIFY(!message->isVisible());

    press(&dialog, QDialogButtonBox::Ok);
    if (accepted) {
        QVERIFY(!dialog.isVisible());
        QCOMPARE(book->altTitle, title);
        QCOMPARE(book->altTitleColor, storedColor);
        return;
    }
    QVERIFY(dialog.isVisible());
    QVERIFY(message->isVisible());
    QVERIFY(message->text().contains(color));
    QCOMPARE(book->altTitle, QStringLiteral("Alt"));
    QCOMPARE(book->altTitleColor, QStringLiteral("#123456"));
    // Typing again takes the message away; Cancel leaves the book alone.
    QTest::keyClick(field<QLineEdit>(&dialog, "AltTitleColorEntry"), Qt::Key_Backspace);
    QVERIFY(!message->isVisible());
    press(&dialog, QDialogButtonBox::Cancel);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(book->altTitle, QStringLiteral("Alt"));
    QCOMPARE(book->altTitleColor, QStringLiteral("#123456"));
}

void TestVexaExtension::colourDialog_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("opensWith");
    QTest::addColumn<int>("paletteButton"); // -1: OK without a change
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("after");
    QTest::newRow("confirm unchanged") << "#12AB9F" << 0x12AB9F << -1 << true << "#12AB9F";
    QTest::newRow("palette red") << "#12AB9F" << 0x12AB9F << 10 << true << "#CC0000";
    QTest::newRow("cancel keeps the text") << "#12AB9F" << 0x12AB9F << 10 << false << "#12AB9F";
    QTest::newRow("garbage starts black") << "grape" << 0 << 12 << true << "#00CC00";
    QTest::newRow("a name starts in its colour") << "purple" << 0x800080 << -1 << true << "#800080";
    QTest::newRow("empty starts black") << "" << 0 << -1 << true << "#000000";
}

void TestVexaExtension::colourDialog() {
    QFETCH(QString, entry);
    QFETCH(int, opensWith);
    QFETCH(int, paletteButton);
    QFETCH(bool, ok);
    QFETCH(QString, after);
    auto book = looseBook();
    book->altTitleColor = entry;
    VexaExtension dialog(book.get());
    dialog.show();
    int seen = -1;
    whenShown<VexaColor>(this, [&](VexaColor* colour) {
        seen = colour->color();
        if (paletteButton >= 0)
            QTest::mouseClick(colour->findChild<QAbstractButton*>(
                                  QStringLiteral("PaletteButton%1").arg(paletteButton)),
                              Qt::LeftButton);
        press(colour, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    });
    QTest::mouseClick(field<QPushButton>(&dialog, "AltTitleColorTool"), Qt::LeftButton);
    QCOMPARE(seen, opensWith);
    QCOMPARE(field<QLineEdit>(&dialog, "AltTitleColorEntry")->text(), after);
    // Only the entry changed; the book waits for OK.
    QCOMPARE(book->altTitleColor, entry);
}

void TestVexaExtension::priorities_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::newRow("number") << "12" << 12;
    QTest::newRow("blanks around") << " 5 " << 5;
    QTest::newRow("negative") << "-3" << 0;
    QTest::newRow("not a number") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("overflows int") << "99999999999" << 0;
    QTest::newRow("largest int") << "2147483647" << 2147483647;
}

void TestVexaExtension::priorities() {
    QFETCH(QString, typed);
    QFETCH(int, stored);
    auto book = looseBook();
    book->priority[10] = -4; // a damaged file; "select one" is not edited here
    book->priority[11] = 1;
    VexaExtension dialog(book.get());
    dialog.show();
    retype(field<QLineEdit>(&dialog, "GroupPriority4"), typed);
    retype(field<QLineEdit>(&dialog, "GroupPriority0"), QStringLiteral("2"));
    press(&dialog, QDialogButtonBox::Ok);
    QCOMPARE(book->priority[4], stored);
    QCOMPARE(book->priority[0], 2);
    QCOMPARE(book->priority[10], 0);
    QCOMPARE(book->priority[11], 1);
}

// Only the searches the book has are offered and stored.
void TestVexaExtension::multiSearches() {
    auto book = looseBook();
    book->multiCount = 2;
    book->multiTitle[0] = QStringLiteral("Idioms");
    book->multiTitle[1] = QString();
    book->multiTitle[2] = QStringLiteral("kept");
    book->multiEnabled[1] = true;
    VexaExtension dialog(book.get());
    dialog.show();
    QStringList names;
    for (int n = 0; n < 6; ++n) {
        auto* check = dialog.findChild<QCheckBox*>(QStringLiteral("EnableMultiSearch%1").arg(n));
        QCOMPARE(check->isEnabled(), n < 2);
        names << dialog.findChild<QLineEdit*>(QStringLiteral("MultiSearchName%1").arg(n))->text();
    }
    QCOMPARE(names, (QStringList{"Idioms", "multi search 1", "----", "----", "----", "----"}));
    QTest::mouseClick(field<QCheckBox>(&dialog, "EnableMultiSearch0"), Qt::LeftButton);
    QTest::mouseClick(field<QCheckBox>(&dialog, "EnableMultiSearch1"), Qt::LeftButton);
    retype(field<QLineEdit>(&dialog, "MultiSearchName2"), QStringLiteral("ignored"));
    press(&dialog, QDialogButtonBox::Ok);
    QVERIFY(book->multiEnabled[0]);
    QVERIFY(!book->multiEnabled[1]);
    QCOMPARE(book->multiTitle[1], QStringLiteral("multi search 1"));
    QCOMPARE(book->multiTitle[2], QStringLiteral("kept"));
}

void TestVexaExtension::settingsFileKeepsTheChange_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("cancel") << false;
    QTest::newRow("OK") << true;
}

// A configured dictionary edited and the list written as the dictionary
// setup's OK writes it: Cancel writes the same file again, OK a file that
// reads back with the new title and colour.
void TestVexaExtension::settingsFileKeepsTheChange() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(bool, accept);
    TestRoot root;
    const QString path = root.placeBook("/home/zaurus/dict/", "book", testBooks().epwing);
    QVERIFY(!path.isEmpty());
    {
        Config cfg(QStringLiteral("quorl"), Config::User);
        cfg.setGroup(QStringLiteral("Main"));
        cfg.writeEntry(QStringLiteral("NumberOfBooks"), 1);
        cfg.setGroup(QStringLiteral("Book0"));
        cfg.writeEntry(QStringLiteral("BookPath"), path);
        cfg.writeEntry(QStringLiteral("BookSubPos"), 0);
        cfg.writeEntry(QStringLiteral("BookTitle"), QStringLiteral("Sample"));
        cfg.writeEntry(QStringLiteral("BookAltTitle"), QStringLiteral("Sample"));
        cfg.writeEntry(QStringLiteral("BookAltTitleColor"), QStringLiteral("#000080"));
        cfg.writeEntry(QStringLiteral("Priority1"), 1);
        QVERIFY(cfg.write());
    }
    DiskStat::update(false, false);
    Owner owner;
    VexaConf settings("quorl");
    settings.readConfig(&owner);
    QCOMPARE(owner.books.size(), 1);
    QBookEntry* book = owner.books.at(0);
    QVERIFY(settings.writeConfig(&owner));
    const QString file = Config::filePath(QStringLiteral("quorl"));
    const QByteArray before = fileBytes(file);

    VexaExtension dialog(book);
    dialog.show();
    // Bound on opening: the book's menu is known.
    QVERIFY(book->isOpened());
    retype(field<QLineEdit>(&dialog, "AltTitleEntry"), QStringLiteral("Fruit (test)"));
    retype(field<QLineEdit>(&dialog, "AltTitleColorEntry"), QStringLiteral("#aa0000"));
    retype(field<QLineEdit>(&dialog, "GroupPriority2"), QStringLiteral("4"));
    press(&dialog, accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    QVERIFY(settings.writeConfig(&owner));

    if (!accept) {
        QCOMPARE(fileBytes(file), before);
        return;
    }
    QVERIFY(fileBytes(file) != before);
    Owner reread;
    VexaConf again("quorl");
    again.readConfig(&reread);
    QCOMPARE(reread.books.size(), 1);
    const QBookEntry* back = reread.books.at(0);
    QCOMPARE(back->getAltTitle(), QStringLiteral("Fruit (test)"));
    QCOMPARE(back->getAltTitleColor(), QStringLiteral("#AA0000"));
    QCOMPARE(back->priority[2], 4);
    QCOMPARE(back->priority[1], 1);
    QCOMPARE(back->path, path);
}

QTEST_MAIN(TestVexaExtension)
#include "tst_vexaextension.moc"
