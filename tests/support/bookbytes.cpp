#include "tests/support/bookbytes.h"

#include "platform/textcodec.h"

#include <QString>

namespace BookBytes {

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

QByteArray jis(const char* utf8) {
    if (!g_codec_euc)
        initCodecs();
    QByteArray out = g_codec_euc->fromUnicode(QString::fromUtf8(utf8));
    for (char& c : out)
        c = char(c & 0x7F);
    return out;
}

QByteArray bcd(int value, int count) {
    QByteArray out(count, '\0');
    for (int i = count - 1; i >= 0; --i) {
        const int two = value % 100;
        value /= 100;
        out[i] = char(((two / 10) << 4) | (two % 10));
    }
    return out;
}

QByteArray escape(int code, const QByteArray& arguments) {
    return bytes({0x1F, code}) + arguments;
}

} // namespace BookBytes
