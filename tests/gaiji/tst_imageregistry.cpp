#include "platform/imageregistry.h"

#include <QGuiApplication>
#include <QTest>
#include <QTextDocument>

namespace {

QImage filled(QRgb colour, int size = 4) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestImageRegistry : public QObject {
    Q_OBJECT
private slots:
    void init() { ImageRegistry::clear(); }
    void registerAndLookUp();
    void replacesImageOfTheSameName();
    void clearDropsEverything();
    void resource_data();
    void resource();
    void documentsFindImagesThroughDefaultProvider();
};

void TestImageRegistry::registerAndLookUp() {
    QVERIFY(ImageRegistry::lookup("n-font_na121").isNull());
    QVERIFY(!ImageRegistry::contains("n-font_na121"));
    ImageRegistry::registerImage("n-font_na121", filled(qRgb(1, 2, 3)), "glyph");
    QVERIFY(ImageRegistry::contains("n-font_na121"));
    QCOMPARE(ImageRegistry::lookup("n-font_na121").pixel(0, 0), qRgb(1, 2, 3));
    QCOMPARE(ImageRegistry::key("n-font_na121"), QByteArray("glyph"));
    QCOMPARE(ImageRegistry::key("h-font_na121"), QByteArray());
    QCOMPARE(ImageRegistry::count(), 1);
}

void TestImageRegistry::replacesImageOfTheSameName() {
    ImageRegistry::registerImage("image1", filled(qRgb(1, 1, 1)), "old");
    ImageRegistry::registerImage("image1", filled(qRgb(2, 2, 2)));
    QCOMPARE(ImageRegistry::count(), 1);
    QCOMPARE(ImageRegistry::lookup("image1").pixel(0, 0), qRgb(2, 2, 2));
    QCOMPARE(ImageRegistry::key("image1"), QByteArray());
}

void TestImageRegistry::clearDropsEverything() {
    ImageRegistry::registerImage("image1", filled(qRgb(1, 1, 1)));
    ImageRegistry::registerImage("h-font_wb021", filled(qRgb(2, 2, 2)));
    ImageRegistry::clear();
    QCOMPARE(ImageRegistry::count(), 0);
    QVERIFY(ImageRegistry::lookup("image1").isNull());
    QVERIFY(!ImageRegistry::resource(QUrl("h-font_wb021")).isValid());
}

void TestImageRegistry::resource_data() {
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("found");
    QTest::newRow("plain name") << QUrl("n-font_na121") << true;
    QTest::newRow("resolved against a qbook: source") << QUrl("qbook:n-font_na121") << true;
    QTest::newRow("resolved against a file source")
        << QUrl("file:///tmp/view/n-font_na121") << true;
    QTest::newRow("other name") << QUrl("n-font_na122") << false;
    QTest::newRow("prefix of a name") << QUrl("n-font_na12") << false;
    QTest::newRow("directory only") << QUrl("file:///tmp/view/") << false;
    QTest::newRow("empty") << QUrl() << false;
}

void TestImageRegistry::resource() {
    QFETCH(QUrl, url);
    QFETCH(bool, found);
    ImageRegistry::registerImage("n-font_na121", filled(qRgb(9, 8, 7)));
    const QVariant value = ImageRegistry::resource(url);
    QCOMPARE(value.isValid(), found);
    if (found)
        QCOMPARE(value.value<QImage>().pixel(1, 1), qRgb(9, 8, 7));
}

void TestImageRegistry::documentsFindImagesThroughDefaultProvider() {
    ImageRegistry::installAsDefaultResourceProvider();
    ImageRegistry::registerImage("image3", filled(qRgb(4, 5, 6)));
    QTextDocument document;
    document.setHtml("<img src=\"image3\">");
    const QVariant value = document.resource(QTextDocument::ImageResource, QUrl("image3"));
    QCOMPARE(value.value<QImage>().pixel(0, 0), qRgb(4, 5, 6));
    // A name nobody registered still reaches the document's own lookup.
    QVERIFY(!document.resource(QTextDocument::ImageResource, QUrl("image4")).isValid());
    QTextDocument::setDefaultResourceProvider({});
}

QTEST_MAIN(TestImageRegistry)
#include "tst_imageregistry.moc"
