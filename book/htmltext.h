#pragma once
#include <QString>

// Entry HTML as the renderer makes it, as plain text: tags dropped, <p> and
// <br> as line breaks, images as their alt text in brackets, entities
// decoded; blanks at the ends of lines and empty lines at the ends of the
// text removed.
QString htmlToText(const QString& html);
