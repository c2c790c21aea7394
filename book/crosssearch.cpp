#include "book/crosssearch.h"

#include "book/ebinternals.h"
#include "book/indexpage.h"

EB_Error_Code searchCross(EB_Book* book, const char* const words[]) {
    if (EbInternals::currentSubbook(book) == EB_SUBBOOK_INVALID)
        return EB_ERR_NO_SUCH_SEARCH;
    EB_Position cross;
    if (!findIndexEntry(book, kIndexCrossSearch, &cross))
        return EB_ERR_NO_SUCH_SEARCH;
    return EbInternals::searchKeywordPages(book, cross.page, words);
}
