#pragma once
#include "book/ebinternals.h"
#include "book/linkkind.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QRgb>
#include <QString>

extern "C" {
#include <eb/eb.h>
#include <eb/error.h>
#include <eb/text.h>
}

class QBookBrowser;

// Written where a link anchor will go; the reader numbers the links later.
inline constexpr char INSERT_MARK[] = "\x01";
// Precedes the hexadecimal code of a GB 2312 character.
inline constexpr char GB2312_MARK[] = "__GB2312__";

// Everything the hooks remember between calls. The EB Library hands hooks
// only the book being read, and reads never overlap (one GUI thread), so one
// process-wide instance serves every book. Reach it through hookState() only.
struct HookState {
    // An external character as it was last drawn: which glyph, at what size
    // and in which colours.
    struct GaijiLook {
        int book = 0; // EbInternals::bookIdentity
        int subbook = 0;
        int font = 0;
        int code = 0;
        bool wide = false;
        int pixelSize = 0;
        QRgb highlight = 0;
        qreal dpr = 1.0;
        friend bool operator==(const GaijiLook&, const GaijiLook&) = default;
        friend size_t qHash(const GaijiLook& look, size_t seed = 0) {
            return qHashMulti(seed, look.book, look.subbook, look.font, look.code, look.wide,
                              look.pixelSize, look.highlight, look.dpr);
        }
    };
    // The images registered for it and the size its <img> gives.
    struct GaijiImages {
        QString name;
        QString highlightName;
        qint64 normalImage = 0; // QImage::cacheKey() of the registered images
        qint64 highlightImage = 0;
        QByteArray html; // the <img> written for it
    };
    // Kept across reads (see startRead): a character met again is written
    // from here while the image registry still holds these very images.
    QHash<GaijiLook, GaijiImages> gaijiImages;

    // Everything below belongs to one read.
    EB_Position last_newline{0, 0};
    bool isHookKeyword = false;
    bool isInReference = false;
    bool in_subsup = false;
    int n_decoration = 0;
    int decoration[10] = {};
    bool keyword_in = false;
    bool UseSubSupFont = false;
    QBookBrowser* qbb = nullptr;
    // Code of the external character whose images were registered last.
    int last_narrow_font = 0;
    int last_wide_font = 0;
    // The dictionary's stop codes, copied in at every text read.
    int vexa_stop_code0 = 0;
    int vexa_stop_code1 = 0;
    // Index in the entry's positionList of the link whose anchor is written
    // but whose closing tag is still to come; -1 when none is open.
    int openLink = -1;
    // The entry text reader's current output buffer, and whether the text
    // before it ended in a break (see endsInBreak; the text's start counts as
    // one). Narrow spaces look back through these to choose between a
    // breaking and a non-breaking space. Null outside entry text reads
    // (headings), where every narrow space stays non-breaking.
    const char* textChunk = nullptr;
    bool chunkFollowsBreak = true;

    // Resets everything but what is kept across reads.
    void startRead();
};
namespace hookstate_detail {
extern HookState instance;
}
// Inline: hooks ask for it at nearly every character.
inline HookState& hookState() {
    return hookstate_detail::instance;
}

// The one escaping step for book text that ends up in HTML: & < > " become
// entities, every other byte (including EUC-JP and Latin-1 bytes) is kept.
QByteArray htmlEscape(QByteArrayView text);
// Writes book text into the EB Library's output buffer, escaped.
EB_Error_Code writeBookText(EB_Book* book, QByteArrayView text);

// Markup (tags, entities, marks: never book text) into the EB Library's
// output buffer, as eb_write_text does; hooks write some nearly every
// character.
inline EB_Error_Code writeMarkup(EB_Book* book, QByteArrayView markup) {
    return EbInternals::write(book, markup.data(), size_t(markup.size()));
}

// Whether written HTML ends where a space must not collapse: in a space, a
// non-breaking space or a new line ("<p>", "<br>").
bool endsInBreak(QByteArrayView html);

// Links. Every anchor is an INSERT_MARK in the text plus one string in the
// entry's positionList, in the same order; the reader turns the n-th mark
// into an anchor to the n-th string. These keep the two paired whatever the
// book does (a reference that never ends, an end without a beginning): a
// mark whose string stays empty becomes no anchor.
class QBookEntry;
// "%d_%d", the form of every link target.
QString linkTarget(int first, int second);
// The target of a link to item index of the entry's mmItems.
inline QString linkTarget(LinkKind kind, int index) {
    return linkTarget(int(kind), index);
}
// Writes INSERT_MARK and reserves its target (which may be given now or by
// closeLink); the link stays open until closeLink.
EB_Error_Code openLink(EB_Book* book, QBookEntry* entry, const QString& target = QString());
// Closes the open link with "</a>", setting its target when one is given.
// Without an open link it writes nothing.
EB_Error_Code closeLink(EB_Book* book, QBookEntry* entry, const QString& target = QString());

// The hook tables, ended by EB_HOOK_NULL, for eb_set_hooks.
extern const EB_Hook headingHookTable[];
extern const EB_Hook textHookTable[];

// The type of every hook function, as eb_set_hooks takes them; it declares
// them below (the definitions write their parameters out).
using HookFunction = EB_Error_Code(EB_Book* book, EB_Appendix* appendix, void* container,
                                   EB_Hook_Code code, int argc, const unsigned int* argv);

HookFunction text_hook_null;
HookFunction text_hook_narrow_font;
HookFunction text_hook_wide_font;
HookFunction text_hook_narrow_jisx0208;
HookFunction text_hook_wide_jisx0208;
HookFunction text_hook_iso8859_1;
HookFunction text_hook_gb2312;
HookFunction text_hook_newline;
HookFunction text_hook_begin_reference;
HookFunction text_hook_end_reference;
HookFunction text_hook_graphic_reference;
HookFunction text_hook_begin_image_group;
HookFunction text_hook_end_image_group;
HookFunction text_hook_begin_subscript;
HookFunction text_hook_end_subscript;
HookFunction text_hook_begin_superscript;
HookFunction text_hook_end_superscript;
HookFunction text_hook_begin_decoration;
HookFunction text_hook_end_decoration;
HookFunction text_hook_begin_emphasis;
HookFunction text_hook_end_emphasis;
HookFunction text_hook_begin_keyword;
HookFunction text_hook_end_keyword;
HookFunction hook_begin_jpeg;
HookFunction hook_begin_bmp;
HookFunction hook_end_color;
HookFunction hook_end_in_color;
HookFunction hook_begin_mono;
HookFunction hook_end_mono;
HookFunction hook_begin_wave;
HookFunction hook_end_wave;
HookFunction hook_begin_mpeg;
HookFunction hook_end_mpeg;
HookFunction hook_initialize;
