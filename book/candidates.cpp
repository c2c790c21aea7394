// Candidate pages of multi-search fields, read through a hook set of their
// own: each candidate becomes one row of HTML, its word and, for a group, the
// page of its list.
#include "book/candidates.h"

#include "book/bookdecode.h"
#include "book/ebinternals.h"
#include "book/gb2312.h"
#include "book/hooks.h"
#include "book/qbookentry.h"

#include <QVarLengthArray>
#include <algorithm>

namespace Candidates {

namespace {

// Marks written around a candidate's text; book text never reaches the
// output as bytes below 0x20.
constexpr char kBegin = '\x06';
constexpr char kEnd = '\x07';
constexpr int kChunk = 1000;
constexpr int kSmallChunk = 16;

// What the hooks gather during one read; the container of the read.
struct Collector {
    QBookEntry* entry = nullptr; // what the shared hooks take as their container
    bool latin = false;
    bool inCandidate = false;
    // A Latin-1 book's candidate as the text has it: the EB Library sets
    // bit 7 of every byte of the word it collects.
    QByteArray latinWord;
    QList<Candidate> rows;
};

Collector* collectorOf(void* container) {
    return static_cast<Collector*>(container);
}

EB_Error_Code candidate_hook_null(EB_Book*, EB_Appendix*, void*, EB_Hook_Code, int,
                                  const unsigned int*) {
    return EB_SUCCESS;
}

EB_Error_Code candidate_hook_begin(EB_Book* book, EB_Appendix*, void* container, EB_Hook_Code, int,
                                   const unsigned int*) {
    Collector* collector = collectorOf(container);
    collector->inCandidate = true;
    collector->latinWord.clear();
    return writeMarkup(book, QByteArrayView(&kBegin, 1));
}

EB_Error_Code candidate_hook_end(EB_Book* book, EB_Appendix*, void* container, EB_Hook_Code code,
                                 int argc, const unsigned int* argv) {
    Collector* collector = collectorOf(container);
    if (collector->rows.size() < kMaxRows) {
        Candidate row;
        if (collector->inCandidate)
            row.word =
                collector->latin ? collector->latinWord : QByteArray(eb_current_candidate(book));
        if (code == EB_HOOK_END_CANDIDATE_GROUP && argc >= 3) {
            // Pages and offsets the library decoded from BCD; whatever a
            // damaged page says, the position stays a valid int.
            row.subList.page = int(std::min<unsigned int>(argv[1], 0x7FFFFFFF));
            row.subList.offset = int(std::min<unsigned int>(argv[2], 0x7FFFFFFF));
        }
        collector->rows.append(row);
    }
    collector->inCandidate = false;
    collector->latinWord.clear();
    return writeMarkup(book, QByteArrayView(&kEnd, 1));
}

EB_Error_Code candidate_hook_iso8859_1(EB_Book* book, EB_Appendix*, void* container, EB_Hook_Code,
                                       int, const unsigned int* argv) {
    const unsigned char byte = argv[0] & 0xFF;
    // Control bytes are no text (and would be taken for the row marks).
    if (byte < 0x20 || byte == 0x7F)
        return EB_SUCCESS;
    Collector* collector = collectorOf(container);
    if (collector->inCandidate && collector->latinWord.size() < EB_MAX_WORD_LENGTH)
        collector->latinWord.append(char(byte));
    const char c = char(byte);
    return writeBookText(book, QByteArrayView(&c, 1));
}

// External characters as the entry text draws them, which look the book's
// dictionary up in their container.
EB_Error_Code candidate_hook_narrow_font(EB_Book* book, EB_Appendix* appendix, void* container,
                                         EB_Hook_Code code, int argc, const unsigned int* argv) {
    return text_hook_narrow_font(book, appendix, collectorOf(container)->entry, code, argc, argv);
}

EB_Error_Code candidate_hook_wide_font(EB_Book* book, EB_Appendix* appendix, void* container,
                                       EB_Hook_Code code, int argc, const unsigned int* argv) {
    return text_hook_wide_font(book, appendix, collectorOf(container)->entry, code, argc, argv);
}

const EB_Hook kCandidateHooks[] = {
    {EB_HOOK_NEWLINE, candidate_hook_null},
    {EB_HOOK_NARROW_JISX0208, text_hook_narrow_jisx0208},
    {EB_HOOK_NARROW_FONT, candidate_hook_narrow_font},
    {EB_HOOK_WIDE_FONT, candidate_hook_wide_font},
    {EB_HOOK_ISO8859_1, candidate_hook_iso8859_1},
    {EB_HOOK_GB2312, text_hook_gb2312},
    {EB_HOOK_BEGIN_SUBSCRIPT, text_hook_begin_subscript},
    {EB_HOOK_END_SUBSCRIPT, text_hook_end_subscript},
    {EB_HOOK_BEGIN_SUPERSCRIPT, text_hook_begin_superscript},
    {EB_HOOK_END_SUPERSCRIPT, text_hook_end_superscript},
    {EB_HOOK_BEGIN_CANDIDATE, candidate_hook_begin},
    {EB_HOOK_END_CANDIDATE_LEAF, candidate_hook_end},
    {EB_HOOK_END_CANDIDATE_GROUP, candidate_hook_end},
    {EB_HOOK_NULL, nullptr},
};

// The one candidate hook set of the process, set up at first use.
class CandidateHooks {
public:
    CandidateHooks() {
        eb_initialize_hookset(&m_hooks);
        eb_set_hooks(&m_hooks, kCandidateHooks);
    }
    ~CandidateHooks() { eb_finalize_hookset(&m_hooks); }
    CandidateHooks(const CandidateHooks&) = delete;
    CandidateHooks& operator=(const CandidateHooks&) = delete;
    EB_Hookset* get() { return &m_hooks; }

private:
    EB_Hookset m_hooks;
};

EB_Hookset* candidateHooks() {
    static CandidateHooks hooks;
    return hooks.get();
}

QString decode(QBookEntry& book, QByteArrayView bytes) {
    const QString text = decodeBookBytes(book.codec, bytes);
    return book.characterCode == EB_CHARCODE_JISX0208_GB2312 ? decodeGb2312Marks(text) : text;
}

// Reads the text at page (already sought) into text, chunk bytes at a time,
// the rows into collector; false when the EB Library failed on the way.
bool readText(QBookEntry& book, EB_Position page, int chunk, Collector& collector,
              QByteArray& text) {
    Q_UNUSED(page);
    collector = Collector{};
    collector.entry = &book;
    collector.latin = book.characterCode == EB_CHARCODE_ISO8859_1;
    text.clear();
    char buffer[kChunk + 1];
    chunk = std::clamp(chunk, 1, kChunk);
    for (;;) {
        ssize_t length = 0;
        const qsizetype rowsBefore = collector.rows.size();
        if (eb_read_text(&book.book, nullptr, candidateHooks(), &collector, chunk, buffer,
                         &length) != EB_SUCCESS) {
            // The rows this chunk ended stand on text that is lost.
            collector.rows.resize(rowsBefore);
            return false;
        }
        if (length <= 0)
            return true;
        text.append(buffer, qsizetype(std::min<ssize_t>(length, chunk)));
        if (text.size() >= kMaxBytes || collector.rows.size() >= kMaxRows)
            return true;
    }
}

} // namespace

bool listPosition(QBookEntry& book, int multiId, int entry, EB_Position* position) {
    if (!position)
        return false;
    *position = EB_Position{-1, -1};
    if (!book.isOpened() || entry < 0)
        return false;
    // A damaged book may claim up to nine fields, of which the EB Library
    // keeps five; asking about a later one reads past its table.
    int count = 0;
    if (eb_multi_entry_count(&book.book, multiId, &count) != EB_SUCCESS ||
        entry >= std::min(count, int(EB_MAX_MULTI_ENTRIES)))
        return false;
    EB_Position found{-1, -1};
    if (eb_multi_entry_candidates(&book.book, multiId, entry, &found) != EB_SUCCESS ||
        found.page < 1 || found.offset < 0)
        return false;
    *position = found;
    return true;
}

QList<Candidate> read(QBookEntry& book, EB_Position page) {
    if (!book.isOpened() || page.page < 1 || page.offset < 0 || page.offset >= EB_SIZE_PAGE)
        return {};

    HookState& state = hookState();
    state.last_narrow_font = 0;
    state.last_wide_font = 0;
    state.in_subsup = false;
    state.textChunk = nullptr;
    state.UseSubSupFont = QBookEntry::options().useSubSupFont;

    EB_Position remembered;
    const bool told = EbInternals::tellText(&book.book, remembered);
    if (eb_seek_text(&book.book, &page) != EB_SUCCESS)
        return {};

    Collector collector;
    QByteArray text;
    if (!readText(book, page, kChunk, collector, text)) {
        // A read that fails loses the chunk it was filling, and the rows
        // ended in it. Again in small chunks, most of those are kept.
        if (eb_seek_text(&book.book, &page) == EB_SUCCESS)
            readText(book, page, kSmallChunk, collector, text);
    }
    if (told)
        eb_seek_text(&book.book, &remembered);

    // Row i is the text between the i-th end mark and the last begin mark
    // before it; text outside the candidates is dropped.
    QList<Candidate> rows;
    qsizetype from = 0;
    for (Candidate& row : collector.rows) {
        const qsizetype end = text.indexOf(kEnd, from);
        if (end < 0)
            break;
        const qsizetype begin = text.lastIndexOf(kBegin, end);
        const qsizetype start = begin >= from ? begin + 1 : from;
        QByteArray html = text.mid(start, end - start);
        html.replace(kBegin, QByteArray()); // nothing in between should have any
        from = end + 1;
        row.html = decode(book, html).trimmed();
        row.text = decode(book, row.word);
        if (row.word.isEmpty() && row.html.isEmpty() && !row.isGroup())
            continue;
        rows.append(std::move(row));
    }
    return rows;
}

} // namespace Candidates
