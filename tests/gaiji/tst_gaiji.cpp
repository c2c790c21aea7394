#include "book/gaiji.h"
#include "book/hooks.h"
#include "book/qbookentry.h"
#include "platform/imageregistry.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <functional>
#include <memory>

extern "C" {
#include <eb/font.h>
}

using Gaiji::Width;

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kHighlight = qRgb(0x20, 0x40, 0x80);

// A glyph as rows of booleans, true for ink.
struct Dots {
    int width = 0;
    int height = 0;
    QVector<bool> ink;
    bool at(int x, int y) const { return ink[y * width + x]; }
};

// The X bitmaps the sample book's characters were made from (least
// significant bit leftmost).
Dots readXbm(const QString& name) {
    Dots dots;
    QFile file(qEnvironmentVariable("QUORL_SOURCE_DIR") + "/tests/support/fpw/" + name);
    if (!file.open(QIODevice::ReadOnly))
        return dots;
    const QString text = QString::fromLatin1(file.readAll());
    dots.width = QRegularExpression("_width (\\d+)").match(text).captured(1).toInt();
    dots.height = QRegularExpression("_height (\\d+)").match(text).captured(1).toInt();
    QByteArray bytes;
    auto it = QRegularExpression("0x([0-9a-fA-F]{2})").globalMatch(text);
    while (it.hasNext())
        bytes += char(it.next().captured(1).toInt(nullptr, 16));
    const int rowBytes = (dots.width + 7) / 8;
    for (int y = 0; y < dots.height; ++y)
        for (int x = 0; x < dots.width; ++x)
            dots.ink += (bytes.at(y * rowBytes + x / 8) >> (x % 8)) & 1;
    return dots;
}

// The same from EB-style bytes (most significant bit leftmost).
Dots fromEbBitmap(const QByteArray& bytes, int width, int height) {
    Dots dots{width, height, {}};
    const int rowBytes = (width + 7) / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dots.ink += (bytes.at(y * rowBytes + x / 8) >> (7 - x % 8)) & 1;
    return dots;
}

// The image shows dots at an integral magnification: every device pixel
// takes the colour of the dot under it.
void verifyDots(const QImage& image, const Dots& dots, QRgb ink, QRgb paper, int scale) {
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(dots.width, dots.height) * scale);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QVERIFY2(image.pixel(x, y) == (dots.at(x / scale, y / scale) ? ink : paper),
                     qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
}

// The screen ratio the run was started with, as the hooks should see it.
qreal screenRatio() {
    return qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
}

struct OpenBook {
    EB_Book book;
    bool ok = false;
    explicit OpenBook(const QString& path, int subbook = 0) {
        eb_initialize_book(&book);
        EB_Subbook_Code list[EB_MAX_SUBBOOKS];
        int count = 0;
        ok = eb_bind(&book, QFile::encodeName(path).constData()) == EB_SUCCESS &&
             eb_subbook_list(&book, list, &count) == EB_SUCCESS && subbook < count &&
             eb_set_subbook(&book, list[subbook]) == EB_SUCCESS;
        if (ok)
            eb_set_font(&book, EB_FONT_16); // as binding does; may fail
    }
    ~OpenBook() { eb_finalize_book(&book); }
    OpenBook(const OpenBook&) = delete;
    OpenBook& operator=(const OpenBook&) = delete;
};

// Hooks can write only inside a read; the initialise hook runs the test's
// calls at the start of one and brackets what they write.
std::function<void(EB_Book*)> g_action;

EB_Error_Code runAction(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                        const unsigned int*) {
    if (g_action) {
        const auto action = std::move(g_action);
        g_action = nullptr;
        eb_write_text_string(book, "\x02");
        action(book);
        eb_write_text_string(book, "\x03");
    }
    return EB_SUCCESS;
}

QByteArray readWith(EB_Book* book, const EB_Position& position, const EB_Hook* table) {
    EB_Hookset hooks;
    eb_initialize_hookset(&hooks);
    eb_set_hooks(&hooks, table);
    QByteArray text;
    EB_Position at = position;
    if (eb_seek_text(book, &at) == EB_SUCCESS) {
        char buffer[4096];
        ssize_t length = 0;
        while (eb_read_text(book, nullptr, &hooks, nullptr, sizeof buffer, buffer, &length) ==
                   EB_SUCCESS &&
               length > 0)
            text += QByteArray(buffer, int(length));
    }
    eb_finalize_hookset(&hooks);
    return text;
}

QByteArray duringRead(EB_Book* book, std::function<void(EB_Book*)> action) {
    static const EB_Hook table[] = {{EB_HOOK_INITIALIZE, runAction}, {EB_HOOK_NULL, nullptr}};
    EB_Position start;
    if (eb_text(book, &start) != EB_SUCCESS)
        return "(no text)";
    g_action = std::move(action);
    const QByteArray text = readWith(book, start, table);
    g_action = nullptr;
    const int from = text.indexOf('\x02');
    const int to = text.indexOf('\x03');
    return from < 0 || to < from ? QByteArray("(not run)") : text.mid(from + 1, to - from - 1);
}

void callHook(EB_Book* book, Width width, unsigned int code) {
    if (width == Width::Narrow)
        text_hook_narrow_font(book, nullptr, nullptr, EB_HOOK_NARROW_FONT, 1, &code);
    else
        text_hook_wide_font(book, nullptr, nullptr, EB_HOOK_WIDE_FONT, 1, &code);
}

QByteArray hookOutput(EB_Book* book, Width width, unsigned int code) {
    return duringRead(book, [=](EB_Book* b) { callHook(b, width, code); });
}

QString highlightName(const QString& name) {
    return "h" + name.mid(1);
}

bool patchFile(const QString& path, qint64 offset, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.seek(offset) &&
           file.write(bytes) == bytes.size();
}

// Deterministic glyph bytes for made-up fonts.
QByteArray pattern(int size, int seed) {
    QByteArray bytes(size, 0);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 37 + seed) & 0xFF);
    return bytes;
}

} // namespace

class TestGaiji : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void glyphImage_data();
    void glyphImage();
    void followsTheScreenRatio();

    void entryTextReferencesImages();
    void registersFourImages_data();
    void registersFourImages();
    void referenceSize_data();
    void referenceSize();
    void documentDrawsDotForDevicePixel();
    void repeatedCodeKeepsItsImages_data();
    void repeatedCodeKeepsItsImages();
    void missingCharacterIsBlank_data();
    void missingCharacterIsBlank();
    void sameCodeInTwoBooksKeepsBothGlyphs();
    void imagesKeptAcrossReads_data();
    void imagesKeptAcrossReads();
    void bookWithout16DotFontUsesItsOwn();

    void realBookCharacters();

private:
    QString copyOfSample(QTemporaryDir& dir);
    QScopedPointer<QTemporaryDir> m_work;
};

void TestGaiji::initTestCase() {
    QBookEntry::back_color = QColor(kHighlight);
    m_work.reset(new QTemporaryDir);
    QVERIFY(m_work->isValid());
}

void TestGaiji::init() {
    ImageRegistry::clear();
    hookState().last_narrow_font = 0;
    hookState().last_wide_font = 0;
    QBookEntry::font = QFont();
    QBookEntry::font.setPixelSize(16);
}

QString TestGaiji::copyOfSample(QTemporaryDir& dir) {
    const QString to = dir.path() + "/book";
    return TestSupport::copyTree(TestSupport::testBooks().epwing, to) ? to : QString();
}

void TestGaiji::glyphImage_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("scale");
    QTest::newRow("narrow 16-dot glyph as it is") << 8 << 16 << 1;
    QTest::newRow("wide 16-dot glyph as it is") << 16 << 16 << 1;
    QTest::newRow("narrow glyph on a screen of ratio 2") << 8 << 16 << 2;
    QTest::newRow("wide 24-dot glyph, three bytes a row, ratio 3") << 24 << 24 << 3;
    QTest::newRow("narrow 30-dot glyph, 16 dots wide") << 16 << 30 << 1;
}

void TestGaiji::glyphImage() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, scale);
    const QByteArray bytes = pattern((width + 7) / 8 * height, width + height);
    const QImage image =
        Gaiji::glyphImage(reinterpret_cast<const unsigned char*>(bytes.data()), width, height,
                          kBlack, kWhite, QSize(width, height) * scale, scale);
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(image.devicePixelRatio(), qreal(scale));
    // Drawn at the logical size the <img> gives, dot for device pixel.
    QCOMPARE(image.deviceIndependentSize(), QSizeF(width, height));
    verifyDots(image, fromEbBitmap(bytes, width, height), kBlack, kWhite, scale);
}

void TestGaiji::followsTheScreenRatio() {
    QCOMPARE(Gaiji::devicePixelRatio(), screenRatio());
}

void TestGaiji::entryTextReferencesImages() {
    QUORL_REQUIRE_TEST_BOOKS();
    OpenBook sample(TestSupport::testBooks().epwing);
    QVERIFY(sample.ok);
    EB_Hit hits[4];
    int count = 0;
    QCOMPARE(eb_search_exactword(&sample.book, "apple"), EB_SUCCESS);
    QCOMPARE(eb_hit_list(&sample.book, 4, hits, &count), EB_SUCCESS);
    QVERIFY(count > 0);
    static const EB_Hook table[] = {{EB_HOOK_NARROW_FONT, text_hook_narrow_font},
                                    {EB_HOOK_WIDE_FONT, text_hook_wide_font},
                                    {EB_HOOK_NULL, nullptr}};
    const QByteArray text = readWith(&sample.book, hits[0].text, table);
    QVERIFY2(text.contains("Narrow gaiji [<img src=\"n-font_na121\" alt=\"GAIJI(a121)\" width=8 "
                           "height=16>] wide gaiji [<img src=\"n-font_wa121\" "
                           "alt=\"GAIJI(a121)\" width=16 height=16>]"),
             text.constData());
    QCOMPARE(ImageRegistry::count(), 4);
}

void TestGaiji::registersFourImages_data() {
    QTest::addColumn<Width>("width");
    QTest::addColumn<QString>("xbm");
    QTest::addColumn<QString>("name");
    QTest::newRow("narrow") << Width::Narrow << "hbar16.xbm"
                            << "n-font_na121";
    QTest::newRow("wide") << Width::Wide << "box16.xbm"
                          << "n-font_wa121";
}

void TestGaiji::registersFourImages() {
    QFETCH(Width, width);
    QFETCH(QString, xbm);
    QFETCH(QString, name);
    QUORL_REQUIRE_TEST_BOOKS();
    OpenBook sample(TestSupport::testBooks().epwing);
    QVERIFY(sample.ok);
    const Dots dots = readXbm(xbm);
    QVERIFY(dots.width > 0);

    hookOutput(&sample.book, width, 0xA121);
    QCOMPARE(ImageRegistry::count(), 2);
    const int scale = qRound(screenRatio());
    // Ordinary text: dark dots on white.
    const QImage normal = ImageRegistry::lookup(name);
    QCOMPARE(normal.devicePixelRatio(), screenRatio());
    verifyDots(normal, dots, kBlack, kWhite, scale);
    // A selected list row: white dots on the highlight colour.
    verifyDots(ImageRegistry::lookup(highlightName(name)), dots, kWhite, kHighlight, scale);
}

void TestGaiji::referenceSize_data() {
    QTest::addColumn<QFont>("font");
    QTest::addColumn<Width>("width");
    QTest::addColumn<QByteArray>("html");
    QFont px12;
    px12.setPixelSize(12);
    QFont px15;
    px15.setPixelSize(15);
    QFont px24;
    px24.setPixelSize(24);
    QTest::newRow("narrow, 16 pixels")
        << QBookEntry::font << Width::Narrow
        << QByteArray("<img src=\"n-font_na121\" alt=\"GAIJI(a121)\" width=8 height=16>");
    QTest::newRow("narrow, 12 pixels")
        << px12 << Width::Narrow
        << QByteArray("<img src=\"n-font_na121\" alt=\"GAIJI(a121)\" width=6 height=12>");
    QTest::newRow("wide, 12 pixels")
        << px12 << Width::Wide
        << QByteArray("<img src=\"n-font_wa121\" alt=\"GAIJI(a121)\" width=12 height=12>");
    QTest::newRow("narrow, odd size rounds down")
        << px15 << Width::Narrow
        << QByteArray("<img src=\"n-font_na121\" alt=\"GAIJI(a121)\" width=7 height=15>");
    QTest::newRow("wide, 24 pixels")
        << px24 << Width::Wide
        << QByteArray("<img src=\"n-font_wa121\" alt=\"GAIJI(a121)\" width=24 height=24>");
}

void TestGaiji::referenceSize() {
    QFETCH(QFont, font);
    QFETCH(Width, width);
    QFETCH(QByteArray, html);
    QUORL_REQUIRE_TEST_BOOKS();
    OpenBook sample(TestSupport::testBooks().epwing);
    QVERIFY(sample.ok);
    QBookEntry::font = font;
    QCOMPARE(hookOutput(&sample.book, width, 0xA121), html);
    // The images carry as many device pixels as the reference covers.
    const QRegularExpressionMatch size =
        QRegularExpression("width=(\\d+) height=(\\d+)").match(QString::fromLatin1(html));
    const QSize shown(size.captured(1).toInt(), size.captured(2).toInt());
    const QString name = width == Width::Narrow ? "n-font_na121" : "n-font_wa121";
    for (const QString& n : {name, highlightName(name)}) {
        const QImage image = ImageRegistry::lookup(n);
        QCOMPARE(image.size(), (QSizeF(shown) * screenRatio()).toSize());
        QCOMPARE(image.deviceIndependentSize().toSize(), shown);
    }
}

void TestGaiji::documentDrawsDotForDevicePixel() {
    QUORL_REQUIRE_TEST_BOOKS();
    OpenBook sample(TestSupport::testBooks().epwing);
    QVERIFY(sample.ok);
    const QByteArray html = hookOutput(&sample.book, Width::Wide, 0xA121);
    ImageRegistry::installAsDefaultResourceProvider();
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setHtml(QString::fromLatin1(html));
    // Paint as the browser does on this screen.
    const qreal ratio = screenRatio();
    QImage canvas(QSize(40, 40) * ratio, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(kWhite);
    {
        QPainter painter(&canvas);
        document.drawContents(&painter);
    }
    QTextDocument::setDefaultResourceProvider({});
    // The box's dots land one to a device pixel, unblurred: the inked area
    // is exactly the glyph's at the screen's scale.
    const Dots box = readXbm("box16.xbm");
    const int scale = qRound(ratio);
    QRect inked;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const QRgb pixel = canvas.pixel(x, y);
            QVERIFY2(pixel == kBlack || pixel == kWhite, qPrintable(QString::number(pixel, 16)));
            if (pixel == kBlack)
                inked |= QRect(x, y, 1, 1);
        }
    QRect glyphInk;
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x)
            if (box.at(x, y))
                glyphInk |= QRect(x * scale, y * scale, scale, scale);
    QCOMPARE(inked.size(), glyphInk.size());
    const QPoint shift = inked.topLeft() - glyphInk.topLeft();
    for (int y = 0; y < box.height * scale; ++y)
        for (int x = 0; x < box.width * scale; ++x)
            QCOMPARE(canvas.pixel(QPoint(x, y) + shift) == kBlack, box.at(x / scale, y / scale));
}

void TestGaiji::repeatedCodeKeepsItsImages_data() {
    QTest::addColumn<Width>("width");
    QTest::addColumn<QString>("name");
    QTest::newRow("narrow") << Width::Narrow << "n-font_na121";
    QTest::newRow("wide") << Width::Wide << "n-font_wa121";
}

void TestGaiji::repeatedCodeKeepsItsImages() {
    QFETCH(Width, width);
    QFETCH(QString, name);
    QUORL_REQUIRE_TEST_BOOKS();
    OpenBook sample(TestSupport::testBooks().epwing);
    QVERIFY(sample.ok);
    QImage marker(1, 1, QImage::Format_RGB32);
    marker.fill(qRgb(1, 2, 3));
    const QByteArray html = duringRead(&sample.book, [&](EB_Book* book) {
        callHook(book, width, 0xA121);
        // Stand-ins show whether the next call registers again.
        ImageRegistry::registerImage(name, marker, ImageRegistry::key(name));
        ImageRegistry::registerImage(highlightName(name), marker, ImageRegistry::key(name));
        callHook(book, width, 0xA121);
    });
    QCOMPARE(html.count("<img src=\"" + name.toLatin1() + "\""), 2);
    QCOMPARE(ImageRegistry::lookup(name), marker);
    QCOMPARE(ImageRegistry::lookup(highlightName(name)), marker);
    const int& last =
        width == Width::Narrow ? hookState().last_narrow_font : hookState().last_wide_font;
    QCOMPARE(last, 0xA121);

    // Every read starts afresh and registers again.
    hookState().last_narrow_font = 0;
    hookState().last_wide_font = 0;
    hookOutput(&sample.book, width, 0xA121);
    QVERIFY(ImageRegistry::lookup(name) != marker);
    QVERIFY(ImageRegistry::lookup(highlightName(name)) != marker);

    // A cleared registry (a new search) is filled again even mid-read.
    ImageRegistry::clear();
    hookOutput(&sample.book, width, 0xA121);
    QCOMPARE(ImageRegistry::count(), 2);
}

void TestGaiji::missingCharacterIsBlank_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<Width>("width");
    QTest::addColumn<uint>("code");
    QTest::addColumn<QByteArray>("html");
    QTest::newRow("narrow code past the font's last")
        << "epwing" << Width::Narrow << 0xA122u << QByteArray("&nbsp;");
    QTest::newRow("wide code past the font's last")
        << "epwing" << Width::Wide << 0xA122u << QByteArray("&nbsp;&nbsp;");
    QTest::newRow("narrow code before the font's first")
        << "epwing" << Width::Narrow << 0xA021u << QByteArray("&nbsp;");
    QTest::newRow("wide code with a low byte past 7E")
        << "epwing" << Width::Wide << 0xA17Fu << QByteArray("&nbsp;&nbsp;");
    QTest::newRow("narrow, book without fonts")
        << "eb" << Width::Narrow << 0xA121u << QByteArray("&nbsp;");
    QTest::newRow("wide, book without fonts")
        << "eb" << Width::Wide << 0xA121u << QByteArray("&nbsp;&nbsp;");
}

void TestGaiji::missingCharacterIsBlank() {
    QFETCH(QString, book);
    QFETCH(Width, width);
    QFETCH(uint, code);
    QFETCH(QByteArray, html);
    QUORL_REQUIRE_TEST_BOOKS();
    const auto& books = TestSupport::testBooks();
    OpenBook open(book == "eb" ? books.eb : books.epwing);
    QVERIFY(open.ok);
    QCOMPARE(hookOutput(&open.book, width, code), html);
    QCOMPARE(ImageRegistry::count(), 0);
}

void TestGaiji::sameCodeInTwoBooksKeepsBothGlyphs() {
    QUORL_REQUIRE_TEST_BOOKS();
    // A second book whose characters at the same code are the inverse.
    QTemporaryDir dir(m_work->path() + "/inverse-XXXXXX");
    const QString other = copyOfSample(dir);
    QVERIFY(!other.isEmpty());
    const QString gaiji = other + "/sample/gaiji/";
    for (const auto& [file, size] : {std::pair{"gai16h", 16}, std::pair{"gai16f", 32}}) {
        QFile font(gaiji + file);
        QVERIFY(font.open(QIODevice::ReadOnly));
        QByteArray glyph = font.readAll().mid(2048, size);
        font.close();
        for (char& c : glyph)
            c = char(~c);
        QVERIFY(patchFile(gaiji + file, 2048, glyph));
    }

    OpenBook first(TestSupport::testBooks().epwing);
    OpenBook second(other);
    QVERIFY(first.ok && second.ok);
    const Dots hbar = readXbm("hbar16.xbm");
    Dots inverse = hbar;
    for (auto&& dot : inverse.ink)
        dot = !dot;
    const int scale = qRound(screenRatio());

    // Both books' hit rows are on screen at once: each keeps its own glyph.
    QCOMPARE(hookOutput(&first.book, Width::Narrow, 0xA121),
             QByteArray("<img src=\"n-font_na121\" alt=\"GAIJI(a121)\" width=8 height=16>"));
    QCOMPARE(hookOutput(&second.book, Width::Narrow, 0xA121),
             QByteArray("<img src=\"n-font_na121_2\" alt=\"GAIJI(a121)\" width=8 height=16>"));
    QCOMPARE(hookOutput(&first.book, Width::Narrow, 0xA121),
             QByteArray("<img src=\"n-font_na121\" alt=\"GAIJI(a121)\" width=8 height=16>"));
    verifyDots(ImageRegistry::lookup("n-font_na121"), hbar, kBlack, kWhite, scale);
    verifyDots(ImageRegistry::lookup("n-font_na121_2"), inverse, kBlack, kWhite, scale);
    verifyDots(ImageRegistry::lookup("h-font_na121_2"), inverse, kWhite, kHighlight, scale);
    QCOMPARE(hookOutput(&second.book, Width::Wide, 0xA121),
             QByteArray("<img src=\"n-font_wa121\" alt=\"GAIJI(a121)\" width=16 height=16>"));
    QCOMPARE(ImageRegistry::count(), 6);

    // After a search empties the registry, whichever book comes first takes
    // the plain name, and neither reuses images made under the old names.
    ImageRegistry::clear();
    QCOMPARE(hookOutput(&second.book, Width::Narrow, 0xA121),
             QByteArray("<img src=\"n-font_na121\" alt=\"GAIJI(a121)\" width=8 height=16>"));
    QCOMPARE(hookOutput(&first.book, Width::Narrow, 0xA121),
             QByteArray("<img src=\"n-font_na121_2\" alt=\"GAIJI(a121)\" width=8 height=16>"));
    verifyDots(ImageRegistry::lookup("n-font_na121"), inverse, kBlack, kWhite, scale);
    verifyDots(ImageRegistry::lookup("n-font_na121_2"), hbar, kBlack, kWhite, scale);
    verifyDots(ImageRegistry::lookup("h-font_na121_2"), hbar, kWhite, kHighlight, scale);
}

void TestGaiji::imagesKeptAcrossReads_data() {
    QTest::addColumn<Width>("width");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRgb>("highlight");
    QTest::newRow("narrow, nothing changed") << Width::Narrow << "" << true << 16 << kHighlight;
    QTest::newRow("wide, nothing changed") << Width::Wide << "" << true << 16 << kHighlight;
    QTest::newRow("larger text") << Width::Narrow << "size 24" << false << 24 << kHighlight;
    QTest::newRow("back to a size whose images were replaced")
        << Width::Wide << "size 24, then 16" << false << 16 << kHighlight;
    QTest::newRow("another highlight colour")
        << Width::Narrow << "highlight" << false << 16 << qRgb(0x80, 0, 0);
    QTest::newRow("registry emptied") << Width::Wide << "clear" << false << 16 << kHighlight;
}

void TestGaiji::imagesKeptAcrossReads() {
    QFETCH(Width, width);
    QFETCH(QString, change);
    QFETCH(bool, kept);
    QFETCH(int, height);
    QFETCH(QRgb, highlight);
    QUORL_REQUIRE_TEST_BOOKS();
    OpenBook sample(TestSupport::testBooks().epwing);
    QVERIFY(sample.ok);
    const QString name = width == Width::Narrow ? "n-font_na121" : "n-font_wa121";
    const QByteArray first = hookOutput(&sample.book, width, 0xA121);
    const qint64 normal = ImageRegistry::lookup(name).cacheKey();
    const qint64 selected = ImageRegistry::lookup(highlightName(name)).cacheKey();

    if (change.startsWith("size 24")) {
        QBookEntry::font.setPixelSize(24);
        if (change.endsWith("16")) {
            hookState().startRead();
            hookOutput(&sample.book, width, 0xA121);
            QBookEntry::font.setPixelSize(16);
        }
    } else if (change == "highlight") {
        QBookEntry::back_color = QColor(highlight);
    } else if (change == "clear") {
        ImageRegistry::clear();
    }
    // A new read, as every entry and heading starts one.
    hookState().startRead();
    const QByteArray again = hookOutput(&sample.book, width, 0xA121);
    QBookEntry::back_color = QColor(kHighlight);

    const int shownWidth = width == Width::Narrow ? height / 2 : height;
    QCOMPARE(again, QByteArray("<img src=\"" + name.toLatin1() +
                               "\" alt=\"GAIJI(a121)\" width=" + QByteArray::number(shownWidth) +
                               " height=" + QByteArray::number(height) + ">"));
    if (height == 16)
        QCOMPARE(again, first);
    QCOMPARE(ImageRegistry::count(), 2);
    const QImage normalNow = ImageRegistry::lookup(name);
    const QImage selectedNow = ImageRegistry::lookup(highlightName(name));
    // Kept means the very images of the first read, not equal new ones.
    QCOMPARE(normalNow.cacheKey() == normal, kept);
    QCOMPARE(selectedNow.cacheKey() == selected, kept);
    const qreal ratio = screenRatio();
    QCOMPARE(normalNow.size(), QSize(qRound(shownWidth * ratio), qRound(height * ratio)));
    QCOMPARE(selectedNow.size(), normalNow.size());
    QCOMPARE(selectedNow.pixel(0, 0) == highlight || selectedNow.pixel(0, 0) == kWhite, true);
    bool paperSeen = false;
    for (int y = 0; y < selectedNow.height() && !paperSeen; ++y)
        for (int x = 0; x < selectedNow.width() && !paperSeen; ++x)
            paperSeen = selectedNow.pixel(x, y) == highlight;
    QVERIFY(paperSeen);
}

void TestGaiji::bookWithout16DotFontUsesItsOwn() {
    QUORL_REQUIRE_TEST_BOOKS();
    // The sample book with its 16-dot fonts swapped for 24-dot ones: catalog
    // record 0 names the wide fonts at +100 and the narrow ones at +132, one
    // 8-byte slot per size.
    QTemporaryDir dir(m_work->path() + "/font24-XXXXXX");
    const QString book = copyOfSample(dir);
    QVERIFY(!book.isEmpty());
    const QString gaiji = book + "/sample/gaiji/";
    const QByteArray none(8, '\0');
    QVERIFY(patchFile(book + "/catalogs", 16 + 100, none + QByteArray("GAI24F\0\0", 8)));
    QVERIFY(patchFile(book + "/catalogs", 16 + 132, none + QByteArray("GAI24H\0\0", 8)));
    const QByteArray narrow = pattern(EB_SIZE_NARROW_FONT_24, 5);
    const QByteArray wide = pattern(EB_SIZE_WIDE_FONT_24, 9);
    for (const auto& [from, to, glyph] :
         {std::tuple{"gai16h", "gai24h", narrow}, std::tuple{"gai16f", "gai24f", wide}}) {
        QFile source(gaiji + from);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray data = source.read(2048); // header: first code, count
        data += glyph;
        data += QByteArray(1024 - glyph.size(), '\0');
        QFile target(gaiji + to);
        QVERIFY(target.open(QIODevice::WriteOnly));
        QCOMPARE(target.write(data), data.size());
    }

    OpenBook open(book);
    QVERIFY(open.ok);
    QVERIFY(!eb_have_font(&open.book, EB_FONT_16));
    QBookEntry::font.setPixelSize(24);
    const int scale = qRound(screenRatio());
    QCOMPARE(hookOutput(&open.book, Width::Narrow, 0xA121),
             QByteArray("<img src=\"n-font_na121\" alt=\"GAIJI(a121)\" width=16 height=24>"));
    verifyDots(ImageRegistry::lookup("n-font_na121"), fromEbBitmap(narrow, 16, 24), kBlack, kWhite,
               scale);
    QCOMPARE(hookOutput(&open.book, Width::Wide, 0xA121),
             QByteArray("<img src=\"n-font_wa121\" alt=\"GAIJI(a121)\" width=24 height=24>"));
    verifyDots(ImageRegistry::lookup("n-font_wa121"), fromEbBitmap(wide, 24, 24), kBlack, kWhite,
               scale);
}

void TestGaiji::realBookCharacters() {
    const QString path = qEnvironmentVariable("QUORL_SHARED_DIR") + "/books/eb4j-gaiji";
    if (!QDir(path).exists())
        QSKIP("the shared book eb4j-gaiji is not present");
    OpenBook open(path);
    QVERIFY(open.ok);

    // The entry "word" shows its Ò as a narrow character.
    EB_Hit hits[4];
    int count = 0;
    QCOMPARE(eb_search_word(&open.book, "word"), EB_SUCCESS);
    QCOMPARE(eb_hit_list(&open.book, 4, hits, &count), EB_SUCCESS);
    QVERIFY(count > 0);
    static const EB_Hook table[] = {{EB_HOOK_NARROW_FONT, text_hook_narrow_font},
                                    {EB_HOOK_WIDE_FONT, text_hook_wide_font},
                                    {EB_HOOK_NULL, nullptr}};
    const QByteArray text = readWith(&open.book, hits[0].text, table);
    QVERIFY2(text.contains("<img src=\"n-font_na121\" alt=\"GAIJI(a121)\" width=8 height=16>"),
             text.constData());

    const QByteArray html = duringRead(&open.book, [](EB_Book* book) {
        callHook(book, Width::Wide, 0xB121);
        callHook(book, Width::Wide, 0xB122);
    });
    QCOMPARE(html, QByteArray("<img src=\"n-font_wb121\" alt=\"GAIJI(b121)\" width=16 height=16>"
                              "<img src=\"n-font_wb122\" alt=\"GAIJI(b122)\" width=16 height=16>"));
    const QImage narrow = ImageRegistry::lookup("n-font_na121");
    const QImage one = ImageRegistry::lookup("n-font_wb121");
    const QImage two = ImageRegistry::lookup("n-font_wb122");
    QCOMPARE(narrow.deviceIndependentSize(), QSizeF(8, 16));
    QCOMPARE(one.deviceIndependentSize(), QSizeF(16, 16));
    QVERIFY(one != two);
    for (const QImage& image : {narrow, one, two}) {
        // Real glyphs, neither blank nor solid.
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += image.pixel(x, y) == kBlack;
        QVERIFY(inked > 0);
        QVERIFY(inked < image.width() * image.height());
    }
}

QTEST_MAIN(TestGaiji)
#include "tst_gaiji.moc"
