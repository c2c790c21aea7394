#include "forms/drawnicon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace {

struct Inks {
    QColor line;
    QColor paper;
    QColor accent;
    QColor alert;
};

Inks inks(bool enabled) {
    if (enabled)
        return {QColor(0x3a, 0x3f, 0x47), QColor(0xfc, 0xfc, 0xfc), QColor(0x2b, 0x73, 0xd6),
                QColor(0xd2, 0x4b, 0x45)};
    const QColor grey(0xa8, 0xa8, 0xa8);
    return {grey, QColor(0xf0, 0xf0, 0xf0), grey, grey};
}

void drawPage(QPainter* p, const QRectF& r, const Inks& ink) {
    QPainterPath page;
    const qreal fold = 4;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p->setBrush(ink.paper);
    p->setPen(QPen(ink.line, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->drawPath(page);
    p->setPen(QPen(ink.accent, 1.3, Qt::SolidLine, Qt::RoundCap));
    for (qreal y = r.top() + 5; y < r.bottom() - 2; y += 3)
        p->drawLine(QPointF(r.left() + 2.5, y), QPointF(r.right() - 2.5, y));
}

void drawArrow(QPainter* p, qreal angle, const Inks& ink) {
    // A right-pointing arrow on the 24-unit grid, turned to face its direction.
    p->save();
    p->translate(12, 12);
    p->rotate(angle);
    QPainterPath arrow;
    arrow.moveTo(9, 0);
    arrow.lineTo(1, -7.5);
    arrow.lineTo(1, -3.5);
    arrow.lineTo(-8.5, -3.5);
    arrow.lineTo(-8.5, 3.5);
    arrow.lineTo(1, 3.5);
    arrow.lineTo(1, 7.5);
    arrow.closeSubpath();
    p->setPen(QPen(ink.line, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->setBrush(ink.accent);
    p->drawPath(arrow);
    p->restore();
}

class DrawnIconEngine : public QIconEngine {
public:
    explicit DrawnIconEngine(DrawnIcon kind) : m_kind(kind) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        paintDrawnIcon(painter, rect, m_kind, mode != QIcon::Disabled);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        const qreal dpr = scale > 0 ? scale : 1.0;
        QPixmap pm(size * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paintDrawnIcon(&p, QRectF(QPointF(0, 0), QSizeF(size)), m_kind, mode != QIcon::Disabled);
        return pm;
    }
    QIconEngine* clone() const override { return new DrawnIconEngine(m_kind); }
    QString key() const override { return QStringLiteral("quorl-drawn"); }
    bool isNull() override { return false; }

private:
    DrawnIcon m_kind;
};

} // namespace

void paintDrawnIcon(QPainter* p, const QRectF& rect, DrawnIcon kind, bool enabled) {
    const qreal side = qMin(rect.width(), rect.height());
    if (side <= 0)
        return;
    const Inks ink = inks(enabled);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    p->scale(side / 24.0, side / 24.0);

    switch (kind) {
    case DrawnIcon::Clear: {
        p->setPen(Qt::NoPen);
        p->setBrush(ink.alert);
        p->drawEllipse(QPointF(12, 12), 10, 10);
        p->setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap));
        p->drawLine(QPointF(8, 8), QPointF(16, 16));
        p->drawLine(QPointF(16, 8), QPointF(8, 16));
        break;
    }
    case DrawnIcon::Copy:
        drawPage(p, QRectF(3, 2.5, 12, 15), ink);
        drawPage(p, QRectF(9, 6.5, 12, 15), ink);
        break;
    case DrawnIcon::Paste: {
        p->setPen(QPen(ink.line, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->setBrush(QColor(0xc8, 0x9b, 0x5a).lighter(enabled ? 100 : 150));
        p->drawRoundedRect(QRectF(3, 4, 14, 17), 2, 2);
        p->setBrush(ink.paper);
        p->drawRoundedRect(QRectF(6.5, 2, 7, 4), 1.2, 1.2);
        drawPage(p, QRectF(10, 9, 11, 13), ink);
        break;
    }
    case DrawnIcon::Back:
        drawArrow(p, 180, ink);
        break;
    case DrawnIcon::Forward:
        drawArrow(p, 0, ink);
        break;
    case DrawnIcon::Next:
        drawArrow(p, 90, ink);
        break;
    }
    p->restore();
}

QIcon drawnIcon(DrawnIcon kind) {
    return QIcon(new DrawnIconEngine(kind));
}

QPixmap drawnPixmap(DrawnIcon kind, int extent, qreal devicePixelRatio) {
    DrawnIconEngine engine(kind);
    return engine.scaledPixmap(QSize(extent, extent), QIcon::Normal, QIcon::Off, devicePixelRatio);
}
