#include "platform/qcopframe.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>
#include <cstring>

namespace QCopFrame {

namespace {
quint32 readBig32(const char* p) {
    return qFromBigEndian<quint32>(p);
}
} // namespace

QByteArray encode(const QByteArray& msg, const QByteArray& data) {
    if (msg.isEmpty() || msg.size() > kMaxName || data.size() > kMaxArgument)
        return QByteArray();
    QByteArray frame;
    frame.reserve(kHeaderSize + msg.size() + data.size());
    frame.append(kMagic, sizeof kMagic);
    char lengths[8];
    qToBigEndian<quint32>(quint32(msg.size()), lengths);
    qToBigEndian<quint32>(quint32(data.size()), lengths + 4);
    frame.append(lengths, sizeof lengths);
    frame.append(msg);
    frame.append(data);
    return frame;
}

Status take(QByteArray& buffer, QByteArray* msg, QByteArray* data, int* needed) {
    const qsizetype have = buffer.size();
    // A wrong first byte is known before the header is complete.
    const qsizetype magicSeen = qMin<qsizetype>(have, sizeof kMagic);
    if (std::memcmp(buffer.constData(), kMagic, size_t(magicSeen)) != 0)
        return Status::Malformed;
    if (have < kHeaderSize) {
        if (needed)
            *needed = kHeaderSize;
        return Status::NeedMore;
    }
    const quint32 nameLength = readBig32(buffer.constData() + 4);
    const quint32 dataLength = readBig32(buffer.constData() + 8);
    if (nameLength == 0)
        return Status::Malformed;
    if (nameLength > quint32(kMaxName) || dataLength > quint32(kMaxArgument))
        return Status::TooLarge;
    const qsizetype total = kHeaderSize + qsizetype(nameLength) + qsizetype(dataLength);
    if (have < total) {
        if (needed)
            *needed = int(total);
        return Status::NeedMore;
    }
    if (msg)
        *msg = buffer.mid(kHeaderSize, nameLength);
    if (data)
        *data = buffer.mid(kHeaderSize + nameLength, dataLength);
    buffer.remove(0, total);
    if (needed)
        *needed = kHeaderSize;
    return Status::Frame;
}

bool readString(const QByteArray& data, QString* out) {
    QString text;
    if (!data.isEmpty()) {
        QDataStream stream(data);
        stream >> text;
        // Trailing bytes mean the argument was something else.
        if (stream.status() != QDataStream::Ok || !stream.atEnd())
            return false;
    }
    if (out)
        *out = text;
    return true;
}

QByteArray writeString(const QString& text) {
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream << text;
    return data;
}

} // namespace QCopFrame
