/*
 * Tests the picture viewer dialog: its construction and layout, how taps on the picture pick areas
 * added with addArea, OK and Escape, pictures that are missing or larger than the screen, and
 * pixel-exact drawing on dense screens. Most tests build a viewer, give it an image with setImage,
 * add areas, then drive it through run(). run() queues an action and a cancel into the dialog's
 * own event loop before exec. Tap points are mostly given in picture coordinates and converted
 * with labelPoint, so the same rows hold at any device pixel ratio. The chosen area is read back
 * from the viewer's page and offset, where page -1 means none.
 */
#include "media/vexaimage.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>

#include <functional>

namespace {

// Mirrors addArea's arguments in order: one corner, the opposite corner, then the page and offset
// the area selects.
struct Rect {
    int x1, y1, x2, y2, page, offset;
};
using Rects = QList<Rect>;

// Each pixel's colour is computed from its coordinates, so neighbouring pixels mostly differ and a
// blended or shifted copy fails a pixel comparison; the same size always gives the same image.
QImage pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 37 % 256, y * 59 % 256, (x ^ y) * 13 % 256));
    return image;
}

// The integer point of imageLabel that lies on a picture pixel, whatever the
// screen density the test runs with.
QPoint labelPoint(const VexaImage& viewer, QPoint picturePoint) {
    // A null pixmap, meaning no picture is set, counts as ratio 1.
    const qreal ratio =
        viewer.imageLabel->pixmap().isNull() ? 1.0 : viewer.imageLabel->pixmap().devicePixelRatio();
    // Rounds up so the label point lands on the picture pixel; for example, ratio 1.5 and picture
    // point (15, 25) give label point (10, 17).
    return QPoint(qCeil(picturePoint.x() / ratio), qCeil(picturePoint.y() / ratio));
}

// Runs the viewer as the book engine does, does `action` inside its event
// loop and cancels it afterwards if it is still open; returns what exec did.
int run(VexaImage& viewer, const std::function<void()>& action) {
    // Both zero-time timers are queued before exec starts and fire in posting order once its loop
    // runs, so the action comes first and the cancel only catches a dialog the action left open.
    QTimer::singleShot(0, &viewer, action);
    QTimer::singleShot(0, &viewer, [&viewer] {
        if (viewer.isVisible())
            viewer.reject();
    });
    viewer.showMaximized();
    // exec returns 1 after an accept and 0 after the queued reject, which is what the tests
    // compare.
    return viewer.exec();
}

// Records which mouse events reach the label after the viewer's filter.
class EventProbe : public QObject {
public:
    // Press and release types in arrival order; other mouse event types are not recorded.
    QList<QEvent::Type> seen;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonRelease)
            seen.append(event->type());
        // Returning false never consumes the event, so the probe does not change delivery.
        return false;
    }
};

} // namespace

class TstVexaImage : public QObject {
    Q_OBJECT
private slots:
    void construction_data();
    void construction();
    void tap_data();
    void tap();
    void tapPassesOnlyPresses();
    void ok_data();
    void ok();
    void cancel();
    void missingPicture_data();
    void missingPicture();
    void hugePicture();
    void sharpOnDenseScreens();
};

void TstVexaImage::construction_data() {
    QTest::addColumn<QByteArray>("name"); // empty: none given
    QTest::addColumn<bool>("modal");
    QTest::addColumn<QString>("objectName");

    // With no name the viewer keeps its default object name.
    QTest::newRow("no name") << QByteArray() << true << u"VexaImageBase"_qs;
    QTest::newRow("own name, modeless") << QByteArray("pic") << false << u"pic"_qs;
}

void TstVexaImage::construction() {
    QFETCH(QByteArray, name);
    QFETCH(bool, modal);
    QFETCH(QString, objectName);

    QWidget parent;
    // A null name pointer stands for "none given".
    VexaImage viewer(&parent, name.isEmpty() ? nullptr : name.constData(), modal);
    QCOMPARE(viewer.objectName(), objectName);
    QCOMPARE(viewer.isModal(), modal);
    QCOMPARE(viewer.parentWidget(), &parent);
    QCOMPARE(viewer.size(), QSize(640, 480));
    QCOMPARE(viewer.windowTitle(), u"Vexa Image Viewer"_qs);
    // -1 means no area has been chosen yet.
    QCOMPARE(viewer.page, -1);

    auto* layout = qobject_cast<QVBoxLayout*>(viewer.layout());
    QVERIFY(layout);
    QCOMPARE(layout->contentsMargins(), QMargins(2, 2, 2, 2));
    QCOMPARE(layout->spacing(), 2);
    QCOMPARE(layout->count(), 1);
    QCOMPARE(layout->itemAt(0)->widget(), viewer.scrollView);

    // Picture above text, both in the scroll view's one content widget.
    QWidget* box = viewer.scrollView->widget();
    QVERIFY(box);
    QCOMPARE(viewer.imageLabel->parentWidget(), box);
    QCOMPARE(viewer.textLabel->parentWidget(), box);
    QCOMPARE(box->layout()->indexOf(viewer.imageLabel), 0);
    QCOMPARE(box->layout()->indexOf(viewer.textLabel), 1);
}

void TstVexaImage::tap_data() {
    QTest::addColumn<Rects>("areas");
    QTest::addColumn<QPoint>("at"); // picture coordinates
    QTest::addColumn<int>("page");  // -1: the tap chooses nothing
    QTest::addColumn<int>("offset");

    // Areas are half-open, x1 <= x < x2 and y1 <= y < y2, as the edge rows check: (29, 39) hits,
    // while (30, 25) and (15, 40) miss.
    const Rects one{{10, 20, 30, 40, 7, 0x1a}};
    QTest::newRow("inside") << one << QPoint(15, 25) << 7 << 0x1a;
    QTest::newRow("top left corner is inside") << one << QPoint(10, 20) << 7 << 0x1a;
    QTest::newRow("last pixel is inside") << one << QPoint(29, 39) << 7 << 0x1a;
    QTest::newRow("on x2 is outside") << one << QPoint(30, 25) << -1 << 0;
    QTest::newRow("on y2 is outside") << one << QPoint(15, 40) << -1 << 0;
    QTest::newRow("left of x1") << one << QPoint(9, 25) << -1 << 0;
    QTest::newRow("above y1") << one << QPoint(15, 19) << -1 << 0;
    QTest::newRow("far away") << one << QPoint(60, 45) << -1 << 0;
    QTest::newRow("no areas") << Rects{} << QPoint(15, 25) << -1 << 0;
    // With x1 equal to x2 there is no column left to hit.
    QTest::newRow("empty area never hit")
        << Rects{{10, 20, 10, 40, 7, 1}} << QPoint(10, 25) << -1 << 0;
    QTest::newRow("inverted area never hit")
        << Rects{{30, 40, 10, 20, 7, 1}} << QPoint(15, 25) << -1 << 0;

    const Rects overlap{{0, 0, 40, 40, 1, 100}, {20, 20, 60, 50, 2, 200}};
    // Both areas contain (25, 25); the one added first is taken.
    QTest::newRow("overlap: first added wins") << overlap << QPoint(25, 25) << 1 << 100;
    QTest::newRow("overlap: only the second") << overlap << QPoint(45, 45) << 2 << 200;
    QTest::newRow("overlap: second's x2 edge") << overlap << QPoint(60, 45) << -1 << 0;
    const Rects reversed{overlap[1], overlap[0]};
    // With the order swapped, page 2 wins, so order of addition decides and not the rectangle's
    // size.
    QTest::newRow("overlap reversed: first added wins") << reversed << QPoint(25, 25) << 2 << 200;
    // (20, 5) is the excluded right edge of the first area and the included left edge of the
    // second.
    QTest::newRow("touching: x2 of one is x1 of the next")
        << Rects{{0, 0, 20, 10, 1, 0}, {20, 0, 40, 10, 2, 0}} << QPoint(20, 5) << 2 << 0;
}

void TstVexaImage::tap() {
    QFETCH(Rects, areas);
    QFETCH(QPoint, at);
    QFETCH(int, page);
    QFETCH(int, offset);

    VexaImage viewer(nullptr, nullptr, true);
    viewer.setImage(pattern(64, 48), QString());
    for (const Rect& r : areas)
        viewer.addArea(r.x1, r.y1, r.x2, r.y2, r.page, r.offset);

    // Checks that the conversion round-trips before any click, so a failure further down points at
    // area lookup and not at coordinate mapping.
    QVERIFY(viewer.pictureAt(labelPoint(viewer, at)) == at);
    const int result = run(viewer, [&] {
        QTest::mouseClick(viewer.imageLabel, Qt::LeftButton, {}, labelPoint(viewer, at));
    });
    // A miss leaves the dialog open, so run's queued reject ends it with 0.
    if (page == -1) {
        QCOMPARE(result, 0); // still open after the tap, cancelled
        QCOMPARE(viewer.page, -1);
    } else {
        // A hit accepts the dialog at once.
        QCOMPARE(result, 1);
        QCOMPARE(viewer.page, page);
        QCOMPARE(viewer.offset, offset);
    }
}

void TstVexaImage::tapPassesOnlyPresses() {
    VexaImage viewer;
    EventProbe probe;
    // Qt calls the most recently installed filter first, so the probe sees only what a filter
    // installed after it lets through.
    viewer.imageLabel->installEventFilter(&probe); // before the viewer's own filter
    viewer.setImage(pattern(40, 40), QString());
    viewer.addArea(0, 0, 10, 10, 3, 4);
    // Shown without exec, so the accept caused by the hit is read afterwards through result().
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));

    // The first click misses the area and the second hits it; the test expects both presses to
    // arrive and neither release.
    QTest::mouseClick(viewer.imageLabel, Qt::LeftButton, {}, labelPoint(viewer, {30, 30}));
    QTest::mouseClick(viewer.imageLabel, Qt::LeftButton, {}, labelPoint(viewer, {5, 5}));
    const QList<QEvent::Type> pressesOnly{QEvent::MouseButtonPress, QEvent::MouseButtonPress};
    QCOMPARE(probe.seen, pressesOnly);
    QCOMPARE(viewer.result(), 1);
    QCOMPARE(viewer.page, 3);
}

void TstVexaImage::ok_data() {
    QTest::addColumn<Rects>("areas");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("offset");

    QTest::newRow("no areas") << Rects{} << -1 << 0;
    // OK with exactly one area chooses it without any tap, even when the area is empty.
    QTest::newRow("one area is chosen without a tap") << Rects{{0, 0, 5, 5, 12, 34}} << 12 << 34;
    QTest::newRow("one empty area is still chosen") << Rects{{5, 5, 5, 5, 12, 34}} << 12 << 34;
    // With two or more areas, OK accepts but sets no page.
    QTest::newRow("several areas choose nothing")
        << Rects{{0, 0, 5, 5, 12, 34}, {5, 5, 9, 9, 56, 78}} << -1 << 0;
}

void TstVexaImage::ok() {
    QFETCH(Rects, areas);
    QFETCH(int, page);
    QFETCH(int, offset);

    const QList<int> okKeys{Qt::Key_Return, Qt::Key_Enter};
    // Each key gets a fresh viewer, so a choice made by Return cannot carry over into the Enter
    // run.
    for (int key : okKeys) {
        VexaImage viewer(nullptr, nullptr, true);
        viewer.setImage(pattern(10, 10), QString());
        for (const Rect& r : areas)
            viewer.addArea(r.x1, r.y1, r.x2, r.y2, r.page, r.offset);
        // A miss before OK leaves nothing behind.
        const int result = run(viewer, [&] {
            // (-3, -3) lies outside the label, so it hits nothing.
            QTest::mouseClick(viewer.imageLabel, Qt::LeftButton, {}, QPoint(-3, -3));
            QTest::keyClick(&viewer, Qt::Key(key));
        });
        QCOMPARE(result, 1);
        QCOMPARE(viewer.page, page);
        // The offset is checked only when a page was chosen.
        if (page != -1)
            QCOMPARE(viewer.offset, offset);
    }

    // With no image and no event loop, a direct accept() must choose the same way the keys do.
    VexaImage viewer;
    for (const Rect& r : areas)
        viewer.addArea(r.x1, r.y1, r.x2, r.y2, r.page, r.offset);
    viewer.accept();
    QCOMPARE(viewer.result(), 1);
    QCOMPARE(viewer.page, page);
}

void TstVexaImage::cancel() {
    VexaImage viewer(nullptr, nullptr, true);
    viewer.setImage(pattern(10, 10), QString());
    viewer.addArea(0, 0, 10, 10, 12, 34);
    // Escape rejects with 0 and leaves page at -1, even though the single area would have been
    // chosen by OK.
    const int result = run(viewer, [&] { QTest::keyClick(&viewer, Qt::Key_Escape); });
    QCOMPARE(result, 0);
    QCOMPARE(viewer.page, -1);
}

void TstVexaImage::missingPicture_data() {
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QString>("text");

    QTest::newRow("null, no text") << QImage() << QString();
    QTest::newRow("null with error text") << QImage() << u"Image Decode Error"_qs;
    QTest::newRow("zero width") << QImage(0, 30, QImage::Format_RGB32) << QString();
    QTest::newRow("markup shown as text") << QImage() << u"<b>x</b>"_qs;
}

void TstVexaImage::missingPicture() {
    QFETCH(QImage, image);
    QFETCH(QString, text);

    VexaImage viewer(nullptr, nullptr, true);
    viewer.setImage(image, text);
    viewer.addArea(0, 0, 100, 100, 5, 6);
    viewer.addArea(0, 0, 100, 100, 7, 8);
    // A null or zero-width image gives no pixmap; the text label shows the message instead.
    QVERIFY(viewer.imageLabel->pixmap().isNull());
    QCOMPARE(viewer.textLabel->text(), text);
    // Plain text format, so markup such as "<b>x</b>" is shown literally.
    QCOMPARE(viewer.textLabel->textFormat(), Qt::PlainText);

    // Taps on where a picture would be still work by coordinates; OK with
    // several areas chooses nothing.
    const int result = run(viewer, [&] {
        // (200, 200) is outside both 100 by 100 areas, so the dialog stays open until Return,
        // which accepts with no page because there are two areas.
        QTest::mouseClick(viewer.imageLabel, Qt::LeftButton, {}, QPoint(200, 200));
        QTest::keyClick(&viewer, Qt::Key_Return);
    });
    QCOMPARE(result, 1);
    QCOMPARE(viewer.page, -1);
}

void TstVexaImage::hugePicture() {
    // Far larger than any screen: 96 MB once it is a pixmap.
    const QSize size(6000, 4000);
    QImage image(size, QImage::Format_Mono);
    QVERIFY(!image.isNull());
    // Index 0 is set to white below, so filling with 0 gives an all-white picture.
    image.fill(0);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));

    VexaImage viewer(nullptr, nullptr, true);
    viewer.setImage(image, u"below"_qs);
    // A 10 by 10 area in the bottom-right corner, so it can only be seen after scrolling.
    viewer.addArea(5990, 3990, 6000, 4000, 9, 10);
    const int result = run(viewer, [&] {
        QScrollBar* h = viewer.scrollView->horizontalScrollBar();
        QScrollBar* v = viewer.scrollView->verticalScrollBar();
        QVERIFY(h->maximum() > 0 && v->maximum() > 0);
        // The whole picture is reachable: the content is at least its size.
        const QSize shown = viewer.imageLabel->size();
        // The label's bottom-right corner must map to the last picture column and row, so no part
        // of the picture is cut off.
        QVERIFY(viewer.pictureAt(QPointF(shown.width(), shown.height())).x() >= size.width() - 1);
        QVERIFY(viewer.pictureAt(QPointF(shown.width(), shown.height())).y() >= size.height() - 1);
        // Scrolls fully to the corner before tapping the corner area.
        h->setValue(h->maximum());
        v->setValue(v->maximum());
        QTest::mouseClick(viewer.imageLabel, Qt::LeftButton, {}, labelPoint(viewer, {5995, 3995}));
    });
    QCOMPARE(result, 1);
    QCOMPARE(viewer.page, 9);
    QCOMPARE(viewer.offset, 10);
}

void TstVexaImage::sharpOnDenseScreens() {
    const QImage image = pattern(7, 5);
    VexaImage viewer;
    viewer.setImage(image, QString());
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));

    // Each picture pixel covers a whole square of device pixels, copied
    // without blending.
    const qreal screen = viewer.imageLabel->devicePixelRatioF();
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    // When the run sets a scale factor, the label must actually use it.
    if (!factor.isEmpty())
        QCOMPARE(screen, factor.toDouble());
    // k is the whole number of device pixels per picture pixel; for example, ratio 2 turns the 7
    // by 5 picture into a 14 by 10 grab.
    const int k = qMax(1, qRound(screen));
    const QImage shown = viewer.imageLabel->grab().toImage();
    // The compared region is clipped to both the grab and k times the picture, and must still
    // cover every picture row and column except the last.
    const int width = qMin(shown.width(), image.width() * k);
    const int height = qMin(shown.height(), image.height() * k);
    QVERIFY(width >= (image.width() - 1) * k && height >= (image.height() - 1) * k);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            QCOMPARE(QColor(shown.pixel(x, y)), QColor(image.pixel(x / k, y / k)));
}

QTEST_MAIN(TstVexaImage)
#include "tst_vexaimage.moc"
