#include "book/gaiji.h"

#include "book/gaijimap.h"
#include "book/hooks.h"
#include "book/qbookentry.h"
#include "platform/imageregistry.h"

#include <QColor>
#include <QCoreApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QSysInfo>

#include <cstdio>

extern "C" {
#include <eb/font.h>
}

namespace Gaiji {

namespace {

// Largest glyph the EB Library hands out (wide, 48 dots).
constexpr int kMaxBitmap = EB_SIZE_WIDE_FONT_48;
// Books sharing one character code get their own names; far more slots than
// dictionaries anyone keeps.
constexpr int kMaxSlots = 64;
// Characters whose images are remembered across reads; past this many the
// memory starts afresh.
constexpr qsizetype kMaxRemembered = 8192;

struct Glyph {
    unsigned char bitmap[kMaxBitmap];
    int width = 0;
    int height = 0;
};

// Width of the current font in this width; 0 when there is none.
int currentWidth(EB_Book* book, Width width) {
    int dots = 0;
    const EB_Error_Code error = width == Width::Narrow ? eb_narrow_font_width(book, &dots)
                                                       : eb_wide_font_width(book, &dots);
    return error == EB_SUCCESS ? dots : 0;
}

// Binding asks for the 16-dot font. A book without one is left with no font
// at all; take its smallest font instead of drawing every character blank.
bool ensureFont(EB_Book* book, Width width) {
    if (currentWidth(book, width) > 0)
        return true;
    EB_Font_Code current;
    if (eb_font(book, &current) == EB_SUCCESS)
        return false; // a font is set, only not in this width: keep it
    EB_Font_Code fonts[EB_MAX_FONTS];
    int count = 0;
    if (eb_font_list(book, fonts, &count) != EB_SUCCESS)
        return false;
    for (int i = 0; i < count; ++i) {
        if (eb_set_font(book, fonts[i]) == EB_SUCCESS && currentWidth(book, width) > 0)
            return true;
    }
    return false;
}

bool readGlyph(EB_Book* book, Width width, int code, Glyph& glyph) {
    if (!ensureFont(book, width))
        return false;
    glyph.width = currentWidth(book, width);
    if (eb_font_height(book, &glyph.height) != EB_SUCCESS || glyph.width <= 0 ||
        glyph.height <= 0 || (glyph.width + 7) / 8 * glyph.height > kMaxBitmap)
        return false;
    char* out = reinterpret_cast<char*>(glyph.bitmap);
    const EB_Error_Code error = width == Width::Narrow
                                    ? eb_narrow_font_character_bitmap(book, code, out)
                                    : eb_wide_font_character_bitmap(book, code, out);
    return error == EB_SUCCESS;
}

QImage monoGlyph(const unsigned char* bitmap, int width, int height) {
    const QImage::Format format = QSysInfo::ByteOrder == QSysInfo::LittleEndian
                                      ? QImage::Format_MonoLSB
                                      : QImage::Format_Mono;
    QImage image(width, height, format);
    image.setColorCount(2);
    const int rowBytes = (width + 7) / 8;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = bitmap + y * rowBytes;
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, (row[x / 8] >> (7 - x % 8)) & 1);
    }
    return image;
}

QImage coloured(QImage mono, QRgb ink, QRgb paper, QSize devicePixels, qreal dpr) {
    mono.setColor(0, paper);
    mono.setColor(1, ink);
    QImage image = mono.convertToFormat(QImage::Format_RGB32);
    if (devicePixels.isValid() && devicePixels != image.size())
        image = image.scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    image.setDevicePixelRatio(dpr);
    return image;
}

QRgb highlightBackground() {
    if (QBookEntry::back_color.isValid())
        return QBookEntry::back_color.rgb();
    // The search view sets back_color; until then use the palette's.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::Highlight).rgb();
    return qRgb(0, 0, 128);
}

// The name for this glyph: the plain one unless another book has put a
// different glyph there since the last search emptied the registry.
QString slotName(Width width, int code, const QByteArray& key) {
    for (int slot = 1; slot <= kMaxSlots; ++slot) {
        const QString name = imageName(width, code, slot);
        const QByteArray held = ImageRegistry::key(name);
        if (held.isEmpty() || held == key)
            return name;
    }
    return imageName(width, code);
}

QString highlightName(const QString& normalName) {
    return QLatin1String(kHighlightPrefix) + normalName.mid(int(sizeof kNormalPrefix) - 1);
}

// The <img> of a character's images.
QByteArray imageReference(const QString& name, int code, int width, int height) {
    char html[160];
    const int length =
        std::snprintf(html, sizeof html, "<img src=\"%s\" alt=\"GAIJI(%x)\" width=%d height=%d>",
                      name.toLatin1().constData(), unsigned(code), width, height);
    return QByteArray(html, qBound(0, length, int(sizeof html) - 1));
}

} // namespace

QImage glyphImage(const unsigned char* bitmap, int width, int height, QRgb ink, QRgb paper,
                  QSize devicePixels, qreal dpr) {
    return coloured(monoGlyph(bitmap, width, height), ink, paper, devicePixels, dpr);
}

int displayPixelSize() {
    int size = QBookEntry::font.pixelSize();
    // A font given in points has no pixel size of its own.
    if (size <= 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        size = QFontInfo(QBookEntry::font).pixelSize();
    return size > 0 ? size : EB_HEIGHT_FONT_16;
}

qreal devicePixelRatio() {
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const qreal ratio = app ? app->devicePixelRatio() : 1.0;
    return ratio > 0 ? ratio : 1.0;
}

QString imageName(Width width, int code, int slot) {
    QString name = QString::asprintf("%s_%c%x", kNormalPrefix, width == Width::Narrow ? 'n' : 'w',
                                     unsigned(code));
    if (slot > 1)
        name += QString::asprintf("_%d", slot);
    return name;
}

QByteArray characterText(const QString& text) {
    QByteArray html;
    QByteArray plain;
    for (char32_t c : text.toUcs4()) {
        if (c < 0x80) {
            plain += char(c);
            continue;
        }
        html += htmlEscape(plain);
        plain.clear();
        // As a reference, so the bytes read the same in every book's codec.
        html += "&#x" + QByteArray::number(uint(c), 16).toUpper() + ';';
    }
    return html + htmlEscape(plain);
}

EB_Error_Code writeCharacter(EB_Book* book, Width width, int code, const GaijiMap* map) {
    if (map) {
        const QString text = map->text(width == Width::Wide, code);
        if (!text.isNull())
            return writeMarkup(book, characterText(text));
    }
    HookState& state = hookState();
    int& last = width == Width::Narrow ? state.last_narrow_font : state.last_wide_font;

    // Everything the images depend on besides the glyph; with the same book,
    // font and code the glyph is the same too.
    HookState::GaijiLook look;
    int binding = 0;
    if (ensureFont(book, width) && EbInternals::bookIdentity(book, binding)) {
        EB_Subbook_Code subbook = 0;
        EB_Font_Code font = 0;
        if (eb_subbook(book, &subbook) == EB_SUCCESS && eb_font(book, &font) == EB_SUCCESS) {
            look.book = binding;
            look.subbook = int(subbook);
            look.font = int(font);
            look.code = code;
            look.wide = width == Width::Wide;
            look.pixelSize = displayPixelSize();
            look.highlight = highlightBackground();
            look.dpr = devicePixelRatio();
        }
    }
    // Written before, and the registry (emptied at every search, shared with
    // other books' glyphs) still holds the very images made then.
    if (look.pixelSize > 0) {
        const auto known = state.gaijiImages.constFind(look);
        if (known != state.gaijiImages.cend() &&
            ImageRegistry::lookup(known->name).cacheKey() == known->normalImage &&
            ImageRegistry::lookup(known->highlightName).cacheKey() == known->highlightImage) {
            last = code;
            return writeMarkup(book, known->html);
        }
    }

    Glyph glyph;
    if (!readGlyph(book, width, code, glyph))
        return writeMarkup(book, width == Width::Narrow ? "&nbsp;" : "&nbsp;&nbsp;");

    // Shown as tall as the text, keeping the glyph's proportions (8 x 16
    // narrow characters come out half as wide as high).
    const int height = displayPixelSize();
    const int shownWidth = qMax(1, height * glyph.width / glyph.height);

    const int bytes = (glyph.width + 7) / 8 * glyph.height;
    QByteArray key = QByteArray::number(glyph.width) + 'x' + QByteArray::number(glyph.height) + ':';
    key.append(reinterpret_cast<const char*>(glyph.bitmap), bytes);
    const QString name = slotName(width, code, key);

    if (code != last || !ImageRegistry::contains(name)) {
        const qreal dpr = devicePixelRatio();
        const QSize devicePixels(qMax(1, qRound(shownWidth * dpr)), qMax(1, qRound(height * dpr)));
        const QImage mono = monoGlyph(glyph.bitmap, glyph.width, glyph.height);
        // Dark dots on white as ordinary text; white dots on the highlight
        // colour while a list row is selected.
        const QRgb white = QColor(Qt::color0).rgb();
        const QRgb black = QColor(Qt::color1).rgb();
        const QImage normal = coloured(mono, black, white, devicePixels, dpr);
        const QImage highlight = coloured(mono, white, highlightBackground(), devicePixels, dpr);
        const QString highlighted = highlightName(name);
        ImageRegistry::registerImage(name, normal, key);
        ImageRegistry::registerImage(highlighted, highlight, key);
        if (look.pixelSize == height && look.dpr == dpr) {
            if (state.gaijiImages.size() >= kMaxRemembered)
                state.gaijiImages.clear();
            state.gaijiImages.insert(
                look,
                HookState::GaijiImages{name, highlighted, normal.cacheKey(), highlight.cacheKey(),
                                       imageReference(name, code, shownWidth, height)});
        }
    }
    last = code;
    return writeMarkup(book, imageReference(name, code, shownWidth, height));
}

} // namespace Gaiji

namespace {
// The reads of entry text and headings hand the dictionary being read as the
// container; other callers hand none.
const GaijiMap* mapOf(void* container) {
    return container ? static_cast<QBookEntry*>(container)->gaijiMap() : nullptr;
}
} // namespace

EB_Error_Code text_hook_narrow_font(EB_Book* book, EB_Appendix*, void* container, EB_Hook_Code,
                                    int argc, const unsigned int* argv) {
    if (argc < 1)
        return EB_SUCCESS;
    return Gaiji::writeCharacter(book, Gaiji::Width::Narrow, int(argv[0]), mapOf(container));
}

EB_Error_Code text_hook_wide_font(EB_Book* book, EB_Appendix*, void* container, EB_Hook_Code,
                                  int argc, const unsigned int* argv) {
    if (argc < 1)
        return EB_SUCCESS;
    return Gaiji::writeCharacter(book, Gaiji::Width::Wide, int(argv[0]), mapOf(container));
}
