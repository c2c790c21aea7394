// WAVE header reading and the MS ADPCM decoder, without a device.
#include "media/adpcm.h"
#include "media/soundwave.h"
#include "soundfixtures.h"

#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <memory>

using namespace fixture;

// prepare feeds WAVE buffers to PrepareSound and checks the SoundSetup it fills; adpcmBlocks and
// adpcmSampleValues check the length and bytes DecodeMSADPCM produces; adpcmAgainstSox compares
// the decoder with sox's own decoding of files that sox encodes.
class TstSoundFormat : public QObject {
    Q_OBJECT
private slots:
    void prepare_data();
    void prepare();
    void adpcmBlocks_data();
    void adpcmBlocks();
    void adpcmSampleValues();
    void adpcmAgainstSox_data();
    void adpcmAgainstSox();
};

namespace {

// prepare() reads these two "played" values as cases: kWhole means s.data points at the caller's
// whole buffer with its full size, kNothing means s.size is 0.
const QByteArray kWhole = "<whole buffer>";
const QByteArray kNothing = "<nothing>";

// DecodeMSADPCM reads the input length through size and writes the output length there on success,
// so size is set to the buffer length first; the returned array is released with delete[] by the
// unique_ptr.
std::unique_ptr<char[]> decode(const QByteArray& wav, int* size) {
    *size = int(wav.size());
    return std::unique_ptr<char[]>(DecodeMSADPCM(wav.constData(), size));
}

} // namespace

// format is the sample width in bits; when no usable header is found, the expected values are 16
// bits, 1 channel and 44100 Hz.
void TstSoundFormat::prepare_data() {
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QByteArray>("played"); // or kWhole / kNothing

    const QByteArray pcm = pattern(300);
    const QByteArray fmt16 = chunk("fmt ", fmtPayload(1, 1, 22050, 2, 16));

    // Buffers too short for a header, without "RIFF", or cut before "WAVE" are played whole as raw
    // samples using those defaults.
    QTest::newRow("raw buffer shorter than a header")
        << QByteArray("\x01\x02\x03\x04\x05", 5) << 16 << 1 << 44100 << kWhole;
    QTest::newRow("raw buffer without RIFF") << pattern(1000) << 16 << 1 << 44100 << kWhole;
    QTest::newRow("RIFF cut before WAVE")
        << QByteArray("RIFF\0\0\0\0WA", 10) << 16 << 1 << 44100 << kWhole;
    // An empty buffer plays nothing, but the defaults are still filled in.
    QTest::newRow("empty buffer") << QByteArray() << 16 << 1 << 44100 << kNothing;
    QTest::newRow("pcm 8-bit mono 11025") << pcmWave(8, 1, 11025, pcm) << 8 << 1 << 11025 << pcm;
    QTest::newRow("pcm 16-bit stereo 22050")
        << pcmWave(16, 2, 22050, pcm) << 16 << 2 << 22050 << pcm;
    // Format tag 0 is handled the same way as tag 1.
    QTest::newRow("tag 0 is pcm") << pcmWave(16, 1, 8000, pcm, 0) << 16 << 1 << 8000 << pcm;
    // 4 bits per sample leaves the width at 16, and the samples still come from the data chunk.
    QTest::newRow("4 bits per sample keeps 16")
        << pcmWave(4, 1, 8000, pcm) << 16 << 1 << 8000 << pcm;
    // An unknown tag such as 7 still supplies width, channels and rate from "fmt ", but the whole
    // buffer, header included, is played.
    QTest::newRow("other tag plays the whole buffer with its parameters")
        << pcmWave(8, 2, 16000, pcm, 7) << 8 << 2 << 16000 << kWhole;
    // A longer "fmt " chunk with a trailing extra field is accepted; the data chunk after it is
    // still found.
    QTest::newRow("fmt of 18 bytes")
        << riff(chunk("fmt ", fmtPayload(1, 1, 22050, 2, 16) + le16(0)) + chunk("data", pcm)) << 16
        << 1 << 22050 << pcm;
    QTest::newRow("fact and LIST before data")
        << riff(fmt16 + chunk("fact", le32(150)) + chunk("LIST", "INFOabcd") + chunk("data", pcm))
        << 16 << 1 << 22050 << pcm;
    // "abc" is three bytes; data must be found both when the pad byte follows it and when it is
    // missing.
    QTest::newRow("odd chunk with pad byte")
        << riff(fmt16 + chunk("LIST", "abc") + chunk("data", pcm)) << 16 << 1 << 22050 << pcm;
    QTest::newRow("odd chunk without pad byte")
        << riff(fmt16 + chunk("LIST", "abc", false) + chunk("data", pcm)) << 16 << 1 << 22050
        << pcm;
    // All 101 bytes of an odd data chunk are played, and its pad byte is not.
    QTest::newRow("odd data chunk")
        << riff(fmt16 + chunk("data", pcm.left(101))) << 16 << 1 << 22050 << pcm.left(101);
    // A size of 100000, or the largest 32-bit value, is cut to the 300 bytes actually present.
    QTest::newRow("data size past the end is cut")
        << riff(fmt16 + chunkSized("data", 100000, pcm)) << 16 << 1 << 22050 << pcm;
    QTest::newRow("data size 0xFFFFFFFF is cut")
        << riff(fmt16 + chunkSized("data", 0xFFFFFFFFu, pcm)) << 16 << 1 << 22050 << pcm;
    // Only the data chunk's own bytes are played, not the LIST chunk after it.
    QTest::newRow("chunk after data is not played")
        << riff(fmt16 + chunk("data", pcm) + chunk("LIST", "INFOtail")) << 16 << 1 << 22050 << pcm;
    // 0xFFFFFFF0 does not fit the int rate field and is clamped to INT_MAX.
    QTest::newRow("rate above INT_MAX")
        << pcmWave(16, 1, 0xFFFFFFF0u, pcm) << 16 << 1 << INT_MAX << pcm;
    // From here on the header is unusable, so nothing is played and width, channels and rate keep
    // their defaults.
    QTest::newRow("no fmt chunk") << riff(chunk("data", pcm)) << 16 << 1 << 44100 << kNothing;
    QTest::newRow("fmt shorter than 16 bytes")
        << riff(chunk("fmt ", fmtPayload(1, 1, 22050, 2, 16).left(12)) + chunk("data", pcm)) << 16
        << 1 << 44100 << kNothing;
    // The "fmt " size field says 16, but only 10 of those bytes are in the buffer.
    QTest::newRow("fmt cut by the buffer end")
        << riff(chunkSized("fmt ", 16, fmtPayload(1, 1, 22050, 2, 16).left(10))) << 16 << 1 << 44100
        << kNothing;
    QTest::newRow("no data chunk") << riff(fmt16) << 16 << 1 << 44100 << kNothing;
    QTest::newRow("RIFF header only") << riff(QByteArray()) << 16 << 1 << 44100 << kNothing;
    // JUNK claims 0xFFFFFFF0 bytes, so the data chunk after it is stepped over and never found.
    QTest::newRow("huge chunk hides data")
        << riff(fmt16 + chunkSized("JUNK", 0xFFFFFFF0u, QByteArray()) + chunk("data", pcm)) << 16
        << 1 << 44100 << kNothing;
    QTest::newRow("chunk header cut")
        << riff(fmt16 + QByteArray("da", 2)) << 16 << 1 << 44100 << kNothing;
    // Block align 0 makes DecodeMSADPCM fail, so nothing plays; the 8-bit width and 8000 Hz are
    // what the row expects for MS ADPCM input.
    QTest::newRow("ms adpcm that cannot be decoded plays nothing")
        << adpcmWave(1, 0, pattern(64)) << 8 << 1 << 8000 << kNothing;
}

void TstSoundFormat::prepare() {
    QFETCH(QByteArray, buffer);
    QFETCH(int, format);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(QByteArray, played);

    // A copy in its own allocation, so that ASan sees any read past the end.
    std::unique_ptr<char[]> exact(new char[buffer.size() + 1]);
    memcpy(exact.get(), buffer.constData(), buffer.size());
    SoundSetup s;
    // The exact copy is passed, not the QByteArray, so PrepareSound sees only the bytes of the
    // buffer.
    PrepareSound(exact.get(), int(buffer.size()), &s);
    QCOMPARE(s.format, format);
    QCOMPARE(s.channels, channels);
    QCOMPARE(s.rate, rate);
    if (played == kWhole) {
        QVERIFY(s.data == exact.get()); // the caller's bytes, not a copy
        QCOMPARE(s.size, int(buffer.size()));
    } else if (played == kNothing) {
        QCOMPARE(s.size, 0);
    } else {
        QVERIFY(s.data);
        // Any other case compares the played bytes with the expected payload.
        QCOMPARE(QByteArray(s.data, s.size), played);
    }
}

// outputSize counts bytes at one byte per sample. A mono block has a 7-byte header that yields 2
// samples, and each further byte holds two 4-bit codes: 256 bytes give 2 + 249 × 2 = 500.
void TstSoundFormat::adpcmBlocks_data() {
    QTest::addColumn<QByteArray>("wav");
    QTest::addColumn<int>("outputSize"); // -1: the decoder fails

    const QByteArray block256 = monoHeader(1, 100, 10, -10) + pattern(249);
    // Predictors 0 and 2, deltas 50 and 60, then the header samples for both channels: 14 bytes
    // giving 4 samples, so a 24-byte block gives 4 + 10 × 2 = 24.
    const QByteArray stereoHeader =
        QByteArray("\x00\x02", 2) + le16(50) + le16(60) + le16(1) + le16(2) + le16(3) + le16(4);

    QTest::newRow("7-byte block gives two samples")
        << adpcmWave(1, 7, monoHeader(0, 16, 1000, -1000)) << 2;
    QTest::newRow("block align 256 gives 2 + 498") << adpcmWave(1, 256, block256) << 500;
    QTest::newRow("two blocks") << adpcmWave(1, 256, block256 + block256) << 1000;
    // The last 6 bytes are too short for a 7-byte header and add nothing.
    QTest::newRow("final block shorter than its header is dropped")
        << adpcmWave(1, 256, block256 + pattern(6)) << 500;
    // A final block of 20 bytes adds 2 + 13 × 2 = 28 samples.
    QTest::newRow("final block of header and 13 bytes")
        << adpcmWave(1, 256, block256 + monoHeader(0, 16, 0, 0) + pattern(13)) << 500 + 2 + 26;
    QTest::newRow("empty data decodes to nothing") << adpcmWave(1, 256, QByteArray()) << 0;
    QTest::newRow("stereo block of 14 bytes") << adpcmWave(2, 14, stereoHeader) << 4;
    QTest::newRow("stereo block of 24 bytes") << adpcmWave(2, 24, stereoHeader + pattern(10)) << 24;
    QTest::newRow("fact chunk before data")
        << adpcmWave(1, 256, block256, chunk("fact", le32(500))) << 500;
    QTest::newRow("fact and LIST before data")
        << adpcmWave(1, 256, block256, chunk("fact", le32(500)) + chunk("LIST", "INFO")) << 500;
    // A data size of 70000 is cut to the 256 bytes present, giving 500.
    QTest::newRow("data size past the end is cut")
        << riff(chunk("fmt ", fmtPayload(2, 1, 8000, 256, 4) + le16(0)) +
                chunkSized("data", 70000, block256))
        << 500;
    // Block align 60000 is larger than the data, so the block is the 10 bytes present: 2 + 3 × 2 =
    // 8.
    QTest::newRow("block align past the end is cut")
        << adpcmWave(1, 60000, monoHeader(0, 16, 0, 0) + pattern(3)) << 2 + 6;
    // Block align 0, or less than the header (7 bytes mono, 14 stereo), makes the decoder return
    // null.
    QTest::newRow("block align 0 fails") << adpcmWave(1, 0, block256) << -1;
    QTest::newRow("block align below the header fails") << adpcmWave(1, 6, block256) << -1;
    QTest::newRow("stereo block align below its header fails")
        << adpcmWave(2, 13, stereoHeader) << -1;
    QTest::newRow("no data chunk")
        << riff(chunk("fmt ", fmtPayload(2, 1, 8000, 256, 4) + le16(0))) << -1;
    QTest::newRow("no fmt chunk") << riff(chunk("data", block256)) << -1;
    QTest::newRow("not RIFF") << QByteArray(block256) << -1;
    QTest::newRow("fmt cut short")
        << riff(chunk("fmt ", fmtPayload(2, 1, 8000, 256, 4).left(12)) + chunk("data", block256))
        << -1;
}

void TstSoundFormat::adpcmBlocks() {
    QFETCH(QByteArray, wav);
    QFETCH(int, outputSize);
    // The copy has no spare byte, so any read past the end of the data lands outside the
    // allocation.
    std::unique_ptr<char[]> exact(new char[wav.size()]);
    memcpy(exact.get(), wav.constData(), wav.size());
    int size = int(wav.size());
    std::unique_ptr<char[]> out(DecodeMSADPCM(exact.get(), &size));
    if (outputSize < 0) {
        QVERIFY(!out);
        QCOMPARE(size, int(wav.size())); // untouched on failure
    } else {
        QVERIFY(out);
        QCOMPARE(size, outputSize);
    }
}

void TstSoundFormat::adpcmSampleValues() {
    int size = 0;

    // Header samples come out second sample first.
    auto out = decode(adpcmWave(1, 7, monoHeader(0, 16, 1000, -1000)), &size);
    QVERIFY(out);
    // Each sample maps to (s + 32768) >> 8, so -1000 gives 124 (0x7c) and 1000 gives 131 (0x83).
    QCOMPARE(QByteArray(out.get(), size), QByteArray("\x7c\x83", 2));

    // Index 0, delta 1024, code 7 then code 15 (-1):
    // s = 0 + 1024 * 7 = 7168 -> 156; delta = 1024 * 614 / 256 = 2455;
    // s = 7168 - 2455 = 4713 -> 146.
    out = decode(adpcmWave(1, 8, monoHeader(0, 1024, 0, 0) + "\x7f"), &size);
    QVERIFY(out);
    // Block align 8 is the header plus one code byte; the two zero header samples give 0x80 each,
    // and 0x7f is decoded high nibble first.
    QCOMPARE(QByteArray(out.get(), size), QByteArray("\x80\x80\x9c\x92", 4));

    // A predictor index above 6 decodes as index 0.
    const QByteArray codes = pattern(40);
    int size0 = 0;
    // Block align 47 is the 7-byte header plus the 40 code bytes.
    auto index0 = decode(adpcmWave(1, 47, monoHeader(0, 300, 5000, 4000) + codes), &size0);
    auto index9 = decode(adpcmWave(1, 47, monoHeader(9, 300, 5000, 4000) + codes), &size);
    QVERIFY(index0 && index9);
    QCOMPARE(QByteArray(index9.get(), size), QByteArray(index0.get(), size0));

    // Stereo: headers interleave, left channel first, high nibble left.
    const QByteArray stereo = QByteArray("\x00\x00", 2) + le16(16) + le16(16) + le16(20000) +
                              le16(quint16(-20000)) + le16(20000) + le16(quint16(-20000)) +
                              QByteArray("\x00", 1);
    out = decode(adpcmWave(2, 15, stereo), &size);
    QVERIFY(out);
    // 20000 maps to 206 (0xce) and -20000 to 49 (0x31); the zero codes add nothing, so the decoded
    // pair repeats the header values, left then right.
    QCOMPARE(QByteArray(out.get(), size), QByteArray("\xce\x31\xce\x31\xce\x31", 6));

    // A step size driven up by corrupt codes saturates instead of overflowing.
    out = decode(adpcmWave(1, 4096, monoHeader(0, 32767, 0, 0) + QByteArray(4089, '\x77')), &size);
    QVERIFY(out);
    QCOMPARE(size, 2 + 4089 * 2);
    QCOMPARE(uchar(out[size - 1]), uchar(0xff));
}

// "in.wav" in each argument list stands for the input path and is replaced with a file in the
// temporary directory.
void TstSoundFormat::adpcmAgainstSox_data() {
    QTest::addColumn<QStringList>("synth"); // sox arguments after "-n"
    QTest::addColumn<bool>("dropFact");

    const QStringList sweep{"-r",    "22050", "-c",   "1",        "-b",  "16", "in.wav",
                            "synth", "0.5",   "sine", "300-3000", "vol", "0.8"};
    QTest::newRow("mono sweep with fact") << sweep << false;
    QTest::newRow("mono sweep without fact") << sweep << true;
    QTest::newRow("mono noise 8000")
        << QStringList{"-r",     "8000",  "-c",  "1",          "-b",  "16",
                       "in.wav", "synth", "0.7", "whitenoise", "vol", "0.9"}
        << false;
    QTest::newRow("stereo 11025") << QStringList{"-r",  "11025",  "-c",    "2",   "-b",
                                                 "16",  "in.wav", "synth", "0.4", "sine",
                                                 "440", "sine",   "1200",  "vol", "0.7"}
                                  << false;
}

// sox rounds the prediction down where the decoder truncates toward zero, so
// single samples may differ by one step; nothing may drift further.
void TstSoundFormat::adpcmAgainstSox() {
    QFETCH(QStringList, synth);
    QFETCH(bool, dropFact);
    if (!haveSox())
        QSKIP("sox is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.filePath("in.wav"), adpcm = dir.filePath("adpcm.wav"),
                  raw = dir.filePath("out.raw");
    // "-D" turns off dither, so the generated input is the same on each run.
    QStringList args{"-D", "-n"};
    for (const QString& a : synth)
        args << (a == "in.wav" ? in : a);
    QVERIFY(sox(args));
    QVERIFY(sox({"-D", in, "-e", "ms-adpcm", adpcm})); // no dither: repeatable
    // sox decodes its own ADPCM file to raw signed 16-bit samples as the reference.
    QVERIFY(sox({adpcm, "-e", "signed", "-b", "16", "-t", "raw", raw}));

    QFile f(adpcm), r(raw);
    QVERIFY(f.open(QIODevice::ReadOnly) && r.open(QIODevice::ReadOnly));
    QByteArray wav = f.readAll();
    // sox writes a "fact" chunk; the dropFact rows remove it to show the decoder does not need it.
    QVERIFY(wav.contains("fact"));
    if (dropFact) {
        wav = withoutChunk(wav, "fact");
        QVERIFY(!wav.contains("fact"));
    }
    // The reference goes through the same mapping as the decoder output, so both are unsigned
    // 8-bit.
    const QByteArray expected = s16ToU8(r.readAll());

    int size = 0;
    auto out = decode(wav, &size);
    QVERIFY(out);
    QCOMPARE(size, int(expected.size()));
    int differing = 0;
    // Any difference above 1 fails at once; otherwise d is 0 or 1, so the sum counts the samples
    // one step off.
    for (int i = 0; i < size; ++i) {
        const int d = qAbs(int(uchar(out[i])) - int(uchar(expected[i])));
        if (d > 1)
            QFAIL(qPrintable(QString("sample %1 differs by %2").arg(i).arg(d)));
        differing += d;
    }
    qDebug("%d of %d samples one step off", differing, size);
    // At most 8% of samples may be one step off; for 11025 samples that allows up to 882.
    QVERIFY2(differing * 100 <= size * 8, qPrintable(QString("%1 samples off").arg(differing)));
}

QTEST_GUILESS_MAIN(TstSoundFormat)
#include "tst_soundformat.moc"
