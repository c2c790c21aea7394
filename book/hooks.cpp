#include "book/hooks.h"

HookState& hookState() {
    static HookState state;
    return state;
}

QByteArray htmlEscape(QByteArrayView text) {
    QByteArray out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

EB_Error_Code writeBookText(EB_Book* book, QByteArrayView text) {
    return eb_write_text_string(book, htmlEscape(text).constData());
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
    kEnd,
};

// Hooks whose output is complete here.

QUORL_HOOK(text_hook_null) {
    (void)book, (void)appendix, (void)container, (void)code, (void)argc, (void)argv;
    return EB_SUCCESS;
}

QUORL_HOOK(text_hook_narrow_jisx0208) {
    (void)container, (void)code, (void)argc;
    switch (argv[0]) {
    case 0xA1E3:
        return writeBookText(book, "<");
    case 0xA1E4:
        return writeBookText(book, ">");
    case 0xA1F5:
        return writeBookText(book, "&");
    case 0xA1A1:
        return eb_write_text_string(book, "&nbsp;");
    default:
        // The EB Library's own table maps nothing else to a character that
        // HTML treats specially.
        return eb_hook_euc_to_ascii(book, appendix, container, code, argc, argv);
    }
}

QUORL_HOOK(text_hook_iso8859_1) {
    (void)appendix, (void)container, (void)code, (void)argc;
    const char byte = static_cast<char>(argv[0] & 0xFF);
    return writeBookText(book, QByteArrayView(&byte, 1));
}

QUORL_HOOK(hook_initialize) {
    (void)book, (void)appendix, (void)container, (void)code, (void)argc, (void)argv;
    HookState& state = hookState();
    state.isHookKeyword = false;
    state.isInReference = false;
    return EB_SUCCESS;
}

// Hooks that the text renderer, the external characters and the multimedia
// items fill in; until then they write nothing.
#define QUORL_SILENT_HOOK(name)                                                                    \
    QUORL_HOOK(name) {                                                                             \
        return text_hook_null(book, appendix, container, code, argc, argv);                        \
    }

QUORL_SILENT_HOOK(text_hook_newline)
QUORL_SILENT_HOOK(text_hook_begin_reference)
QUORL_SILENT_HOOK(text_hook_end_reference)
QUORL_SILENT_HOOK(text_hook_graphic_reference)
QUORL_SILENT_HOOK(text_hook_begin_image_group)
QUORL_SILENT_HOOK(text_hook_end_image_group)
QUORL_SILENT_HOOK(text_hook_begin_decoration)
QUORL_SILENT_HOOK(text_hook_end_decoration)
QUORL_SILENT_HOOK(text_hook_begin_emphasis)
QUORL_SILENT_HOOK(text_hook_end_emphasis)
QUORL_SILENT_HOOK(text_hook_begin_keyword)
QUORL_SILENT_HOOK(text_hook_end_keyword)
QUORL_SILENT_HOOK(hook_begin_jpeg)
QUORL_SILENT_HOOK(hook_begin_bmp)
QUORL_SILENT_HOOK(hook_end_color)
QUORL_SILENT_HOOK(hook_end_in_color)
QUORL_SILENT_HOOK(hook_begin_mono)
QUORL_SILENT_HOOK(hook_end_mono)
QUORL_SILENT_HOOK(hook_begin_wave)
QUORL_SILENT_HOOK(hook_end_wave)
QUORL_SILENT_HOOK(hook_begin_mpeg)
QUORL_SILENT_HOOK(hook_end_mpeg)
