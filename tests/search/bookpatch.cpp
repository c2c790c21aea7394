/*
 * Edits the raw bytes of a test book's text file in memory and writes them back, giving the book
 * index entries, multi-search pages, an image page and a heading it lacks. TextFile reads the
 * whole file and accepts it only as whole 2048-byte pages. Page 1 holds an entry count in its
 * first two bytes and 16-byte index entries from byte 16; each entry starts with an index id and
 * holds a big-endian start page and page count. Each patch function loads the file found by
 * textFilePath, looks up the entries it needs, appends pages or adds or relabels entries, then
 * saves. A missing entry or a failed read returns false before the text file is saved.
 */
#include "tests/search/bookpatch.h"

#include "platform/textcodec.h"

#include <QDir>
#include <QFile>

namespace BookPatch {

namespace {

// Entry n of the index page starts at 16 + 16 * n, so entry 2 starts at byte 48.
constexpr int kFirstEntry = 16;
constexpr int kEntrySize = 16;

// Takes the page by value so the copy can be resized to exactly kPageSize: shorter input is padded
// with zeros and longer input is cut. Either way each append adds exactly one page.
QByteArray padded(QByteArray page) {
    page.resize(kPageSize, '\0');
    return page;
}

using BookBytes::bytes;

// Big-endian: the high byte comes first, then v itself for the low byte.
QByteArray uint2(int v) {
    return bytes({v >> 8, v});
}

// High half first, so 0x00010002 becomes uint2(1) followed by uint2(2).
QByteArray uint4(int v) {
    return uint2(v >> 16) + uint2(v & 0xFFFF);
}

// Inverse of uint4 at byte offset at. Each byte goes through uchar, so a byte 0xFF adds 255
// instead of being sign-extended.
int readUint4(const QByteArray& b, int at) {
    return (uchar(b[at]) << 24) | (uchar(b[at + 1]) << 16) | (uchar(b[at + 2]) << 8) |
           uchar(b[at + 3]);
}

// One field of a multi-search page: sub-entry count, label, sub-entries.
QByteArray multiField(const char* label, const QList<std::array<int, 3>>& subEntries) {
    // A field is 32 + 16 * n bytes for n sub-entries: 2 count bytes, a 30-byte label, then 16
    // bytes per sub-entry. CandidatePatch walks the multi-search page using this same stride.
    QByteArray field;
    // The count goes in the first byte with a zero after it. The page's own field count, by
    // contrast, is written with uint2.
    field += bytes({int(subEntries.size()), 0});
    // resize pads the label with zeros or cuts it to exactly 30 bytes, so a long label loses its
    // tail.
    QByteArray name = jis(label);
    name.resize(30, '\0');
    field += name;
    for (const auto& [id, start, count] : subEntries)
        field += bytes({id, 0}) + uint4(start) + uint4(count) + QByteArray(6, '\0');
    return field;
}

// A candidate: its text, then the position of its sub-list (0/0 for a leaf).
QByteArray candidate(const char* text, int page = 0) {
    // The text sits between escape 0x43 and escape 0x63, and escape 0x0A follows. The argument of
    // 0x63 is the sub-list position in BCD: the page, then offset 0. With the default page 0 the
    // position is 0/0, which marks a leaf.
    return escape(0x43) + jis(text) + escape(0x63, bcd(page, 4) + bcd(0, 2)) + escape(0x0A);
}

} // namespace

// The path is stored even if open fails, so save() writes back to the same file. Loading succeeds
// only for a non-empty file of whole pages: 4096 bytes pass, while 4000 or 0 bytes fail.
bool TextFile::load(const QString& path) {
    m_path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_data = file.readAll();
    return m_data.size() >= kPageSize && m_data.size() % kPageSize == 0;
}

// Truncates the file and rewrites all of m_data; a short write counts as failure.
bool TextFile::save() const {
    QFile file(m_path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(m_data) == m_data.size();
}

// pages() after the append equals the new page's 1-based number: a 10-page file gets page 11.
int TextFile::append(const QByteArray& page) {
    m_data += padded(page);
    return pages();
}

// Scans as many entries as the low byte of the count and compares each entry's first byte with
// indexId. The first match wins, so a later entry with the same id is never returned.
int TextFile::find(int indexId) const {
    for (int i = 0; i < uchar(m_data[1]); ++i) {
        if (uchar(m_data[kFirstEntry + i * kEntrySize]) == indexId)
            return i;
    }
    return -1;
}

QByteArray TextFile::entry(int number) const {
    return m_data.mid(kFirstEntry + number * kEntrySize, kEntrySize);
}

// The start page is the uint4 at byte 2 of the entry, after the id byte and its zero byte. The
// result is -1 when no entry has the id.
int TextFile::startPage(int indexId) const {
    const int i = find(indexId);
    return i < 0 ? -1 : readUint4(entry(i), 2);
}

// Writes into the slot after the last entry, then rewrites the count as a two-byte value n + 1.
// With 5 entries, for example, the new entry goes to byte 96 and the count becomes 00 06.
void TextFile::addEntry(const QByteArray& entry) {
    const int n = uchar(m_data[1]);
    m_data.replace(kFirstEntry + n * kEntrySize, kEntrySize, entry);
    m_data.replace(0, 2, uint2(n + 1));
}

// Only the id byte changes, so the entry keeps naming the same pages under the new id.
void TextFile::setId(int number, int indexId) {
    m_data[kFirstEntry + number * kEntrySize] = char(indexId);
}

// Same 16-byte shape as a multi-search sub-entry: the id, a zero byte, the start page, the page
// count and six zero bytes.
QByteArray indexEntry(int indexId, int startPage, int pageCount) {
    return bytes({indexId, 0}) + uint4(startPage) + uint4(pageCount) + QByteArray(6, '\0');
}

// Falls back to the EB path without checking that it exists; load() then fails if neither file is
// there.
QString textFilePath(const QString& bookDir) {
    const QString epwing = bookDir + QStringLiteral("/sample/data/honmon");
    return QFile::exists(epwing) ? epwing : bookDir + QStringLiteral("/SAMPLE/START");
}

// Copies the keyword entry whole and changes only its id, so the new 0x81 entry has the same start
// page and page count.
bool addCrossBesideKeyword(const QString& bookDir) {
    TextFile text;
    if (!text.load(textFilePath(bookDir)))
        return false;
    const int keyword = text.find(0x80);
    if (keyword < 0)
        return false;
    QByteArray cross = text.entry(keyword);
    cross[0] = char(0x81);
    text.addEntry(cross);
    return text.save();
}

// Relabels the entry in place, so the book is left with no 0x80 entry.
bool turnKeywordIntoCross(const QString& bookDir) {
    TextFile text;
    if (!text.load(textFilePath(bookDir)))
        return false;
    const int keyword = text.find(0x80);
    if (keyword < 0)
        return false;
    text.setId(keyword, 0x81);
    return text.save();
}

// The page numbers are fixed before anything is appended. The five appends below must run in this
// order for each page to land on its number: with 10 pages, the new pages are 11 to 15 and the
// image page is 15.
bool addMultiSearchAndImageMenu(const QString& bookDir) {
    TextFile text;
    if (!text.load(textFilePath(bookDir)))
        return false;
    const int wordPage = text.startPage(0x91);
    const int keywordPage = text.startPage(0x80);
    const int graphicPage = text.startPage(0xD2);
    if (wordPage < 0 || keywordPage < 0 || graphicPage < 0)
        return false;
    const int multiPage = text.pages() + 1;
    const int titlePage = multiPage + 1;
    const int candidatePage = multiPage + 2;
    const int subListPage = multiPage + 3;
    const int imageMenuPage = multiPage + 4;

    // Writes the field count 3 and 14 zero bytes, then three fields. Only 分類 gets a 0x01
    // sub-entry, and that sub-entry names candidatePage.
    text.append(uint2(3) + QByteArray(14, '\0') + multiField("見出し語", {{0x91, wordPage, 1}}) +
                multiField("分類", {{0x91, keywordPage, 1}, {0x01, candidatePage, 1}}) +
                multiField("キーワード", {{0xA1, keywordPage, 1}}));

    // Built from a full zeroed page, so the record replaced at byte 350 stays inside the page.
    QByteArray titles(kPageSize, '\0');
    titles.replace(0, 2, uint2(5));
    const QByteArray record = uint2(2) + QByteArray(16, '\0') + jis("果物検索");
    titles.replace(350, record.size(), record); // the record of multi search 0
    text.append(titles);

    // Root list: FRUIT points at subListPage and LETTER is a leaf. Escapes 0x02 and 0x03 bracket
    // the list.
    text.append(escape(0x02) + candidate("ＦＲＵＩＴ", subListPage) + candidate("ＬＥＴＴＥＲ") +
                escape(0x03));
    // The sub-list that FRUIT names: RED and YELLOW, both leaves.
    text.append(escape(0x02) + candidate("ＲＥＤ") + candidate("ＹＥＬＬＯＷ") + escape(0x03));

    // An image page: one colour graphic with one clickable area on it. The
    // menu's position is the page's start, so the page begins with the image
    // page escape itself, as the viewer looks for it there.
    text.append(escape(0x4C, QByteArray("\x00\x01", 2)) +
                escape(0x4D, QByteArray("\x00\x09\x00\x01", 4) + QByteArray(8, '\0') +
                                 bcd(graphicPage, 4) + bcd(0, 2)) +
                escape(0x4F, QByteArray(6, '\0') + bcd(2, 2) + bcd(1, 2) + bcd(4, 2) + bcd(2, 2) +
                                 QByteArray(12, '\0') + bcd(2, 4) + bcd(0x1B2, 2)) +
                jis("ＢＡＮＡＮＡ") + escape(0x6F) + escape(0x6D) + escape(0x6C) + escape(0x03));

    // Entries are added only once their pages exist. candidatePage is reached only through the
    // field's sub-entry, and subListPage only through FRUIT.
    text.addEntry(indexEntry(0xFF, multiPage, 1));
    text.addEntry(indexEntry(0x16, titlePage, 1));
    text.addEntry(indexEntry(0x10, imageMenuPage, 1));
    return text.save();
}

// The new 0x10 entry points at the existing menu's start page; no page is added.
bool addImageMenuEntry(const QString& bookDir) {
    TextFile text;
    if (!text.load(textFilePath(bookDir)))
        return false;
    const int menuPage = text.startPage(0x01);
    if (menuPage < 0)
        return false;
    text.addEntry(indexEntry(0x10, menuPage, 1));
    return text.save();
}

// Relabels the entry instead of removing it, so the entry count and the slots of the other entries
// stay as they were.
bool removeMenu(const QString& bookDir) {
    TextFile text;
    if (!text.load(textFilePath(bookDir)))
        return false;
    const int menu = text.find(0x01);
    if (menu < 0)
        return false;
    text.setId(menu, 0x05); // an id the EB Library ignores
    return text.save();
}

bool makeGb2312HeadingBook(const QString& bookDir) {
    TextFile text;
    if (!text.load(textFilePath(bookDir)))
        return false;
    const int wordPage = text.startPage(0x91);
    if (wordPage < 0)
        return false;
    // append returns the new page's number, which becomes the heading position for banana.
    const int headingPage = text.append(escape(0x02) + jis("Ａ") + QByteArray("\x30\xA1", 2) +
                                        escape(0x06) + jis("２") + escape(0x07) + escape(0x0E) +
                                        jis("３") + escape(0x0F) + escape(0x0A));

    // Leaf entries of the word index: length, key, text position, heading
    // position (page uint4, offset uint2).
    const QByteArray key = char(12) + jis("ＢＡＮＡＮＡ");
    // A reference to m_data, so the edit below changes what save() writes.
    QByteArray& data = text.data();
    // Byte offset of the word index's first page; for example, page 9 starts at 8 * 2048 = 16384.
    const qsizetype pageStart = qsizetype(wordPage - 1) * kPageSize;
    // indexOf searches on to the end of the file, so a match past this page is rejected by the
    // second test below.
    const qsizetype at = data.indexOf(key, pageStart);
    if (at < 0 || at >= pageStart + kPageSize)
        return false;
    // Skips the key and the six-byte text position, then overwrites the heading position with the
    // new page at offset 0.
    data.replace(at + key.size() + 6, 6, uint4(headingPage) + uint2(0));
    if (!text.save())
        return false;

    // Written after the text file is saved: uint2(3) and 14 zero bytes, 16 bytes in all. With this
    // file, the tests expect the JIS X 0208 + GB 2312 character code.
    QFile language(bookDir + QStringLiteral("/language"));
    return language.open(QIODevice::WriteOnly) &&
           language.write(uint2(3) + QByteArray(14, '\0')) == 16;
}

} // namespace BookPatch
