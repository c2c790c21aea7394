// The view's frontend of the book engine: where its progress bars appear and
// how they count, and which window its viewers belong to.
#include "config/vexaconf.h"
#include "media/vexaimage.h"
#include "view/viewfrontend.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

using Read = BookFrontend::Read;

Q_DECLARE_METATYPE(BookFrontend::Read)

class TstViewFrontend : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void progressBarPlace_data();
    void progressBarPlace();
    void progressBarCounts_data();
    void progressBarCounts();
    void namedWindowEndsWithItsScope();
    void viewerBelongsToTheNamedWindow();

private:
    QWidget* barOwner(QProgressBar* bar) const { return bar ? bar->parentWidget() : nullptr; }
    QList<QProgressBar*> bars() const;

    std::unique_ptr<QWidget> m_active; // the window the user works in
    std::unique_ptr<QWidget> m_named;  // the widget the view names
};

void TstViewFrontend::initTestCase() {
    m_active = std::make_unique<QWidget>();
    m_active->resize(400, 400);
    m_active->show();
    QApplication::setActiveWindow(m_active.get());
    QVERIFY(QTest::qWaitForWindowActive(m_active.get()));
    m_named = std::make_unique<QWidget>(m_active.get());
    m_named->setGeometry(0, 0, 300, 300);
    m_named->show();
}

void TstViewFrontend::init() {
    config = new VexaConf("quorl-test");
}

void TstViewFrontend::cleanup() {
    delete config;
    config = nullptr;
}

QList<QProgressBar*> TstViewFrontend::bars() const {
    return m_active->findChildren<QProgressBar*>();
}

void TstViewFrontend::progressBarPlace_data() {
    QTest::addColumn<Read>("read");
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("owner"); // "named", "active" or "none"
    QTest::addColumn<QRect>("geometry");

    const QRect text(10, 200, 200, 40);
    const QRect media(10, 240, 200, 40);
    QTest::newRow("entry text in the named widget")
        << Read::EntryText << true << true << "named" << text;
    QTest::newRow("entry text without a named widget has none")
        << Read::EntryText << false << true << "none" << QRect();
    QTest::newRow("linked media in the named widget")
        << Read::LinkedMedia << true << true << "named" << media;
    QTest::newRow("linked media without a name in the active window")
        << Read::LinkedMedia << false << true << "active" << media;
    QTest::newRow("an inline picture in the active window even with a name")
        << Read::InlinePicture << true << true << "active" << media;
    QTest::newRow("EnableProgressBar off: no entry text bar")
        << Read::EntryText << true << false << "none" << QRect();
    QTest::newRow("EnableProgressBar off: no media bar")
        << Read::LinkedMedia << true << false << "none" << QRect();
}

void TstViewFrontend::progressBarPlace() {
    QFETCH(Read, read);
    QFETCH(bool, named);
    QFETCH(bool, enabled);
    QFETCH(QString, owner);
    QFETCH(QRect, geometry);
    config->enableProgressBar = enabled;
    ViewFrontend frontend;
    ViewFrontend::UseWindow window(frontend, named ? m_named.get() : nullptr);
    std::unique_ptr<BookFrontend::Progress> progress = frontend.startProgress(read, 5000);
    QCOMPARE(bool(progress), owner != QLatin1String("none"));
    QCOMPARE(bars().size(), progress ? 1 : 0);
    if (!progress)
        return;
    QProgressBar* bar = bars().first();
    QCOMPARE(barOwner(bar), owner == QLatin1String("named") ? m_named.get() : m_active.get());
    QCOMPARE(bar->geometry(), geometry);
    QVERIFY(bar->isVisible());
    progress.reset();
    QVERIFY(bars().isEmpty());
}

void TstViewFrontend::progressBarCounts_data() {
    QTest::addColumn<Read>("read");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("done");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::newRow("entry text counts bytes")
        << Read::EntryText << qint64(16000) << qint64(4000) << 16000 << 4000;
    QTest::newRow("entry text stops at its total")
        << Read::EntryText << qint64(16000) << qint64(20000) << 16000 << 16000;
    QTest::newRow("media count in thousandths")
        << Read::LinkedMedia << qint64(200000) << qint64(50000) << 1000 << 250;
    QTest::newRow("media past their recorded size are full")
        << Read::LinkedMedia << qint64(300) << qint64(344) << 1000 << 1000;
}

void TstViewFrontend::progressBarCounts() {
    QFETCH(Read, read);
    QFETCH(qint64, total);
    QFETCH(qint64, done);
    QFETCH(int, maximum);
    QFETCH(int, value);
    ViewFrontend frontend;
    ViewFrontend::UseWindow window(frontend, m_named.get());
    std::unique_ptr<BookFrontend::Progress> progress = frontend.startProgress(read, total);
    QVERIFY(progress);
    QProgressBar* bar = bars().value(0);
    QVERIFY(bar);
    QCOMPARE(bar->maximum(), maximum);
    progress->setDone(done);
    QCOMPARE(bar->value(), value);
}

void TstViewFrontend::namedWindowEndsWithItsScope() {
    ViewFrontend frontend;
    {
        ViewFrontend::UseWindow outer(frontend, m_named.get());
        {
            // A call inside a call names no widget of its own.
            ViewFrontend::UseWindow inner(frontend, nullptr);
            QVERIFY(!frontend.startProgress(Read::EntryText, 100));
        }
        auto progress = frontend.startProgress(Read::EntryText, 100);
        QVERIFY(progress);
        QCOMPARE(barOwner(bars().value(0)), m_named.get());
    }
    QVERIFY(!frontend.startProgress(Read::EntryText, 100));
    // A named widget that is gone falls back to the active window.
    auto gone = std::make_unique<QWidget>(m_active.get());
    ViewFrontend::UseWindow window(frontend, gone.get());
    gone.reset();
    auto progress = frontend.startProgress(Read::LinkedMedia, 100);
    QVERIFY(progress);
    QCOMPARE(barOwner(bars().value(0)), m_active.get());
}

void TstViewFrontend::viewerBelongsToTheNamedWindow() {
    ViewFrontend frontend;
    ViewFrontend::UseWindow window(frontend, m_named.get());
    QPointer<VexaImage> seen;
    bool maximized = false;
    bool modal = false;
    QString text;
    QTimer::singleShot(0, this, [&] {
        seen = qobject_cast<VexaImage*>(QApplication::activeModalWidget());
        if (!seen)
            return;
        maximized = seen->isMaximized();
        modal = seen->isModal();
        text = seen->textLabel->text();
        QCOMPARE(seen->parentWidget(), m_named.get());
        seen->reject();
    });
    frontend.showPicture(QImage(), QStringLiteral("Image Decode Error"));
    QVERIFY(maximized);
    QVERIFY(modal);
    QCOMPARE(text, QStringLiteral("Image Decode Error"));
    // The viewer is gone once it was closed.
    QVERIFY(!seen);
}

QTEST_MAIN(TstViewFrontend)
#include "tst_viewfrontend.moc"
