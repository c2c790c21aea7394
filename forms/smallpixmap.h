#pragma once
#include <QPixmap>

// The display class, computed once from the available desktop area:
// 2 up to 99999 square pixels, 1 up to 307200, 0 above.
int small_display_p();

// Icon images shrunk for small displays: class 1 scales images 21 pixels high
// or more to 22 x 22, class 2 those 13 pixels high or more to 12 x 12; anything
// else comes back unchanged. Scaling is smooth.
QPixmap small_pixmap(const QPixmap& pixmap);
QPixmap small_pixmap(const char* const* xpm);

// The edge of a square icon for the current display class; 0 leaves the
// style's own size.
int small_icon_extent();

// The same rules for an explicit class, so they can be checked on any screen.
int display_class_for_area(qint64 area);
QPixmap small_pixmap_for_class(const QPixmap& pixmap, int displayClass);
