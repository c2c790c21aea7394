// Hooks that headings need besides the text renderer: GB 2312 characters and
// sub/superscripts. Their output is markup, not book text, so it is written
// as is.
#include "book/hooks.h"

#include <cstdio>

QUORL_HOOK(text_hook_gb2312) {
    (void)appendix, (void)container, (void)code, (void)argc;
    // Both bytes with bit 7 set, as the GB 2312 codec reads them.
    const unsigned int value = argv[0] | 0x8080;
    char out[sizeof(GB2312_MARK) + 4];
    std::snprintf(out, sizeof out, "%s%02x%02x", GB2312_MARK, (value >> 8) & 0xFF, value & 0xFF);
    return writeMarkup(book, out);
}

QUORL_HOOK(text_hook_begin_subscript) {
    (void)appendix, (void)container, (void)code, (void)argc, (void)argv;
    HookState& state = hookState();
    state.in_subsup = true;
    return writeMarkup(book, state.UseSubSupFont ? "<font face=\"ebsub\">" : "<font size=-1>");
}

QUORL_HOOK(text_hook_end_subscript) {
    (void)appendix, (void)container, (void)code, (void)argc, (void)argv;
    HookState& state = hookState();
    if (!state.in_subsup)
        return EB_SUCCESS;
    state.in_subsup = false;
    return writeMarkup(book, "</font>");
}

QUORL_HOOK(text_hook_begin_superscript) {
    (void)appendix, (void)container, (void)code, (void)argc, (void)argv;
    HookState& state = hookState();
    state.in_subsup = true;
    return writeMarkup(book, state.UseSubSupFont ? "<font face=\"ebsup\">" : "^{");
}

QUORL_HOOK(text_hook_end_superscript) {
    (void)appendix, (void)container, (void)code, (void)argc, (void)argv;
    HookState& state = hookState();
    if (!state.in_subsup)
        return EB_SUCCESS;
    state.in_subsup = false;
    return writeMarkup(book, state.UseSubSupFont ? "</font>" : "}");
}
