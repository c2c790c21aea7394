#pragma once

extern "C" {
#include <eb/eb.h>
}

// Cross search through the keyword search: the current subbook's keyword
// descriptor is pointed at the cross-search index page for one
// eb_search_keyword call and always put back afterwards (see
// EbInternals::searchKeywordPages). The hit list that follows needs nothing
// from the descriptor. EB_ERR_NO_SUCH_SEARCH when the book has no
// cross-search index or no current subbook.
EB_Error_Code searchCross(EB_Book* book, const char* const words[]);
