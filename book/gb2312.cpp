#include "book/gb2312.h"

#include "book/hooks.h"
#include "platform/textcodec.h"

namespace {

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

QString decodeGb2312Marks(const QString& text) {
    const QLatin1StringView mark(GB2312_MARK);
    qsizetype at = text.indexOf(mark);
    if (at < 0)
        return text;
    if (!g_codec_gbk)
        initCodecs();

    QString out;
    out.reserve(text.size());
    qsizetype done = 0;
    for (; at >= 0; at = text.indexOf(mark, at)) {
        const qsizetype digits = at + mark.size();
        int value = 0;
        bool ok = digits + 4 <= text.size();
        for (int i = 0; ok && i < 4; ++i) {
            const int d = hexDigit(text.at(digits + i));
            ok = d >= 0;
            value = value * 16 + d;
        }
        // The hook writes both bytes with bit 7 set; anything lower is book
        // text spelling a marker, and decoding it could put "<" into the page.
        ok = ok && (value >> 8) >= 0xA1 && (value & 0xFF) >= 0xA1;
        if (!ok) {
            at = digits;
            continue;
        }
        const char bytes[2] = {char(value >> 8), char(value & 0xFF)};
        out += QStringView(text).mid(done, at - done);
        out += g_codec_gbk->toUnicode(bytes, 2);
        done = at = digits + 4;
    }
    out += QStringView(text).mid(done);
    return out;
}
