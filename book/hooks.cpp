#include "book/hooks.h"

#include "book/position.h"
#include "book/qbookentry.h"

#include <atomic>
#include <charconv>
#include <cstring>
#include <iterator>
#include <utility>

HookState hookstate_detail::instance;

void HookState::startRead() {
    QHash<GaijiLook, GaijiImages> kept = std::move(gaijiImages);
    *this = HookState{};
    gaijiImages = std::move(kept);
}

namespace {

// The entity that stands for c in HTML, or null when c stands for itself.
constexpr const char* htmlEntity(char c) {
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    default:
        return nullptr;
    }
}

// The same as a table: hooks escape a character at a time, often thousands
// per entry.
struct EntityTable {
    const char* entity[256];
    constexpr EntityTable() : entity() {
        for (int c = 0; c < 256; ++c)
            entity[c] = htmlEntity(char(c));
    }
};
constexpr EntityTable kEntities;

inline const char* entityFor(char c) {
    return kEntities.entity[static_cast<unsigned char>(c)];
}

// Longest entity, and how much escaped text is gathered on the stack before
// it goes to the EB Library in one piece.
constexpr int kLongestEntity = 6;
constexpr int kEscapeBuffer = 256;

} // namespace

QByteArray htmlEscape(QByteArrayView text) {
    QByteArray out;
    out.reserve(text.size());
    for (char c : text) {
        if (const char* entity = entityFor(c))
            out += entity;
        else
            out += c;
    }
    return out;
}

EB_Error_Code writeBookText(EB_Book* book, QByteArrayView text) {
    // Most calls carry one character, one or two bytes.
    if (text.size() == 1) {
        if (const char* entity = entityFor(text[0]))
            return writeMarkup(book, entity);
        return EbInternals::writeByte(book, static_cast<unsigned char>(text[0]));
    }
    if (text.size() == 2 && !entityFor(text[0]) && !entityFor(text[1]))
        return EbInternals::writeBytes(book, static_cast<unsigned char>(text[0]),
                                       static_cast<unsigned char>(text[1]));
    // Longer text is escaped into a buffer on the stack and written a
    // buffer at a time.
    char out[kEscapeBuffer];
    int used = 0;
    for (char c : text) {
        if (used > kEscapeBuffer - kLongestEntity) {
            if (const EB_Error_Code error = EbInternals::write(book, out, size_t(used));
                error != EB_SUCCESS)
                return error;
            used = 0;
        }
        if (const char* entity = entityFor(c)) {
            while (*entity)
                out[used++] = *entity++;
        } else {
            out[used++] = c;
        }
    }
    return used > 0 ? EbInternals::write(book, out, size_t(used)) : EB_SUCCESS;
}

bool endsInBreak(QByteArrayView html) {
    // Asked at every narrow space: look at the last byte first.
    const qsizetype size = html.size();
    if (size == 0)
        return false;
    const char* end = html.data() + size;
    switch (end[-1]) {
    case ' ':
        return true;
    case ';':
        return size >= 6 && std::memcmp(end - 6, "&nbsp;", 6) == 0;
    case '>':
        return (size >= 3 && std::memcmp(end - 3, "<p>", 3) == 0) ||
               (size >= 4 && std::memcmp(end - 4, "<br>", 4) == 0);
    default:
        return false;
    }
}

namespace {

// Pieces shared by the heading and the text tables.
constexpr EB_Hook kNarrowFont{EB_HOOK_NARROW_FONT, text_hook_narrow_font};
constexpr EB_Hook kWideFont{EB_HOOK_WIDE_FONT, text_hook_wide_font};
constexpr EB_Hook kNarrowJisx0208{EB_HOOK_NARROW_JISX0208, text_hook_narrow_jisx0208};
// Latin-1 books hand every text byte to this hook; without it the EB Library
// would copy "<" and "&" into the HTML unescaped.
constexpr EB_Hook kIso8859_1{EB_HOOK_ISO8859_1, text_hook_iso8859_1};
constexpr EB_Hook kGb2312{EB_HOOK_GB2312, text_hook_gb2312};
constexpr EB_Hook kBeginSubscript{EB_HOOK_BEGIN_SUBSCRIPT, text_hook_begin_subscript};
constexpr EB_Hook kEndSubscript{EB_HOOK_END_SUBSCRIPT, text_hook_end_subscript};
constexpr EB_Hook kBeginSuperscript{EB_HOOK_BEGIN_SUPERSCRIPT, text_hook_begin_superscript};
constexpr EB_Hook kEndSuperscript{EB_HOOK_END_SUPERSCRIPT, text_hook_end_superscript};
constexpr EB_Hook kEnd{EB_HOOK_NULL, nullptr};

} // namespace

const EB_Hook headingHookTable[] = {
    kNarrowFont,
    {EB_HOOK_NEWLINE, text_hook_null},
    kNarrowJisx0208,
    kWideFont,
    kGb2312,
    kBeginSubscript,
    kEndSubscript,
    kBeginSuperscript,
    kEndSuperscript,
    kIso8859_1,
    kEnd,
};

const EB_Hook textHookTable[] = {
    kNarrowFont,
    {EB_HOOK_NEWLINE, text_hook_newline},
    kWideFont,
    kNarrowJisx0208,
    kGb2312,
    {EB_HOOK_BEGIN_REFERENCE, text_hook_begin_reference},
    {EB_HOOK_END_REFERENCE, text_hook_end_reference},
    {EB_HOOK_GRAPHIC_REFERENCE, text_hook_graphic_reference},
    {EB_HOOK_BEGIN_GRAPHIC_REFERENCE, text_hook_begin_image_group},
    {EB_HOOK_END_GRAPHIC_REFERENCE, text_hook_end_image_group},
    {EB_HOOK_BEGIN_CANDIDATE, text_hook_begin_reference},
    {EB_HOOK_END_CANDIDATE_LEAF, text_hook_end_reference},
    {EB_HOOK_END_CANDIDATE_GROUP, text_hook_end_reference},
    kBeginSubscript,
    kEndSubscript,
    kBeginSuperscript,
    kEndSuperscript,
    {EB_HOOK_BEGIN_DECORATION, text_hook_begin_decoration},
    {EB_HOOK_END_DECORATION, text_hook_end_decoration},
    {EB_HOOK_BEGIN_EMPHASIS, text_hook_begin_emphasis},
    {EB_HOOK_END_EMPHASIS, text_hook_end_emphasis},
    {EB_HOOK_BEGIN_KEYWORD, text_hook_begin_keyword},
    {EB_HOOK_END_KEYWORD, text_hook_end_keyword},
    {EB_HOOK_BEGIN_COLOR_JPEG, hook_begin_jpeg},
    {EB_HOOK_BEGIN_IN_COLOR_JPEG, hook_begin_jpeg},
    {EB_HOOK_BEGIN_COLOR_BMP, hook_begin_bmp},
    {EB_HOOK_BEGIN_IN_COLOR_BMP, hook_begin_bmp},
    {EB_HOOK_END_COLOR_GRAPHIC, hook_end_color},
    {EB_HOOK_END_IN_COLOR_GRAPHIC, hook_end_in_color},
    {EB_HOOK_BEGIN_MONO_GRAPHIC, hook_begin_mono},
    {EB_HOOK_END_MONO_GRAPHIC, hook_end_mono},
    {EB_HOOK_BEGIN_WAVE, hook_begin_wave},
    {EB_HOOK_END_WAVE, hook_end_wave},
    {EB_HOOK_BEGIN_MPEG, hook_begin_mpeg},
    {EB_HOOK_END_MPEG, hook_end_mpeg},
    {EB_HOOK_INITIALIZE, hook_initialize},
    kIso8859_1,
#if !QUORL_EB_INTERNALS
    {EB_HOOK_WIDE_JISX0208, text_hook_wide_jisx0208},
#endif
    kEnd,
};

// Links.

QString linkTarget(int first, int second) {
    // One per reference, so without the printf machinery.
    char text[32];
    // An int always fits in 11 characters, so neither conversion fails.
    char* const middle = std::to_chars(text, text + 12, first).ptr;
    *middle = '_';
    const char* const end = std::to_chars(middle + 1, middle + 13, second).ptr;
    return QString::fromLatin1(text, end - text);
}

EB_Error_Code openLink(EB_Book* book, QBookEntry* entry, const QString& target) {
    HookState& state = hookState();
    // A link opened inside another (a reference that never ended) leaves the
    // outer one without a target, so it becomes no anchor.
    state.openLink = int(entry->positionList.size());
    entry->positionList.append(target);
    return writeMarkup(book, INSERT_MARK);
}

EB_Error_Code closeLink(EB_Book* book, QBookEntry* entry, const QString& target) {
    HookState& state = hookState();
    const int open = state.openLink;
    if (open < 0 || open >= entry->positionList.size())
        return EB_SUCCESS;
    state.openLink = -1;
    if (!target.isEmpty())
        entry->positionList[open] = target;
    if (entry->positionList[open].isEmpty())
        return EB_SUCCESS; // no anchor was made, so there is nothing to close
    return writeMarkup(book, "</a>");
}

// Hooks whose output is complete here.

EB_Error_Code text_hook_null(EB_Book*, EB_Appendix*, void*, EB_Hook_Code, int,
                             const unsigned int*) {
    return EB_SUCCESS;
}

namespace {

constexpr int kCells = 94; // JIS X 0208 rows and cells, 0xA1 .. 0xFE in EUC-JP
// Table values besides an ASCII byte: the character stays as it is, or the
// EB Library's answer was unusual and is asked again each time.
constexpr unsigned char kKeepCharacter = 0;
constexpr unsigned char kAskLibrary = 0xFF;

// eb_hook_euc_to_ascii's answer for every JIS X 0208 character, asked once:
// a narrow character is then a lookup instead of a round trip through a
// second book.
struct NarrowTable {
    unsigned char ascii[kCells * kCells];
    // What the hook does for the character when that is plain: write this
    // ASCII byte, which needs no escaping, or with kDirectKeep the
    // character's own two bytes. kDirectNone for the rest (spaces, escaped
    // characters, unusual answers, codes outside JIS X 0208), which take the
    // full way. Indexed by the code itself, saving the hook its arithmetic.
    unsigned char direct[0x10000];
};
constexpr unsigned char kDirectNone = 0;
constexpr unsigned char kDirectKeep = 0x80;

// Characters the hook writes in its own way.
bool specialNarrow(unsigned int character) {
    return character == 0xA1A1 || character == 0xA1E3 || character == 0xA1E4 || character == 0xA1F5;
}

// Fills a zeroed table.
void buildNarrowTable(NarrowTable& table) {
    for (int row = 0; row < kCells; ++row) {
        for (int cell = 0; cell < kCells; ++cell) {
            const unsigned int argv[1] = {unsigned(0xA1 + row) << 8 | unsigned(0xA1 + cell)};
            char out[2] = {};
            const int count =
                EbInternals::eucToAscii(out, nullptr, nullptr, EB_HOOK_NARROW_JISX0208, 0, argv);
            unsigned char value = kAskLibrary;
            if (count == 1 && static_cast<unsigned char>(out[0]) < 0x80 && out[0] != 0)
                value = static_cast<unsigned char>(out[0]);
            else if (count == 2 && static_cast<unsigned char>(out[0]) == 0xA1 + row &&
                     static_cast<unsigned char>(out[1]) == 0xA1 + cell)
                value = kKeepCharacter;
            table.ascii[row * kCells + cell] = value;
            unsigned char direct = kDirectNone;
            if (!specialNarrow(argv[0])) {
                if (value == kKeepCharacter)
                    direct = kDirectKeep;
                else if (value != kAskLibrary && !entityFor(char(value)))
                    direct = value;
            }
            table.direct[argv[0]] = direct;
        }
    }
}

// Set once narrowTable() has built the table: the hook's common path reads
// it without the guard and calls of a function-local static.
std::atomic<const NarrowTable*> builtNarrowTable{nullptr};

const NarrowTable& narrowTable() {
    // On the heap, for the life of the process: 74 KB is much for a stack.
    static const NarrowTable* const table = [] {
        auto* built = new NarrowTable{};
        buildNarrowTable(*built);
        return built;
    }();
    builtNarrowTable.store(table, std::memory_order_release);
    return *table;
}

// Whether what this read has written so far ends in a break.
bool followsBreak(EB_Book* book) {
    const HookState& state = hookState();
    if (!state.textChunk)
        return true;
    const EbInternals::Written written = EbInternals::written(book, state.textChunk);
    switch (written.kind) {
    case EbInternals::Written::Nothing:
        return true;
    case EbInternals::Written::ChunkStart:
        return state.chunkFollowsBreak;
    case EbInternals::Written::Text:
        break;
    }
    return endsInBreak(written.text);
}

// A space after a word may break the line, so that paragraphs of narrow
// text wrap between words; runs of spaces and indentation stay as they are.
Q_NEVER_INLINE EB_Error_Code narrowSpace(EB_Book* book) {
    return followsBreak(book) ? writeMarkup(book, "&nbsp;") : writeMarkup(book, " ");
}

// Every narrow character but the plain ones of the table.
Q_NEVER_INLINE EB_Error_Code narrowCharacter(EB_Book* book, EB_Appendix* appendix, void* container,
                                             EB_Hook_Code code, int argc,
                                             const unsigned int* argv) {
    const unsigned int character = argv[0];
    switch (character) {
    case 0xA1A1:
        return narrowSpace(book);
    case 0xA1E3:
        return writeBookText(book, "<");
    case 0xA1E4:
        return writeBookText(book, ">");
    case 0xA1F5:
        return writeBookText(book, "&");
    default:
        break;
    }
    // Whatever the EB Library turns the character into ("\"" among others)
    // is book text too.
    const unsigned int row = (character >> 8) - 0xA1;
    const unsigned int cell = (character & 0xFF) - 0xA1;
    if (character <= 0xFFFF && row < kCells && cell < kCells) {
        const unsigned char value = narrowTable().ascii[row * kCells + cell];
        if (value == kKeepCharacter) {
            const char bytes[2] = {char(character >> 8), char(character & 0xFF)};
            return writeBookText(book, QByteArrayView(bytes, 2));
        }
        if (value != kAskLibrary) {
            const char byte = char(value);
            return writeBookText(book, QByteArrayView(&byte, 1));
        }
    }
    char out[2];
    const int count = EbInternals::eucToAscii(out, appendix, container, code, argc, argv);
    return writeBookText(book, QByteArrayView(out, count));
}

} // namespace

// Called for nearly every character of narrow text, so the plain characters
// are a table lookup and one write.
EB_Error_Code text_hook_narrow_jisx0208(EB_Book* book, EB_Appendix* appendix, void* container,
                                        EB_Hook_Code code, int argc, const unsigned int* argv) {
    const unsigned int character = argv[0];
    // Before the table is built, the full way builds it.
    const NarrowTable* table = builtNarrowTable.load(std::memory_order_acquire);
    if (table && character <= 0xFFFF) {
        const unsigned char direct = table->direct[character];
        if (direct == kDirectKeep)
            return EbInternals::writeBytes(book, static_cast<unsigned char>(character >> 8),
                                           static_cast<unsigned char>(character & 0xFF));
        if (direct != kDirectNone)
            return EbInternals::writeByte(book, direct);
        if (character == 0xA1A1) {
            // After a letter, as most spaces are, the space is plain; what
            // else it may follow takes the full check.
            const int last = EbInternals::lastByteInChunk(book, hookState().textChunk);
            if (last >= 0 && last != ' ' && last != ';' && last != '>')
                return EbInternals::writeByte(book, ' ');
            return narrowSpace(book);
        }
    }
    return narrowCharacter(book, appendix, container, code, argc, argv);
}

// Only where the library's own writes cannot be seen (see
// EbInternals::kLibraryWritesWideCharacters): the same two bytes it writes.
EB_Error_Code text_hook_wide_jisx0208(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                                      const unsigned int* argv) {
    return EbInternals::writeBytes(book, static_cast<unsigned char>((argv[0] >> 8) & 0xFF),
                                   static_cast<unsigned char>(argv[0] & 0xFF));
}

EB_Error_Code text_hook_iso8859_1(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                                  const unsigned int* argv) {
    const char byte = static_cast<char>(argv[0] & 0xFF);
    return writeBookText(book, QByteArrayView(&byte, 1));
}

EB_Error_Code hook_initialize(EB_Book*, EB_Appendix*, void*, EB_Hook_Code, int,
                              const unsigned int*) {
    HookState& state = hookState();
    state.isHookKeyword = false;
    state.isInReference = false;
    return EB_SUCCESS;
}

// Entry text.

EB_Error_Code text_hook_newline(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                                const unsigned int*) {
    HookState& state = hookState();
    // The EB Library calls this at the escape's first byte; the next line
    // starts two bytes on. Where the read is, as eb_tell_text tells it (a
    // call per line was a good part of this hook's time).
    qint64 at = 0;
    if (EbInternals::tellTextAddress(book, at)) {
        state.last_newline = textPosition(at + 2);
    } else {
        state.last_newline = EB_Position{0, 0};
    }
    return writeMarkup(book, "<p>");
}

EB_Error_Code text_hook_begin_reference(EB_Book* book, EB_Appendix*, void* container, EB_Hook_Code,
                                        int, const unsigned int*) {
    hookState().isInReference = true;
    const EB_Error_Code error = writeMarkup(book, "&nbsp;");
    if (error != EB_SUCCESS)
        return error;
    return openLink(book, static_cast<QBookEntry*>(container));
}

EB_Error_Code text_hook_end_reference(EB_Book* book, EB_Appendix*, void* container, EB_Hook_Code,
                                      int argc, const unsigned int* argv) {
    hookState().isInReference = false;
    // A reference end without a target leaves the link without one.
    const QString target = argc >= 3 ? linkTarget(int(argv[1]), int(argv[2])) : QString();
    return closeLink(book, static_cast<QBookEntry*>(container), target);
}

EB_Error_Code text_hook_begin_image_group(EB_Book* book, EB_Appendix*, void* container,
                                          EB_Hook_Code, int argc, const unsigned int* argv) {
    hookState().isInReference = true;
    EB_Error_Code error = writeMarkup(book, " ");
    if (error == EB_SUCCESS && argc >= 3)
        error = openLink(book, static_cast<QBookEntry*>(container),
                         linkTarget(int(argv[1]), int(argv[2])));
    if (error != EB_SUCCESS)
        return error;
    return writeMarkup(book, "[Image]");
}

EB_Error_Code text_hook_end_image_group(EB_Book* book, EB_Appendix*, void* container, EB_Hook_Code,
                                        int, const unsigned int*) {
    hookState().isInReference = false;
    return closeLink(book, static_cast<QBookEntry*>(container));
}

EB_Error_Code text_hook_begin_decoration(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int argc,
                                         const unsigned int* argv) {
    HookState& state = hookState();
    const int depth = state.n_decoration++;
    if (depth < 0 || depth >= int(std::size(state.decoration)))
        return EB_SUCCESS; // too deep: the inner ones get no tags
    const int kind = argc >= 2 ? int(argv[1]) : 0;
    state.decoration[depth] = kind;
    return writeMarkup(book, kind == 1 ? QByteArrayView("<i>") : QByteArrayView("<b>"));
}

EB_Error_Code text_hook_end_decoration(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                                       const unsigned int*) {
    HookState& state = hookState();
    const int depth = state.n_decoration;
    // An end without a beginning must not take the depth below zero, where
    // the next beginning would write before the array.
    if (depth <= 0)
        return EB_SUCCESS;
    state.n_decoration = depth - 1;
    if (depth > int(std::size(state.decoration)))
        return EB_SUCCESS;
    return writeMarkup(book, state.decoration[depth - 1] == 1 ? QByteArrayView("</i>")
                                                              : QByteArrayView("</b>"));
}

EB_Error_Code text_hook_begin_emphasis(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                                       const unsigned int*) {
    return writeMarkup(book, "<em>");
}

EB_Error_Code text_hook_end_emphasis(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                                     const unsigned int*) {
    return writeMarkup(book, "</em>");
}

EB_Error_Code text_hook_begin_keyword(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                                      const unsigned int*) {
    HookState& state = hookState();
    state.isHookKeyword = true;
    state.keyword_in = true;
    return writeMarkup(book, "<strong>");
}

EB_Error_Code text_hook_end_keyword(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                                    const unsigned int*) {
    HookState& state = hookState();
    if (!state.keyword_in)
        return EB_SUCCESS;
    state.keyword_in = false;
    return writeMarkup(book, "</strong>");
}
