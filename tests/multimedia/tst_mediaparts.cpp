/*
 * Unit tests for the media parsers and helpers, feeding each one hand-built bytes or values and
 * comparing the result with a table row. ImagePage::parse is checked through a text rendering of
 * the Group it returns, so one string compares its kind, picture, areas and rejected count at
 * once. JpegScanner is fed a stream in pieces of several sizes, so its state has to carry over
 * from one feed() call to the next. The picture scale, displayed size and movie command helpers
 * are checked as plain functions. The quoting of movie commands is also run through /bin/sh to see
 * what the shell actually receives.
 */
#include "book/imagepage.h"
#include "book/jpegscanner.h"
#include "book/multimedia.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the spaces in the test strings
// only group bytes and add nothing.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// Packs value into count bytes of two decimal digits each, most significant byte first; digits
// that do not fit in count bytes are dropped.
QByteArray bcd(int value, int count) {
    QByteArray out(count, '\0');
    // Fills from the last byte backwards, taking two decimal digits per byte, e.g. bcd(2047, 2)
    // gives 0x47 for i = 1, then value becomes 20 and gives 0x20 for i = 0, so the result is 20
    // 47.
    for (int i = count - 1; i >= 0; --i, value /= 100)
        out[i] = char((((value % 100) / 10) << 4) | (value % 10));
    return out;
}

// Builds a 34-byte area element: a two-byte tag, six zero bytes, x, y, width and height in two BCD
// bytes each, twelve zero bytes, then the target page in four BCD bytes and the target offset in
// two. The offsets 8 and 33 used by the rows below rely on this layout.
QByteArray area(int x, int y, int w, int h, int page, int offset) {
    return hex("1f4f") + QByteArray(6, '\0') + bcd(x, 2) + bcd(y, 2) + bcd(w, 2) + bcd(h, 2) +
           QByteArray(12, '\0') + bcd(page, 4) + bcd(offset, 2);
}

// Builds a 20-byte picture element: six fixed bytes, eight zero bytes, then the page in four BCD
// bytes and the offset in two, so byte 17 is the last byte of the page.
QByteArray picture(int page, int offset) {
    return hex("1f4d0009 0001") + QByteArray(8, '\0') + bcd(page, 4) + bcd(offset, 2);
}

// Renders a Group as one comparable string, e.g. "page picture 30:0 area 10,20-40,60>2:100
// rejected 1"; for an area it prints left,top-right,bottom and then its target.
QString describe(const ImagePage::Group& g) {
    // Indexed straight by g.kind, so this relies on Group's kind values running 0 to 3 in this
    // order.
    static const char* const kinds[] = {"none", "invalid", "indirection", "page"};
    QString out = QString::fromLatin1(kinds[g.kind]);
    if (g.kind == ImagePage::Group::Indirection)
        out += QStringLiteral(" %1:%2").arg(g.target.page).arg(g.target.offset);
    if (g.kind == ImagePage::Group::Page) {
        if (g.hasPicture)
            out += QStringLiteral(" picture %1:%2").arg(g.picture.page).arg(g.picture.offset);
        for (const ImagePage::Area& a : g.areas)
            out += QStringLiteral(" area %1,%2-%3,%4>%5:%6")
                       .arg(a.left)
                       .arg(a.top)
                       .arg(a.right)
                       .arg(a.bottom)
                       .arg(a.target.page)
                       .arg(a.target.offset);
        if (g.rejectedElements)
            out += QStringLiteral(" rejected %1").arg(g.rejectedElements);
    }
    return out;
}

// Encodes a width by height test picture as JPEG, either baseline or progressive, at quality 90.
QByteArray jpeg(int width, int height, bool progressive) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x * y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    // An empty array means encoding failed; jpegEnd_data checks for this before it uses the
    // pictures.
    return writer.write(image) ? bytes : QByteArray();
}

} // namespace

class TstMediaParts : public QObject {
    Q_OBJECT
private slots:
    void imageGroup_data();
    void imageGroup();
    void imageGroupNeverReadsPastTheEnd();
    void bcdDigits_data();
    void bcdDigits();

    void jpegEnd_data();
    void jpegEnd();

    void pictureScale_data();
    void pictureScale();

    void movieCommand_data();
    void movieCommand();
    void movieCommandQuotesForTheShell_data();
    void movieCommandQuotesForTheShell();
};

// Each row pairs the raw page bytes with the describe() text expected from parsing them; start and
// end are the bytes parse() takes as the beginning and the end of an image page.
void TstMediaParts::imageGroup_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    const QByteArray start = hex("1f4c0001");
    const QByteArray end = hex("1f6c");
    QTest::newRow("indirection") << hex("1f4b 00000123 0456 1f6b") << "indirection 123:456";
    // The offset field reads 2048 here, while 2047 is accepted in a later row, so 2048 is the
    // first offset refused.
    QTest::newRow("indirection, offset past the page")
        << hex("1f4b 00000123 2048 1f6b") << "invalid";
    QTest::newRow("indirection to page 0") << hex("1f4b 00000000 0010 1f6b") << "invalid";
    QTest::newRow("indirection with a hex digit in the page")
        << hex("1f4b 0000012a 0010 1f6b") << "invalid";
    QTest::newRow("indirection with a hex digit in the offset")
        << hex("1f4b 00000012 00f0 1f6b") << "invalid";
    // The full indirection is ten bytes; one byte fewer is not recognised at all, giving "none"
    // rather than "invalid".
    QTest::newRow("nine bytes are too few") << hex("1f4b 00000123 0456 1f") << "none";
    QTest::newRow("ordinary text") << hex("1f02 2341 2342 2343 1f03") << "none";
    QTest::newRow("empty") << QByteArray() << "none";
    // The areas print right and bottom as x + w and y + h, e.g. area(10, 20, 30, 40) shows as
    // 10,20-40,60.
    QTest::newRow("image page: picture and two areas")
        << start + picture(30, 0) + hex("1f6d") + area(10, 20, 30, 40, 2, 100) + hex("1f6f") +
               area(50, 60, 5, 6, 3, 2047) + hex("1f6f") + end
        << "page picture 30:0 area 10,20-40,60>2:100 area 50,60-55,66>3:2047";
    // The order the EB Library's own test page uses: areas inside the
    // picture, each with a label.
    QTest::newRow("labelled areas inside the picture")
        << hex("1f4c0000") + picture(9, 0) + area(2, 1, 4, 2, 2, 434) + hex("23422341234e") +
               hex("1f6f") + hex("1f6d") + end
        << "page picture 9:0 area 2,1-6,3>2:434";
    // Byte 8 is the first BCD byte of x, so writing 0xa0 there gives it a non-digit high nibble;
    // only that area is dropped and counted as rejected.
    QTest::newRow("an area with a bad digit is dropped, the next one kept")
        << start + picture(30, 0) + hex("1f6d") +
               area(10, 20, 30, 40, 2, 100).replace(8, 1, hex("a0")) + hex("1f6f") +
               area(1, 1, 1, 1, 4, 4) + hex("1f6f") + end
        << "page picture 30:0 area 1,1-2,2>4:4 rejected 1";
    // Byte 17 is the last BCD byte of the picture's page; 0x0b there is a non-digit low nibble, so
    // the picture is left out while the area after it is kept.
    QTest::newRow("a picture with a bad digit")
        << start + picture(30, 0).replace(17, 1, hex("0b")) + hex("1f6d") + area(0, 0, 9, 9, 5, 5) +
               end
        << "page area 0,0-9,9>5:5 rejected 1";
    // An offset of 2048 is out of range as in the indirection row, so the only area is rejected
    // and the page stays empty.
    QTest::newRow("an area leading past the page end is dropped")
        << start + area(0, 0, 9, 9, 5, 2048) + end << "page rejected 1";
    QTest::newRow("an unknown element ends the walk")
        << start + area(0, 0, 9, 9, 5, 5) + hex("1f0a") + area(1, 1, 1, 1, 6, 6) + end
        << "page area 0,0-9,9>5:5";
    QTest::newRow("the end of the page ends the walk")
        << start + area(0, 0, 9, 9, 5, 5) + end + area(1, 1, 1, 1, 6, 6) << "page area 0,0-9,9>5:5";
    // left(33) cuts the 34-byte area one byte short, so it is neither kept nor counted as
    // rejected.
    QTest::newRow("an area cut short by the end of the bytes")
        << start + picture(30, 0) + area(0, 0, 9, 9, 5, 5).left(33) << "page picture 30:0";
    // left(19) leaves the 20-byte picture one byte short, which leaves a page with no picture.
    QTest::newRow("a picture cut short by the end of the bytes")
        << start + picture(30, 0).left(19) << "page";
    // Bytes after the end element are ignored.
    QTest::newRow("a page without elements") << start + end + QByteArray(8, '\0') << "page";
}

void TstMediaParts::imageGroup() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    // parse takes a raw pointer and a length, so each row's bytes are handed over without a
    // terminator.
    const ImagePage::Group group = ImagePage::parse(
        reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
    QCOMPARE(describe(group), expected);
}

void TstMediaParts::imageGroupNeverReadsPastTheEnd() {
    // Every prefix of a full page, each in a buffer of its own exact size,
    // so that a read past the end would touch memory outside it (and the
    // sanitizer build reports it).
    const QByteArray full = hex("1f4c0001") + picture(30, 0) + hex("1f6d") +
                            area(10, 20, 30, 40, 2, 100) + hex("23412342 1f6f") +
                            area(1, 1, 1, 1, 4, 4) + hex("1f6f 1f6c");
    for (int n = 0; n <= full.size(); ++n) {
        // At least one byte is allocated, so the empty prefix (n = 0) still has a buffer to point
        // at.
        std::unique_ptr<unsigned char[]> exact(new unsigned char[size_t(qMax(n, 1))]);
        memcpy(exact.get(), full.constData(), size_t(n));
        const ImagePage::Group group = ImagePage::parse(exact.get(), size_t(n));
        // The full page holds two areas, so no prefix may ever produce more.
        QVERIFY(group.areas.size() <= 2);
    }
}

// ImagePage::bcd reads any number of BCD bytes and yields -1 as soon as either nibble of any byte
// is not a decimal digit.
void TstMediaParts::bcdDigits_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("value");
    QTest::newRow("one byte") << hex("42") << 42;
    QTest::newRow("four bytes") << hex("12345678") << 12345678;
    QTest::newRow("leading zeros") << hex("0000 0009") << 9;
    QTest::newRow("high nibble not a digit") << hex("a0") << -1;
    QTest::newRow("low nibble not a digit") << hex("0f") << -1;
    QTest::newRow("bad digit in the last byte") << hex("1234567e") << -1;
}

void TstMediaParts::bcdDigits() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, value);
    QCOMPARE(ImagePage::bcd(reinterpret_cast<const unsigned char*>(bytes.constData()),
                            int(bytes.size())),
             value);
}

// Each row gives the picture, the bytes after it, the size of the pieces it is fed in, and the
// expected end offset.
void TstMediaParts::jpegEnd_data() {
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("piece");
    QTest::addColumn<qint64>("end"); // -1: the picture's own length; -2: not found
    const QByteArray baseline = jpeg(64, 48, false);
    const QByteArray progressive = jpeg(64, 48, true);
    QVERIFY(!baseline.isEmpty() && !progressive.isEmpty());
    // The trailing bytes begin with a start and an end marker of their own and go on with 0xff
    // fill, so a scanner that stopped at the wrong marker or ran past the picture would report a
    // different end.
    const QByteArray junk = hex("ffd8 ffd9 1234 ffd9") + QByteArray(100, '\xff');
    // Piece sizes of 1 and 7 split markers and segment lengths across feed() calls; 10000 hands
    // over the whole stream at once.
    for (int piece : {1, 7, 10000}) {
        QTest::addRow("baseline, pieces of %d", piece) << baseline << junk << piece << qint64(-1);
        QTest::addRow("progressive, pieces of %d", piece)
            << progressive << junk << piece << qint64(-1);
    }
    // Restart markers and stuffed zeros inside the scan do not end it.
    QTest::newRow("scan with restart markers and stuffed bytes")
        << hex("ffd8 ffdb0004 0000 ffda0003 00 1122ff00 33ffd0 44ffd7 55 ffd9") << junk << 3
        << qint64(-1);
    QTest::newRow("fill bytes before a marker")
        << hex("ffd8 ffffffe0 0004 0000 ffd9") << junk << 10000 << qint64(-1);
    // The malformed rows still expect done, with end at a fixed offset, e.g. 6 when the segment
    // length reads 1, just past that length field.
    QTest::newRow("not a JPEG") << hex("424d 0000") << junk << 10000 << qint64(1);
    QTest::newRow("a segment length below 2")
        << hex("ffd8 ffe0 0001") << junk << 10000 << qint64(6);
    QTest::newRow("no marker where one must be")
        << hex("ffd8 ffe00004 0000 12") << junk << 10000 << qint64(8);
    // Half a picture with nothing after it never reaches an end marker, so feed() must never
    // report done.
    QTest::newRow("cut short") << baseline.left(baseline.size() / 2) << QByteArray() << 100
                               << qint64(-2);
}

void TstMediaParts::jpegEnd() {
    QFETCH(QByteArray, picture);
    QFETCH(QByteArray, after);
    QFETCH(int, piece);
    QFETCH(qint64, end);
    const QByteArray stream = picture + after;
    JpegScanner scanner;
    bool done = false;
    // Feeding stops at the first piece for which feed() returns true; the last piece is shortened
    // to what is left of the stream.
    for (qsizetype at = 0; at < stream.size() && !done; at += piece)
        done = scanner.feed(reinterpret_cast<const unsigned char*>(stream.constData()) + at,
                            qMin<qsizetype>(piece, stream.size() - at));
    if (end == -2) {
        QVERIFY(!done);
        return;
    }
    QVERIFY(done);
    // An end of -1 in the table stands for the picture's own length, which is computed here.
    QCOMPARE(scanner.end(), end == -1 ? qint64(picture.size()) : end);
    // Real pictures decode from exactly what the walk kept.
    if (end == -1 && picture.size() > 100)
        QVERIFY(!QImage::fromData(stream.left(scanner.end())).isNull());
}

// Each row gives the ImageScale percentage, whether the size limit is on, the limits, the decoded
// size, the expected percentage and the size shown at that percentage.
void TstMediaParts::pictureScale_data() {
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("limit");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<int>("maxHeight");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("ImageScale 50 halves")
        << 50 << false << 0 << 0 << QSize(200, 100) << 50 << QSize(100, 50);
    QTest::newRow("limit off: a wide picture stays")
        << 100 << false << 320 << 240 << QSize(640, 20) << 100 << QSize(640, 20);
    QTest::newRow("320 wide limit halves a 640 picture")
        << 100 << true << 320 << 1024 << QSize(640, 20) << 50 << QSize(320, 10);
    // With a height limit of 100 and a 300-high picture the percentage is 100 * 100 / 300 = 33
    // after integer division, and the shown size is 30 * 33 / 100 = 9 by 300 * 33 / 100 = 99.
    QTest::newRow("height limit, integer percent")
        << 100 << true << 1280 << 100 << QSize(30, 300) << 33 << QSize(9, 99);
    QTest::newRow("the smaller of scale and limit")
        << 25 << true << 320 << 1024 << QSize(640, 20) << 25 << QSize(160, 5);
    QTest::newRow("both limits, the tighter wins")
        << 100 << true << 500 << 100 << QSize(1000, 400) << 25 << QSize(250, 100);
    QTest::newRow("a picture within the limit")
        << 100 << true << 320 << 240 << QSize(320, 240) << 100 << QSize(320, 240);
    QTest::newRow("ImageScale 150 enlarges")
        << 150 << false << 0 << 0 << QSize(200, 100) << 150 << QSize(300, 150);
    QTest::newRow("limit 0 limits nothing")
        << 100 << true << 0 << 0 << QSize(640, 480) << 100 << QSize(640, 480);
    // A 1 by 1 limit would give a percentage of 0; it is raised to 1, so a 30000 by 30000 picture
    // shows at 300 by 300.
    QTest::newRow("a huge picture still shows a pixel")
        << 100 << true << 1 << 1 << QSize(30000, 30000) << 1 << QSize(300, 300);
    QTest::newRow("scale 0 counts as 1")
        << 0 << false << 0 << 0 << QSize(200, 100) << 1 << QSize(2, 1);
    // A scale of 100000 comes back as 1000, so a 100 by 50 picture shows at 1000 by 500.
    QTest::newRow("an enormous scale stops at the largest side")
        << 100000 << false << 0 << 0 << QSize(100, 50) << 1000 << QSize(1000, 500);
    // 1000 percent of 4096 would be far wider than 8192, so the percentage comes back as 200,
    // which makes it exactly 8192 wide.
    QTest::newRow("enlarging stops at 8192 pixels")
        << 1000 << false << 0 << 0 << QSize(4096, 100) << 200 << QSize(8192, 200);
    // A picture that could not be decoded has an invalid size; it reaches the helpers as 0 by 0
    // and shows at 0 by 0.
    QTest::newRow("an undecodable picture")
        << 50 << true << 10 << 10 << QSize() << 50 << QSize(0, 0);
}

void TstMediaParts::pictureScale() {
    QFETCH(int, scale);
    QFETCH(bool, limit);
    QFETCH(int, maxWidth);
    QFETCH(int, maxHeight);
    QFETCH(QSize, picture);
    QFETCH(int, expected);
    QFETCH(QSize, shown);
    // An invalid QSize is passed as 0 by 0, so the helpers never see negative sizes.
    const int s = Multimedia::pictureScale(scale, limit, maxWidth, maxHeight,
                                           picture.isValid() ? picture : QSize(0, 0));
    QCOMPARE(s, expected);
    QCOMPARE(Multimedia::displayedSize(picture.isValid() ? picture : QSize(0, 0), s), shown);
}

// Each row gives a command format with at most one %s, the movie path, and the expected command;
// an empty expected command means the format is refused.
void TstMediaParts::movieCommand_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("expected"); // empty: refused
    const QByteArray path = "/r/home/tmp/quorl.mpg";
    QTest::newRow("the default qcop command")
        << QByteArray(
               R"x(qcop QPE/Application/movieplayer "setDocument2(QString,QString)" "%s" "")x")
        << path
        << QByteArray(
               R"x(qcop QPE/Application/movieplayer "setDocument2(QString,QString)" "/r/home/tmp/quorl.mpg" "")x");
    // A bare %s gets the path wrapped in single quotes.
    QTest::newRow("bare") << QByteArray("mpv %s") << path
                          << QByteArray("mpv '/r/home/tmp/quorl.mpg'");
    // Inside single quotes a quote in the name is written as '\'' (close, escaped quote, reopen),
    // so the shell joins the pieces into one word.
    QTest::newRow("bare, a quote in the name")
        << QByteArray("mpv %s") << QByteArray("/a'b") << QByteArray("mpv '/a'\\''b'");
    QTest::newRow("single quotes")
        << QByteArray("mpv '%s'") << QByteArray("/a'b") << QByteArray("mpv '/a'\\''b'");
    QTest::newRow("double quotes") << QByteArray("mpv \"%s\"") << QByteArray("/a\"$`\\b")
                                   << QByteArray("mpv \"/a\\\"\\$\\`\\\\b\"");
    // A backslash-escaped quote before the name does not start a quoted context, so the name is
    // still quoted as bare.
    QTest::newRow("a quote character escaped before the name")
        << QByteArray("echo \\' %s") << path << QByteArray("echo \\' '/r/home/tmp/quorl.mpg'");
    // %% in the format comes out as a single %.
    QTest::newRow("percent sign") << QByteArray("mpv --volume=50%% %s") << path
                                  << QByteArray("mpv --volume=50% '/r/home/tmp/quorl.mpg'");
    QTest::newRow("no conversion") << QByteArray("true") << path << QByteArray("true");
    // From here on every format is refused: more than one conversion, any conversion other than a
    // plain %s, a width, a trailing lone %, a backslash right before %s, an empty format, and a
    // format over 1023 bytes.
    QTest::newRow("two conversions") << QByteArray("cp %s %s") << path << QByteArray();
    QTest::newRow("a number conversion") << QByteArray("mpv %s %d") << path << QByteArray();
    QTest::newRow("a writing conversion") << QByteArray("mpv %n%s") << path << QByteArray();
    QTest::newRow("a width") << QByteArray("mpv %5s") << path << QByteArray();
    QTest::newRow("a lone percent at the end") << QByteArray("mpv %s %") << path << QByteArray();
    QTest::newRow("a backslash before the name") << QByteArray("mpv \\%s") << path << QByteArray();
    QTest::newRow("empty") << QByteArray("") << path << QByteArray();
    QTest::newRow("longer than 1023 bytes")
        << QByteArray("echo ") + QByteArray(1000, 'x') + " %s" << path << QByteArray();
}

void TstMediaParts::movieCommand() {
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, expected);
    QString error;
    // The error text must be set exactly when the command is refused, which the second comparison
    // checks.
    const QByteArray command = Multimedia::movieCommand(format, path, &error);
    QCOMPARE(command, expected);
    QCOMPARE(error.isEmpty(), !expected.isEmpty());
}

// Each format prints its one argument with printf, once bare, once in each kind of quote, and once
// as part of a word joined from empty quotes.
void TstMediaParts::movieCommandQuotesForTheShell_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("bare") << QByteArray("printf %%s %s");
    QTest::newRow("single quotes") << QByteArray("printf %%s '%s'");
    QTest::newRow("double quotes") << QByteArray("printf %%s \"%s\"");
    QTest::newRow("inside a longer quoted word") << QByteArray("printf %%s \"\"%s''");
}

void TstMediaParts::movieCommandQuotesForTheShell() {
    // Whatever the name holds, the shell hands it over as one word.
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    // The name holds a space, both quote kinds, $( ), backticks, a backslash, a semicolon, a %s
    // and a *; any one of them left unquoted would split the word, run a command that creates a
    // file, or expand.
    const QByteArray name = QFile::encodeName(dir.path()) +
                            "/a b'c\"d$(touch pwned)`touch pwned2`\\e;touch pwned3 %s *";
    QString error;
    const QByteArray command = Multimedia::movieCommand(format, name, &error);
    QVERIFY2(!command.isEmpty(), qPrintable(error));
    QProcess sh;
    sh.setWorkingDirectory(dir.path());
    // The shell runs in the temporary directory, so any touch that escapes the quoting would
    // create its file there.
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromLocal8Bit(command)});
    QVERIFY(sh.waitForFinished());
    // printf's format is %s, so the output is the one argument byte for byte, even with the %s
    // inside the name.
    QCOMPARE(sh.readAllStandardOutput(), name);
    // No file may appear in the directory, so none of the commands embedded in the name ran.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(TstMediaParts)
#include "tst_mediaparts.moc"
