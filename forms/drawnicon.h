#pragma once
#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

// The program's own tool-bar artwork, drawn as vector shapes so it stays
// sharp at every size and device pixel ratio.
enum class DrawnIcon { Clear, Copy, Paste, Back, Forward, Next };

QIcon drawnIcon(DrawnIcon kind);
// A pixmap of extent x extent logical pixels at the given device pixel ratio.
QPixmap drawnPixmap(DrawnIcon kind, int extent, qreal devicePixelRatio = 1.0);
void paintDrawnIcon(QPainter* painter, const QRectF& rect, DrawnIcon kind, bool enabled = true);
