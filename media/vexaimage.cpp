#include "media/vexaimage.h"

#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtMath>

namespace {
// Draws its pixmap with each pixel repeated, never blended: QLabel itself
// smooths a pixmap whose pixel ratio is not the screen's.
class PictureLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawPixmap(QPointF(0, 0), pixmap());
    }
};
} // namespace

VexaImage::VexaImage(QWidget* parent, const char* name, bool modal, Qt::WindowFlags f)
    : QDialog(parent, f) {
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("VexaImageBase"));
    setModal(modal);
    resize(640, 480);
    setWindowTitle(tr("Vexa Image Viewer"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    scrollView = new QScrollArea(this);
    scrollView->setObjectName(QStringLiteral("scrollView"));
    layout->addWidget(scrollView);

    auto* box = new QWidget;
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    // The box always takes the size its contents ask for, so the scroll view
    // scrolls over the whole picture however large it is.
    boxLayout->setSizeConstraint(QLayout::SetFixedSize);

    imageLabel = new PictureLabel(box);
    imageLabel->setObjectName(QStringLiteral("imageLabel"));
    // Label coordinates must be the picture's: keep the pixmap in the top
    // left corner and the label no larger than the pixmap.
    imageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    boxLayout->addWidget(imageLabel, 0, Qt::AlignLeft | Qt::AlignTop);

    textLabel = new QLabel(box);
    textLabel->setObjectName(QStringLiteral("textLabel"));
    textLabel->setTextFormat(Qt::PlainText);
    boxLayout->addWidget(textLabel);

    scrollView->setWidget(box);
}

VexaImage::~VexaImage() = default;

void VexaImage::setImage(const QImage& image, const QString& text) {
    picture = QPixmap::fromImage(image, Qt::AutoColor);
    showPicture();
    textLabel->setText(text);
    imageLabel->removeEventFilter(this);
    imageLabel->installEventFilter(this);
}

// On a high-density screen each picture pixel covers a whole number of device
// pixels (the scale rounded, at least 1), so the picture stays sharp: the
// painter replicates pixels instead of interpolating, and nothing is copied
// or scaled in memory. Picture and label coordinates then differ by the
// pixmap's device pixel ratio, which pictureAt undoes.
static qreal pictureRatio(qreal screenRatio) {
    return screenRatio / qMax(1, qRound(screenRatio));
}

void VexaImage::showPicture() {
    // Let go of the label's reference first so the ratio changes in place
    // instead of copying a possibly huge pixmap.
    imageLabel->setPixmap(QPixmap());
    picture.setDevicePixelRatio(pictureRatio(imageLabel->devicePixelRatioF()));
    imageLabel->setPixmap(picture);
}

QPoint VexaImage::pictureAt(const QPointF& labelPoint) const {
    const qreal ratio = picture.isNull() ? 1.0 : picture.devicePixelRatio();
    return QPoint(qFloor(labelPoint.x() * ratio), qFloor(labelPoint.y() * ratio));
}

void VexaImage::addArea(int x1, int y1, int x2, int y2, int page, int offset) {
    areas.append(Area{x1, y1, x2, y2, page, offset});
}

void VexaImage::accept() {
    if (areas.size() == 1) {
        page = areas.first().page;
        offset = areas.first().offset;
    } else {
        page = -1;
    }
    QDialog::accept();
}

// Return and Enter stand for the handheld's OK key; a dialog without buttons
// would otherwise have no way to end with OK.
void VexaImage::keyPressEvent(QKeyEvent* event) {
    const bool plain =
        event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool VexaImage::eventFilter(QObject* watched, QEvent* event) {
    if (watched != imageLabel)
        return QDialog::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const QPoint at = pictureAt(static_cast<QMouseEvent*>(event)->position());
        for (const Area& area : std::as_const(areas)) {
            if (area.contains(at)) {
                page = area.page;
                offset = area.offset;
                done(1);
                break;
            }
        }
        return true; // a release on the picture is never passed on
    }
    case QEvent::ScreenChangeInternal:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    case QEvent::DevicePixelRatioChange:
#endif
        // Moved to a screen of another density: fit the pixels to it.
        if (!picture.isNull() &&
            picture.devicePixelRatio() != pictureRatio(imageLabel->devicePixelRatioF()))
            showPicture();
        break;
    default:
        break;
    }
    return false;
}
