// Prints the MS ADPCM decoding speed and the delay from PlaySound to the
// first piece the child writes, for ten-second sounds.
#include "media/adpcm.h"
#include "media/sound.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

QByteArray le16(unsigned v) {
    QByteArray b(2, '\0');
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}
QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

QByteArray wave(unsigned tag, unsigned channels, quint32 rate, unsigned blockAlign, unsigned bits,
                const QByteArray& data) {
    QByteArray fmt = le16(tag) + le16(channels) + le32(rate) + le32(rate * blockAlign) +
                     le16(blockAlign) + le16(bits);
    if (tag == 2)
        fmt += le16(0);
    const QByteArray chunks =
        "fmt " + le32(quint32(fmt.size())) + fmt + "data" + le32(quint32(data.size())) + data;
    return "RIFF" + le32(quint32(chunks.size() + 4)) + "WAVE" + chunks;
}

// ADPCM blocks with valid headers and random codes.
QByteArray adpcmPayload(int channels, int blockAlign, int blocks) {
    std::mt19937 rng(7);
    QByteArray out;
    out.reserve(qsizetype(blockAlign) * blocks);
    for (int b = 0; b < blocks; ++b) {
        QByteArray block(blockAlign, '\0');
        for (int i = 0; i < blockAlign; ++i)
            block[i] = char(rng());
        for (int c = 0; c < channels; ++c) {
            block[c] = char(rng() % 7);
            qToLittleEndian<quint16>(quint16(16 + rng() % 500), block.data() + channels + 2 * c);
        }
        out += block;
    }
    return out;
}

void decodeSpeed(int channels) {
    const int blockAlign = 1024;
    const QByteArray wav = wave(2, channels, 44100, blockAlign, 4,
                                adpcmPayload(channels, blockAlign, 16 * 1024)); // 16 MiB
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        int size = int(wav.size());
        const auto t0 = Clock::now();
        std::unique_ptr<char[]> out(DecodeMSADPCM(wav.constData(), &size));
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        if (!out) {
            std::printf("decode failed\n");
            return;
        }
        best = std::min(best, s);
    }
    std::printf("MS ADPCM decode, %s, block align %d: %.0f MB/s of input (%.1f MB in %.2f ms)\n",
                channels == 2 ? "stereo" : "mono", blockAlign, wav.size() / best / 1e6,
                wav.size() / 1e6, best * 1e3);
}

// Time from PlaySound to the first bytes arriving on a FIFO that stands in
// for the device.
void firstPiece(const char* what, const QByteArray& wav, const QString& fifoPath) {
    const QByteArray fifo = QFile::encodeName(fifoPath);
    std::vector<double> ms;
    for (int round = 0; round < 21; ++round) {
        unlink(fifo.constData());
        mkfifo(fifo.constData(), 0600);
        const int fd = open(fifo.constData(), O_RDONLY | O_NONBLOCK);
        const auto t0 = Clock::now();
        PlaySound(wav.constData(), int(wav.size()));
        char buf[8192];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 1000);
            if (read(fd, buf, sizeof buf) > 0)
                break;
            if (Clock::now() - t0 > std::chrono::seconds(10))
                break;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        StopSound();
        close(fd);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("PlaySound to first piece, 10 s %s: median %.2f ms, max %.2f ms (target 50 ms)\n",
                what, ms[ms.size() / 2], ms.back());
}

} // namespace

int main() {
    decodeSpeed(1);
    decodeSpeed(2);

    QTemporaryDir dir;
    QDir(dir.path()).mkpath("tmp");
    qputenv("QUORL_ROOT", QFile::encodeName(dir.path()));
    const QString fifo = dir.filePath("device");
    qputenv("QUORL_SOUND_DEVICE", QFile::encodeName(fifo));
    // A FIFO refuses the device settings; the children's reports would drown the figures.
    std::fflush(stdout);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDERR_FILENO);
    close(devNull);

    QByteArray pcm(882000, '\0'); // 44100 Hz, 16-bit mono
    for (qsizetype i = 0; i < pcm.size(); ++i)
        pcm[i] = char(i * 13);
    firstPiece("PCM 16-bit mono 44100 Hz", wave(1, 1, 44100, 2, 16, pcm), fifo);
    // 44100 Hz mono in 1024-byte blocks of 2036 samples: 217 blocks.
    firstPiece("MS ADPCM mono 44100 Hz", wave(2, 1, 44100, 1024, 4, adpcmPayload(1, 1024, 217)),
               fifo);
    return 0;
}
