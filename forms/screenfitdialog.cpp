#include "forms/screenfitdialog.h"

#include <QScreen>
#include <QShowEvent>

#include <algorithm>

namespace {
// Room left for the window manager's frame and title.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;
} // namespace

QSize ScreenFitDialog::fittedSize(const QSize& wanted, const QSize& minimum,
                                  const QRect& available) {
    const int maxWidth = std::max(1, available.width() - kFrameWidth);
    const int maxHeight = std::max(1, available.height() - kFrameHeight);
    return {std::clamp(wanted.width(), std::min(minimum.width(), maxWidth), maxWidth),
            std::clamp(wanted.height(), std::min(minimum.height(), maxHeight), maxHeight)};
}

void ScreenFitDialog::showEvent(QShowEvent* event) {
    if (!m_fitted && !event->spontaneous()) {
        m_fitted = true;
        fitToScreen();
    }
    QDialog::showEvent(event);
}

void ScreenFitDialog::fitToScreen() {
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* screen = owner && owner->screen() ? owner->screen() : this->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize hint = sizeHint().expandedTo(size());
    const QSize fitted = fittedSize(hint, minimumSizeHint(), available);
    resize(fitted);

    QPoint centre = available.center();
    if (owner && owner->isVisible())
        centre = owner->frameGeometry().center();
    QRect place(QPoint(), fitted);
    place.moveCenter(centre);
    place.moveLeft(std::clamp(place.left(), available.left(),
                              std::max(available.left(), available.right() - fitted.width())));
    place.moveTop(std::clamp(place.top(), available.top(),
                             std::max(available.top(), available.bottom() - fitted.height())));
    move(place.topLeft());
}
