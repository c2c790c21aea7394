#pragma once
#include <QString>

#include <functional>

class QTextDocument;

// Sub- and superscripts of book text come marked with the font families
// "ebsub" and "ebsup" (when the sub/superscript font setting is on). A user
// who has such a font keeps it; elsewhere the marked text would be drawn at
// full size on the baseline by whatever font stands in, so it is drawn in
// the surrounding font instead, smaller and lowered or raised.
namespace SubSupFormat {

// Whether a font family is installed; the font database by default.
using FamilyCheck = std::function<bool(const QString& family)>;

// Rewrites the marked fragments of document that have no installed font.
void apply(QTextDocument* document, const FamilyCheck& installed = {});

} // namespace SubSupFormat
