#include "book/bookcatalog.h"

#include "book/eblibrary.h"
#include "book/utils.h"
#include "platform/textcodec.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <eb/eb.h>
#include <eb/error.h>
}

namespace {

// One EB_Book for the length of a read.
class BoundBook {
public:
    BoundBook() { eb_initialize_book(&book); }
    ~BoundBook() { eb_finalize_book(&book); }
    BoundBook(const BoundBook&) = delete;
    BoundBook& operator=(const BoundBook&) = delete;
    EB_Book book;
};

QString errorText(EB_Error_Code code) {
    return QString::fromLocal8Bit(eb_error_message(code));
}

} // namespace

BookCatalog BookCatalog::read(const QByteArray& directory) {
    BookCatalog result;
    const EbLibrary library;
    if (!g_codec_euc)
        initCodecs();
    BoundBook bound;
    EB_Error_Code code = eb_bind(&bound.book, directory.constData());
    if (code != EB_SUCCESS) {
        result.status = NotABook;
        result.error = errorText(code);
        return result;
    }
    EB_Character_Code characterCode = EB_CHARCODE_INVALID;
    const bool latin = eb_character_code(&bound.book, &characterCode) == EB_SUCCESS &&
                       characterCode == EB_CHARCODE_ISO8859_1;
    const TextCodec* codec = latin ? g_codec_latin1 : g_codec_euc;

    EB_Subbook_Code codes[EB_MAX_SUBBOOKS];
    int count = 0;
    code = eb_subbook_list(&bound.book, codes, &count);
    if (code != EB_SUCCESS) {
        result.status = Unreadable;
        result.error = errorText(code);
        return result;
    }
    count = std::min(std::max(count, 0), int(EB_MAX_SUBBOOKS));
    result.status = Ok;
    for (int i = 0; i < count; ++i) {
        char title[EB_MAX_TITLE_LENGTH + 1];
        if (eb_subbook_title2(&bound.book, codes[i], title) != EB_SUCCESS) {
            result.subbooks.append(Subbook{});
            continue;
        }
        title[EB_MAX_TITLE_LENGTH] = '\0';
        // Latin-1 titles are raw bytes; only EUC-JP titles have full-width forms.
        if (!latin)
            Utils::z2h(title);
        result.subbooks.append(Subbook{codec->toUnicode(title, int(std::strlen(title))), true});
    }
    return result;
}
