// The book engine without a user interface: this program links the engine
// alone, and the engine asks for windows, sounds and movies only through the
// frontend it is given. A recording frontend stands in for the view.
#include "book/bookfrontend.h"
#include "book/ebinternals.h"
#include "book/multimedia.h"
#include "book/qbookentry.h"
#include "platform/textcodec.h"
#include "tests/support/mediabook.h"
#include "tests/support/testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace MediaBook;
using TestSupport::testBooks;
using TestSupport::TestRoot;

namespace {

const char kHome[] = "/home/zaurus/dict/";

// The report of a binary read of `read` bytes whose size the library
// recorded as `recorded`: its total, and what it says was done when it ends.
// The recorded size is seen only through the library's internals; without
// them the total is the most that is read.
QStringList binaryProgress(const QString& name, qint64 recorded, qint64 read) {
    const qint64 total = EbInternals::kEnabled ? recorded : kBinaryLimit;
    return {QStringLiteral("progress %1 of %2").arg(name).arg(total),
            QStringLiteral("done %1").arg(qMin(read, total))};
}
const EB_Position kNowhere{-7, -7};

QByteArray bmp(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const char* readName(BookFrontend::Read read) {
    switch (read) {
    case BookFrontend::Read::EntryText:
        return "entry text";
    case BookFrontend::Read::LinkedMedia:
        return "linked media";
    case BookFrontend::Read::InlinePicture:
        return "inline picture";
    }
    return "?";
}

// Writes one line per request, and per progress report the last value it
// was given when it ends.
class RecordingFrontend : public BookFrontend {
public:
    QStringList log;
    int tap = 0; // index of the area the user taps; -1 for none
    bool movieStarts = true;

    std::unique_ptr<Progress> startProgress(Read read, qint64 total) override {
        log << QStringLiteral("progress %1 of %2").arg(QLatin1String(readName(read))).arg(total);
        return std::make_unique<Report>(log);
    }
    void showPicture(const QImage& picture, const QString& text) override {
        log << QStringLiteral("picture %1x%2 \"%3\"")
                   .arg(picture.width())
                   .arg(picture.height())
                   .arg(text);
    }
    bool chooseArea(const QImage& picture, const QList<ImagePage::Area>& areas,
                    EB_Position* chosen) override {
        QStringList shown;
        for (const ImagePage::Area& a : areas)
            shown << QStringLiteral("%1,%2-%3,%4 to %5:%6")
                         .arg(a.left)
                         .arg(a.top)
                         .arg(a.right)
                         .arg(a.bottom)
                         .arg(a.target.page)
                         .arg(a.target.offset);
        log << QStringLiteral("image page %1x%2 [%3]")
                   .arg(picture.width())
                   .arg(picture.height())
                   .arg(shown.join(QStringLiteral("; ")));
        if (tap < 0 || tap >= areas.size())
            return false;
        const ImagePage::Area& a = areas[tap];
        *chosen = EB_Position{a.target.page, a.target.offset};
        return true;
    }
    void playSound(const QByteArray& sound) override {
        log << QStringLiteral("sound of %1 bytes").arg(sound.size());
    }
    bool startMovie(const QByteArray& command) override {
        log << QStringLiteral("movie: ") + QString::fromLocal8Bit(command);
        return movieStarts;
    }

private:
    class Report : public Progress {
    public:
        explicit Report(QStringList& log) : m_log(log) {}
        ~Report() override { m_log << QStringLiteral("done %1").arg(m_done); }
        void setDone(qint64 done) override { m_done = done; }

    private:
        QStringList& m_log;
        qint64 m_done = 0;
    };
};

} // namespace

class TstHeadless : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void noWidgetsInTheProcess();
    void engineSourcesStayHeadless_data();
    void engineSourcesStayHeadless();

    void linksThroughTheFrontend_data();
    void linksThroughTheFrontend();
    void movieIsWrittenThenStarted_data();
    void movieIsWrittenThenStarted();
    void entryTextReportsItsProgress();
    void imagePageLeadsWhereTheUserTaps_data();
    void imagePageLeadsWhereTheUserTaps();
    void withoutFrontendNothingIsShownOrPlayed();

private:
    // Follows link item index of the media entry: "picture", "sound",
    // "movie", "image" (the graphic reference).
    bool follow(const QByteArray& link, int index);
    void renderMediaEntry();

    std::unique_ptr<TestRoot> m_root;
    std::unique_ptr<QBookEntry> m_entry;
    RecordingFrontend m_frontend;
    QByteArray m_picture;
    QByteArray m_movie;
    int m_mediaPage = 0;
    int m_imagePage = 0;
};

void TstHeadless::initTestCase() {
    QUORL_REQUIRE_TEST_BOOKS();
    initCodecs();
    m_root = std::make_unique<TestRoot>();
    const QString path = m_root->placeBook(kHome, "media", testBooks().epwing);
    QVERIFY(!path.isEmpty());
    TextFile honmon;
    QVERIFY(honmon.load(path));

    m_picture = bmp(40, 20);
    const int picture = honmon.appendPicture(m_picture);
    const QByteArray samples(300, char(100));
    const int wave = honmon.append(epwingWave(samples, 8000));
    m_movie = "movie bytes\n";
    QVERIFY(honmon.addMovie("clip1", m_movie));
    m_imagePage = honmon.append(imagePageStart() + imagePagePicture(picture, 0) +
                                imagePageArea(0, 0, 10, 10, 2, 100) +
                                imagePageArea(20, 0, 10, 10, 3, 200) + imagePageEnd());
    // Items: 0 the picture, 1 the sound, 2 the movie, 3 the image page.
    m_mediaPage = honmon.append(colorGraphic(false, picture, 0, false) + colorGraphicEnd(false) +
                                waveBegin(wave, 0, wave, 32 + int(samples.size()) - 1) +
                                fullWidth("AB") + waveEnd() + mpegBegin("clip1") + mpegEnd() +
                                graphicReference(m_imagePage, 0) + textEnd());
    QVERIFY(honmon.save());

    m_entry = std::make_unique<QBookEntry>("media", path, 0);
    QVERIFY(m_entry->isOpened());
}

void TstHeadless::init() {
    m_frontend.log.clear();
    m_frontend.tap = 0;
    m_frontend.movieStarts = true;
    QBookEntry::setOptions(BookOptions());
    QBookEntry::setFrontend(&m_frontend);
}

void TstHeadless::cleanupTestCase() {
    QBookEntry::setFrontend(nullptr);
    m_entry.reset();
    m_root.reset();
}

void TstHeadless::renderMediaEntry() {
    BookFrontend* frontend = QBookEntry::frontend();
    QBookEntry::setFrontend(nullptr); // the reports of this read are not the test's
    QVERIFY(!m_entry->getText(EB_Position{m_mediaPage, 0}, nullptr).isNull());
    QBookEntry::setFrontend(frontend);
    QCOMPARE(m_entry->mmItems.size(), 4);
}

bool TstHeadless::follow(const QByteArray& link, int index) {
    if (link == "picture")
        return m_entry->showImage(index);
    if (link == "sound")
        return m_entry->playSound(index);
    if (link == "movie")
        return m_entry->playMovie(index);
    EB_Position position = kNowhere;
    return m_entry->showImageGroup(index, position);
}

void TstHeadless::noWidgetsInTheProcess() {
    // The libraries the loader brought in, as ldd would list them.
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray loaded = maps.readAll();
    QVERIFY(loaded.contains("libQt6Core"));
    QVERIFY2(!loaded.contains("libQt6Widgets"), "the book engine pulled in Qt Widgets");
}

void TstHeadless::engineSourcesStayHeadless_data() {
    QTest::addColumn<QString>("pattern");
    QTest::newRow("no settings object") << R"(\bconfig->|\bVexaConf\b)";
    QTest::newRow("no settings header but the defaults")
        << R"(#include\s+"config/(?!settingdefaults\.h"))";
    QTest::newRow("no widgets") << R"(\bQ(Widget|Application|ProgressBar|Dialog|tWidgets)\b)";
    QTest::newRow("no picture viewer") << R"("media/vexaimage\.h"|\bVexaImage\b)";
}

void TstHeadless::engineSourcesStayHeadless() {
    QFETCH(QString, pattern);
    const QString dir = qEnvironmentVariable("QUORL_SOURCE_DIR") + QStringLiteral("/book");
    QVERIFY(QDir(dir).exists());
    const QRegularExpression re(pattern);
    QStringList found;
    QDirIterator it(dir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files);
    while (it.hasNext()) {
        const QString file = it.next();
        const QStringList lines = QString::fromUtf8(fileBytes(file)).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i)
            if (re.match(lines[i]).hasMatch())
                found << QStringLiteral("%1:%2: %3").arg(it.fileName()).arg(i + 1).arg(lines[i]);
    }
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TstHeadless::linksThroughTheFrontend_data() {
    QTest::addColumn<QByteArray>("link");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("log");
    const QStringList pictureRead =
        binaryProgress("linked media", m_picture.size(), m_picture.size());
    QTest::newRow("a picture is read with progress, then shown")
        << QByteArray("picture") << 0 << true << pictureRead + QStringList{"picture 40x20 \"\""};
    QTest::newRow("an item that is no picture shows the decode error")
        << QByteArray("picture") << 1 << true << QStringList{"picture 0x0 \"Image Decode Error\""};
    QTest::newRow("a picture index past the items asks nothing")
        << QByteArray("picture") << 4 << false << QStringList{};
    // The recorded size is the samples'; the WAVE header comes on top.
    QTest::newRow("a sound is read with progress, then played")
        << QByteArray("sound") << 1 << true
        << binaryProgress("linked media", 300, 344) + QStringList{"sound of 344 bytes"};
    QTest::newRow("a picture is no sound") << QByteArray("sound") << 0 << false << QStringList{};
    QTest::newRow("a graphic reference asks for an area")
        << QByteArray("image") << 3 << true
        << pictureRead + QStringList{"image page 40x20 [0,0-10,10 to 2:100; 20,0-30,10 to 3:200]"};
    QTest::newRow("a sound is no graphic reference")
        << QByteArray("image") << 1 << false << QStringList{};
}

void TstHeadless::linksThroughTheFrontend() {
    QFETCH(QByteArray, link);
    QFETCH(int, index);
    QFETCH(bool, result);
    QFETCH(QStringList, log);
    renderMediaEntry();
    QCOMPARE(follow(link, index), result);
    QCOMPARE(m_frontend.log, log);
}

void TstHeadless::movieIsWrittenThenStarted_data() {
    QTest::addColumn<bool>("starts");
    QTest::newRow("the command starts") << true;
    QTest::newRow("the command cannot be started") << false;
}

void TstHeadless::movieIsWrittenThenStarted() {
    QFETCH(bool, starts);
    renderMediaEntry();
    BookOptions options;
    options.movieCommand = QStringLiteral("play %s");
    QBookEntry::setOptions(options);
    m_frontend.movieStarts = starts;
    const QString movieFile = m_root->path(QStringLiteral("/home/tmp/quorl.mpg"));
    QFile::remove(movieFile);
    QCOMPARE(m_entry->playMovie(2), starts);
    QCOMPARE(fileBytes(movieFile), m_movie);
    QCOMPARE(m_frontend.log.value(m_frontend.log.size() - 1),
             QStringLiteral("movie: play '%1'").arg(movieFile));
}

void TstHeadless::entryTextReportsItsProgress() {
    BookOptions options;
    options.maxContentLength = 5000;
    QBookEntry::setOptions(options);
    QVERIFY(!m_entry->getText(EB_Position{m_mediaPage, 0}, nullptr).isNull());
    // The entry's report stays open while its picture is read, and ends full.
    QCOMPARE(m_frontend.log,
             QStringList{"progress entry text of 5000"} +
                 binaryProgress("inline picture", m_picture.size(), m_picture.size()) +
                 QStringList{"done 5000"});
}

void TstHeadless::imagePageLeadsWhereTheUserTaps_data() {
    QTest::addColumn<int>("tap");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("offset");
    QTest::newRow("the first area") << 0 << true << 2 << 100;
    QTest::newRow("the second area") << 1 << true << 3 << 200;
    QTest::newRow("none leaves the position") << -1 << false << m_imagePage << 0;
}

void TstHeadless::imagePageLeadsWhereTheUserTaps() {
    QFETCH(int, tap);
    QFETCH(bool, result);
    QFETCH(int, page);
    QFETCH(int, offset);
    m_frontend.tap = tap;
    EB_Position position{m_imagePage, 0};
    QCOMPARE(m_entry->showImageGroup(position), result);
    QCOMPARE(position.page, page);
    QCOMPARE(position.offset, offset);
}

void TstHeadless::withoutFrontendNothingIsShownOrPlayed() {
    renderMediaEntry();
    QBookEntry::setFrontend(nullptr);
    const QString movieFile = m_root->path(QStringLiteral("/home/tmp/quorl.mpg"));
    QFile::remove(movieFile);
    QVERIFY(!m_entry->showImage(0));
    QVERIFY(!m_entry->playSound(1));
    QVERIFY(!m_entry->playMovie(2));
    QVERIFY(!QFile::exists(movieFile));
    EB_Position position = kNowhere;
    QVERIFY(!m_entry->showImageGroup(3, position));
    QCOMPARE(position.page, kNowhere.page);
    // An image page reached while reading an entry leads nowhere either.
    QVERIFY(m_entry->getText(EB_Position{m_imagePage, 0}, nullptr).isNull());
    QVERIFY(m_frontend.log.isEmpty());
}

QTEST_GUILESS_MAIN(TstHeadless)
#include "tst_headless.moc"
