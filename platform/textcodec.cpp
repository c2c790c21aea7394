#include "platform/textcodec.h"

#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <utility>

TextCodec* g_codec_euc = nullptr;
TextCodec* g_codec_latin1 = nullptr;
TextCodec* g_codec_gbk = nullptr;

namespace {

const char16_t kReplacement = 0xFFFD;

// One iconv descriptor per direction and codec, opened on first use and kept;
// iconv_t is not reentrant, so each is used under its own lock.
struct Converter {
    QMutex lock;
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    bool tried = false;

    bool open(const char* to, const char* from) {
        if (!tried) {
            tried = true;
            cd = iconv_open(to, from);
        }
        if (cd == reinterpret_cast<iconv_t>(-1))
            return false;
        iconv(cd, nullptr, nullptr, nullptr, nullptr); // back to the initial shift state
        return true;
    }
};

struct CodecEntry {
    const char* name;
    const char* iconvName;
    const char* aliases[6];
};

const CodecEntry kCodecs[] = {
    {"eucJP", "EUC-JP", {"euc-jp", "eucjp", "euc_jp", "x-euc-jp", "ujis", nullptr}},
    {"iso8859-1", "ISO-8859-1", {"iso-8859-1", "iso8859_1", "latin1", "latin-1", "l1", nullptr}},
    {"gb2312", "GB2312", {"gb-2312", "euc-cn", "euccn", "gb2312-80", nullptr, nullptr}},
};
constexpr int kCodecCount = sizeof(kCodecs) / sizeof(kCodecs[0]);

struct CodecState {
    Converter decode;
    Converter encode;
};

CodecState& stateFor(const char* iconvName) {
    static CodecState states[kCodecCount];
    for (int i = 0; i < kCodecCount; ++i) {
        if (std::strcmp(kCodecs[i].iconvName, iconvName) == 0)
            return states[i];
    }
    static CodecState none;
    return none;
}

// Length of the UTF-8 sequence that starts with lead byte c (1 for stray bytes).
int utf8Length(unsigned char c) {
    if (c >= 0xF0 && c < 0xF8)
        return 4;
    if (c >= 0xE0)
        return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0)
        return 2;
    return 1;
}

} // namespace

TextCodec::TextCodec(const char* name, const char* iconvName)
    : m_name(name), m_iconvName(iconvName) {}

TextCodec* TextCodec::codecForName(const char* name) {
    if (!name)
        return nullptr;
    static TextCodec* instances[kCodecCount] = {};
    static QMutex instancesLock;
    for (int i = 0; i < kCodecCount; ++i) {
        const CodecEntry& e = kCodecs[i];
        bool match = qstricmp(name, e.name) == 0 || qstricmp(name, e.iconvName) == 0;
        for (int a = 0; !match && a < 6 && e.aliases[a]; ++a)
            match = qstricmp(name, e.aliases[a]) == 0;
        if (!match)
            continue;
        QMutexLocker locker(&instancesLock);
        if (!instances[i])
            instances[i] = new TextCodec(e.name, e.iconvName); // lives for the process
        return instances[i];
    }
    return nullptr;
}

QString TextCodec::toUnicode(const QByteArray& bytes) const {
    return toUnicode(bytes.constData(), int(bytes.size()));
}

QString TextCodec::toUnicode(const char* bytes, int length) const {
    if (!bytes || length <= 0)
        return QString();
    Converter& conv = stateFor(m_iconvName).decode;
    QMutexLocker locker(&conv.lock);
    if (!conv.open("UTF-16LE", m_iconvName)) {
        // Without a converter, keep the text readable rather than losing it.
        return QString::fromLatin1(bytes, length);
    }

    QString out;
    out.reserve(length);
    char16_t buffer[1024];
    char* in = const_cast<char*>(bytes);
    size_t inLeft = size_t(length);
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(buffer);
        size_t outLeft = sizeof(buffer);
        size_t r = iconv(conv.cd, &in, &inLeft, &outPtr, &outLeft);
        int produced = int((sizeof(buffer) - outLeft) / sizeof(char16_t));
        out.append(reinterpret_cast<const QChar*>(buffer), produced);
        if (r != size_t(-1))
            continue;
        if (errno == E2BIG)
            continue;
        out.append(QChar(kReplacement));
        if (errno == EINVAL) {
            // A multibyte character cut off at the end of the input.
            break;
        }
        // EILSEQ (or anything unexpected): drop one byte and go on.
        ++in;
        --inLeft;
        iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

QByteArray TextCodec::fromUnicode(const QString& text) const {
    if (text.isEmpty())
        return QByteArray();
    QByteArray utf8 = text.toUtf8();
    Converter& conv = stateFor(m_iconvName).encode;
    QMutexLocker locker(&conv.lock);
    if (!conv.open(m_iconvName, "UTF-8"))
        return text.toLatin1();

    QByteArray out;
    out.reserve(utf8.size());
    char buffer[1024];
    char* in = utf8.data();
    size_t inLeft = size_t(utf8.size());
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof(buffer);
        size_t r = iconv(conv.cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, qsizetype(sizeof(buffer) - outLeft));
        if (r != size_t(-1) || errno == E2BIG)
            continue;
        // A character the target cannot hold: one '?' for the whole character.
        out.append('?');
        size_t skip = qMin(size_t(utf8Length(static_cast<unsigned char>(*in))), inLeft);
        in += skip;
        inLeft -= skip;
    }
    char* outPtr = buffer;
    size_t outLeft = sizeof(buffer);
    iconv(conv.cd, nullptr, nullptr, &outPtr, &outLeft); // return to the initial shift state
    out.append(buffer, qsizetype(sizeof(buffer) - outLeft));
    return out;
}

bool TextCodec::canEncode(const QString& text) const {
    QByteArray scratch;
    return encode(text, &scratch);
}

bool TextCodec::encode(const QString& text, QByteArray* out) const {
    if (text.isEmpty()) {
        *out = QByteArray();
        return true;
    }
    // toUtf8 turns a lone surrogate into a plain '?', which would encode.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    QByteArray utf8 = text.toUtf8();
    Converter& conv = stateFor(m_iconvName).encode;
    QMutexLocker locker(&conv.lock);
    if (!conv.open(m_iconvName, "UTF-8"))
        return false;
    QByteArray result;
    result.reserve(utf8.size());
    char buffer[1024];
    char* in = utf8.data();
    size_t inLeft = size_t(utf8.size());
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof(buffer);
        size_t r = iconv(conv.cd, &in, &inLeft, &outPtr, &outLeft);
        result.append(buffer, qsizetype(sizeof(buffer) - outLeft));
        if (r == size_t(-1) && errno != E2BIG)
            return false;
    }
    char* outPtr = buffer;
    size_t outLeft = sizeof(buffer);
    iconv(conv.cd, nullptr, nullptr, &outPtr, &outLeft); // return to the initial shift state
    result.append(buffer, qsizetype(sizeof(buffer) - outLeft));
    *out = std::move(result);
    return true;
}

void initCodecs() {
    g_codec_euc = TextCodec::codecForName("eucJP");
    g_codec_latin1 = TextCodec::codecForName("iso8859-1");
    g_codec_gbk = TextCodec::codecForName("gb2312");
}
