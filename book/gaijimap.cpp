#include "book/gaijimap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iconv.h>

namespace {

// Limits that keep a damaged file from costing much: longer lines are not
// map lines, and no character stands for more than this.
constexpr qsizetype kMaxLineLength = 1024;
constexpr int kMaxCodePoints = 16;
constexpr qsizetype kMaxTextLength = 32;

// Shift_JIS (with the Windows additions the map editors write) to text; an
// invalid byte becomes U+FFFD and reading goes on after it.
QString fromShiftJis(QByteArrayView bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        cd = iconv_open("UTF-8", "SHIFT_JIS");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes.data(), bytes.size());
    QByteArray out;
    out.reserve(bytes.size() * 3 / 2 + 16);
    char buffer[4096];
    auto* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        char* to = buffer;
        size_t toLeft = sizeof buffer;
        const size_t result = iconv(cd, &in, &inLeft, &to, &toLeft);
        out.append(buffer, qsizetype(to - buffer));
        if (result != size_t(-1))
            break;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: a byte that begins no character here.
        out.append("\xEF\xBF\xBD");
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return QString::fromUtf8(out);
}

QString utf8OrShiftJis(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromShiftJis(bytes);
}

bool isHex(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A character a map may give: no controls, surrogates or non-characters,
// and nothing that stands for bytes that did not decode.
bool usable(char32_t c) {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && !(c >= 0xD800 && c <= 0xDFFF) &&
           (c & 0xFFFE) != 0xFFFE && c != 0xFFFD && c <= 0x10FFFF;
}

bool usableText(QStringView text) {
    for (char32_t c : text.toUcs4()) {
        if (!usable(c))
            return false;
    }
    return true;
}

// "u00E0,u0308" to its characters; false with a reason when it does not read.
bool parseCodePoints(QStringView field, QString* text, QString* reason) {
    int count = 0;
    for (QStringView item : field.split(u',')) {
        item = item.trimmed();
        if (item.startsWith(u"U+") || item.startsWith(u"u+"))
            item = item.sliced(2);
        else if (item.startsWith(u'u') || item.startsWith(u'U'))
            item = item.sliced(1);
        else {
            *reason = QStringLiteral("\"%1\" is no code point").arg(item);
            return false;
        }
        bool ok = item.size() >= 4 && item.size() <= 6;
        for (QChar c : item)
            ok = ok && isHex(c);
        const uint value = ok ? item.toUInt(&ok, 16) : 0;
        if (!ok || !usable(char32_t(value))) {
            *reason = QStringLiteral("\"u%1\" is no usable code point").arg(item);
            return false;
        }
        if (++count > kMaxCodePoints) {
            *reason = QStringLiteral("more than %1 code points").arg(kMaxCodePoints);
            return false;
        }
        const char32_t c = value;
        *text += QString::fromUcs4(&c, 1);
    }
    return true;
}

// The fields of a line: separated by tabs (or, in a line without one, by
// spaces), empty ones dropped, ending where one begins with "#".
QList<QStringView> fieldsOf(QStringView line) {
    QList<QStringView> fields;
    const QChar separator = line.contains(u'\t') ? u'\t' : u' ';
    for (QStringView field : line.split(separator)) {
        field = field.trimmed();
        if (field.isEmpty())
            continue;
        if (field.startsWith(u'#'))
            break;
        fields.append(field);
    }
    return fields;
}

// "u" and four or more letters or digits (or "u+"): meant as code points,
// even when they do not read as such. Other text is replacement text.
bool looksLikeCodePoints(QStringView value) {
    if (value.size() < 2 || (value.at(0) != u'u' && value.at(0) != u'U'))
        return false;
    if (value.at(1) == u'+')
        return true;
    qsizetype n = 1;
    while (n < value.size() && n <= 6 && value.at(n).isLetterOrNumber() && value.at(n) < u'\x80')
        ++n;
    return n >= 5;
}

enum class LineKind { Blank, Mapped, Unmapped, Skipped };

// One line; on Mapped, wide, code and text say what it maps.
LineKind parseLine(QStringView line, bool* wide, int* code, QString* text, QString* reason) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(u'#'))
        return LineKind::Blank;
    if (line.size() > kMaxLineLength) {
        *reason = QStringLiteral("line too long");
        return LineKind::Skipped;
    }
    const QList<QStringView> fields = fieldsOf(line);
    const QStringView name = fields.value(0);
    const QChar kind = name.isEmpty() ? QChar() : name.at(0).toLower();
    // GB 2312 and other code sets some maps also list: not external characters.
    if (kind == u'c' || kind == u'g')
        return LineKind::Unmapped;
    if ((kind != u'h' && kind != u'z') || name.size() != 5 || !isHex(name.at(1)) ||
        !isHex(name.at(2)) || !isHex(name.at(3)) || !isHex(name.at(4))) {
        *reason = QStringLiteral("\"%1\" is no character code (hXXXX or zXXXX)")
                      .arg(name.left(16).toString());
        return LineKind::Skipped;
    }
    *wide = kind == u'z';
    *code = name.sliced(1).toInt(nullptr, 16);
    // External characters lie in rows A1 to FE, cells 21 to 7E.
    if ((*code >> 8) < 0xA1 || (*code >> 8) > 0xFE || (*code & 0xFF) < 0x21 ||
        (*code & 0xFF) > 0x7E) {
        *reason = QStringLiteral("%1 is outside the external characters").arg(name);
        return LineKind::Skipped;
    }
    if (fields.size() < 2) {
        *reason = QStringLiteral("no text for %1").arg(name);
        return LineKind::Skipped;
    }
    const QStringView value = fields.at(1);
    text->clear();
    if (value == u"null") {
        *text = QLatin1String(""); // shown as nothing
        return LineKind::Mapped;
    }
    if (value == u"-") {
        // No code point; the replacement text, if any, stands for it.
        if (fields.size() < 3)
            return LineKind::Unmapped;
        *text = fields.at(2).toString();
    } else if (looksLikeCodePoints(value)) {
        if (!parseCodePoints(value, text, reason))
            return LineKind::Skipped;
    } else {
        *text = value.toString();
    }
    if (text->size() > kMaxTextLength || !usableText(*text)) {
        *reason = QStringLiteral("unusable text for %1").arg(name);
        return LineKind::Skipped;
    }
    return LineKind::Mapped;
}

} // namespace

GaijiMap GaijiMap::parse(QByteArrayView bytes, Report* report) {
    Report scratch;
    Report& r = report ? *report : scratch;
    r = Report();
    if (bytes.size() > kMaxFileSize) {
        bytes = bytes.first(kMaxFileSize);
        r.truncated = true;
    }
    GaijiMap map;
    QHash<quint32, int> lineOf;
    const QString text = utf8OrShiftJis(bytes);
    qsizetype start = 0;
    while (start < text.size()) {
        // Lines end in LF, CR LF or a lone CR.
        qsizetype end = start;
        while (end < text.size() && text.at(end) != u'\n' && text.at(end) != u'\r')
            ++end;
        const QStringView line = QStringView(text).sliced(start, end - start);
        start = end + 1;
        if (end + 1 < text.size() && text.at(end) == u'\r' && text.at(end + 1) == u'\n')
            ++start;
        ++r.lines;
        bool wide = false;
        int code = 0;
        QString value;
        QString reason;
        LineKind kind = LineKind::Blank;
        if (line.contains(u'\0')) {
            reason = QStringLiteral("binary data");
            kind = LineKind::Skipped;
        } else {
            kind = parseLine(line, &wide, &code, &value, &reason);
        }
        if (kind == LineKind::Mapped) {
            const quint32 k = key(wide, code);
            const auto earlier = lineOf.constFind(k);
            if (earlier != lineOf.cend()) {
                reason = QStringLiteral("%1%2 given again (first on line %3)")
                             .arg(QChar(wide ? u'z' : u'h'))
                             .arg(QString::number(code, 16).toUpper())
                             .arg(*earlier);
                kind = LineKind::Skipped;
            } else {
                lineOf.insert(k, r.lines);
                map.m_chars.insert(k, value);
                ++r.mapped;
            }
        }
        if (kind == LineKind::Skipped) {
            if (r.skipped++ == 0) {
                r.firstSkipped = r.lines;
                r.reason = reason;
            }
        }
    }
    // Texts a user may type, back to their codes for searching.
    for (auto it = map.m_chars.cbegin(); it != map.m_chars.cend(); ++it) {
        const QString& t = it.value();
        if (t.isEmpty() || std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c < u'\x80'; }))
            continue;
        const auto held = map.m_codes.find(t);
        const quint16 code = quint16(it.key() & 0xFFFF);
        if (held == map.m_codes.end()) {
            map.m_codes.insert(t, code);
            map.m_longestText = qMax(map.m_longestText, t.size());
        }
    }
    return map;
}

QString GaijiMap::text(bool wide, int code) const {
    return m_chars.value(key(wide, code));
}

namespace GaijiMaps {

QString userDirectory() {
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and ignored, as XDG says.
    if (home.isEmpty() || QDir::isRelativePath(home))
        home = QDir::homePath() + QStringLiteral("/.local/share");
    return home + QStringLiteral("/quorl/gaiji");
}

QString find(const QString& bookPath, const QString& subbookDirectory,
             const QString& userDirectory) {
    if (subbookDirectory.isEmpty())
        return QString();
    const QString wanted = subbookDirectory + QStringLiteral(".map");
    for (const QString& folder : {bookPath, userDirectory}) {
        if (folder.isEmpty())
            continue;
        const QDir dir(folder);
        const QString exact = dir.filePath(wanted);
        if (QFileInfo(exact).isFile())
            return exact;
        const QStringList names =
            dir.entryList({QStringLiteral("*.map"), QStringLiteral("*.MAP")}, QDir::Files);
        for (const QString& name : names) {
            if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                return dir.filePath(name);
        }
    }
    return QString();
}

std::shared_ptr<const GaijiMap> load(const QString& file) {
    QFile in(file);
    if (file.isEmpty() || !in.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = in.read(GaijiMap::kMaxFileSize + 1);
    GaijiMap::Report report;
    auto map = std::make_shared<GaijiMap>(GaijiMap::parse(bytes, &report));
    if (report.skipped > 0 || report.truncated) {
        QString what = QStringLiteral("gaiji map %1: %2 of %3 lines skipped")
                           .arg(QDir::toNativeSeparators(file))
                           .arg(report.skipped)
                           .arg(report.lines);
        if (report.skipped > 0)
            what += QStringLiteral(" (line %1: %2)").arg(report.firstSkipped).arg(report.reason);
        if (report.truncated)
            what += QStringLiteral("; only the first %1 bytes read").arg(GaijiMap::kMaxFileSize);
        std::fprintf(stderr, "%s\n", what.toLocal8Bit().constData());
    }
    if (map->isEmpty())
        return nullptr;
    return map;
}

} // namespace GaijiMaps
