// The font and colour dialogs: what the user sees and picks, and the display
// font chosen from the main window's menu, kept only when accepted.
#include "app/vexawindow.h"
#include "config/vexaconf.h"
#include "platform/config.h"
#include "tests/support/testsupport.h"
#include "tests/view/dialogdriver.h"
#include "view/vexa.h"
#include "view/vexacolor.h"
#include "view/vexafontmenu.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QSlider>
#include <QtTest>
#include <memory>
#include <optional>

using TestSupport::TestRoot;
using namespace DialogDriver;

class TestFontColor : public QObject {
    Q_OBJECT
private slots:
    void paletteButtons_data();
    void paletteButtons();
    void slidersMakeTheColour();
    void colourTexts_data();
    void colourTexts();
    void nearestSize_data();
    void nearestSize();
    void missingFamilyShowsItsStandIn();
    void sizeKeptForScalableFont();
    void fontFromMenu_data();
    void fontFromMenu();
};

void TestFontColor::paletteButtons_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("color");
    QTest::newRow("first, black") << 0 << "000" << 0x000000;
    QTest::newRow("row 0 white") << 7 << "FFF" << 0xFFFFFF;
    QTest::newRow("row 1 red") << 10 << "C00" << 0xCC0000;
    QTest::newRow("row 1 green") << 12 << "0C0" << 0x00CC00;
    QTest::newRow("row 1 blue") << 9 << "00C" << 0x0000CC;
    QTest::newRow("row 2 magenta") << 19 << "808" << 0x880088;
    QTest::newRow("row 3 grey") << 31 << "444" << 0x444444;
}

// Clicking a palette button moves the sliders and so the colour.
void TestFontColor::paletteButtons() {
    QFETCH(int, id);
    QFETCH(QString, text);
    QFETCH(int, color);
    VexaColor dialog(0x123456);
    dialog.show();
    auto* button = dialog.findChild<QAbstractButton*>(QStringLiteral("PaletteButton%1").arg(id));
    QVERIFY(button);
    QCOMPARE(button->text(), text);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(dialog.color(), color);
    QCOMPARE(dialog.findChild<QSlider*>("RedSlider")->value(), (color >> 16) & 0xff);
    QCOMPARE(dialog.findChild<QLabel*>("SampleText1")->palette().color(QPalette::WindowText),
             QColor::fromRgb(QRgb(color)));
}

void TestFontColor::slidersMakeTheColour() {
    VexaColor dialog(0x123456);
    QCOMPARE(dialog.color(), 0x123456);
    auto* green = dialog.findChild<QSlider*>("GreenSlider");
    QVERIFY(green);
    QCOMPARE(green->value(), 0x34);
    green->setValue(128);
    QCOMPARE(dialog.color(), 0x128056);
    // Keys move a slider too.
    green->setFocus();
    QTest::keyClick(green, Qt::Key_PageUp);
    QCOMPARE(dialog.color(), 0x128A56);
}

void TestFontColor::colourTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("color"); // -1: not a colour
    QTest::newRow("hash and six digits") << "#12AB9F" << 0x12AB9F;
    QTest::newRow("lower case") << "#12ab9f" << 0x12AB9F;
    QTest::newRow("without the hash") << "12AB9F" << 0x12AB9F;
    QTest::newRow("blanks around") << "  #ff0000 " << 0xFF0000;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("hash only") << "#" << -1;
    QTest::newRow("five digits") << "#12AB9" << -1;
    QTest::newRow("seven digits") << "#12AB9F0" << -1;
    QTest::newRow("not hexadecimal") << "#12AG9F" << -1;
    QTest::newRow("colour name") << "red" << 0xFF0000;
    QTest::newRow("colour name, blanks") << " Blue " << 0x0000FF;
    QTest::newRow("short form") << "#f00" << 0xFF0000;
    QTest::newRow("short form without the hash") << "0c0" << 0x00CC00;
    QTest::newRow("unknown name") << "bright" << -1;
    QTest::newRow("transparent") << "transparent" << -1;
    QTest::newRow("hash and a name") << "#red" << -1;
    QTest::newRow("eight digits (with alpha)") << "#12AB9F00" << -1;
    QTest::newRow("four digits") << "#12AB" << -1;
    QTest::newRow("sign") << "#-12AB9" << -1;
    QTest::newRow("full-width digits") << QString::fromUtf8("#１２３４５６") << -1;
    QTest::newRow("two hashes") << "##12AB9F" << -1;
}

void TestFontColor::colourTexts() {
    QFETCH(QString, text);
    QFETCH(int, color);
    const std::optional<int> parsed = VexaColor::parseColor(text);
    QCOMPARE(parsed.has_value(), color >= 0);
    if (parsed) {
        QCOMPARE(*parsed, color);
        QCOMPARE(VexaColor::parseColor(VexaColor::colorText(*parsed)), parsed);
    }
}

void TestFontColor::nearestSize_data() {
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<int>("wanted");
    QTest::addColumn<int>("chosen");
    QTest::newRow("between two: the smaller") << QList<int>{12, 14} << 13 << 12;
    QTest::newRow("exact") << QList<int>{10, 12, 14} << 12 << 12;
    QTest::newRow("above all") << QList<int>{10, 12} << 40 << 12;
    QTest::newRow("nothing wanted") << QList<int>{10, 12} << 0 << 10;
    QTest::newRow("no sizes") << QList<int>{} << 15 << 15;
}

void TestFontColor::nearestSize() {
    QFETCH(QList<int>, sizes);
    QFETCH(int, wanted);
    QFETCH(int, chosen);
    QCOMPARE(VexaFontMenu::nearestSize(sizes, wanted), chosen);
}

// A family that is not installed shows as the family drawn in its place,
// with that family's sizes; the private sub- and superscript fonts are not
// offered.
void TestFontColor::missingFamilyShowsItsStandIn() {
    VexaFontMenu dialog(QStringLiteral("No Such Family Here"), 16);
    auto* families = dialog.findChild<QComboBox*>("FontFamilyBox");
    auto* sizes = dialog.findChild<QComboBox*>("SizeBox");
    QVERIFY(families && sizes);
    QVERIFY(families->count() > 0);
    const QString drawn = QFontInfo(QFont(QStringLiteral("No Such Family Here"))).family();
    QCOMPARE(dialog.family(), drawn);
    QVERIFY(sizes->count() > 0);
    QVERIFY(dialog.size() > 0);
    QCOMPARE(families->findText(QStringLiteral("ebsup")), -1);
    QCOMPARE(families->findText(QStringLiteral("ebsub")), -1);
    auto* sample = dialog.findChild<QLabel*>("SampleBold");
    QCOMPARE(sample->text(), QStringLiteral("Bold: ABCDabcd"));
    QCOMPARE(sample->font().pixelSize(), dialog.size());
    QVERIFY(sample->font().bold());
}

// A scalable font keeps the size in use, even one outside the usual list.
void TestFontColor::sizeKeptForScalableFont() {
    const QString family = QFontInfo(QFont(QStringLiteral("DejaVu Sans"))).family();
    if (!QFontDatabase::isScalable(family))
        QSKIP("no scalable font installed");
    VexaFontMenu dialog(family, 15);
    QCOMPARE(dialog.family(), family);
    QCOMPARE(dialog.size(), 15);
}

void TestFontColor::fontFromMenu_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("cancel keeps the font") << false;
    QTest::newRow("OK keeps the choice") << true;
}

// Property menu, Font: the font chosen reaches the view and the settings
// file only with OK; the file stays readable.
void TestFontColor::fontFromMenu() {
    QFETCH(bool, accept);
    TestRoot root;
    QVERIFY(root.isValid());
    {
        Config cfg(QStringLiteral("quorl"), Config::User);
        cfg.setGroup(QStringLiteral("Main"));
        cfg.writeEntry(QStringLiteral("FontFamily"), QStringLiteral("DejaVu Sans"));
        cfg.writeEntry(QStringLiteral("FontSize"), 16);
        QVERIFY(cfg.write());
    }
    const QString file = Config::filePath(QStringLiteral("quorl"));
    auto window = std::make_unique<VexaWindow>(nullptr);
    QCoreApplication::processEvents();
    Vexa* view = window->findChild<Vexa*>();
    QVERIFY(view);
    const QString familyBefore = config->fontFamily;
    const int sizeBefore = config->fontSize;
    QFile before(file);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray bytesBefore = before.readAll();
    before.close();

    QString chosenFamily;
    int chosenSize = 0;
    whenShown<VexaFontMenu>(this, [&](VexaFontMenu* d) {
        auto* families = d->findChild<QComboBox*>("FontFamilyBox");
        auto* sizes = d->findChild<QComboBox*>("SizeBox");
        // Another family and the next size, with the keys.
        families->setFocus();
        QTest::keyClick(families, families->currentIndex() > 0 ? Qt::Key_Up : Qt::Key_Down);
        sizes->setFocus();
        QTest::keyClick(sizes,
                        sizes->currentIndex() + 1 < sizes->count() ? Qt::Key_Down : Qt::Key_Up);
        chosenFamily = d->family();
        chosenSize = d->size();
        press(d, accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    });
    view->selectFont();
    QVERIFY(!chosenFamily.isEmpty());
    QVERIFY(chosenFamily != familyBefore || chosenSize != sizeBefore);

    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    const QByteArray bytesAfter = after.readAll();
    VexaConf reread("quorl");
    reread.readConfig(nullptr);
    if (accept) {
        QCOMPARE(config->fontFamily, chosenFamily);
        QCOMPARE(config->fontSize, chosenSize);
        QCOMPARE(reread.fontFamily, config->fontFamily);
        QCOMPARE(reread.fontSize, chosenSize);
    } else {
        QCOMPARE(config->fontFamily, familyBefore);
        QCOMPARE(config->fontSize, sizeBefore);
        QCOMPARE(bytesAfter, bytesBefore);
        QCOMPARE(reread.fontFamily, QStringLiteral("DejaVu Sans"));
        QCOMPARE(reread.fontSize, 16);
    }
}

QTEST_MAIN(TestFontColor)
#include "tst_fontcolor.moc"
