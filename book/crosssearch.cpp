#include "book/crosssearch.h"

#include "book/indexpage.h"

extern "C" {
#include <eb/defs.h>
#include <eb/error.h>
}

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

EB_Error_Code searchCross(EB_Book* book, const char* const words[]) {
    if (book->subbook_current == nullptr)
        return EB_ERR_NO_SUCH_SEARCH;
    EB_Position cross;
    if (!findIndexEntry(book, kIndexCrossSearch, &cross))
        return EB_ERR_NO_SUCH_SEARCH;
    KeywordDescriptorSwap swap(book->subbook_current, cross.page);
    return eb_search_keyword(book, words);
}
