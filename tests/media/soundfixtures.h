#pragma once
// WAVE buffers built in code, and sox for real encoder output.
#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QtEndian>

namespace fixture {

inline QByteArray le16(unsigned v) {
    QByteArray b(2, '\0');
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}

inline QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

// One chunk; odd payloads get their pad byte unless pad is false.
inline QByteArray chunk(const char* id, const QByteArray& payload, bool pad = true) {
    QByteArray c = QByteArray(id, 4) + le32(quint32(payload.size())) + payload;
    if (pad && (payload.size() & 1))
        c += '\0';
    return c;
}

// A chunk whose size field says something else than its payload.
inline QByteArray chunkSized(const char* id, quint32 size, const QByteArray& payload) {
    return QByteArray(id, 4) + le32(size) + payload;
}

inline QByteArray riff(const QByteArray& chunks) {
    return "RIFF" + le32(quint32(chunks.size() + 4)) + "WAVE" + chunks;
}

inline QByteArray fmtPayload(unsigned tag, unsigned channels, quint32 rate, unsigned blockAlign,
                             unsigned bits) {
    const quint32 bytesPerSec = rate * blockAlign;
    return le16(tag) + le16(channels) + le32(rate) + le32(bytesPerSec) + le16(blockAlign) +
           le16(bits);
}

// The canonical 44-byte header followed by the samples.
inline QByteArray pcmWave(unsigned bits, unsigned channels, quint32 rate, const QByteArray& pcm,
                          unsigned tag = 1) {
    return riff(chunk("fmt ", fmtPayload(tag, channels, rate, channels * bits / 8, bits)) +
                chunk("data", pcm));
}

// An MS ADPCM file with the given block align and data payload; extra chunks
// go between "fmt" and "data".
inline QByteArray adpcmWave(unsigned channels, unsigned blockAlign, const QByteArray& payload,
                            const QByteArray& between = QByteArray()) {
    return riff(chunk("fmt ", fmtPayload(2, channels, 8000, blockAlign, 4) + le16(0)) + between +
                chunk("data", payload));
}

// One ADPCM block header for one channel (mono layout).
inline QByteArray monoHeader(int predictor, int delta, int sample1, int sample2) {
    return QByteArray(1, char(predictor)) + le16(unsigned(delta)) + le16(unsigned(sample1)) +
           le16(unsigned(sample2));
}

// Sample bytes that are not silence, so a lost or moved byte shows.
inline QByteArray pattern(int size) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 251) & 0xff);
    return b;
}

// The same RIFF buffer with every chunk of the given id left out.
inline QByteArray withoutChunk(const QByteArray& wav, const char* id) {
    QByteArray chunks;
    qsizetype pos = 12;
    while (pos + 8 <= wav.size()) {
        const quint32 size = qFromLittleEndian<quint32>(wav.constData() + pos + 4);
        const qsizetype next = pos + 8 + size + (size & 1);
        if (wav.mid(pos, 4) != QByteArray(id, 4))
            chunks += wav.mid(pos, next - pos);
        pos = next;
    }
    return riff(chunks);
}

inline bool haveSox() {
    return !QStandardPaths::findExecutable("sox").isEmpty();
}

inline bool sox(const QStringList& args) {
    QProcess p;
    p.start("sox", args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Signed 16-bit samples as the decoder writes them: unsigned 8-bit.
inline QByteArray s16ToU8(const QByteArray& raw) {
    QByteArray out(raw.size() / 2, '\0');
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int s = qFromLittleEndian<qint16>(raw.constData() + 2 * i);
        out[i] = char((s + 32768) >> 8);
    }
    return out;
}

} // namespace fixture
