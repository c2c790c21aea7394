// Every settings dialog opens within the free area of the screen with all
// its fields in reach: on the screen the test runs on (offscreen, 800 x 600)
// and, where Xvfb is installed, on 640 x 480 and 1280 x 800 screens. Fields
// of a form that scrolls must come into view when scrolled to; none may be
// squeezed below the size it asks for.
#include "book/eblibrary.h"
#include "book/qbookentry.h"
#include "config/vexaconf.h"
#include "view/globalconfig.h"
#include "view/vexacolor.h"
#include "view/vexaextension.h"
#include "view/vexafontmenu.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QtTest>
#include <functional>
#include <memory>

using DialogFactory = std::function<std::unique_ptr<QDialog>()>;
Q_DECLARE_METATYPE(DialogFactory)

namespace {

// The fields of w that a user works with.
QList<QWidget*> fieldsOf(QWidget* w) {
    QList<QWidget*> out;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(c) && qobject_cast<QComboBox*>(c->parentWidget()))
            continue; // a combo's own editor
        if (qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) ||
            qobject_cast<QAbstractButton*>(c) || qobject_cast<QSlider*>(c))
            if (!c->inherits("QTabBar") && !c->parentWidget()->inherits("QTabBar") &&
                !c->parentWidget()->inherits("QScrollBar") && !c->inherits("QScrollBar"))
                out << c;
    }
    return out;
}

QScrollArea* scrollAreaOf(QWidget* w, QWidget* dialog) {
    for (QWidget* p = w->parentWidget(); p && p != dialog; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(p))
            return area;
    }
    return nullptr;
}

} // namespace

class TestDialogSize : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fitsTheScreen_data();
    void fitsTheScreen();
    void fittedSize_data();
    void fittedSize();

private:
    EbLibrary m_eb;
    std::unique_ptr<VexaConf> m_settings;
    std::unique_ptr<QBookEntry> m_book;
};

void TestDialogSize::initTestCase() {
    m_settings = std::make_unique<VexaConf>("unused");
    m_book = std::make_unique<QBookEntry>(QStringLiteral("A dictionary with a long title"),
                                          QStringLiteral("/nowhere/dict/book"), 0);
    m_book->multiCount = 6;
    qInfo("screen %dx%d", QGuiApplication::primaryScreen()->availableGeometry().width(),
          QGuiApplication::primaryScreen()->availableGeometry().height());
}

void TestDialogSize::fitsTheScreen_data() {
    QTest::addColumn<DialogFactory>("make");
    QTest::newRow("font") << DialogFactory(
        [] { return std::make_unique<VexaFontMenu>(QStringLiteral("DejaVu Sans"), 16); });
    QTest::newRow("colour") << DialogFactory([] { return std::make_unique<VexaColor>(0x336699); });
    QTest::newRow("dictionary") << DialogFactory(
        [this] { return std::make_unique<VexaExtension>(m_book.get()); });
    QTest::newRow("global") << DialogFactory(
        [this] { return std::make_unique<GlobalConfig>(*m_settings); });
}

void TestDialogSize::fitsTheScreen() {
    QFETCH(DialogFactory, make);
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    std::unique_ptr<QDialog> dialog = make();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QVERIFY2(free.contains(dialog->geometry()), qPrintable(QStringLiteral("%1x%2 at %3,%4 on %5x%6")
                                                               .arg(dialog->width())
                                                               .arg(dialog->height())
                                                               .arg(dialog->x())
                                                               .arg(dialog->y())
                                                               .arg(free.width())
                                                               .arg(free.height())));

    auto* tabs = dialog->findChild<QTabWidget*>();
    const int pages = tabs ? tabs->count() : 1;
    for (int page = 0; page < pages; ++page) {
        QWidget* scope = dialog.get();
        if (tabs) {
            tabs->setCurrentIndex(page);
            scope = tabs->widget(page);
        }
        QCoreApplication::processEvents();
        for (QWidget* field : fieldsOf(scope)) {
            if (field->isHidden())
                continue;
            const QString name = field->objectName();
            if (QScrollArea* area = scrollAreaOf(field, dialog.get())) {
                area->ensureWidgetVisible(field, 0, 0);
                QCoreApplication::processEvents();
                const QRect view(area->viewport()->mapTo(dialog.get(), QPoint()),
                                 area->viewport()->size());
                const QRect at(field->mapTo(dialog.get(), QPoint()), field->size());
                QVERIFY2(view.contains(at), qPrintable(name + " cannot be scrolled into view"));
            }
            const QRect at(field->mapTo(dialog.get(), QPoint()), field->size());
            QVERIFY2(dialog->rect().contains(at), qPrintable(name + " lies outside the dialog"));
            const QSize wanted = field->minimumSizeHint();
            QVERIFY2(field->width() >= wanted.width() && field->height() >= wanted.height(),
                     qPrintable(QStringLiteral("%1 squeezed to %2x%3 (wants %4x%5)")
                                    .arg(name)
                                    .arg(field->width())
                                    .arg(field->height())
                                    .arg(wanted.width())
                                    .arg(wanted.height())));
        }
    }
}

void TestDialogSize::fittedSize_data() {
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("free");
    QTest::addColumn<QSize>("fitted");
    QTest::newRow("room enough") << QSize(500, 580) << QSize(200, 200) << QRect(0, 0, 1280, 800)
                                 << QSize(500, 580);
    QTest::newRow("too tall for 640x480")
        << QSize(500, 580) << QSize(200, 200) << QRect(0, 0, 640, 480) << QSize(500, 432);
    QTest::newRow("too wide and tall")
        << QSize(900, 900) << QSize(100, 100) << QRect(0, 24, 640, 456) << QSize(624, 408);
    QTest::newRow("minimum above the screen: the screen wins")
        << QSize(700, 700) << QSize(700, 700) << QRect(0, 0, 640, 480) << QSize(624, 432);
}

void TestDialogSize::fittedSize() {
    QFETCH(QSize, wanted);
    QFETCH(QSize, minimum);
    QFETCH(QRect, free);
    QFETCH(QSize, fitted);
    QCOMPARE(ScreenFitDialog::fittedSize(wanted, minimum, free), fitted);
}

QTEST_MAIN(TestDialogSize)
#include "tst_dialogsize.moc"
