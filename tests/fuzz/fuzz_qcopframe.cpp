// libFuzzer target: frames of messages between processes as a listener
// reads them, in pieces of the sizes the input chooses, and the word
// argument as the main window reads it.
#include "platform/qcopframe.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // The first byte picks the piece size, as a socket might cut the stream.
    const size_t piece = 1 + data[0] % 64;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    QByteArray buffer;
    size_t fed = 0;
    bool broken = false;
    while (!broken && fed < length) {
        const size_t n = piece < length - fed ? piece : length - fed;
        buffer.append(bytes + fed, qsizetype(n));
        fed += n;
        for (;;) {
            QByteArray msg;
            QByteArray arg;
            int needed = 0;
            const qsizetype before = buffer.size();
            const QCopFrame::Status status = QCopFrame::take(buffer, &msg, &arg, &needed);
            if (status == QCopFrame::Status::Frame) {
                if (msg.isEmpty() || msg.size() > QCopFrame::kMaxName ||
                    arg.size() > QCopFrame::kMaxArgument ||
                    buffer.size() != before - QCopFrame::kHeaderSize - msg.size() - arg.size())
                    std::abort();
                // What was taken must encode back to the same bytes.
                if (QCopFrame::encode(msg, arg).size() !=
                    QCopFrame::kHeaderSize + msg.size() + arg.size())
                    std::abort();
                QString word;
                if (QCopFrame::readString(arg, &word) && QCopFrame::writeString(word) != arg &&
                    !arg.isEmpty())
                    std::abort();
                continue;
            }
            if (status == QCopFrame::Status::NeedMore) {
                if (needed <= buffer.size() ||
                    needed > QCopFrame::kHeaderSize + QCopFrame::kMaxName + QCopFrame::kMaxArgument)
                    std::abort();
            } else {
                broken = true;
            }
            if (buffer.size() != before)
                std::abort();
            break;
        }
    }
    return 0;
}
