#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

extern "C" {
#include <eb/eb.h>
}

// External characters (gaiji) as images. The EB hooks text_hook_narrow_font
// and text_hook_wide_font are declared with the other hooks in book/hooks.h;
// these are the pieces they are made of.
class GaijiMap;

namespace Gaiji {

enum class Width { Narrow, Wide };

// An EB Library glyph bitmap (rows of (width + 7) / 8 bytes, leftmost pixel
// in the most significant bit, set bits are ink) as a 32-bit image of
// devicePixels size (nearest neighbour, so the dots stay sharp) that draws
// at devicePixels / dpr logical pixels.
QImage glyphImage(const unsigned char* bitmap, int width, int height, QRgb ink, QRgb paper,
                  QSize devicePixels, qreal dpr);

// Pixel size of QBookEntry::font, which sets the size characters show at.
int displayPixelSize();
// The larger device pixel ratio of the screens; 1 without a GUI.
qreal devicePixelRatio();

// Name prefix of the normal and of the highlighted image of a character.
inline constexpr char kNormalPrefix[] = "n-font";
inline constexpr char kHighlightPrefix[] = "h-font";

// Registered name of the normal image of character code in width, e.g.
// "n-font_na121"; slot > 1 gives the names of other books' glyphs for the
// same code ("n-font_na121_2").
QString imageName(Width width, int code, int slot = 1);

// Writes the <img> reference of character code (or the blank that stands for
// a character the book cannot draw) into the EB Library's output buffer,
// registering its images first when needed. A code that map (which may be
// null) gives a text for is written as that text instead.
EB_Error_Code writeCharacter(EB_Book* book, Width width, int code, const GaijiMap* map = nullptr);

// A gaiji map's text as HTML: escaped, everything beyond ASCII as numeric
// character references.
QByteArray characterText(const QString& text);

} // namespace Gaiji
