// Pictures, sounds and movies read from the FreePWING test book with
// hand-made media pages appended, shown and played through the view's
// frontend.
#include "book/hooks.h"
#include "book/multimedia.h"
#include "book/qbookentry.h"
#include "config/vexaconf.h"
#include "library/places.h"
#include "media/sound.h"
#include "media/vexaimage.h"
#include "platform/imageregistry.h"
#include "platform/textcodec.h"
#include "tests/support/mediabook.h"
#include "tests/support/testsupport.h"
#include "view/viewfrontend.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

extern "C" {
#include <eb/binary.h>
}

using namespace MediaBook;
using TestSupport::testBooks;
using TestSupport::TestRoot;

namespace {

// Directory in the test root where the books are placed.
const char kHome[] = "/home/zaurus/dict/";

// Encodes the picture in the given format; if saving fails the result stays empty.
QByteArray encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A picture whose every pixel can be checked: red left half, blue right.
QImage halves(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

// EUC-JP of full-width ASCII letters, as the EB Library writes them.
QByteArray euc(const char* ascii) {
    QByteArray out = fullWidth(ascii);
    // Setting the high bit of each byte of the full-width form gives its EUC-JP bytes.
    for (char& c : out)
        c = char(c | 0x80);
    return out;
}

// Renders one multimedia item as the text the Case tables list, e.g. "picture 2 at 5:0 0x0" for a
// colour picture with no recorded size.
QString itemText(const MMItem& m) {
    switch (m.type) {
    case MMItem::Picture:
        return QStringLiteral("picture %1 at %2:%3 %4x%5")
            .arg(int(m.kind))
            .arg(m.position.page)
            .arg(m.position.offset)
            .arg(m.width)
            .arg(m.height);
    case MMItem::Sound:
        return QStringLiteral("sound %1:%2-%3:%4")
            .arg(m.position.page)
            .arg(m.position.offset)
            .arg(m.end.page)
            .arg(m.end.offset);
    case MMItem::Movie:
        // The movie name is shown as four numbers in hex, exactly as the item stores them.
        return QStringLiteral("movie %1 %2 %3 %4")
            .arg(m.movieName[0], 0, 16)
            .arg(m.movieName[1], 0, 16)
            .arg(m.movieName[2], 0, 16)
            .arg(m.movieName[3], 0, 16);
    // Graphic references leave the switch and share the final return, which prints only their
    // position.
    case MMItem::GraphicReference:
        break;
    }
    return QStringLiteral("reference %1:%2").arg(m.position.page).arg(m.position.offset);
}

// One rendering case: the page its text is appended at, the options it runs with, and what the
// hooks must produce, namely the HTML, the link list, the multimedia items in itemText form and
// the registered images.
struct Case {
    QByteArray name;
    int page = 0;
    int scale = 100;
    bool limit = false;
    int maxWidth = 1280;
    int maxHeight = 1024;
    QByteArray html;
    QStringList links;
    QStringList items;
    QStringList images; // "image<n>=<w>x<h>", null ones as "image<n>=null"
};

// Polls done every 10 ms and processes events meanwhile; returns false once more than ms
// milliseconds pass without it holding.
bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// Reads a whole file; a file that cannot be opened reads as empty.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Tests the multimedia hooks and actions of QBookEntry against two books built in initTestCase;
// every test after it uses the pages, items and cases that method records.
class TstMultimedia : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void hookOutput_data();
    void hookOutput();
    void monoPicturePixels();
    void picturesStartAgainAtImage0();
    void jpegOfAnEbBookEndsAtItsEndMarker();
    void getBinaryHandsOverAMallocBuffer();

    void showImage_data();
    void showImage();
    void showImageGroup_data();
    void showImageGroup();
    void showImageGroupOfAGraphicReference();

    void playSound_data();
    void playSound();
    void playMovie();
    void playMovieReplacesALinkInsteadOfFollowingIt();
    void playMovieRefusesACommandWithTwoConversions();

private:
    QByteArray render(QBookEntry* entry, int page);
    int pageOf(const char* name) const;
    // Runs action on the picture viewer once it is open.
    void whenViewerOpens(std::function<void(VexaImage*)> action);

    // The test root that holds both books; it is reset last in cleanupTestCase, after the entries
    // that read from it.
    std::unique_ptr<TestRoot> m_root;
    std::unique_ptr<QBookEntry> m_entry;
    std::unique_ptr<QBookEntry> m_ebEntry;
    // Set as QBookEntry's frontend for the whole run, so the viewers and players open through it.
    ViewFrontend m_frontend;
    // The engine's options of the running test; setOptions() hands them over.
    BookOptions m_options;
    void setOptions() { QBookEntry::setOptions(m_options); }
    // Filled by the add lambda in initTestCase, in order; getBinaryHandsOverAMallocBuffer relies
    // on the first case being the full-size colour picture.
    QList<Case> m_cases;
    // Page of each case and image page by name; pageOf() gives 0 for a name that is not there.
    QHash<QByteArray, int> m_pages;
    QByteArray m_samples;
    QByteArray m_movie;
    QByteArray m_jpeg;
    // Page of the JPEG in the EB book and of the text that shows it.
    int m_ebJpegPage = 0;
    int m_ebText = 0;
    // A QPointer, because the timer deletes itself once the viewer opens and cleanup() must not
    // delete it a second time.
    QPointer<QTimer> m_viewerTimer;
    bool m_viewerOpened = false;
};

int TstMultimedia::pageOf(const char* name) const {
    return m_pages.value(name);
}

void TstMultimedia::initTestCase() {
    // Skips the whole run when the test books are missing; init() then sees no config.
    QUORL_REQUIRE_TEST_BOOKS();
    initCodecs();
    installPlaces();
    m_root = std::make_unique<TestRoot>();
    const QString path = m_root->placeBook(kHome, "media", testBooks().epwing);
    QVERIFY(!path.isEmpty());
    TextFile honmon;
    QVERIFY(honmon.load(path));

    // Media data.
    const int bmp200 = honmon.appendPicture(encode(halves(200, 100), "BMP"));
    const int bmp640 = honmon.appendPicture(encode(halves(640, 20), "BMP"));
    m_jpeg = encode(halves(16, 8), "JPEG");
    const int jpeg = honmon.appendPicture(m_jpeg);
    // A 16 by 2 picture at one bit per pixel is two bytes per row, so these four bytes are the
    // whole picture.
    const int mono16 = honmon.append(QByteArray::fromHex("ff000ff0"));
    // 64 by 32 at one bit per pixel is 8 bytes per row, so 8 * 32 bytes.
    const int mono64 = honmon.append(QByteArray(8 * 32, '\x55'));
    // A square wave of 300 samples, ten bytes of 200 and then ten of 56 in turn.
    for (int i = 0; i < 300; ++i)
        m_samples += char(i % 20 < 10 ? 200 : 56);
    const int wave = honmon.append(epwingWave(m_samples, 8000));
    // Offset of the last byte of the wave data: 32 + 300 - 1 = 331.
    const int waveEndOffset = 32 + int(m_samples.size()) - 1;
    // The movie is only copied, never decoded, so any bytes serve.
    m_movie = "not really MPEG, but bytes all the same\n";
    QVERIFY(honmon.addMovie("clip1", m_movie));

    // Image groups.
    m_pages["image page"] = honmon.append(imagePageStart() + imagePagePicture(bmp200, 0) +
                                          imagePageArea(10, 10, 50, 30, 2, 100) +
                                          imagePageArea(100, 10, 50, 30, 3, 200) + imagePageEnd());
    m_pages["image page, one area"] =
        honmon.append(imagePageStart() + imagePagePicture(bmp200, 0) +
                      imagePageArea(0, 0, 5, 5, 4, 44) + imagePageEnd());
    // A page holding just a graphic reference to 2:16, which showImageGroup follows without a
    // viewer.
    m_pages["indirection"] = honmon.append(graphicReference(2, 16) + textEnd());
    m_pages["plain text"] = honmon.append(fullWidth("TEXT") + textEnd());

    const QByteArray p = euc("P");
    const QByteArray img200 = "<img src=\"image0\" width=200 height=100>";
    // Appends the case's text with a text end, records the page in the case and under its name,
    // and adds the case to the table.
    auto add = [&](Case c, const QByteArray& text) {
        c.page = honmon.append(text + textEnd());
        m_pages[c.name] = c.page;
        m_cases.append(c);
    };
    auto at = [](int page, int offset = 0) {
        return QStringLiteral("%1:%2").arg(page).arg(offset);
    };
    // Colour BMP items record no size, hence 0x0.
    const QString bmp200Item = QStringLiteral("picture 2 at %1 0x0").arg(at(bmp200));

    add({"colour picture at full size",
         0,
         100,
         false,
         1280,
         1024,
         p + img200,
         {},
         {bmp200Item},
         {"image0=200x100"}},
        colorGraphic(false, bmp200, 0, false) + fullWidth("P") + colorGraphicEnd(false));
    // At 50 percent the 200 by 100 picture shows at 100 by 50 and gets a [Image] link to the
    // full-size picture; "-3_0" links item 0.
    add({"ImageScale 50 links the reduced picture",
         0,
         50,
         false,
         1280,
         1024,
         "\x01[Image]<img src=\"image0\" width=100 height=50></a>",
         {"-3_0"},
         {bmp200Item},
         {"image0=100x50"}},
        colorGraphic(false, bmp200, 0, false) + colorGraphicEnd(false));
    add({"a 320 width limit halves a 640 picture",
         0,
         100,
         true,
         320,
         1024,
         "\x01[Image]<img src=\"image0\" width=320 height=10></a>",
         {"-3_0"},
         {QStringLiteral("picture 2 at %1 0x0").arg(at(bmp640))},
         {"image0=320x10"}},
        colorGraphic(false, bmp640, 0, false) + colorGraphicEnd(false));
    // Enlarging adds no link, since the full picture is already bigger than the original.
    add({"ImageScale 150 enlarges without a link",
         0,
         150,
         false,
         1280,
         1024,
         "<img src=\"image0\" width=300 height=150>",
         {},
         {bmp200Item},
         {"image0=300x150"}},
        colorGraphic(false, bmp200, 0, false) + colorGraphicEnd(false));
    // An inline picture stays at full size with ImageScale 50, yet it still obeys the size limit
    // in the next case.
    add({"an inline picture ignores ImageScale",
         0,
         50,
         false,
         1280,
         1024,
         img200,
         {},
         {bmp200Item},
         {"image0=200x100"}},
        colorGraphic(false, bmp200, 0, true) + colorGraphicEnd(true));
    add({"an inline picture obeys the size limit",
         0,
         150,
         true,
         100,
         1024,
         "\x01[Image]<img src=\"image0\" width=100 height=50></a>",
         {"-3_0"},
         {bmp200Item},
         {"image0=100x50"}},
        colorGraphic(false, bmp200, 0, true) + colorGraphicEnd(true));
    add({"a JPEG picture",
         0,
         100,
         false,
         1280,
         1024,
         "<img src=\"image0\" width=16 height=8>",
         {},
         {QStringLiteral("picture 1 at %1 0x0").arg(at(jpeg))},
         {"image0=16x8"}},
        colorGraphic(true, jpeg, 0, false) + colorGraphicEnd(false));
    add({"two pictures are image0 and image1",
         0,
         100,
         false,
         1280,
         1024,
         img200 + "<img src=\"image1\" width=16 height=8>",
         {},
         {bmp200Item, QStringLiteral("picture 1 at %1 0x0").arg(at(jpeg))},
         {"image0=200x100", "image1=16x8"}},
        colorGraphic(false, bmp200, 0, false) + colorGraphicEnd(false) +
            colorGraphic(true, jpeg, 0, false) + colorGraphicEnd(false));
    // Page 99999 cannot be selected, so neither an image nor an item is made and only the text P
    // remains.
    add({"a picture that cannot be selected writes nothing",
         0,
         100,
         false,
         1280,
         1024,
         p,
         {},
         {},
         {}},
        colorGraphic(false, 99999, 0, false) + fullWidth("P") + colorGraphicEnd(false));
    // Picture ends with no beginning write nothing and leave graphicKind untouched.
    add({"an end without a beginning writes nothing", 0, 100, false, 1280, 1024, p, {}, {}, {}},
        fullWidth("P") + colorGraphicEnd(false) + colorGraphicEnd(true));
    // A full-size mono picture gets an img tag without a size and no item at all.
    add({"a mono picture at full size",
         0,
         100,
         false,
         1280,
         1024,
         "<img src=\"image0\">",
         {},
         {},
         {"image0=16x2"}},
        monoGraphic(16, 2) + monoGraphicEnd(mono16, 0));
    // When reduced, the mono picture's link is closed before its img tag rather than around it,
    // and an item with its 64 by 32 size is recorded.
    add({"a reduced mono picture links before the picture",
         0,
         50,
         false,
         1280,
         1024,
         "\x01[Image]</a><img src=\"image0\">",
         {"-3_0"},
         {QStringLiteral("picture 3 at %1 64x32").arg(at(mono64))},
         {"image0=32x16"}},
        monoGraphic(64, 32) + monoGraphicEnd(mono64, 0));
    // "-1_0" is a sound link to item 0, wrapped around the sound's own text.
    add({"a sound links its own text",
         0,
         100,
         false,
         1280,
         1024,
         "\x01" + euc("AB") + "</a>",
         {"-1_0"},
         {QStringLiteral("sound %1-%2").arg(at(wave), at(wave, waveEndOffset))},
         {}},
        waveBegin(wave, 0, wave, waveEndOffset) + fullWidth("AB") + waveEnd());
    add({"a sound whose data is missing",
         0,
         100,
         false,
         1280,
         1024,
         "\x01" + euc("AB") + "</a>",
         {"-1_0"},
         {QStringLiteral("sound 99999:0-99999:100")},
         {}},
        waveBegin(99999, 0, 99999, 100) + fullWidth("AB") + waveEnd());
    // Items are numbered in order across types, so a sound after one picture links as item 1.
    add({"a sound after a picture counts it",
         0,
         100,
         false,
         1280,
         1024,
         img200 + "\x01" + euc("AB") + "</a>",
         {"-1_1"},
         {bmp200Item, QStringLiteral("sound %1-%2").arg(at(wave), at(wave, waveEndOffset))},
         {"image0=200x100"}},
        colorGraphic(false, bmp200, 0, false) + colorGraphicEnd(false) +
            waveBegin(wave, 0, wave, waveEndOffset) + fullWidth("AB") + waveEnd());
    // A reduced picture inside a sound link writes its img tag without a [Image] link, and the
    // sound stays item 0.
    add({"a reduced picture inside a sound link is no link of its own",
         0,
         50,
         false,
         1280,
         1024,
         "\x01<img src=\"image0\" width=100 height=50></a>",
         {"-1_0"},
         {QStringLiteral("sound %1-%2").arg(at(wave), at(wave, waveEndOffset)), bmp200Item},
         {"image0=100x50"}},
        waveBegin(wave, 0, wave, waveEndOffset) + colorGraphic(false, bmp200, 0, false) +
            colorGraphicEnd(false) + waveEnd());
    add({"a movie",
         0,
         100,
         false,
         1280,
         1024,
         "\x01[Movie]" + euc("M") + "</a>",
         {"-2_0"},
         {"movie 2363236c 23692370 23310000 0"},
         {}},
        mpegBegin("clip1") + fullWidth("M") + mpegEnd());
    // The movie item is made even when the book has no file by that name; only playMovie fails.
    add({"a movie that is not there",
         0,
         100,
         false,
         1280,
         1024,
         "\x01[Movie]</a>",
         {"-2_0"},
         {"movie 2363236c 23692370 23320000 0"},
         {}},
        mpegBegin("clip2") + mpegEnd());
    // A graphic reference is linked as "-4_0" and records the image page as its position.
    add({"a graphic reference",
         0,
         100,
         false,
         1280,
         1024,
         p + "\x01[Image]</a>",
         {"-4_0"},
         {QStringLiteral("reference %1").arg(at(m_pages["image page"]))},
         {}},
        fullWidth("P") + graphicReference(m_pages["image page"], 0));

    QVERIFY(honmon.save());

    // An EB book whose JPEG has no recorded length: the EB Library reads on
    // to the end of the file.
    const QString ebPath = m_root->placeBook(kHome, "ebmedia", testBooks().eb);
    TextFile start;
    QVERIFY(start.load(ebPath));
    // false records no length for the JPEG, and 3000 filler bytes follow it, so only its end
    // marker shows where the picture stops.
    m_ebJpegPage = start.appendPicture(m_jpeg + QByteArray(3000, '\xAA'), false);
    m_ebText = start.append(colorGraphic(true, m_ebJpegPage, 0, false) + colorGraphicEnd(false) +
                            textEnd());
    QVERIFY(start.save());

    DiskStat::update(false, false);
    // Both entries open the books saved above, so every page recorded here is valid from now on.
    m_entry = std::make_unique<QBookEntry>("media", path, 0);
    QVERIFY(m_entry->isOpened());
    m_ebEntry = std::make_unique<QBookEntry>("eb media", ebPath, 0);
    QVERIFY(m_ebEntry->isOpened());
    // init() replaces this config before each test.
    config = new VexaConf("quorl-test");
    QBookEntry::setFrontend(&m_frontend);
}

void TstMultimedia::init() {
    // config is null only when initTestCase was skipped for lack of test books.
    if (!config)
        return;
    // Every test starts from the defaults.
    delete config;
    config = new VexaConf("quorl-test");
    // Keeps the progress bar out of the way of the modal viewer that whenViewerOpens looks for.
    config->enableProgressBar = false;
    m_options = BookOptions();
    setOptions();
    m_viewerOpened = false;
}

void TstMultimedia::cleanup() {
    // Removes a viewer timer that never fired, so it cannot act on the next test's viewer; after
    // the viewer opens the pointer is already null.
    delete m_viewerTimer;
    // Stops playback left over from playSound, so it cannot write to the next test's device.
    StopSound();
}

void TstMultimedia::cleanupTestCase() {
    // Entries are closed before the frontend and options are reset and the test root is removed.
    m_entry.reset();
    m_ebEntry.reset();
    QBookEntry::setFrontend(nullptr);
    QBookEntry::setOptions(BookOptions());
    delete config;
    config = nullptr;
    m_root.reset();
}

// Renders one page of an entry through its text hooks and returns the raw hook output; the
// per-entry state is reset first, so each render starts again at item 0 and image0.
QByteArray TstMultimedia::render(QBookEntry* entry, int page) {
    // What the text reader resets before every entry.
    hookState() = HookState{};
    entry->positionList.clear();
    entry->mmItems.clear();
    entry->imageCount = 0;
    entry->graphicKind = MMItem::NoPicture;
    ImageRegistry::clear();
    // A failed seek returns text that no expected HTML equals, so the comparison fails.
    EB_Position position{page, 0};
    if (eb_seek_text(&entry->book, &position) != EB_SUCCESS)
        return "seek failed";
    QByteArray out;
    char buffer[1000];
    // Reads at most 100 chunks of 1000 bytes, stopping at an error, at an empty read, or once the
    // EB Library reports the text stopped.
    for (int i = 0; i < 100; ++i) {
        ssize_t n = 0;
        if (eb_read_text(&entry->book, nullptr, &entry->textHooks, entry, sizeof buffer, buffer,
                         &n) != EB_SUCCESS ||
            n <= 0)
            break;
        out.append(buffer, n);
        if (eb_is_text_stopped(&entry->book))
            break;
    }
    return out;
}

// The viewer is modal, so the call that opens it blocks until it closes; this timer polls from
// inside that call and runs action once the viewer is visible, which lets lambdas capture the
// caller's locals by reference.
void TstMultimedia::whenViewerOpens(std::function<void(VexaImage*)> action) {
    m_viewerTimer = new QTimer(this);
    m_viewerTimer->setInterval(10);
    connect(m_viewerTimer, &QTimer::timeout, this, [this, action] {
        auto* viewer = qobject_cast<VexaImage*>(QApplication::activeModalWidget());
        if (!viewer || !viewer->isVisible())
            return;
        m_viewerTimer->stop();
        // deleteLater, because the timer is still delivering this timeout.
        m_viewerTimer->deleteLater();
        m_viewerOpened = true;
        action(viewer);
    });
    m_viewerTimer->start();
}

void TstMultimedia::hookOutput_data() {
    // One row per case, named after it; the table is filled in initTestCase, which runs before
    // this.
    QTest::addColumn<int>("index");
    for (int i = 0; i < m_cases.size(); ++i)
        QTest::newRow(m_cases[i].name.constData()) << i;
}

void TstMultimedia::hookOutput() {
    QFETCH(int, index);
    const Case& c = m_cases[index];
    m_options.imageScale = c.scale;
    m_options.imageSizeLimitMode = c.limit;
    m_options.maxImageWidth = c.maxWidth;
    m_options.maxImageHeight = c.maxHeight;
    setOptions();

    // Each case runs with its own scale and limits, then HTML, links, items and images are
    // compared in that order.
    QCOMPARE(render(m_entry.get(), c.page), c.html);
    QCOMPARE(m_entry->positionList, c.links);
    QStringList items;
    for (const MMItem& item : std::as_const(m_entry->mmItems))
        items << itemText(item);
    QCOMPARE(items, c.items);
    QStringList images;
    // Every registered image must be converted to 32-bit depth.
    for (int i = 0; i < m_entry->imageCount; ++i) {
        const QImage image = ImageRegistry::lookup(QStringLiteral("image%1").arg(i));
        images << (image.isNull() ? QStringLiteral("image%1=null").arg(i)
                                  : QStringLiteral("image%1=%2x%3")
                                        .arg(i)
                                        .arg(image.width())
                                        .arg(image.height()));
        if (!image.isNull())
            QCOMPARE(image.depth(), 32);
    }
    QCOMPARE(images, c.images);
    // Each case closes every picture it opens, so graphicKind must be back at 0 afterwards.
    QCOMPARE(m_entry->graphicKind, 0);
}

void TstMultimedia::monoPicturePixels() {
    // Rows FF 00 and 0F F0: set bits are black.
    render(m_entry.get(), pageOf("a mono picture at full size"));
    const QImage image = ImageRegistry::lookup(QStringLiteral("image0"));
    QCOMPARE(image.size(), QSize(16, 2));
    QString rows;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 16; ++x)
            rows += qGray(image.pixel(x, y)) < 128 ? QLatin1Char('#') : QLatin1Char('.');
        rows += QLatin1Char('/');
    }
    QCOMPARE(rows, QStringLiteral("########......../....########..../"));
}

void TstMultimedia::picturesStartAgainAtImage0() {
    // After a page with two pictures, rendering another page starts numbering at image0 again, and
    // image0 now holds the 16 by 8 JPEG.
    render(m_entry.get(), pageOf("two pictures are image0 and image1"));
    QCOMPARE(m_entry->imageCount, 2);
    QCOMPARE(render(m_entry.get(), pageOf("a JPEG picture")),
             QByteArray("<img src=\"image0\" width=16 height=8>"));
    QCOMPARE(ImageRegistry::lookup(QStringLiteral("image0")).size(), QSize(16, 8));
}

void TstMultimedia::jpegOfAnEbBookEndsAtItsEndMarker() {
    QCOMPARE(render(m_ebEntry.get(), m_ebText),
             QByteArray("<img src=\"image0\" width=16 height=8>"));
    QCOMPARE(m_ebEntry->mmItems.size(), 1);
    QCOMPARE(m_ebEntry->mmItems[0].kind, MMItem::Jpeg);
    const QImage red = ImageRegistry::lookup(QStringLiteral("image0"));
    // The picture is red on its left half and blue on its right, so pixels at x 1 and 14 tell it
    // decoded.
    QVERIFY(qRed(red.pixel(1, 4)) > 200 && qBlue(red.pixel(14, 4)) > 200);

    EB_Position position{m_ebJpegPage, 0};
    QCOMPARE(eb_set_binary_color_graphic(&m_ebEntry->book, &position), EB_SUCCESS);
    // readJpegBinary must stop at the JPEG's end marker and hand over exactly the encoded bytes
    // without the filler.
    QCOMPARE(Multimedia::readJpegBinary(&m_ebEntry->book), m_jpeg);
    // Without the walk the EB Library hands over the rest of the file.
    QCOMPARE(eb_set_binary_color_graphic(&m_ebEntry->book, &position), EB_SUCCESS);
    QVERIFY(Multimedia::readBinary(&m_ebEntry->book).size() > m_jpeg.size() + 3000);
}

// getJpegBinary and getBinary return a length and hand over a buffer that the caller frees with
// free().
void TstMultimedia::getBinaryHandsOverAMallocBuffer() {
    EB_Position position{m_ebJpegPage, 0};
    char* data = nullptr;
    QCOMPARE(eb_set_binary_color_graphic(&m_ebEntry->book, &position), EB_SUCCESS);
    const int length = getJpegBinary(&m_ebEntry->book, &data);
    QCOMPARE(QByteArray(data, length), m_jpeg);
    free(data);
    position = EB_Position{pageOf("colour picture at full size"), 0};
    // Renders the first case to get the BMP's position from its item, rather than guessing where
    // the data starts.
    render(m_entry.get(), m_cases.first().page);
    position = m_entry->mmItems[0].position;
    QCOMPARE(eb_set_binary_color_graphic(&m_entry->book, &position), EB_SUCCESS);
    const int bmpLength = getBinary(&m_entry->book, &data);
    QCOMPARE(QImage::fromData(QByteArray(data, bmpLength)).size(), QSize(200, 100));
    free(data);
}

void TstMultimedia::showImage_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QString>("text");
    // The viewer always shows the picture at full size, even with ImageScale 50 set in showImage.
    QTest::newRow("a colour picture at full size, whatever the scale")
        << QByteArray("ImageScale 50 links the reduced picture") << 0 << true << QSize(200, 100)
        << QString();
    QTest::newRow("a mono picture") << QByteArray("a reduced mono picture links before the picture")
                                    << 0 << true << QSize(64, 32) << QString();
    // A sound item still opens the viewer, showing only an error text with no picture.
    QTest::newRow("a sound is no picture")
        << QByteArray("a sound links its own text") << 0 << true << QSize() << "Image Decode Error";
    // Indexes outside the items return false without any viewer.
    QTest::newRow("an index past the items")
        << QByteArray("colour picture at full size") << 1 << false << QSize() << QString();
    QTest::newRow("a negative index")
        << QByteArray("colour picture at full size") << -1 << false << QSize() << QString();
}

void TstMultimedia::showImage() {
    QFETCH(QByteArray, page);
    QFETCH(int, index);
    QFETCH(bool, shown);
    QFETCH(QSize, picture);
    QFETCH(QString, text);
    // The scale is set to 50 to show that the viewer ignores it.
    m_options.imageScale = 50;
    setOptions();
    render(m_entry.get(), m_pages.value(page));
    QSize seen;
    QString seenText;
    whenViewerOpens([&](VexaImage* viewer) {
        seen = viewer->imageLabel->pixmap().deviceIndependentSize().toSize();
        seenText = viewer->textLabel->text();
        viewer->reject();
    });
    // The viewer opens and closes inside showImage, so seen and seenText are set by the time it
    // returns.
    QCOMPARE(m_entry->showImage(index), shown);
    QCOMPARE(m_viewerOpened, shown);
    if (!shown)
        return;
    QCOMPARE(seenText, text);
    if (picture.isValid())
        QCOMPARE(seen, picture);
}

void TstMultimedia::showImageGroup_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("action"); // "tap x y", "ok", "cancel", "tap x y, cancel"
    QTest::addColumn<bool>("viewer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("targetPage");
    QTest::addColumn<int>("targetOffset");
    // The second area spans x 100 to 150 and y 10 to 40, so 120,20 lies inside it and its target
    // 3:200 is chosen.
    QTest::newRow("tap the second area")
        << QByteArray("image page") << "tap 120 20" << true << true << 3 << 200;
    QTest::newRow("tap the first area's corner")
        << QByteArray("image page") << "tap 10 10" << true << true << 2 << 100;
    // The first area ends at x = 10 + 50 = 60, which lies outside it, so the tap chooses nothing
    // and cancel then closes the viewer.
    QTest::newRow("the right edge is outside, then cancel")
        << QByteArray("image page") << "tap 60 20, cancel" << true << false << 0 << 0;
    // OK only chooses when the page holds exactly one area.
    QTest::newRow("OK with two areas chooses nothing")
        << QByteArray("image page") << "ok" << true << false << 0 << 0;
    QTest::newRow("OK with one area chooses it")
        << QByteArray("image page, one area") << "ok" << true << true << 4 << 44;
    QTest::newRow("cancel") << QByteArray("image page, one area") << "cancel" << true << false << 0
                            << 0;
    // An indirection moves position to its target without a viewer; plain text returns false with
    // position unchanged.
    QTest::newRow("an indirection leads on without a viewer")
        << QByteArray("indirection") << "" << false << true << 2 << 16;
    QTest::newRow("plain text is no image group")
        << QByteArray("plain text") << "" << false << false << 0 << 0;
}

void TstMultimedia::showImageGroup() {
    QFETCH(QByteArray, page);
    QFETCH(QString, action);
    QFETCH(bool, viewer);
    QFETCH(bool, result);
    QFETCH(int, targetPage);
    QFETCH(int, targetOffset);
    QSize seen;
    whenViewerOpens([&](VexaImage* v) {
        seen = v->imageLabel->pixmap().deviceIndependentSize().toSize();
        for (const QString& step : action.split(QStringLiteral(", "))) {
            const QStringList words = step.split(QLatin1Char(' '));
            // A tap is a mouse release on the picture label; after a tap that chose an area the
            // viewer is no longer visible, so a later step does nothing.
            if (words[0] == QLatin1String("tap"))
                QTest::mouseRelease(v->imageLabel, Qt::LeftButton, {},
                                    QPoint(words[1].toInt(), words[2].toInt()));
            else if (words[0] == QLatin1String("ok") && v->isVisible())
                v->accept();
            else if (v->isVisible())
                v->reject();
        }
    });
    const EB_Position start{pageOf(page.constData()), 0};
    EB_Position position = start;
    // position is both input and output: on success it holds the chosen target, otherwise it must
    // still be the start.
    QCOMPARE(m_entry->showImageGroup(position), result);
    QCOMPARE(m_viewerOpened, viewer);
    if (viewer)
        QCOMPARE(seen, QSize(200, 100));
    if (result) {
        QCOMPARE(position.page, targetPage);
        QCOMPARE(position.offset, targetOffset);
    } else {
        QCOMPARE(position.page, start.page);
        QCOMPARE(position.offset, start.offset);
    }
}

void TstMultimedia::showImageGroupOfAGraphicReference() {
    render(m_entry.get(), pageOf("a graphic reference"));
    whenViewerOpens([](VexaImage* v) {
        // 149,39 is the last pixel inside the second area (100 + 50 - 1, 10 + 30 - 1), so it still
        // chooses 3:200.
        QTest::mouseRelease(v->imageLabel, Qt::LeftButton, {}, QPoint(149, 39));
    });
    EB_Position position{0, 0};
    QVERIFY(m_entry->showImageGroup(0, position));
    QCOMPARE(position.page, 3);
    QCOMPARE(position.offset, 200);
    // Items that are not graphic references lead nowhere.
    render(m_entry.get(), pageOf("colour picture at full size"));
    QVERIFY(!m_entry->showImageGroup(0, position));
    // Index 0 here is a colour picture and 5 is past the items; both return false and leave the
    // position from the reference above.
    QVERIFY(!m_entry->showImageGroup(5, position));
    QCOMPARE(position.page, 3);
}

void TstMultimedia::playSound_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("played");
    QTest::newRow("the sound's samples reach the device")
        << QByteArray("a sound links its own text") << 0 << true;
    QTest::newRow("a sound after a picture")
        << QByteArray("a sound after a picture counts it") << 1 << true;
    QTest::newRow("wave data that cannot be selected plays nothing")
        << QByteArray("a sound whose data is missing") << 0 << false;
    QTest::newRow("a picture is no sound")
        << QByteArray("a sound after a picture counts it") << 0 << false;
    QTest::newRow("an index past the items")
        << QByteArray("a sound links its own text") << 1 << false;
}

void TstMultimedia::playSound() {
    QFETCH(QByteArray, page);
    QFETCH(int, index);
    QFETCH(bool, played);
    render(m_entry.get(), pageOf(page.constData()));
    // A fresh empty file stands for the sound device; QUORL_SOUND_DEVICE sends playback to it.
    const QString device = m_root->path("/device");
    QFile::remove(device);
    QFile(device).open(QIODevice::WriteOnly);
    qputenv("QUORL_SOUND_DEVICE", QFile::encodeName(device));
    QVERIFY(QDir().mkpath(m_root->path("/tmp")));

    QCOMPARE(m_entry->playSound(index), played);
    // PCM goes to the device from the end of the header on, then a tail
    // of silence.
    const QByteArray expected = m_samples + QByteArray(8192, char(127));
    // Playback runs on its own, so the test waits until the whole expected output has arrived;
    // when nothing should play it waits a short while before checking the file stayed empty.
    if (played)
        QVERIFY(waitFor([&] { return QFileInfo(device).size() >= expected.size(); }));
    else
        QTest::qWait(50);
    QCOMPARE(fileBytes(device), played ? expected : QByteArray());
}

void TstMultimedia::playMovie() {
    const QString played = m_root->path("/played");
    QFile::remove(played);
    // The command copies the movie file to played, so the copy shows that the command ran with the
    // right path.
    m_options.movieCommand = QStringLiteral("cp %s '") + played + QStringLiteral("'");
    setOptions();
    render(m_entry.get(), pageOf("a movie"));
    QVERIFY(!QFileInfo::exists(m_root->path("/home/tmp")) ||
            QDir(m_root->path("/home/tmp")).removeRecursively());
    QVERIFY(m_entry->playMovie(0));
    // The movie is first written to home/tmp under the test root, whose directory was removed
    // beforehand.
    QCOMPARE(fileBytes(m_root->path("/home/tmp/quorl.mpg")), m_movie);
    QVERIFY(waitFor([&] { return fileBytes(played) == m_movie; }));

    // A movie file that is not in the book, and items that are no movies.
    render(m_entry.get(), pageOf("a movie that is not there"));
    // clip2 is not in the book, index 1 is past the items, and a sound item is no movie; each
    // returns false.
    QVERIFY(!m_entry->playMovie(0));
    QVERIFY(!m_entry->playMovie(1));
    render(m_entry.get(), pageOf("a sound links its own text"));
    QVERIFY(!m_entry->playMovie(0));
}

void TstMultimedia::playMovieReplacesALinkInsteadOfFollowingIt() {
    const QString victim = m_root->path("/victim");
    QFile v(victim);
    QVERIFY(v.open(QIODevice::WriteOnly));
    v.write("keep");
    v.close();
    QVERIFY(QDir().mkpath(m_root->path("/home/tmp")));
    const QString movieFile = m_root->path("/home/tmp/quorl.mpg");
    QFile::remove(movieFile);
    // The movie's path is made a link to victim, so writing through the link would change victim.
    QVERIFY(QFile::link(victim, movieFile));
    m_options.movieCommand = QStringLiteral("true %s");
    setOptions();
    render(m_entry.get(), pageOf("a movie"));
    QVERIFY(m_entry->playMovie(0));
    // The link must be replaced by a plain file holding the movie while victim keeps its bytes.
    QVERIFY(!QFileInfo(movieFile).isSymLink());
    QCOMPARE(fileBytes(movieFile), m_movie);
    QCOMPARE(fileBytes(victim), QByteArray("keep"));
}

void TstMultimedia::playMovieRefusesACommandWithTwoConversions() {
    const QString played = m_root->path("/played-twice");
    m_options.movieCommand = QStringLiteral("cp %s %s ") + played;
    setOptions();
    render(m_entry.get(), pageOf("a movie"));
    // A format with two conversions is refused, so no command may run at all.
    QVERIFY(!m_entry->playMovie(0));
    // Leaves time for a command that was started by mistake to create the file.
    QTest::qWait(100);
    QVERIFY(!QFileInfo::exists(played));
}

QTEST_MAIN(TstMultimedia)
#include "tst_multimedia.moc"
