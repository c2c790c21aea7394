#pragma once
#include <QByteArray>
#include <QString>

// One message between processes on a channel's socket:
//   "QCP1", name length and argument length (32-bit big-endian each),
//   the message name ("lookup(QString)"), the argument bytes (what
//   QDataStream wrote for the message's parameters).
// The receiver answers every frame with one byte (Reply).
namespace QCopFrame {

inline constexpr char kMagic[4] = {'Q', 'C', 'P', '1'};
inline constexpr int kHeaderSize = 12;
inline constexpr int kMaxName = 1024;
// Far more than any word; a frame that claims more is refused unread.
inline constexpr int kMaxArgument = 1024 * 1024;

enum class Reply : char {
    Taken = 'A',     // handed to the channel
    TooLarge = 'L',  // name or argument over the limits; connection closed
    Malformed = 'M', // not a frame; connection closed
};

// The frame, or an empty array when the name is empty or a part is too long.
QByteArray encode(const QByteArray& msg, const QByteArray& data);

enum class Status { NeedMore, Frame, TooLarge, Malformed };

// Looks at the start of buffer. Frame: the first frame is removed from
// buffer into msg and data. NeedMore: *needed (when given) is the size the
// buffer must reach before anything more can be said. The error statuses
// leave buffer as it was; the connection is beyond saving then.
Status take(QByteArray& buffer, QByteArray* msg, QByteArray* data, int* needed = nullptr);

// The one QString a message's argument holds, read as QDataStream reads it;
// false when the bytes are not one whole string. An empty argument reads as
// an empty string.
bool readString(const QByteArray& data, QString* out);
QByteArray writeString(const QString& text);

} // namespace QCopFrame
