// Hooks that headings need besides the text renderer: GB 2312 characters and
// sub/superscripts. Their output is markup, not book text, so it is written
// as is.
#include "book/hooks.h"

#include <cstdio>

EB_Error_Code text_hook_gb2312(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                               const unsigned int* argv) {
    // Both bytes with bit 7 set, as the GB 2312 codec reads them.
    const unsigned int value = argv[0] | 0x8080;
    char out[sizeof(GB2312_MARK) + 4];
    std::snprintf(out, sizeof out, "%s%02x%02x", GB2312_MARK, (value >> 8) & 0xFF, value & 0xFF);
    return writeMarkup(book, out);
}

EB_Error_Code text_hook_begin_subscript(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                                        const unsigned int*) {
    HookState& state = hookState();
    state.in_subsup = true;
    return writeMarkup(book, state.UseSubSupFont ? "<font face=\"ebsub\">" : "<font size=-1>");
}

EB_Error_Code text_hook_end_subscript(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                                      const unsigned int*) {
    HookState& state = hookState();
    if (!state.in_subsup)
        return EB_SUCCESS;
    state.in_subsup = false;
    return writeMarkup(book, "</font>");
}

EB_Error_Code text_hook_begin_superscript(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                                          const unsigned int*) {
    HookState& state = hookState();
    state.in_subsup = true;
    return writeMarkup(book, state.UseSubSupFont ? "<font face=\"ebsup\">" : "^{");
}

EB_Error_Code text_hook_end_superscript(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                                        const unsigned int*) {
    HookState& state = hookState();
    if (!state.in_subsup)
        return EB_SUCCESS;
    state.in_subsup = false;
    return writeMarkup(book, state.UseSubSupFont ? "</font>" : "}");
}
