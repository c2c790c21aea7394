#include "book/ebinternals.h"

#include <QHash>

#include <algorithm>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if QUORL_EB_INTERNALS
// File-name helpers of the EB Library, exported but declared in none of its
// installed headers.
extern "C" {
EB_Error_Code eb_fix_directory_name2(const char* path, const char* directory_name,
                                     char* sub_directory_name);
EB_Error_Code eb_find_file_name2(const char* path_name, const char* sub_directory_name,
                                 const char* target_file_name, char* found_file_name);
EB_Error_Code eb_find_file_name3(const char* path_name, const char* sub_directory_name,
                                 const char* sub2_directory_name, const char* target_file_name,
                                 char* found_file_name);
void eb_compose_path_name2(const char* path_name, const char* sub_directory_name,
                           const char* file_name, char* composed_path_name);
void eb_compose_path_name3(const char* path_name, const char* sub_directory_name,
                           const char* sub2_directory_name, const char* file_name,
                           char* composed_path_name);
void eb_canonicalize_file_name(char* file_name);
void eb_path_name_zio_code(const char* path_name, Zio_Code default_zio_code, Zio_Code* zio_code);
}
#endif

namespace EbInternals {

bool bookIdentity(EB_Book* book, int& identity) {
#if QUORL_EB_INTERNALS
    return bindingCode(book, identity) && identity != EB_BOOK_NONE;
#else
    char path[EB_MAX_PATH_LENGTH + 1];
    if (eb_path(book, path) != EB_SUCCESS)
        return false;
    // Books are read on one thread, as the hooks' state is.
    static QHash<QByteArray, int> identities;
    const QByteArray key(path);
    identity = identities.value(key, 0);
    if (identity == 0) {
        identity = int(identities.size()) + 1;
        identities.insert(key, identity);
    }
    return true;
#endif
}

bool readPlainText([[maybe_unused]] EB_Book* book, [[maybe_unused]] qint64 from,
                   [[maybe_unused]] qint64 count, [[maybe_unused]] unsigned char* out,
                   qint64& got) {
    got = 0;
#if QUORL_EB_INTERNALS
    // An uncompressed text file holds the text as it is, at its own
    // addresses. A file that cannot be read that way (a network book's
    // socket) goes through the library.
    const Zio* zio = book->subbook_current ? &book->subbook_current->text_zio : nullptr;
    if (!zio || zio->code != ZIO_PLAIN || zio->file < 0 || zio->is_ebnet)
        return false;
    while (got < count) {
        const ssize_t n = ::pread(zio->file, out + got, size_t(count - got), off_t(from + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += n;
    }
    return true;
#else
    return false;
#endif
}

namespace {

#if !QUORL_EB_INTERNALS
// The last bytes written since startWritten(): enough for the longest
// ending the hooks look for ("&nbsp;").
struct Tail {
    static constexpr int kKept = 8;
    char bytes[kKept] = {};
    int size = 0;
};
Tail tail;
#endif

} // namespace

namespace detail {

void noteWritten([[maybe_unused]] const char* data, [[maybe_unused]] size_t length) {
#if !QUORL_EB_INTERNALS
    if (length >= size_t(Tail::kKept)) {
        std::memcpy(tail.bytes, data + length - Tail::kKept, Tail::kKept);
        tail.size = Tail::kKept;
        return;
    }
    const int keep = qMin(tail.size, Tail::kKept - int(length));
    std::memmove(tail.bytes, tail.bytes + tail.size - keep, size_t(keep));
    std::memcpy(tail.bytes + keep, data, length);
    tail.size = keep + int(length);
#endif
}

} // namespace detail

void startWritten() {
#if !QUORL_EB_INTERNALS
    tail.size = 0;
#endif
}

#if !QUORL_EB_INTERNALS
Written written(const EB_Book*, const char*) {
    if (tail.size == 0)
        return {Written::Nothing, {}};
    return {Written::Text, QByteArrayView(tail.bytes, tail.size)};
}
#endif

namespace {

#if QUORL_EB_INTERNALS
// A book that is never bound, only initialised: its text context is pointed
// at a caller's buffer while a library hook writes into it. Finalised at exit.
class ScratchBook {
public:
    ScratchBook() { eb_initialize_book(&m_book); }
    ~ScratchBook() { eb_finalize_book(&m_book); }
    ScratchBook(const ScratchBook&) = delete;
    ScratchBook& operator=(const ScratchBook&) = delete;
    EB_Book* get() { return &m_book; }

private:
    EB_Book m_book;
};
#endif

// eb_hook_euc_to_ascii's answers for row 1 of JIS X 0208 (symbols): the
// cell and its ASCII byte. Other cells of the row stay as they are. Row 3's
// digits and Latin letters become their ASCII selves.
struct Symbol {
    unsigned char cell;
    char ascii;
};
constexpr Symbol kRow1[] = {
    {0xA1, ' '},  {0xA4, ','},  {0xA5, '.'}, {0xA7, ':'}, {0xA8, ';'}, {0xA9, '?'}, {0xAA, '!'},
    {0xAE, '`'},  {0xB0, '^'},  {0xB1, '~'}, {0xB2, '_'}, {0xBE, '-'}, {0xBF, '/'}, {0xC0, '\\'},
    {0xC3, '|'},  {0xC7, '\''}, {0xC9, '"'}, {0xCA, '('}, {0xCB, ')'}, {0xCE, '['}, {0xCF, ']'},
    {0xD0, '{'},  {0xD1, '}'},  {0xDC, '+'}, {0xDD, '-'}, {0xE1, '='}, {0xE3, '<'}, {0xE4, '>'},
    {0xEF, '\\'}, {0xF0, '$'},  {0xF3, '%'}, {0xF4, '#'}, {0xF5, '&'}, {0xF6, '*'}, {0xF7, '@'},
};

char asciiOf(unsigned int character) {
    const unsigned int row = character >> 8;
    const unsigned int cell = character & 0xFF;
    if (cell < 0xA1 || cell > 0xFE)
        return 0;
    if (row == 0xA1) {
        for (const Symbol& symbol : kRow1)
            if (symbol.cell == cell)
                return symbol.ascii;
        return 0;
    }
    if (row == 0xA3 && ((cell >= 0xB0 && cell <= 0xB9) || (cell >= 0xC1 && cell <= 0xDA) ||
                        (cell >= 0xE1 && cell <= 0xFA)))
        return char(cell - 0x80);
    return 0;
}

} // namespace

int eucToAscii(char (&out)[2], [[maybe_unused]] EB_Appendix* appendix,
               [[maybe_unused]] void* container, [[maybe_unused]] EB_Hook_Code code,
               [[maybe_unused]] int argc, const unsigned int* argv) {
#if QUORL_EB_INTERNALS
    static ScratchBook scratch;
    EB_Book* book = scratch.get();
    EB_Text_Context& context = book->text_context;
    context.out = out;
    context.out_rest_length = sizeof out;
    context.out_step = 0;
    context.unprocessed = nullptr;
    eb_hook_euc_to_ascii(book, appendix, container, code, argc, argv);
    const int count = int(sizeof out - context.out_rest_length);
    context.out = nullptr;
    context.out_rest_length = 0;
    return count;
#else
    return eucToAsciiByTable(out, argv[0]);
#endif
}

int eucToAsciiByTable(char (&out)[2], unsigned int character) {
    if (const char ascii = asciiOf(character)) {
        out[0] = ascii;
        return 1;
    }
    out[0] = char(character >> 8);
    out[1] = char(character & 0xFF);
    return 2;
}

bool textAmongHits(const EB_Hit* hits, int count, const EB_Position& text) {
    int i = 0;
#if QUORL_EB_INTERNALS && defined(__SSE2__)
    // Compared two hits to a vector and eight to a branch, a list of
    // hundreds stays cheap.
    static_assert(sizeof(EB_Hit) == 16 && offsetof(EB_Hit, text) == 8 && sizeof(EB_Position) == 8);
    const __m128i key = _mm_set_epi32(text.offset, text.page, text.offset, text.page);
    for (; i + 8 <= count; i += 8) {
        __m128i same = _mm_setzero_si128();
        for (int k = 0; k < 8; k += 2) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hits + i + k));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hits + i + k + 1));
            // Page and offset of both texts; a hit matches when both halves do.
            const __m128i equal = _mm_cmpeq_epi32(_mm_unpackhi_epi64(a, b), key);
            same = _mm_or_si128(
                same, _mm_and_si128(equal, _mm_shuffle_epi32(equal, _MM_SHUFFLE(2, 3, 0, 1))));
        }
        if (_mm_movemask_epi8(same))
            return true;
    }
#endif
    for (; i < count; ++i) {
        if (hits[i].text.page == text.page && hits[i].text.offset == text.offset)
            return true;
    }
    return false;
}

#if QUORL_EB_INTERNALS
namespace {

// Puts the saved keyword descriptor back however the search ends.
class KeywordDescriptorSwap {
public:
    KeywordDescriptorSwap(EB_Subbook* subbook, int startPage)
        : m_subbook(subbook), m_saved(subbook->keyword) {
        m_subbook->keyword.start_page = startPage;
    }
    ~KeywordDescriptorSwap() { m_subbook->keyword = m_saved; }
    KeywordDescriptorSwap(const KeywordDescriptorSwap&) = delete;
    KeywordDescriptorSwap& operator=(const KeywordDescriptorSwap&) = delete;

private:
    EB_Subbook* m_subbook;
    EB_Search m_saved;
};

} // namespace
#endif

EB_Error_Code searchKeywordPages(EB_Book* book, [[maybe_unused]] int startPage,
                                 const char* const words[]) {
#if QUORL_EB_INTERNALS
    if (book->subbook_current == nullptr)
        return EB_ERR_NO_CUR_SUB;
    KeywordDescriptorSwap swap(book->subbook_current, startPage);
    return eb_search_keyword(book, words);
#else
    return eb_search_cross(book, words);
#endif
}

std::optional<KeywordDescriptor> keywordDescriptor([[maybe_unused]] EB_Book* book) {
#if QUORL_EB_INTERNALS
    if (book->subbook_current == nullptr)
        return std::nullopt;
    const EB_Search& k = book->subbook_current->keyword;
    return KeywordDescriptor{k.index_id, k.start_page, k.end_page, k.katakana, k.lower, k.space};
#else
    return std::nullopt;
#endif
}

#if QUORL_EB_INTERNALS
namespace {

EB_Subbook* unsetSubbook(EB_Book* book, EB_Subbook_Code code) {
    if (book->path == nullptr || code < 0 || code >= book->subbook_count)
        return nullptr;
    EB_Subbook* subbook = book->subbooks + code;
    return subbook->initialized ? nullptr : subbook;
}

// One open text file, closed however the read ends.
class TextFile {
public:
    TextFile() { zio_initialize(&m_zio); }
    ~TextFile() {
        zio_close(&m_zio);
        zio_finalize(&m_zio);
    }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    Zio* get() { return &m_zio; }

private:
    Zio m_zio;
};

// The path and compression of the subbook's text file, found the way
// eb_set_subbook finds it, on copies of the names it will fix itself.
bool textFileOf(EB_Book* book, EB_Subbook* subbook, char (&path)[EB_MAX_PATH_LENGTH + 1],
                Zio_Code& code) {
    char fileName[EB_MAX_FILE_NAME_LENGTH + 1];
    std::snprintf(fileName, sizeof fileName, "%s", subbook->text_file_name);
    code = ZIO_INVALID;
    if (book->disc_code == EB_DISC_EB) {
        eb_canonicalize_file_name(fileName);
        if (eb_find_file_name2(book->path, subbook->directory_name, "start", fileName) !=
            EB_SUCCESS)
            return false;
        eb_path_name_zio_code(fileName, ZIO_PLAIN, &code);
        eb_compose_path_name2(book->path, subbook->directory_name, fileName, path);
    } else {
        char data[EB_MAX_DIRECTORY_NAME_LENGTH + 1] = "data";
        eb_fix_directory_name2(book->path, subbook->directory_name, data);
        eb_canonicalize_file_name(fileName);
        if (eb_find_file_name3(book->path, subbook->directory_name, data, fileName, fileName) !=
            EB_SUCCESS)
            return false;
        eb_path_name_zio_code(fileName, subbook->text_hint_zio_code, &code);
        eb_compose_path_name3(book->path, subbook->directory_name, data, fileName, path);
    }
    return code != ZIO_INVALID;
}

} // namespace
#endif

bool readSubbookPage([[maybe_unused]] EB_Book* book, [[maybe_unused]] EB_Subbook_Code code,
                     [[maybe_unused]] int page, [[maybe_unused]] unsigned char (&out)[2048]) {
#if QUORL_EB_INTERNALS
    static_assert(EB_SIZE_PAGE == sizeof out);
    EB_Subbook* subbook = unsetSubbook(book, code);
    if (!subbook || subbook->index_page <= 0 || book->path == nullptr ||
        std::strncmp(book->path, "ebnet://", 8) == 0)
        return false;
    if (page == 0)
        page = subbook->index_page;
    if (page < 1)
        return false;
    char path[EB_MAX_PATH_LENGTH + 1];
    Zio_Code zioCode = ZIO_INVALID;
    if (!textFileOf(book, subbook, path, zioCode))
        return false;
    TextFile file;
    if (zio_open(file.get(), path, zioCode) < 0)
        return false;
    if (zio_lseek(file.get(), off_t(page - 1) * EB_SIZE_PAGE, SEEK_SET) < 0)
        return false;
    return zio_read(file.get(), reinterpret_cast<char*>(out), EB_SIZE_PAGE) == EB_SIZE_PAGE;
#else
    return false;
#endif
}

bool restrictMultiSearches([[maybe_unused]] EB_Book* book, [[maybe_unused]] EB_Subbook_Code code,
                           [[maybe_unused]] const int* startPages, [[maybe_unused]] int count,
                           [[maybe_unused]] int fillerPage) {
#if QUORL_EB_INTERNALS
    EB_Subbook* subbook = unsetSubbook(book, code);
    if (!subbook || count < 0 || count > EB_MAX_MULTI_SEARCHES || fillerPage < 1)
        return false;
    // The library takes multi searches from the index page only while it
    // has free slots; with none free it reads these pages alone.
    for (int i = 0; i < EB_MAX_MULTI_SEARCHES; ++i) {
        EB_Multi_Search& multi = subbook->multis[i];
        multi.search.index_id = 0xFF;
        multi.search.start_page = i < count ? startPages[i] : fillerPage;
        multi.search.end_page = multi.search.start_page;
    }
    subbook->multi_count = EB_MAX_MULTI_SEARCHES;
    return true;
#else
    return false;
#endif
}

void keepMultiSearches([[maybe_unused]] EB_Book* book, [[maybe_unused]] int count) {
#if QUORL_EB_INTERNALS
    if (book->subbook_current)
        book->subbook_current->multi_count = std::clamp(count, 0, EB_MAX_MULTI_SEARCHES);
#endif
}

} // namespace EbInternals
