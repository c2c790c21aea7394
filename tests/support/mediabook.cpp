#include "tests/support/mediabook.h"

#include <QDir>
#include <QFile>

namespace MediaBook {

namespace {

using BookBytes::bytes;

QByteArray uint2(int v) {
    return bytes({(v >> 8) & 0xFF, v & 0xFF});
}

QByteArray le32(quint32 v) {
    return bytes({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)});
}

QByteArray le16(int v) {
    return bytes({v & 0xFF, (v >> 8) & 0xFF});
}

// The file of the given name in dir whatever its case.
QString findCaseless(const QString& dir, const QString& name) {
    const QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return dir + QLatin1Char('/') + n;
    return QString();
}

} // namespace

QByteArray fullWidth(const char* ascii) {
    QByteArray out;
    for (const char* c = ascii; *c; ++c) {
        if (*c >= '0' && *c <= '9')
            out += bytes({0x23, 0x30 + (*c - '0')});
        else if (*c >= 'A' && *c <= 'Z')
            out += bytes({0x23, 0x41 + (*c - 'A')});
        else if (*c >= 'a' && *c <= 'z')
            out += bytes({0x23, 0x61 + (*c - 'a')});
        else
            out += bytes({0x21, 0x21}); // full-width space
    }
    return out;
}

QByteArray colorGraphic(bool jpeg, int page, int offset, bool inlineGraphic) {
    return bytes({0x1F, inlineGraphic ? 0x3C : 0x4D}) +
           (jpeg ? bytes({0x12, 0x09}) : uint2(0x0009)) + uint2(1) + QByteArray(8, '\0') +
           bcd(page, 4) + bcd(offset, 2);
}

QByteArray colorGraphicEnd(bool inlineGraphic) {
    return bytes({0x1F, inlineGraphic ? 0x5C : 0x6D});
}

QByteArray monoGraphic(int width, int height) {
    // Arguments as the EB Library hands them on: height, then width.
    return bytes({0x1F, 0x44}) + uint2(0) + bcd(height, 4) + bcd(width, 4);
}

QByteArray monoGraphicEnd(int page, int offset) {
    return bytes({0x1F, 0x64}) + bcd(page, 4) + bcd(offset, 2);
}

QByteArray waveBegin(int startPage, int startOffset, int endPage, int endOffset) {
    return bytes({0x1F, 0x4A}) + bytes({0x00, 0x01, 0x00, 0x12}) + bcd(startPage, 4) +
           bcd(startOffset, 2) + bcd(endPage, 4) + bcd(endOffset, 2);
}

QByteArray waveEnd() {
    return bytes({0x1F, 0x6A});
}

QByteArray mpegBegin(const char* name) {
    // Up to eight full-width letters and digits, two to a 32-bit argument.
    QByteArray full = fullWidth(name);
    full.resize(16, '\0');
    return bytes({0x1F, 0x39}) + QByteArray(20, '\0') + full + QByteArray(8, '\0');
}

QByteArray mpegEnd() {
    return bytes({0x1F, 0x59});
}

QByteArray graphicReference(int page, int offset) {
    return bytes({0x1F, 0x4B}) + bcd(page, 4) + bcd(offset, 2) + bytes({0x1F, 0x6B});
}

QByteArray imagePageStart() {
    return bytes({0x1F, 0x4C, 0x00, 0x01});
}

QByteArray imagePagePicture(int page, int offset) {
    return colorGraphic(false, page, offset, false) + colorGraphicEnd(false);
}

QByteArray imagePageArea(int x, int y, int width, int height, int page, int offset) {
    return bytes({0x1F, 0x4F}) + QByteArray(6, '\0') + bcd(x, 2) + bcd(y, 2) + bcd(width, 2) +
           bcd(height, 2) + QByteArray(12, '\0') + bcd(page, 4) + bcd(offset, 2) +
           bytes({0x1F, 0x6F});
}

QByteArray imagePageEnd() {
    return bytes({0x1F, 0x6C});
}

QByteArray textEnd() {
    return bytes({0x1F, 0x03});
}

QByteArray epwingWave(const QByteArray& samples, int rate) {
    const QByteArray format =
        le16(1) + le16(1) + le32(quint32(rate)) + le32(quint32(rate)) + le16(1) + le16(8);
    return "fmt " + le32(quint32(format.size())) + format + "data" + le32(quint32(samples.size())) +
           samples;
}

bool TextFile::load(const QString& bookDir) {
    m_path.clear();
    if (!findCaseless(bookDir, QStringLiteral("catalogs")).isEmpty()) {
        // EPWING: the first subbook's data/honmon (FreePWING names it "sample").
        m_subbookDir = findCaseless(bookDir, QStringLiteral("sample"));
        m_path = findCaseless(findCaseless(m_subbookDir, QStringLiteral("data")),
                              QStringLiteral("honmon"));
    } else {
        m_subbookDir = findCaseless(bookDir, QStringLiteral("sample"));
        m_path = findCaseless(m_subbookDir, QStringLiteral("start"));
    }
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    m_data = file.readAll();
    return m_data.size() % kPageSize == 0 && !m_data.isEmpty();
}

bool TextFile::save() const {
    QFile file(m_path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(m_data) == m_data.size();
}

int TextFile::append(const QByteArray& data) {
    const int page = int(m_data.size() / kPageSize) + 1;
    m_data += data;
    const qsizetype rest = m_data.size() % kPageSize;
    if (rest != 0 || data.isEmpty())
        m_data += QByteArray(kPageSize - rest, '\0');
    return page;
}

int TextFile::appendPicture(const QByteArray& data, bool withHeader) {
    return append(withHeader ? "data" + le32(quint32(data.size())) + data : data);
}

bool TextFile::addMovie(const QString& name, const QByteArray& data) const {
    const QString dir = m_subbookDir + QStringLiteral("/movie");
    QFile file(dir + QLatin1Char('/') + name);
    return QDir().mkpath(dir) && file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace MediaBook
