/*
 * Overwrites either the multi-search page or the root candidate page of field 2 in a book already
 * given its multi search by addMultiSearchAndImageMenu. layoutOf reads the pages of the 0xFF, 0x91
 * and 0x80 entries from the index page and assumes the candidate pages follow the multi-search and
 * title pages. replacePage swaps one whole page in place, so the file size and every other page
 * stay the same; only Page::CutShort appends instead. Each entry point loads the file, checks the
 * layout, builds the bytes for its case and saves.
 */
#include "tests/search/candidatepatch.h"

#include "tests/search/bookpatch.h"

#include <QFile>
#include <array>

namespace CandidatePatch {

namespace {

using BookBytes::bytes;
using BookPatch::bcd;
using BookPatch::escape;
using BookPatch::jis;
using BookPatch::kPageSize;
using BookPatch::TextFile;

QByteArray uint2(int v) {
    return bytes({v >> 8, v});
}

QByteArray uint4(int v) {
    return uint2(v >> 16) + uint2(v & 0xFFFF);
}

// Unlike BookPatch's version, this takes already-encoded bytes and an offset. Cases can therefore
// put escapes, raw bytes or non-JIS text inside a candidate.
QByteArray candidate(const QByteArray& text, int page = 0, int offset = 0) {
    return escape(0x43) + text + escape(0x63, bcd(page, 4) + bcd(offset, 2)) + escape(0x0A);
}

// The label is taken as raw bytes so that BadLabels can pass bytes jis() would not produce. As in
// BookPatch, the label is padded or cut to 30 bytes.
QByteArray field(const QByteArray& label, const QList<std::array<int, 3>>& subEntries) {
    QByteArray out = bytes({int(subEntries.size()), 0});
    QByteArray name = label;
    name.resize(30, '\0');
    out += name;
    for (const auto& [id, start, count] : subEntries)
        out += bytes({id, 0}) + uint4(start) + uint4(count) + QByteArray(6, '\0');
    return out;
}

// 1-based page numbers, each -1 until layoutOf fills it.
struct Layout {
    int multiPage = -1;
    int rootPage = -1;
    int subListPage = -1;
    int wordPage = -1;
    int keywordPage = -1;
};

// Fails when any of the three entries is missing (startPage gives -1) or names page 0, or when the
// book is too short to hold the sub-list page.
bool layoutOf(const TextFile& text, Layout& layout) {
    layout.multiPage = text.startPage(0xFF);
    layout.wordPage = text.startPage(0x91);
    layout.keywordPage = text.startPage(0x80);
    if (layout.multiPage < 1 || layout.wordPage < 1 || layout.keywordPage < 1)
        return false;
    // The well-formed book keeps its candidate pages right after the
    // multi-search and title pages.
    layout.rootPage = layout.multiPage + 2;
    // With multiPage 11, rootPage is 13 and subListPage is 14, so the book needs at least 14
    // pages.
    layout.subListPage = layout.multiPage + 3;
    return layout.subListPage <= text.pages();
}

// Pads or cuts the bytes to exactly one page before replacing it, so the file size never changes.
// An empty array gives a page of zeros.
void replacePage(TextFile& text, int page, QByteArray bytes) {
    bytes.resize(kPageSize, '\0');
    text.data().replace(qsizetype(page - 1) * kPageSize, kPageSize, bytes);
}

} // namespace

bool setRootPage(const QString& bookDir, Page page) {
    TextFile text;
    Layout layout;
    if (!text.load(BookPatch::textFilePath(bookDir)) || !layoutOf(text, layout))
        return false;
    // FRUIT keeps pointing at the real sub-list page, and LETTER is a leaf.
    const QByteArray fruit = candidate(jis("ＦＲＵＩＴ"), layout.subListPage);
    const QByteArray letter = candidate(jis("ＬＥＴＴＥＲ"));
    QByteArray bytes;
    switch (page) {
    case Page::Gaiji:
        // The raw A1 21 pair appears once between escapes 0x04 and 0x05 and once after them. The
        // next candidate puts the JIS text itself between 0x04 and 0x05.
        bytes = escape(0x02) + fruit +
                candidate(jis("ＢＯＸ") + escape(0x04) + QByteArray("\xA1\x21", 2) + escape(0x05) +
                          QByteArray("\xA1\x21", 2)) +
                candidate(escape(0x04) + jis("ａ＜ｂ＆ｃ") + escape(0x05)) + letter + escape(0x03);
        break;
    case Page::NoEnd:
        // No closing escape 0x03; the rest of the page is the zero padding from replacePage.
        bytes = escape(0x02) + fruit + letter;
        break;
    case Page::CutShort: {
        // The candidate page becomes the book's last, cut inside an escape.
        const QByteArray last = escape(0x02) + letter + escape(0x43) + jis("ＣＵＴ") +
                                escape(0x63).left(2) + bcd(0, 4).left(1);
        // The appended bytes are not padded, so the file now ends partway through a page, inside a
        // cut-short 0x63 escape.
        text.data().append(last);
        // pages() rounds down, so the partial page is one past it: with 14 full pages, lastPage is
        // 15.
        const int lastPage = text.pages() + 1; // the partial page
        // Field 2's candidates now start on that last page.
        QByteArray& data = text.data();
        // Fields are walked at 32 + 16 * count bytes each from byte 16 of the multi-search page.
        // If field 1 has one sub-entry, it spans 48 bytes and field 2 starts at byte 64.
        const qsizetype multi = qsizetype(layout.multiPage - 1) * kPageSize;
        qsizetype at = multi + 16; // the first field
        for (int f = 0; f < 2; ++f) {
            const int count = uchar(data[at]);
            // Only field 2 (f == 1) is patched: each of its 0x01 sub-entries gets the new start
            // page at byte 2.
            if (f == 1) {
                for (int k = 0; k < count; ++k) {
                    const qsizetype sub = at + 32 + 16 * k;
                    if (uchar(data[sub]) == 0x01)
                        data.replace(sub + 2, 4, uint4(lastPage));
                }
            }
            at += 32 + 16 * count;
        }
        // Writes the data straight to the text file and returns here, skipping the root-page
        // replacement that the other cases share.
        QFile file(BookPatch::textFilePath(bookDir));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(data) == data.size();
    }
    case Page::Unpaired:
        // The order is: a 0x63 position and 0x0A with no 0x43 before them, then 0x43 ＯＰＥＮ 0x0A
        // with no position, then a 0x43 followed directly by a position, which makes an empty
        // candidate.
        bytes = escape(0x02) + escape(0x63, bcd(0, 4) + bcd(0, 2)) + escape(0x0A) + escape(0x43) +
                jis("ＯＰＥＮ") + escape(0x0A) + escape(0x43) +
                escape(0x63, bcd(0, 4) + bcd(0, 2)) + letter + escape(0x03);
        break;
    case Page::Long: {
        QByteArray word;
        // 600 copies of Ｗ make up the text of a single candidate.
        for (int i = 0; i < 600; ++i)
            word += jis("Ｗ");
        bytes = escape(0x02) + candidate(word) + letter + escape(0x03);
        break;
    }
    case Page::BadGroups:
        // FAR names page 99999999, beyond any page of the book. ZERO names offset 5 on page 0, and
        // SELF points back at rootPage itself.
        bytes = escape(0x02) + candidate(jis("ＦＡＲ"), 99999999) +
                candidate(jis("ＺＥＲＯ"), 0, 5) + candidate(jis("ＳＥＬＦ"), layout.rootPage) +
                letter + escape(0x03);
        break;
    case Page::Zeros:
        // bytes stays empty, and replacePage turns that into a page of zeros.
        break;
    case Page::Latin:
        // Raw bytes instead of jis(): "caf" followed by byte E9, then "x<y".
        bytes = escape(0x02) + candidate("caf\xE9") + candidate("x<y") + escape(0x03);
        break;
    }
    // Every case except CutShort, which has already returned, ends here.
    replacePage(text, layout.rootPage, bytes);
    return text.save();
}

// Each case builds a whole new multi-search page: a uint2 field count, 14 zero bytes, then the
// fields. That page then replaces the old one.
bool setDescriptor(const QString& bookDir, Descriptor descriptor) {
    TextFile text;
    Layout layout;
    if (!text.load(BookPatch::textFilePath(bookDir)) || !layoutOf(text, layout))
        return false;
    const auto words = QList<std::array<int, 3>>{{0x91, layout.wordPage, 1}};
    // Field 2 keeps its 0x01 sub-entry naming rootPage, so the cases that use it still reach the
    // candidates.
    const auto withCandidates =
        QList<std::array<int, 3>>{{0x91, layout.keywordPage, 1}, {0x01, layout.rootPage, 1}};
    QByteArray page;
    switch (descriptor) {
    case Descriptor::SevenFieldsInTenSlots:
        // Nine more 0xFF entries for the same page make ten with the existing one; the case then
        // falls through to build the seven-field page.
        for (int i = 1; i < 10; ++i)
            text.addEntry(BookPatch::indexEntry(0xFF, layout.multiPage, 1));
        [[fallthrough]];
    case Descriptor::SevenFields:
        page = uint2(7) + QByteArray(14, '\0');
        page += field(jis("見出し語"), words);
        page += field(jis("分類"), withCandidates);
        // Five more fields, each with the word-index sub-entry, bring the total to seven.
        for (const char* label : {"欄３", "欄４", "欄５", "欄６", "欄７"})
            page += field(jis(label), words);
        break;
    case Descriptor::BadLabels:
        page = uint2(2) + QByteArray(14, '\0');
        // Neither label has a zero byte within its 30 bytes, so nothing ends it.
        page += field(QByteArray(30, '\x7F'), words);
        page += field(QByteArray("\x24\x22\xFF\x01") + QByteArray(26, '\x30'), withCandidates);
        break;
    case Descriptor::CandidatesPastEnd:
        page = uint2(2) + QByteArray(14, '\0');
        page += field(jis("見出し語"), words);
        // text.pages() + 50 lies beyond the last page of the book.
        page += field(jis("分類"), {{0x91, layout.keywordPage, 1}, {0x01, text.pages() + 50, 1}});
        break;
    case Descriptor::NoFields:
        page = uint2(0) + QByteArray(14, '\0');
        break;
    // field() writes one sub-entry, and then the count byte is set to 255. A reader trusting that
    // count would take 255 * 16 = 4080 bytes of sub-entries and read straight over the eight
    // fields that follow.
    case Descriptor::SubEntriesPastPage: {
        page = uint2(9) + QByteArray(14, '\0');
        QByteArray first = field(jis("見出し語"), words);
        first[0] = char(255);
        page += first;
        for (int i = 0; i < 8; ++i)
            page += field(jis("分類"), withCandidates);
        break;
    }
    }
    // Any entries added above and the new page are written by the same single save.
    replacePage(text, layout.multiPage, page);
    return text.save();
}

} // namespace CandidatePatch
