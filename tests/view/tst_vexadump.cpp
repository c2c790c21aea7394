// The page dump dialog driven as a user drives it: opened over the entry on
// display, a page and an offset typed, Return or Jump pressed.
#include "book/qbookentry.h"
#include "forms/enterbutton.h"
#include "library/places.h"
#include "platform/textcodec.h"
#include "tests/support/testsupport.h"
#include "view/vexa.h"
#include "view/vexadump.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

#include <memory>

using TestSupport::TestRoot;

class TestVexaDump : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void showDump_data();
    void showDump();
    void typedPlace_data();
    void typedPlace();
    void dumpCurrent_data();
    void dumpCurrent();

private:
    EbLibrary library;
};

void TestVexaDump::initTestCase() {
    initCodecs();
}

void TestVexaDump::showDump_data() {
    QTest::addColumn<bool>("withBook");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("dumps");
    QTest::newRow("no entry on display (offset -1)") << true << -1 << false;
    QTest::newRow("first byte of the page") << true << 0 << true;
    QTest::newRow("last byte of the page") << true << 2047 << true;
    QTest::newRow("offset of the next page") << true << 2048 << false;
    QTest::newRow("no dictionary") << false << 0 << false;
}

void TestVexaDump::showDump() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(bool, withBook);
    QFETCH(int, offset);
    QFETCH(bool, dumps);

    QBookEntry book(QStringLiteral("configured"), TestSupport::testBooks().epwing, 0);
    VexaDump dialog;
    dialog.showDump(withBook ? &book : nullptr, 2, offset);
    const QString text = dialog.textView()->toPlainText();
    if (dumps) {
        QCOMPARE(dialog.windowTitle(), book.path + QStringLiteral(":0"));
        QVERIFY2(text.startsWith(QStringLiteral("2:%1 - 2048 bytes\n0000: ").arg(offset)),
                 qPrintable(text.left(80)));
        QCOMPARE(dialog.pageEntry()->text(), QStringLiteral("2"));
        QCOMPARE(dialog.offsetEntry()->text(), QString::number(offset));
    } else {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Dump"));
        QCOMPARE(text, QStringLiteral("Can not dump current page"));
    }
}

void TestVexaDump::typedPlace_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("offset");
    QTest::addColumn<int>("how"); // 0: Return in the page, 1: Return in the offset, 2: Jump
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("pageAfter");
    QTest::addColumn<QString>("offsetAfter");
    QTest::newRow("leading zeros, Return in the page") << "0003"
                                                       << "010" << 0 << "3:10 - 2048 bytes\n"
                                                       << "3"
                                                       << "10";
    QTest::newRow("Return in the offset") << "2"
                                          << "434" << 1 << "2:434 - 2048 bytes\n"
                                          << "2"
                                          << "434";
    QTest::newRow("Jump button") << "1"
                                 << "0" << 2 << "1:0 - 2048 bytes\n"
                                 << "1"
                                 << "0";
    QTest::newRow("not a number counts as 0: no page 0") << "abc"
                                                         << "x" << 1 << "Seek Error\n"
                                                         << "0"
                                                         << "0";
    QTest::newRow("offset beyond the page") << "2"
                                            << "4096" << 2 << "Can not dump current page"
                                            << "2"
                                            << "4096";
}

void TestVexaDump::typedPlace() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(QString, page);
    QFETCH(QString, offset);
    QFETCH(int, how);
    QFETCH(QString, start);
    QFETCH(QString, pageAfter);
    QFETCH(QString, offsetAfter);

    QBookEntry book(QStringLiteral("configured"), TestSupport::testBooks().epwing, 0);
    VexaDump dialog;
    dialog.showDump(&book, 1, -1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.pageEntry()->clear();
    QTest::keyClicks(dialog.pageEntry(), page);
    dialog.offsetEntry()->clear();
    QTest::keyClicks(dialog.offsetEntry(), offset);
    if (how == 2)
        QTest::mouseClick(dialog.jumpButton(), Qt::LeftButton);
    else
        QTest::keyClick(how == 0 ? dialog.pageEntry() : dialog.offsetEntry(), Qt::Key_Return);

    const QString text = dialog.textView()->toPlainText();
    QVERIFY2(text.startsWith(start), qPrintable(text.left(80)));
    QCOMPARE(dialog.pageEntry()->text(), pageAfter);
    QCOMPARE(dialog.offsetEntry()->text(), offsetAfter);
    QVERIFY(dialog.isVisible()); // Return dumps; it does not close the dialog
}

void TestVexaDump::dumpCurrent_data() {
    QTest::addColumn<bool>("history");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QString>("start");
    QTest::newRow("entry on display") << true << false << "2:434 - 2048 bytes\n";
    QTest::newRow("nothing shown yet") << false << false << "Can not dump current page";
    QTest::newRow("its dictionary removed since") << true << true << "Can not dump current page";
}

void TestVexaDump::dumpCurrent() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(bool, history);
    QFETCH(bool, removed);
    QFETCH(QString, start);

    TestRoot root;
    Vexa view;
    // In a dictionary place, as every dictionary the view opens is.
    const QString path = root.placeBook(QStringLiteral("/home/zaurus/dict/"),
                                        QStringLiteral("book"), TestSupport::testBooks().epwing);
    QVERIFY(!path.isEmpty());
    DiskStat::update(true, true);
    auto owned = std::make_unique<QBookEntry>(QStringLiteral("configured"), path, 0);
    QBookEntry* book = owned.get();
    view.addBook(std::move(owned));
    if (history) {
        EB_Position pos{2, 434};
        view.currentBook = book;
        view.addHistory(&pos, book);
    }
    if (removed) {
        view.currentBook = nullptr;
        view.books.clear();
    }

    QString title, text;
    bool modal = false;
    QTimer::singleShot(0, &view, [&] {
        auto* dialog = qobject_cast<VexaDump*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        modal = dialog->isModal();
        title = dialog->windowTitle();
        text = dialog->textView()->toPlainText();
        dialog->reject();
    });
    view.dumpCurrent();
    QVERIFY(modal);
    QVERIFY2(text.startsWith(start), qPrintable(text.left(80)));
    QCOMPARE(title,
             history && !removed ? book->path + QStringLiteral(":0") : QStringLiteral("Dump"));
}

QTEST_MAIN(TestVexaDump)
#include "tst_vexadump.moc"
