#pragma once
// Every place where book/ reaches past the EB Library's functions into its
// structures. The layouts used here were checked against EB Library 4.4;
// CMake defines QUORL_EB_INTERNALS to 1 only when the installed library is
// of that series (and the option of that name is on). Otherwise each
// function here takes the library's public way: slower, same results.
#include "book/position.h"

#include <QByteArrayView>
#include <QtGlobal>

#include <cstring>
#include <optional>

extern "C" {
#include <eb/appendix.h>
#include <eb/binary.h>
#include <eb/eb.h>
#include <eb/error.h>
#include <eb/text.h>
}

#ifndef QUORL_EB_INTERNALS
#define QUORL_EB_INTERNALS 0
#endif

#if QUORL_EB_INTERNALS
extern "C" {
#include <eb/defs.h>
#include <eb/zio.h>
}
#endif

namespace EbInternals {

// Whether the fast paths are built in.
inline constexpr bool kEnabled = QUORL_EB_INTERNALS != 0;

// Book and subbook.

// The code EB_Book::code, which the library makes new at every eb_bind:
// caches keyed by it are never taken for another binding. Without the fast
// paths there is no such code and nothing may be kept across reads.
inline bool bindingCode([[maybe_unused]] const EB_Book* book, int& code) {
#if QUORL_EB_INTERNALS
    code = int(book->code);
    return true;
#else
    code = 0;
    return false;
#endif
}

// A number that stands for the files a bound book reads: its binding code
// with the fast paths, else a number given to its directory once per
// process. False for a book that is not bound.
bool bookIdentity(EB_Book* book, int& identity);

// The current subbook's code, EB_SUBBOOK_INVALID when none is set.
inline EB_Subbook_Code currentSubbook(EB_Book* book) {
#if QUORL_EB_INTERNALS
    return book->subbook_current ? book->subbook_current->code : EB_SUBBOOK_INVALID;
#else
    EB_Subbook_Code code = EB_SUBBOOK_INVALID;
    return eb_subbook(book, &code) == EB_SUCCESS ? code : EB_SUBBOOK_INVALID;
#endif
}

inline EB_Character_Code characterCode(EB_Book* book) {
#if QUORL_EB_INTERNALS
    return book->character_code;
#else
    EB_Character_Code code = EB_CHARCODE_INVALID;
    return eb_character_code(book, &code) == EB_SUCCESS ? code : EB_CHARCODE_INVALID;
#endif
}

inline bool isEpwing(EB_Book* book) {
#if QUORL_EB_INTERNALS
    return book->disc_code == EB_DISC_EPWING;
#else
    EB_Disc_Code disc = EB_DISC_INVALID;
    return eb_disc_type(book, &disc) == EB_SUCCESS && disc == EB_DISC_EPWING;
#endif
}

// Whether an appendix (which may be null) gives stop codes for its current
// subbook.
inline bool appendixHasStopCode(EB_Appendix* appendix) {
    if (!appendix)
        return false;
#if QUORL_EB_INTERNALS
    return appendix->subbook_current && appendix->subbook_current->stop_code0 != 0;
#else
    return eb_have_stop_code(appendix) != 0;
#endif
}

// Text position and raw text.

// Where the text read of book is, as eb_tell_text gives it, as an address
// (bytes from the start of the text file), without the call (hooks ask at
// every new line). With the fast paths this is the context's own reckoning
// even where eb_tell_text would refuse; a seek there fails just the same.
inline bool tellTextAddress(EB_Book* book, qint64& address) {
#if QUORL_EB_INTERNALS
    if (!book->subbook_current)
        return false;
    address = qint64(book->text_context.location);
    return true;
#else
    EB_Position position;
    if (eb_tell_text(book, &position) != EB_SUCCESS)
        return false;
    address = textAddress(position);
    return true;
#endif
}

// The same as a position.
inline bool tellText(EB_Book* book, EB_Position& position) {
    qint64 address = 0;
    if (!tellTextAddress(book, address))
        return false;
    position = textPosition(address);
    return true;
}

// Reads count bytes of the current subbook's text from address `from` into
// out straight from an uncompressed text file with pread, moving neither
// the file offset nor the text context. False when the file cannot be read
// that way (compressed, on the network, or no fast paths): the caller then
// seeks and reads through the library. got is how many came (fewer at the
// end of the file).
bool readPlainText(EB_Book* book, qint64 from, qint64 count, unsigned char* out, qint64& got);

// Output of a text or heading read. Hooks write nearly every character,
// so the common case (the bytes fit the output buffer and nothing waits in
// the overflow) changes the text context directly, as eb_write_text does,
// without the call. Without the fast paths every write goes through the
// library and its last bytes are remembered (see written()), so hooks must
// write only through these, never with eb_write_text* themselves.

namespace detail {
// Without the fast paths: takes note of bytes written through the library.
void noteWritten(const char* data, size_t length);
} // namespace detail

inline EB_Error_Code write(EB_Book* book, const char* data, size_t length) {
#if QUORL_EB_INTERNALS
    EB_Text_Context& context = book->text_context;
    if (context.unprocessed != nullptr || context.out_rest_length < length)
        return eb_write_text(book, data, length);
    std::memcpy(context.out, data, length);
    context.out += length;
    context.out_rest_length -= length;
    context.out_step += length;
    return EB_SUCCESS;
#else
    const EB_Error_Code error = eb_write_text(book, data, length);
    if (error == EB_SUCCESS)
        detail::noteWritten(data, length);
    return error;
#endif
}

inline EB_Error_Code writeByte(EB_Book* book, unsigned char byte) {
#if QUORL_EB_INTERNALS
    EB_Text_Context& context = book->text_context;
    if (context.unprocessed != nullptr || context.out_rest_length < 1)
        return eb_write_text_byte1(book, byte);
    *context.out++ = char(byte);
    --context.out_rest_length;
    ++context.out_step;
    return EB_SUCCESS;
#else
    const char data = char(byte);
    return write(book, &data, 1);
#endif
}

inline EB_Error_Code writeBytes(EB_Book* book, unsigned char first, unsigned char second) {
#if QUORL_EB_INTERNALS
    EB_Text_Context& context = book->text_context;
    if (context.unprocessed != nullptr || context.out_rest_length < 2)
        return eb_write_text_byte2(book, first, second);
    context.out[0] = char(first);
    context.out[1] = char(second);
    context.out += 2;
    context.out_rest_length -= 2;
    context.out_step += 2;
    return EB_SUCCESS;
#else
    const char data[2] = {char(first), char(second)};
    return write(book, data, 2);
#endif
}

// Whether the library writes wide JIS X 0208 characters of a text itself
// where no hook is set. Without the fast paths a hook must write them, so
// that written() sees every byte.
inline constexpr bool kLibraryWritesWideCharacters = kEnabled;

// What the text read in progress has written last, for a look at how it
// ends. `chunk` is the output buffer given to the eb_read_text call in
// progress. Without the fast paths it is what was written since
// startWritten().
struct Written {
    enum Kind {
        Text,       // the latest bytes are `text` (never empty)
        Nothing,    // nothing of the read is in sight: a start
        ChunkStart, // nothing yet in this chunk; the text before it decides
    } kind = Nothing;
    QByteArrayView text;
};
// Forgets what written() remembers without the fast paths; called as a text
// read starts.
void startWritten();
#if QUORL_EB_INTERNALS
inline Written written(const EB_Book* book, const char* chunk) {
    const EB_Text_Context& context = book->text_context;
    // Output that did not fit waits in unprocessed; it is the latest text.
    if (context.unprocessed && context.unprocessed_size > 0)
        return {Written::Text,
                QByteArrayView(context.unprocessed, qsizetype(context.unprocessed_size))};
    if (context.out < chunk)
        return {Written::Nothing, {}};
    if (context.out == chunk)
        return {Written::ChunkStart, {}};
    return {Written::Text, QByteArrayView(chunk, context.out - chunk)};
}
#else
Written written(const EB_Book* book, const char* chunk);
#endif

// The byte written last into the chunk of the read in progress, where it
// can be seen at no cost and the next byte would fit beside it; -1 otherwise.
inline int lastByteInChunk([[maybe_unused]] const EB_Book* book,
                           [[maybe_unused]] const char* chunk) {
#if QUORL_EB_INTERNALS
    const EB_Text_Context& context = book->text_context;
    if (context.unprocessed != nullptr || context.out_rest_length < 1 || !chunk ||
        context.out <= chunk)
        return -1;
    return static_cast<unsigned char>(context.out[-1]);
#else
    return -1;
#endif
}

// What eb_hook_euc_to_ascii writes for a narrow JIS X 0208 character: the
// bytes go to out, their count is returned. With the fast paths the hook
// itself runs, on a private book whose output buffer is out; without, the
// same table is applied here.
int eucToAscii(char (&out)[2], EB_Appendix* appendix, void* container, EB_Hook_Code code, int argc,
               const unsigned int* argv);
// The table used without the fast paths, for a JIS X 0208 character in
// EUC-JP (0xA1A1 to 0xFEFE).
int eucToAsciiByTable(char (&out)[2], unsigned int character);

// Hit lists.

// Whether one of the first count hits has the text position `text`. A
// heading asks this of all the hits before it: with the fast paths two hits
// are compared to a vector instruction, which relies on EB_Hit's layout.
bool textAmongHits(const EB_Hit* hits, int count, const EB_Position& text);

// Binary data.

// The size of the binary data selected last, as the library recorded it;
// -1 where it is not known.
inline qint64 binarySize([[maybe_unused]] const EB_Book* book) {
#if QUORL_EB_INTERNALS
    return qint64(book->binary_context.size);
#else
    return -1;
#endif
}

// Searches.

// A keyword search of words over the keyword index that starts at
// startPage, the current subbook's own keyword descriptor put back after;
// this is how a cross-search index (laid out as a keyword index) is searched.
// Without the fast paths the library's own cross search runs instead.
EB_Error_Code searchKeywordPages(EB_Book* book, int startPage, const char* const words[]);

// The fields of the current subbook's keyword search descriptor that
// searchKeywordPages touches or needs; none without the fast paths or a
// current subbook.
struct KeywordDescriptor {
    int indexId, startPage, endPage, katakana, lower, space;
    friend bool operator==(const KeywordDescriptor&, const KeywordDescriptor&) = default;
};
std::optional<KeywordDescriptor> keywordDescriptor(EB_Book* book);

// Subbook set-up.

// Page `page` (1-based; 0 for the subbook's index page) of the text file of
// subbook `code` of a bound book, read before the subbook is set, for a
// look at what eb_set_subbook will read. False when it cannot be read so:
// no such page, a network book, or no fast paths.
bool readSubbookPage(EB_Book* book, EB_Subbook_Code code, int page, unsigned char (&out)[2048]);

// Has eb_set_subbook of `code` read exactly the multi-search pages
// `startPages` (at most EB_MAX_MULTI_SEARCHES), instead of those the index
// page names, and fill the slots left with `fillerPage`, a page it may read
// safely; keptMultiSearches() then drops the fillers once the subbook is set.
// False where this cannot be done (no fast paths, subbook already set up).
bool restrictMultiSearches(EB_Book* book, EB_Subbook_Code code, const int* startPages, int count,
                           int fillerPage);
void keepMultiSearches(EB_Book* book, int count);

} // namespace EbInternals
