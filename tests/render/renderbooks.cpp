/*
 * Builds test books by patching a copy. copyBook copies a book tree and loads its first subbook's
 * text into memory. append and appendUnpadded grow that buffer in whole pages, and only save
 * writes it back to disk. The free functions build escape sequences with the BookBytes helpers.
 */
#include "tests/render/renderbooks.h"

#include "platform/textcodec.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>

namespace RenderBooks {

QByteArray reference(const char* utf8, int page, int offset) {
    return escape(0x42) + jis(utf8) + escape(0x62, bcd(page, 4) + bcd(offset, 2));
}

QByteArray entryStart(const char* heading) {
    return escape(0x09, QByteArray("\x00\x01", 2)) + escape(0x41, QByteArray("\x01\x00", 2)) +
           jis(heading) + escape(0x61) + escape(0x0A);
}

// Fails when the copy fails or when the text file is unreadable or empty.
bool Honmon::copyBook(const QString& book, const QString& target) {
    if (!TestSupport::copyTree(book, target))
        return false;
    m_book = target;
    m_path = target + QStringLiteral("/sample/data/honmon");
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_data = file.readAll();
    return !m_data.isEmpty();
}

int Honmon::append(const QByteArray& bytes) {
    const int first = appendUnpadded(bytes);
    // The tail gets padded too: for example, 100 new bytes past a page boundary get 1948 zeros to
    // fill the page.
    const qsizetype rest = m_data.size() % kPage;
    if (rest != 0)
        m_data.append(kPage - rest, '\0');
    return first;
}

int Honmon::appendUnpadded(const QByteArray& bytes) {
    const qsizetype rest = m_data.size() % kPage;
    if (rest != 0)
        m_data.append(kPage - rest, '\0');
    // This is counted after the leading pad, so the new bytes start at page pages()+1. For
    // example, 5000 bytes pad to 6144, which is three pages, so the first new page is 4.
    const int first = pages() + 1;
    m_data += bytes;
    return first;
}

bool Honmon::save() const {
    QFile file(m_path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(m_data) == m_data.size();
}

bool Honmon::setCharacterCode(int code) const {
    QFile file(m_book + QStringLiteral("/language"));
    QByteArray bytes(16, '\0');
    // Only the second of the 16 bytes carries the code; the rest stay zero.
    bytes[1] = char(code);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == 16;
}

} // namespace RenderBooks
