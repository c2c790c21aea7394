#include "app/windowplace.h"

#include "config/settingdefaults.h"

#include <algorithm>

namespace {

// How much of the window's top edge must be on the screen to be grabbed.
constexpr int kGrabWidth = 64;
constexpr int kGrabHeight = 24;

} // namespace

bool WindowPlacing::isSmallScreen(const QSize& screen) {
    return screen.width() <= kSmallWidth || screen.height() <= kSmallHeight;
}

WindowPlace WindowPlacing::place(const QRect& screen, const QRect& available, const QRect& stored,
                                 bool storedMaximized) {
    WindowPlace result;
    const QRect area = available.isValid() ? available : screen;
    QSize size = stored.size();
    if (size.width() <= 0 || size.height() <= 0)
        size = QSize(SettingDefaults::windowWidth, SettingDefaults::windowHeight);
    size = size.boundedTo(area.size());

    const bool placed = stored.x() != SettingDefaults::windowUnplaced &&
                        stored.y() != SettingDefaults::windowUnplaced;
    QRect rect(stored.topLeft(), size);
    const QRect top(rect.topLeft(), QSize(rect.width(), kGrabHeight));
    const QRect grabbable = area.intersected(top);
    if (!placed || grabbable.width() < std::min(kGrabWidth, rect.width()) ||
        grabbable.height() < std::min(kGrabHeight, rect.height()))
        rect.moveCenter(area.center());
    result.geometry = rect;
    result.maximized = storedMaximized || isSmallScreen(screen.size());
    return result;
}
