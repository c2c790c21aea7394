// The content browser on its own: link targets, taps with a wobbling pen,
// images from the registry.
#include "platform/imageregistry.h"
#include "view/qbookbrowser.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTextCursor>
#include <QtTest>

namespace {

// Every signal of one browser, as "name(a,b)" in emission order.
struct Recorder {
    QStringList log;
    explicit Recorder(QBookBrowser* b) {
        // Page and offset are formatted in that order, so a row expecting "goTo(123,45)" checks
        // both fields and which one is which.
        QObject::connect(b, &QBookBrowser::goTo, [this](EB_Position p) {
            log << QStringLiteral("goTo(%1,%2)").arg(p.page).arg(p.offset);
        });
        // Builds one int handler per signal name; the captured name is a string literal, which
        // stays valid for as long as the connections exist.
        auto one = [this](const char* name) {
            return [this, name](int i) { log << QStringLiteral("%1(%2)").arg(name).arg(i); };
        };
        QObject::connect(b, &QBookBrowser::playSound, one("playSound"));
        QObject::connect(b, &QBookBrowser::playMovie, one("playMovie"));
        QObject::connect(b, &QBookBrowser::showImage, one("showImage"));
        QObject::connect(b, &QBookBrowser::showImageGroup, one("showImageGroup"));
    }
};

void sendMouse(QWidget* viewport, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
    // Moves report no changing button, while the held state still passes LeftButton. Press and
    // release report LeftButton as the button that changed.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    // sendEvent delivers at once, so each press, move and release is handled before the next one
    // is sent, in the order given.
    QApplication::sendEvent(viewport, &e);
}

} // namespace

class TestQBookBrowser : public QObject {
    Q_OBJECT

private slots:
    void linkTargets_data();
    void linkTargets();
    void clickedLinkEmits();
    void tapWithWobble_data();
    void tapWithWobble();
    void imagesFromRegistry();
};

// Every row with a non-empty expected value must produce exactly that one signal. Pages -1 to -4
// choose sound, movie, image and image group, and the offset is passed on as the index. Any other
// negative page is treated as a plain position.
void TestQBookBrowser::linkTargets_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expected"); // empty: ignored

    QTest::newRow("text position") << "qbook:123_45"
                                   << "goTo(123,45)";
    QTest::newRow("double slash form") << "qbook://123_45"
                                       << "goTo(123,45)";
    QTest::newRow("page 0 is still a position") << "qbook:0_16"
                                                << "goTo(0,16)";
    QTest::newRow("sound") << "qbook:-1_0"
                           << "playSound(0)";
    QTest::newRow("movie") << "qbook:-2_3"
                           << "playMovie(3)";
    QTest::newRow("picture") << "qbook:-3_1"
                             << "showImage(1)";
    QTest::newRow("image group") << "qbook:-4_2"
                                 << "showImageGroup(2)";
    QTest::newRow("other negative page") << "qbook:-5_7"
                                         << "goTo(-5,7)";
    // Both int limits parse: 2147483647 as the page and -2147483648 as the offset.
    QTest::newRow("largest int") << "qbook:2147483647_-2147483648"
                                 << "goTo(2147483647,-2147483648)";
    QTest::newRow("leading zeros") << "qbook:0007_0010"
                                   << "goTo(7,10)";

    // From here on the targets are malformed and must emit nothing. A valid target has an optional
    // minus, digits, one underscore, then the same again, with nothing before or after.
    QTest::newRow("letters") << "qbook:abc_1"
                             << "";
    QTest::newRow("letters after digits") << "qbook:12x_3"
                                          << "";
    QTest::newRow("no underscore") << "qbook:123"
                                   << "";
    QTest::newRow("empty second part") << "qbook:123_"
                                       << "";
    QTest::newRow("empty first part") << "qbook:_45"
                                      << "";
    QTest::newRow("extra part") << "qbook:1_2_3"
                                << "";
    QTest::newRow("trailing text") << "qbook:1_2x"
                                   << "";
    QTest::newRow("plus sign") << "qbook:+1_2"
                               << "";
    QTest::newRow("blank") << "qbook: 1_2"
                           << "";
    QTest::newRow("lone minus") << "qbook:-_2"
                                << "";
    // One past INT_MAX is rejected rather than wrapped to a negative page.
    QTest::newRow("page overflows int") << "qbook:2147483648_0"
                                        << "";
    QTest::newRow("offset overflows int") << "qbook:1_99999999999999999999"
                                          << "";
    QTest::newRow("nothing after scheme") << "qbook:"
                                          << "";
    // The double-slash form is accepted only when nothing follows the second number.
    QTest::newRow("path after double slash") << "qbook://1_2/x"
                                             << "";
}

void TestQBookBrowser::linkTargets() {
    QFETCH(QString, target);
    QFETCH(QString, expected);
    QBookBrowser browser(nullptr, "ContentBrowser");
    // The page is set before the recorder connects, so anything emitted while loading it is not
    // logged.
    browser.setHtml(QStringLiteral("<p>entry text</p>"));
    Recorder rec(&browser);

    browser.setSource(QUrl(target));

    // An empty expected value becomes an empty list, so "no signal at all" is compared exactly.
    QCOMPARE(rec.log, expected.isEmpty() ? QStringList() : QStringList{expected});
    // The browser never navigates on its own.
    QVERIFY(browser.toPlainText().contains(QStringLiteral("entry text")));
    // No history entry shows that setSource did not load the target as a page.
    QVERIFY(!browser.isBackwardAvailable());
}

void TestQBookBrowser::clickedLinkEmits() {
    // Links of every kind clicked for real: only qbook links act, anything
    // else (a local file, a web address) leaves the page as it is.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // If a click on this file link were followed, the page would show "file content" and lose the
    // link text checked below.
    const QString file = dir.filePath(QStringLiteral("secret.html"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<p>file content</p>");
    }
    QBookBrowser browser(nullptr, "ContentBrowser");
    browser.resize(400, 300);
    browser.show();
    // The browser must be shown and exposed so cursorRect returns real viewport coordinates and
    // clicks land on the text.
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    Recorder rec(&browser);

    const QStringList hrefs{QStringLiteral("qbook:7_9"), QStringLiteral("qbook:-1_2"),
                            QUrl::fromLocalFile(file).toString(),
                            QStringLiteral("http://example.invalid/")};
    for (const QString& href : hrefs) {
        browser.setHtml(QStringLiteral("<p><a href=\"%1\">LINKLINKLINK</a></p>").arg(href));
        const QTextCursor found = browser.document()->find(QStringLiteral("LINKLINKLINK"));
        QTextCursor at(browser.document());
        // Three characters into the anchor puts the click inside the link text, away from its
        // edges.
        at.setPosition(found.selectionStart() + 3);
        const QPoint pos = browser.cursorRect(at).center();
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, pos);
        QVERIFY2(browser.toPlainText().contains(QStringLiteral("LINKLINKLINK")), qPrintable(href));
    }
    // Only the two qbook links are logged, in click order. The file and web links emit nothing.
    QCOMPARE(rec.log, (QStringList{QStringLiteral("goTo(7,9)"), QStringLiteral("playSound(2)")}));
}

// Each row's moves are sent while the button is held, then the release comes at the last point.
void TestQBookBrowser::tapWithWobble_data() {
    // The press lands just left of the middle of a wide letter, so any move
    // that reaches the base handler and goes 2 px or more to the right
    // selects that letter.
    QTest::addColumn<QList<QPoint>>("moves"); // relative to the press
    QTest::addColumn<bool>("selects");

    QTest::newRow("no move") << QList<QPoint>{} << false;
    // Moves of up to 4 px on each axis keep the tap, so even the rightward ones select nothing.
    QTest::newRow("4 px every way") << QList<QPoint>{{4, 4}, {-4, -4}, {4, -4}} << false;
    QTest::newRow("5 px right") << QList<QPoint>{{5, 0}} << true;
    // A longer move ends the tap: moves near the press then drag too.
    QTest::newRow("5 px down, back within 4") << QList<QPoint>{{0, 5}, {4, 0}} << true;
    QTest::newRow("5 px left, back within 4") << QList<QPoint>{{-5, 0}, {4, 0}} << true;
}

void TestQBookBrowser::tapWithWobble() {
    QFETCH(QList<QPoint>, moves);
    QFETCH(bool, selects);
    QBookBrowser browser;
    browser.resize(600, 300);
    QFont big = browser.font();
    // At 48 px each M is wide enough that a few pixels of movement stay within one letter's
    // halves.
    big.setPixelSize(48);
    browser.document()->setDefaultFont(big);
    browser.setHtml(QStringLiteral("<p>MMMMMMMMMM</p>"));
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));

    QTextCursor left(browser.document()), right(browser.document());
    // Positions 3 and 4 are the left and right edges of the fourth M.
    left.setPosition(3);
    right.setPosition(4);
    const QRect l = browser.cursorRect(left), r = browser.cursorRect(right);
    // The letter must be at least 20 px wide, so a 5 px move never reaches a neighbouring letter.
    QVERIFY(r.center().x() - l.center().x() >= 20);
    // One pixel left of the letter's midpoint. For example, with edges at x=100 and 140 the
    // midpoint is 120 and the press is at 119. A +5 move reaches 124, which crosses the midpoint
    // and selects the letter.
    const QPoint press((l.center().x() + r.center().x()) / 2 - 1, l.center().y());

    sendMouse(browser.viewport(), QEvent::MouseButtonPress, press, Qt::LeftButton);
    for (const QPoint& d : moves)
        sendMouse(browser.viewport(), QEvent::MouseMove, press + d, Qt::LeftButton);
    // The release happens where the pen last was, or at the press point if it never moved.
    const QPoint end = moves.isEmpty() ? press : press + moves.last();
    sendMouse(browser.viewport(), QEvent::MouseButtonRelease, end, Qt::NoButton);

    // A selection appears only if some move reached the base handler as a drag.
    QCOMPARE(browser.textCursor().hasSelection(), selects);
}

void TestQBookBrowser::imagesFromRegistry() {
    // The registry is shared by everything in the process, so it is cleared before use and again
    // at the end.
    ImageRegistry::clear();
    QImage red(3, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    ImageRegistry::registerImage(QStringLiteral("image0"), red);

    QBookBrowser browser;
    // A bare name resolves from the registry, and the image comes back with its 3x2 size. A name
    // never registered gives an invalid QVariant.
    const QVariant got = browser.loadResource(QTextDocument::ImageResource, QUrl("image0"));
    QCOMPARE(qvariant_cast<QImage>(got).size(), QSize(3, 2));
    QVERIFY(!browser.loadResource(QTextDocument::ImageResource, QUrl("image9")).isValid());

    // A picture shown in a page is found by name.
    browser.setHtml(QStringLiteral("<p><img src=\"image0\"></p>"));
    // The document resolves the img source through the browser, so the registered image is found
    // by the same name.
    const QVariant res = browser.document()->resource(QTextDocument::ImageResource, QUrl("image0"));
    QVERIFY(res.isValid());

    // Neither pages nor images are read from files.
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("x.png"));
    // The file really exists, so the invalid results below come from the browser refusing files,
    // not from a missing path.
    QVERIFY(red.save(png));
    QVERIFY(
        !browser.loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(png)).isValid());
    // HTML pages are refused from files as well as images.
    QVERIFY(!browser.loadResource(QTextDocument::HtmlResource, QUrl::fromLocalFile(png)).isValid());
    ImageRegistry::clear();
}

QTEST_MAIN(TestQBookBrowser)
#include "tst_qbookbrowser.moc"
