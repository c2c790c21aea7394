#include "forms/smallpixmap.h"

#include <QGuiApplication>
#include <QScreen>

int display_class_for_area(qint64 area) {
    if (area <= 99999)
        return 2;
    if (area <= 307200)
        return 1;
    return 0;
}

int small_display_p() {
    static const int displayClass = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return 0;
        const QRect r = screen->availableGeometry();
        return display_class_for_area(qint64(r.width()) * r.height());
    }();
    return displayClass;
}

QPixmap small_pixmap_for_class(const QPixmap& pixmap, int displayClass) {
    if (displayClass == 1 && pixmap.height() >= 21)
        return pixmap.scaled(22, 22, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (displayClass == 2 && pixmap.height() >= 13)
        return pixmap.scaled(12, 12, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return pixmap;
}

QPixmap small_pixmap(const QPixmap& pixmap) {
    return small_pixmap_for_class(pixmap, small_display_p());
}

QPixmap small_pixmap(const char* const* xpm) {
    return small_pixmap(QPixmap(xpm));
}

int small_icon_extent() {
    switch (small_display_p()) {
    case 1:
        return 22;
    case 2:
        return 12;
    default:
        return 0;
    }
}
