// Playback through a device path that the test reads back (QUORL_SOUND_DEVICE),
// the stop marker and the reaping of children. Everything lives under a
// temporary QUORL_ROOT.
#include "media/adpcm.h"
#include "media/sound.h"
#include "soundfixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fixture;

class TstSoundPlay : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void deviceBytes_data();
    void deviceBytes();
    void stopMarkerEndsPlayback();
    void oldMarkerIsRemovedFirst();
    void symlinkedMarkerIsNotFollowed();
    void newSoundEndsPrevious();
    void stopSoundEndsPlayback();
    void childrenAreReaped();
    void unopenableDevicePlaysNothing();
    void alsaFallback_data();
    void alsaFallback();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Plays into the regular file "device" and waits for the child; the
    // file's bytes, and what the child wrote to standard error.
    bool playToFile(const QByteArray& wav, QByteArray* written, QByteArray* errors = nullptr,
                    const QString& deviceName = "device");

    std::unique_ptr<QTemporaryDir> m_dir;
    QTemporaryDir m_fixtures;
};

namespace {

const QByteArray kSilence16(8192, '\0');
const QByteArray kSilence8(8192, '\x7f');

// Waits until the child has ended without reaping it (that stays the
// player's job). Returns its exit status, or -1 on time-out.
int waitEnded(pid_t pid, int timeoutMs = 20000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        siginfo_t info{};
        if (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0)
            return -1;
        if (info.si_pid == pid)
            return info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
        usleep(1000);
    }
    return -1;
}

bool isReaped(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD;
}

// Reads a FIFO the child writes to. Opened without blocking so that a child
// that never opens it cannot hang the test.
class FifoReader {
public:
    explicit FifoReader(const QString& path) {
        const QByteArray p = QFile::encodeName(path);
        unlink(p.constData());
        if (mkfifo(p.constData(), 0600) == 0)
            m_fd = open(p.constData(), O_RDONLY | O_NONBLOCK);
        if (m_fd >= 0) {
            fcntl(m_fd, F_SETPIPE_SZ, 4096); // keep little in flight
            m_pipeSize = fcntl(m_fd, F_GETPIPE_SZ);
        }
    }
    ~FifoReader() {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool ok() const { return m_fd >= 0 && m_pipeSize > 0; }
    int pipeSize() const { return m_pipeSize; }
    // Reads up to max bytes; stops early at end of data. False on time-out.
    bool read(QByteArray* into, qsizetype max = -1, int timeoutMs = 20000) {
        QElapsedTimer t;
        t.start();
        const qsizetype start = into->size();
        char buf[4096];
        while (max < 0 || into->size() - start < max) {
            pollfd p{m_fd, POLLIN, 0};
            // Linux reports no hang-up before a writer has connected.
            if (poll(&p, 1, 100) < 0 && errno != EINTR)
                return false;
            size_t want = sizeof buf;
            if (max >= 0 && size_t(max - (into->size() - start)) < want)
                want = size_t(max - (into->size() - start));
            const ssize_t n = ::read(m_fd, buf, want);
            if (n > 0)
                into->append(buf, n);
            else if (n == 0 && (p.revents & POLLHUP))
                return true; // writer closed
            if (t.elapsed() > timeoutMs)
                return false;
        }
        return true;
    }

private:
    int m_fd = -1;
    int m_pipeSize = 0;
};

// Sound long enough that playback is still going when a test interrupts it:
// ten seconds of 16-bit mono at 44100 Hz.
QByteArray longSound() {
    return pcmWave(16, 1, 44100, pattern(882000));
}

QByteArray readFile(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

void TstSoundPlay::initTestCase() {
    QVERIFY(m_fixtures.isValid());
    if (!haveSox())
        return;
    // Real encoder output for each kind of file.
    const QString sine = m_fixtures.filePath("sine.wav");
    const QString stereo = m_fixtures.filePath("stereo.wav");
    QVERIFY(sox({"-D", "-n", "-r", "11025", "-c", "1", "-b", "16", sine, "synth", "0.3", "sine",
                 "300-2000", "vol", "0.8"}));
    QVERIFY(sox({"-D", "-n", "-r", "22050", "-c", "2", "-b", "16", stereo, "synth", "0.3", "sine",
                 "440", "sine", "660", "vol", "0.8"}));
    struct Out {
        const char* name;
        QString from;
        QStringList args;
    };
    const Out outs[] = {
        {"pcm8mono", sine, {"-b", "8"}},         {"pcm16mono", sine, {"-b", "16"}},
        {"pcm8stereo", stereo, {"-b", "8"}},     {"pcm16stereo", stereo, {"-b", "16"}},
        {"adpcmmono", sine, {"-e", "ms-adpcm"}}, {"adpcmstereo", stereo, {"-e", "ms-adpcm"}},
    };
    for (const Out& o : outs) {
        const QString wav = m_fixtures.filePath(QString(o.name) + ".wav");
        const QString raw = m_fixtures.filePath(QString(o.name) + ".raw");
        QVERIFY(sox(QStringList{"-D", o.from} + o.args + QStringList{wav}));
        // sox's own decode: the samples for PCM, 16-bit for ADPCM.
        const QStringList rawArgs = QString(o.name).startsWith("adpcm")
                                        ? QStringList{"-e", "signed", "-b", "16", "-t", "raw"}
                                        : QStringList{"-t", "raw"};
        QVERIFY(sox(QStringList{"-D", wav} + rawArgs + QStringList{raw}));
    }
}

void TstSoundPlay::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath("tmp"));
    qputenv("QUORL_ROOT", QFile::encodeName(m_dir->path()));
    qputenv("QUORL_SOUND_DEVICE", QFile::encodeName(path("device")));
}

void TstSoundPlay::cleanup() {
    StopSound();
    // Whatever a test left behind must be gone: no child of ours remains.
    QElapsedTimer t;
    t.start();
    siginfo_t info{};
    while (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && t.elapsed() < 2000) {
        usleep(5000);
        StopSound();
    }
    QVERIFY2(waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD,
             "a sound child was left unreaped");
}

bool TstSoundPlay::playToFile(const QByteArray& wav, QByteArray* written, QByteArray* errors,
                              const QString& deviceName) {
    // The child opens the device as it finds it, never creating it.
    const QString device = path(deviceName);
    QFile::remove(device);
    QFile(device).open(QIODevice::WriteOnly);
    qputenv("QUORL_SOUND_DEVICE", QFile::encodeName(device));
    const QByteArray errPath = QFile::encodeName(path("stderr"));
    // The child inherits standard error; point it at a file while it runs.
    fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int errFd = open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(errFd, STDERR_FILENO);
    close(errFd);
    // A copy freed right after the call: the child must not need the caller's buffer.
    auto copy = std::make_unique<char[]>(size_t(wav.size()) + 1);
    memcpy(copy.get(), wav.constData(), size_t(wav.size()));
    const int r = PlaySound(copy.get(), int(wav.size()));
    copy.reset();
    const pid_t pid = g_sound_pid;
    const int status = pid > 0 ? waitEnded(pid) : -1;
    dup2(saved, STDERR_FILENO);
    close(saved);
    *written = readFile(device);
    if (errors)
        *errors = readFile(path("stderr"));
    StopSound();
    return r == 1 && pid > 0 && status == 0 && isReaped(pid);
}

void TstSoundPlay::deviceBytes_data() {
    QTest::addColumn<QString>("fixture"); // a sox file, or empty for the buffer below
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<QByteArray>("samples");  // expected before the silence, for buffer rows
    QTest::addColumn<QByteArray>("settings"); // format, channels, rate as reported

    auto settings = [](int format, int channels, int rate) {
        return QByteArray("SND:IOCTL:SETFMT error ") + QByteArray::number(format) +
               "\nSND:IOCTL:CHANNEL error " + QByteArray::number(channels) +
               "\nSND:IOCTL:SPEED error " + QByteArray::number(rate) + "\n";
    };
    QTest::newRow("pcm 8-bit mono")
        << "pcm8mono" << QByteArray() << QByteArray() << settings(8, 1, 11025);
    QTest::newRow("pcm 16-bit mono")
        << "pcm16mono" << QByteArray() << QByteArray() << settings(16, 1, 11025);
    QTest::newRow("pcm 8-bit stereo")
        << "pcm8stereo" << QByteArray() << QByteArray() << settings(8, 2, 22050);
    QTest::newRow("pcm 16-bit stereo")
        << "pcm16stereo" << QByteArray() << QByteArray() << settings(16, 2, 22050);
    QTest::newRow("ms adpcm mono")
        << "adpcmmono" << QByteArray() << QByteArray() << settings(8, 1, 11025);
    QTest::newRow("ms adpcm mono without fact")
        << "adpcmmono-nofact" << QByteArray() << QByteArray() << settings(8, 1, 11025);
    QTest::newRow("ms adpcm stereo")
        << "adpcmstereo" << QByteArray() << QByteArray() << settings(8, 2, 22050);
    const QByteArray raw = pattern(20000);
    QTest::newRow("raw buffer at the defaults")
        << QString() << raw << raw << settings(16, 1, 44100);
    QTest::newRow("odd data after a fact chunk")
        << QString()
        << riff(chunk("fmt ", fmtPayload(1, 1, 8000, 1, 8)) + chunk("fact", le32(5)) +
                chunk("data", "abcde"))
        << QByteArray("abcde") << settings(8, 1, 8000);
    QTest::newRow("header without data chunk")
        << QString() << riff(chunk("fmt ", fmtPayload(1, 1, 8000, 1, 8))) << QByteArray()
        << settings(16, 1, 44100);
    QTest::newRow("adpcm with block align 0")
        << QString() << adpcmWave(1, 0, pattern(512)) << QByteArray() << settings(8, 1, 8000);
}

// The device receives exactly the samples sox decodes (PCM) or the decoder's
// output (ADPCM), then 8192 bytes of silence; refused settings are reported.
void TstSoundPlay::deviceBytes() {
    QFETCH(QString, fixture);
    QFETCH(QByteArray, buffer);
    QFETCH(QByteArray, samples);
    QFETCH(QByteArray, settings);

    QByteArray expected = samples;
    const bool eightBit = settings.startsWith("SND:IOCTL:SETFMT error 8\n");
    if (!fixture.isEmpty()) {
        if (!haveSox())
            QSKIP("sox is not installed");
        const bool noFact = fixture.endsWith("-nofact");
        const QString base = noFact ? fixture.chopped(7) : fixture;
        buffer = readFile(m_fixtures.filePath(base + ".wav"));
        if (noFact)
            buffer = withoutChunk(buffer, "fact");
        const QByteArray raw = readFile(m_fixtures.filePath(base + ".raw"));
        if (fixture.startsWith("adpcm")) {
            int size = int(buffer.size());
            std::unique_ptr<char[]> decoded(DecodeMSADPCM(buffer.constData(), &size));
            QVERIFY(decoded);
            expected = QByteArray(decoded.get(), size);
            // Within one step of sox's own decode (sox rounds the prediction down).
            const QByteArray soxed = s16ToU8(raw);
            QCOMPARE(expected.size(), soxed.size());
            for (qsizetype i = 0; i < expected.size(); ++i)
                QVERIFY(qAbs(int(uchar(expected[i])) - int(uchar(soxed[i]))) <= 1);
        } else {
            expected = raw;
        }
    }
    expected += eightBit ? kSilence8 : kSilence16;

    QByteArray written, errors;
    QVERIFY(playToFile(buffer, &written, &errors));
    QCOMPARE(written.size(), expected.size());
    QVERIFY(written == expected);
    // A regular file refuses every setting; the child reports each and goes on.
    QCOMPARE(errors, settings);
}

void TstSoundPlay::stopMarkerEndsPlayback() {
    FifoReader fifo(path("fifo"));
    QVERIFY(fifo.ok());
    qputenv("QUORL_SOUND_DEVICE", QFile::encodeName(path("fifo")));
    const QByteArray wav = longSound();
    const QByteArray samples = wav.mid(44);
    PlaySound(wav.constData(), int(wav.size()));

    QByteArray got;
    QVERIFY(fifo.read(&got, 8192));
    const qsizetype before = got.size();
    QFile marker(path("tmp/vexasnd"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    QVERIFY(fifo.read(&got));

    // At most the piece in progress, eight more and what the pipe held,
    // then the trailing silence.
    const qsizetype after = got.size() - before;
    QVERIFY2(after <= 8192 + 8 * 8192 + fifo.pipeSize() + 8192, qPrintable(QString::number(after)));
    QVERIFY(got.size() < samples.size());
    QVERIFY(got.endsWith(kSilence16));
    QVERIFY(samples.startsWith(got.chopped(8192)));
    QCOMPARE(waitEnded(g_sound_pid), 0);
}

void TstSoundPlay::oldMarkerIsRemovedFirst() {
    QFile marker(path("tmp/vexasnd"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    const QByteArray samples = pattern(200000);
    QByteArray written;
    QVERIFY(playToFile(pcmWave(16, 1, 44100, samples), &written));
    QVERIFY(written == samples + kSilence16);
    QVERIFY(!QFileInfo::exists(path("tmp/vexasnd")));
}

void TstSoundPlay::symlinkedMarkerIsNotFollowed() {
    const QString target = path("precious");
    QFile t(target);
    QVERIFY(t.open(QIODevice::WriteOnly));
    t.write("keep me");
    t.close();
    QVERIFY(QFile::link(target, path("tmp/vexasnd")));

    const QByteArray samples = pattern(1000);
    QByteArray written;
    QVERIFY(playToFile(pcmWave(16, 1, 44100, samples), &written));
    // The link is gone, its target untouched.
    struct stat st;
    QVERIFY(lstat(QFile::encodeName(path("tmp/vexasnd")).constData(), &st) != 0);
    QCOMPARE(readFile(target), QByteArray("keep me"));
    QVERIFY(written == samples + kSilence16);
}

void TstSoundPlay::newSoundEndsPrevious() {
    FifoReader fifo(path("fifo"));
    QVERIFY(fifo.ok());
    qputenv("QUORL_SOUND_DEVICE", QFile::encodeName(path("fifo")));
    const QByteArray first = longSound();
    PlaySound(first.constData(), int(first.size()));
    const pid_t firstPid = g_sound_pid;
    QByteArray got;
    QVERIFY(fifo.read(&got, 8192));

    const QByteArray samples = pattern(5000);
    QByteArray written;
    QVERIFY(playToFile(pcmWave(8, 1, 8000, samples), &written));
    QVERIFY(written == samples + kSilence8);

    // The first child was killed before the second started: its output ends
    // early and without the trailing silence.
    QVERIFY(fifo.read(&got));
    QVERIFY(got.size() < first.size() - 44);
    QVERIFY(first.mid(44).startsWith(got));
    QVERIFY(isReaped(firstPid));
}

void TstSoundPlay::stopSoundEndsPlayback() {
    FifoReader fifo(path("fifo"));
    QVERIFY(fifo.ok());
    qputenv("QUORL_SOUND_DEVICE", QFile::encodeName(path("fifo")));
    const QByteArray wav = longSound();
    PlaySound(wav.constData(), int(wav.size()));
    const pid_t pid = g_sound_pid;
    QVERIFY(pid > 0);
    QByteArray got;
    QVERIFY(fifo.read(&got, 4096));
    StopSound();
    QCOMPARE(g_sound_pid, pid_t(0));
    QVERIFY(fifo.read(&got));
    QVERIFY(got.size() < wav.size() - 44);
    StopSound(); // nothing left to stop

    // A child still blocked opening a FIFO nobody reads is ended as well.
    qputenv("QUORL_SOUND_DEVICE", QFile::encodeName(path("unread-fifo")));
    QCOMPARE(mkfifo(QFile::encodeName(path("unread-fifo")).constData(), 0600), 0);
    PlaySound(wav.constData(), int(wav.size()));
    const pid_t blocked = g_sound_pid;
    usleep(20000);
    StopSound();
    QElapsedTimer t;
    t.start();
    while (!isReaped(blocked) && t.elapsed() < 2000) {
        usleep(2000);
        StopSound();
    }
    QVERIFY(isReaped(blocked));
}

void TstSoundPlay::childrenAreReaped() {
    // Children that ended by themselves are reaped by the next call.
    const QByteArray wav = pcmWave(16, 1, 44100, pattern(100));
    pid_t pids[5];
    for (pid_t& pid : pids) {
        PlaySound(wav.constData(), int(wav.size()));
        pid = g_sound_pid;
        QCOMPARE(waitEnded(pid), 0);
    }
    StopSound();
    for (pid_t pid : pids)
        QVERIFY(isReaped(pid));
    // Many sounds started in quick succession leave nothing behind either
    // (checked by cleanup()).
    for (int i = 0; i < 20; ++i)
        PlaySound(wav.constData(), int(wav.size()));
}

void TstSoundPlay::unopenableDevicePlaysNothing() {
    QByteArray errors;
    QByteArray written;
    const QByteArray wav = pcmWave(16, 1, 44100, pattern(100));
    QVERIFY(playToFile(wav, &written, &errors, "no/such/dir/device"));
    QCOMPARE(written, QByteArray("<missing>"));
    QCOMPARE(errors, QByteArray()); // silence and no message
}

void TstSoundPlay::alsaFallback_data() {
    QTest::addColumn<QByteArray>("wav");
    QTest::addColumn<QByteArray>("written"); // as the ALSA file plugin saw it
    QTest::addColumn<QByteArray>("errors");

    const QByteArray samples = pattern(30000);
    QTest::newRow("16-bit stereo")
        << pcmWave(16, 2, 22050, samples) << samples + kSilence16 << QByteArray();
    QTest::newRow("8-bit mono") << pcmWave(8, 1, 8000, samples) << samples + kSilence8
                                << QByteArray();
    QTest::newRow("ms adpcm") << adpcmWave(1, 256, monoHeader(0, 16, 0, 0) + QByteArray(249, '\0'))
                              << QByteArray(500, '\x80') + kSilence8 << QByteArray();
    QTest::newRow("partial last frame is dropped")
        << pcmWave(16, 2, 22050, samples.left(1001)) << samples.left(1000) + kSilence16
        << QByteArray();
    QTest::newRow("no channels is refused")
        << pcmWave(16, 0, 22050, samples) << QByteArray("<missing>")
        << QByteArray("SND:ALSA:PARAMS error -22\n");
}

// Without an OSS device the child plays through ALSA's default PCM. An ALSA
// configuration of our own makes that a file plugin over a null device.
void TstSoundPlay::alsaFallback() {
    QFETCH(QByteArray, wav);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, errors);

    const QString out = path("alsa.raw");
    QFile conf(path("asound.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("pcm.!default { type file slave.pcm \"sink\" format \"raw\" file \"" +
               QFile::encodeName(out) + "\" }\npcm.sink { type null }\n");
    conf.close();
    qputenv("ALSA_CONFIG_PATH", QFile::encodeName(conf.fileName()));
    qunsetenv("QUORL_SOUND_DEVICE");

    const QByteArray errPath = QFile::encodeName(path("stderr"));
    fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int errFd = open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(errFd, STDERR_FILENO);
    close(errFd);
    PlaySound(wav.constData(), int(wav.size()));
    const int status = waitEnded(g_sound_pid);
    dup2(saved, STDERR_FILENO);
    close(saved);
    qunsetenv("ALSA_CONFIG_PATH");

    QCOMPARE(status, 0);
    QVERIFY(readFile(out) == written);
    // ALSA may add its own lines; ours must be there.
    QVERIFY(readFile(path("stderr")).contains(errors));
}

QTEST_GUILESS_MAIN(TstSoundPlay)
#include "tst_soundplay.moc"
