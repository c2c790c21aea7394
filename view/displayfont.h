#pragma once
#include <QFont>
#include <QString>

// The font entries, headings and dictionary titles are drawn with. Books mix
// Latin and Japanese text; a Japanese font draws Latin punctuation (curly
// quotes, dashes) at full width, with gaps. So Latin text comes from a Latin
// font and everything that font lacks from a Japanese one: the chosen font
// takes the place its script gives it, and the other place is filled from
// the fonts installed.
namespace DisplayFont {

// chosen with its families replaced by [Latin, Japanese] (one of them when
// no font of the other script is installed); size and style are kept.
QFont compose(const QFont& chosen);

// Whether family is installed and draws Japanese.
bool isJapanese(const QString& family);

} // namespace DisplayFont
