#pragma once
#include "tests/support/bookbytes.h"

#include <QByteArray>
#include <QString>

// Patches a copy of the FreePWING test book into books with structures
// FreePWING cannot write: cross-search index entries, multi searches with
// candidates, an image menu, GB 2312 text. Every function works on the first
// subbook of a book directory already copied into place, and returns false
// when a file cannot be read or written or the book is not laid out as
// expected.
namespace BookPatch {

inline constexpr int kPageSize = 2048;

// The text file of a subbook: whole pages, the index page first.
class TextFile {
public:
    bool load(const QString& path);
    bool save() const;
    int pages() const { return int(m_data.size() / kPageSize); }
    // Appends one page (padded with zeros); returns its 1-based number.
    int append(const QByteArray& page);
    // Index entry number of the first entry with this id, or -1.
    int find(int indexId) const;
    QByteArray entry(int number) const;
    int startPage(int indexId) const;
    void addEntry(const QByteArray& entry);
    void setId(int number, int indexId);
    QByteArray& data() { return m_data; }

private:
    QString m_path;
    QByteArray m_data;
};

// Byte helpers, as the book formats spell their fields.
using BookBytes::bcd;
using BookBytes::escape;
using BookBytes::jis; // JIS X 0208, 7-bit
QByteArray indexEntry(int indexId, int startPage, int pageCount);

// The honmon of the first subbook of an EPWING book, START of an EB book.
QString textFilePath(const QString& bookDir);

// An index entry 0x81 beside the keyword entry (both name the keyword
// pages), or in its place.
bool addCrossBesideKeyword(const QString& bookDir);
bool turnKeywordIntoCross(const QString& bookDir);

// A multi search "果物検索" with three fields: 見出し語 (word index),
// 分類 (keyword index, exact, candidates FRUIT > RED, YELLOW and LETTER),
// キーワード (keyword index, prefix). Also an image menu page.
bool addMultiSearchAndImageMenu(const QString& bookDir);
// Only an image-menu index entry (id 0x10), pointing at the menu page.
bool addImageMenuEntry(const QString& bookDir);
// Renames the menu entry so the book has no menu.
bool removeMenu(const QString& bookDir);

// Marks the book JIS X 0208 + GB 2312 and gives the word "banana" the heading
// "Ａ", the GB 2312 character B0A1 (啊), subscript "２" and superscript "３".
bool makeGb2312HeadingBook(const QString& bookDir);

} // namespace BookPatch
