#include "view/displayfont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace {

bool installed(const QString& family) {
    return !family.isEmpty() && QFontDatabase::hasFamily(family);
}

bool drawsLatin(const QString& family) {
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin);
}

// The first installed family of preferred, else the first of the database's
// families for the script that passes accept.
template <typename Accept>
QString pick(const QStringList& preferred, QFontDatabase::WritingSystem script, Accept accept) {
    for (const QString& family : preferred) {
        if (installed(family) && accept(family))
            return family;
    }
    const QStringList families = QFontDatabase::families(script);
    for (const QString& family : families) {
        if (accept(family) && !QFontDatabase::isPrivateFamily(family))
            return family;
    }
    return QString();
}

QString latinFamily() {
    // The desktop's own font first, then common sans-serif families.
    const QStringList preferred{QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(),
                                QGuiApplication::font().family(),
                                QStringLiteral("DejaVu Sans"),
                                QStringLiteral("Noto Sans"),
                                QStringLiteral("Liberation Sans"),
                                QStringLiteral("FreeSans")};
    return pick(preferred, QFontDatabase::Latin, [](const QString& family) {
        return drawsLatin(family) && !DisplayFont::isJapanese(family) &&
               QFontDatabase::isSmoothlyScalable(family);
    });
}

QString japaneseFamily() {
    const QStringList preferred{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                                QStringLiteral("Noto Sans CJK JP"), QStringLiteral("TakaoPGothic"),
                                QStringLiteral("VL PGothic")};
    return pick(preferred, QFontDatabase::Japanese, DisplayFont::isJapanese);
}

} // namespace

bool DisplayFont::isJapanese(const QString& family) {
    return installed(family) &&
           QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese);
}

QFont DisplayFont::compose(const QFont& chosen) {
    const QString family = chosen.family();
    QString latin;
    QString japanese;
    if (isJapanese(family)) {
        japanese = family;
        latin = latinFamily();
    } else if (installed(family) && drawsLatin(family)) {
        latin = family;
        japanese = japaneseFamily();
    } else {
        // Not installed (the handheld's "lcfont"), or of no script here.
        latin = latinFamily();
        japanese = japaneseFamily();
    }
    QStringList families;
    for (const QString& f : {latin, japanese}) {
        if (!f.isEmpty() && !families.contains(f))
            families << f;
    }
    if (families.isEmpty())
        return chosen;
    QFont font = chosen;
    font.setFamilies(families);
    return font;
}
