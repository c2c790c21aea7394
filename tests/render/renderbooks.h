#pragma once
#include "tests/support/bookbytes.h"

#include <QByteArray>
#include <QString>

// Hand-made text for the renderer's tests: byte helpers for EB text and a
// patcher that appends pages to a copy of a FreePWING-built book.
namespace RenderBooks {

inline constexpr int kPage = 2048;

using BookBytes::bcd;
using BookBytes::escape;
using BookBytes::jis;
// 1F42 text 1F62 page offset.
QByteArray reference(const char* utf8, int page, int offset);
// The start of an entry as FreePWING writes it, with its heading as keyword
// and a newline: 1F09 0001 1F41 0100 heading 1F61 1F0A.
QByteArray entryStart(const char* heading);

// The text file of the first subbook of a copied book.
class Honmon {
public:
    // Copies book (a directory) to target and opens its first subbook's text.
    bool copyBook(const QString& book, const QString& target);
    // Appends bytes padded to whole pages; returns the first new page.
    int append(const QByteArray& bytes);
    // Appends bytes without padding (the file then ends inside a page).
    int appendUnpadded(const QByteArray& bytes);
    int pages() const { return int((m_data.size() + kPage - 1) / kPage); }
    bool save() const;
    // Writes the book's LANGUAGE file (1 ISO 8859-1, 3 JIS X 0208 + GB 2312).
    bool setCharacterCode(int code) const;

private:
    QString m_book;
    QString m_path;
    QByteArray m_data;
};

} // namespace RenderBooks
