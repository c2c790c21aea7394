// Gaiji map files are what users and other programs write: the parser must
// take any bytes, and what it gives must be what a map may give.
#include "book/gaijimap.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GaijiMap::Report report;
    const GaijiMap map = GaijiMap::parse(
        QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), &report);
    if (report.mapped != map.size() || report.skipped > report.lines ||
        (report.skipped > 0) != (report.firstSkipped > 0))
        __builtin_trap();
    // Every text it holds is one the hooks may write: no controls, no
    // stand-ins for undecodable bytes. (The first rows only: the check runs
    // for every input.)
    for (bool wide : {false, true})
        for (int code = 0xA121; code <= 0xA27E; ++code) {
            const QString text = map.text(wide, code);
            if (text.isNull())
                continue;
            if ((code & 0xFF) < 0x21 || (code & 0xFF) > 0x7E || text.size() > 32)
                __builtin_trap();
            for (QChar c : text)
                if (c.unicode() < 0x20 || c.unicode() == 0xFFFD)
                    __builtin_trap();
        }
    QByteArray euc;
    map.encodeSearchWord(
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size < 64 ? size : 64)),
        [](const QString& s, QByteArray* out) {
            *out = s.toUtf8();
            return true;
        },
        &euc);
    return 0;
}
