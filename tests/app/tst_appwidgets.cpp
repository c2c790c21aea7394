#include "forms/drawnicon.h"
#include "forms/enterbutton.h"
#include "forms/idmenu.h"
#include "forms/smallpixmap.h"
#include "view/qhistorylineedit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class TestAppWidgets : public QObject {
    Q_OBJECT

private slots:
    void enterButtonKeys_data();
    void enterButtonKeys();
    void idMenuKeepsChecksToTheProgram();
    void idMenuReportsOnlyItsOwnEntries();
    void idMenuClearDropsSubMenus();
    void historyLineKeepsOneItemPerWord();
    void smallPixmapRules_data();
    void smallPixmapRules();
    void displayClassByArea_data();
    void displayClassByArea();
    void drawnIconsFollowDeviceRatio_data();
    void drawnIconsFollowDeviceRatio();
};

void TestAppWidgets::enterButtonKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("clicks");

    QTest::newRow("Return") << int(Qt::Key_Return) << 1;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << 1;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0;
    QTest::newRow("letter") << int(Qt::Key_A) << 0;
}

void TestAppWidgets::enterButtonKeys() {
    QFETCH(int, key);
    QFETCH(int, clicks);
    EnterButton button(QStringLiteral("OK"), nullptr, "OkButton");
    QCOMPARE(button.objectName(), QStringLiteral("OkButton"));
    QSignalSpy spy(&button, &QPushButton::clicked);
    QTest::keyClick(&button, Qt::Key(key)); // press and release
    QCOMPARE(spy.count(), clicks);
}

void TestAppWidgets::idMenuKeepsChecksToTheProgram() {
    IdMenu menu;
    menu.setCheckable(true);
    const int a = menu.insertItem(QStringLiteral("A"));
    const int b = menu.insertItem(QStringLiteral("B"), 77);
    QCOMPARE(b, 77);
    QVERIFY(a != b);
    QSignalSpy spy(&menu, &IdMenu::activated);

    menu.findItem(a)->trigger();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), a);
    QVERIFY(!menu.isItemChecked(a)); // choosing alone does not check

    menu.setItemChecked(b, true);
    menu.findItem(b)->trigger();
    QVERIFY(menu.isItemChecked(b)); // nor uncheck

    QCOMPARE(menu.indexOf(b), 1);
    QCOMPARE(menu.idAt(0), a);
    QCOMPARE(menu.idAt(2), -1);
    QCOMPARE(menu.indexOf(12345), -1);
    menu.changeItem(a, QStringLiteral("A2"));
    QCOMPARE(menu.text(a), QStringLiteral("A2"));
}

void TestAppWidgets::idMenuReportsOnlyItsOwnEntries() {
    IdMenu top;
    auto* sub = new IdMenu(&top);
    const int subEntry = top.insertItem(QStringLiteral("Sub"), sub);
    const int leaf = sub->insertItem(QStringLiteral("Leaf"));
    QSignalSpy topSpy(&top, &IdMenu::activated);
    QSignalSpy subSpy(sub, &IdMenu::activated);

    // Qt passes a sub-menu's entries up to its parent menus as well.
    emit top.triggered(sub->findItem(leaf));
    sub->findItem(leaf)->trigger();
    QCOMPARE(subSpy.count(), 1);
    QCOMPARE(subSpy.at(0).at(0).toInt(), leaf);
    QCOMPARE(topSpy.count(), 0);
    QCOMPARE(top.text(subEntry), QStringLiteral("Sub"));
}

void TestAppWidgets::idMenuClearDropsSubMenus() {
    IdMenu top;
    QPointer<IdMenu> sub = new IdMenu(&top);
    top.insertItem(QStringLiteral("Sub"), sub);
    top.insertItem(QStringLiteral("Plain"));
    top.clear();
    QCOMPARE(top.count(), 0);
    QVERIFY(sub.isNull());
}

void TestAppWidgets::historyLineKeepsOneItemPerWord() {
    QHistoryLineEdit line(nullptr, "LineEdit");
    QCOMPARE(line.objectName(), QStringLiteral("LineEdit"));
    QCOMPARE(line.count(), 1); // the empty first item
    QSignalSpy returns(&line, &QHistoryLineEdit::returnPressed);
    QSignalSpy changes(&line, &QHistoryLineEdit::textChanged);

    for (int i = 0; i < 2; ++i) {
        line.setEditText(QStringLiteral("word"));
        QTest::keyClick(&line, Qt::Key_Return);
    }
    QCOMPARE(returns.count(), 2);
    QVERIFY(changes.count() >= 1);
    QCOMPARE(changes.last().at(0).toString(), QStringLiteral("word"));
    QCOMPARE(line.count(), 2);
    QCOMPARE(line.itemText(1), QStringLiteral("word"));

    QTest::keyClick(&line, Qt::Key_Enter);
    QCOMPARE(returns.count(), 2); // only Return reports

    line.addCurrentText();
    line.addCurrentText();
    QCOMPARE(line.count(), 4);
    QCOMPARE(line.currentIndex(), 3);
}

void TestAppWidgets::smallPixmapRules_data() {
    QTest::addColumn<int>("displayClass");
    QTest::addColumn<QSize>("in");
    QTest::addColumn<QSize>("out");

    QTest::newRow("large display keeps size") << 0 << QSize(32, 32) << QSize(32, 32);
    QTest::newRow("medium display shrinks 21 high") << 1 << QSize(30, 21) << QSize(22, 22);
    QTest::newRow("medium display keeps 20 high") << 1 << QSize(30, 20) << QSize(30, 20);
    QTest::newRow("small display shrinks 13 high") << 2 << QSize(16, 13) << QSize(12, 12);
    QTest::newRow("small display keeps 12 high") << 2 << QSize(16, 12) << QSize(16, 12);
}

void TestAppWidgets::smallPixmapRules() {
    QFETCH(int, displayClass);
    QFETCH(QSize, in);
    QFETCH(QSize, out);
    QPixmap pm(in);
    pm.fill(Qt::red);
    QCOMPARE(small_pixmap_for_class(pm, displayClass).size(), out);
}

void TestAppWidgets::displayClassByArea_data() {
    QTest::addColumn<qint64>("area");
    QTest::addColumn<int>("displayClass");

    QTest::newRow("240x320 handheld") << qint64(240 * 320) << 2;
    QTest::newRow("99999") << qint64(99999) << 2;
    QTest::newRow("100000") << qint64(100000) << 1;
    QTest::newRow("480x640 is the medium limit") << qint64(480 * 640) << 1;
    QTest::newRow("307201") << qint64(307201) << 0;
    QTest::newRow("desktop") << qint64(1920 * 1080) << 0;
}

void TestAppWidgets::displayClassByArea() {
    QFETCH(qint64, area);
    QFETCH(int, displayClass);
    QCOMPARE(display_class_for_area(area), displayClass);
}

void TestAppWidgets::drawnIconsFollowDeviceRatio_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<qreal>("ratio");

    QTest::newRow("clear 1x") << int(DrawnIcon::Clear) << 1.0;
    QTest::newRow("copy 2x") << int(DrawnIcon::Copy) << 2.0;
    QTest::newRow("paste 1.5x") << int(DrawnIcon::Paste) << 1.5;
    QTest::newRow("back 3x") << int(DrawnIcon::Back) << 3.0;
    QTest::newRow("forward 2x") << int(DrawnIcon::Forward) << 2.0;
    QTest::newRow("next 1x") << int(DrawnIcon::Next) << 1.0;
}

void TestAppWidgets::drawnIconsFollowDeviceRatio() {
    QFETCH(int, kind);
    QFETCH(qreal, ratio);
    const QPixmap pm = drawnPixmap(DrawnIcon(kind), 22, ratio);
    QCOMPARE(pm.deviceIndependentSize().toSize(), QSize(22, 22));
    QCOMPARE(pm.size(), QSize(qRound(22 * ratio), qRound(22 * ratio)));
    // Something is drawn, and the corners stay clear.
    const QImage img = pm.toImage();
    QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
    QVERIFY(qAlpha(img.pixel(img.width() / 2, img.height() / 2)) > 0 ||
            qAlpha(img.pixel(img.width() / 2, img.height() / 3)) > 0);

    const QIcon icon = drawnIcon(DrawnIcon(kind));
    QVERIFY(!icon.isNull());
    const QImage enabled = icon.pixmap(QSize(24, 24), QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage();
    QCOMPARE(enabled.size(), QSize(24, 24));
    QVERIFY(enabled != disabled);
}

QTEST_MAIN(TestAppWidgets)
#include "tst_appwidgets.moc"
