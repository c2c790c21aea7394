#pragma once
#include <QRect>

// Where the main window opens. On a desktop it comes back where it was
// closed; on a screen no larger than the handheld's (800 x 600 or less in
// either direction) it fills the screen, as the full-screen main widget did.
struct WindowPlace {
    QRect geometry;         // the window's normal (not maximised) geometry
    bool maximized = false; // shown maximised over that
};

namespace WindowPlacing {

inline constexpr int kSmallWidth = 800;
inline constexpr int kSmallHeight = 600;

bool isSmallScreen(const QSize& screen);

// screen: the whole screen; available: the part panels leave free. stored is
// the geometry kept in the settings (x or y equal to SettingDefaults::
// windowUnplaced when the window was never placed; an empty size when it
// never had one). A stored place that leaves too little of the window's top
// on the screen is dropped for a centred one; a size is cut to the screen.
WindowPlace place(const QRect& screen, const QRect& available, const QRect& stored,
                  bool storedMaximized);

} // namespace WindowPlacing
