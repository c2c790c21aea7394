#pragma once
#include <QDialog>
#include <QList>
#include <QPixmap>

class QImage;
class QKeyEvent;
class QLabel;
class QPoint;
class QPointF;
class QScrollArea;

// Full-size view of one dictionary picture in a scrollable dialog, with a line
// of text under it. An image menu also carries clickable areas: tapping one
// ends the dialog with OK and leaves the area's target in page and offset.
class VexaImage : public QDialog {
    Q_OBJECT
public:
    explicit VexaImage(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                       Qt::WindowFlags f = {});
    ~VexaImage() override;

    void setImage(const QImage& image, const QString& text);
    // A region x1 <= x < x2, y1 <= y < y2 in picture coordinates leading to the
    // EB position (page, offset). Areas added earlier win where they overlap.
    void addArea(int x1, int y1, int x2, int y2, int page, int offset);

    // The picture pixel under a point of imageLabel.
    QPoint pictureAt(const QPointF& labelPoint) const;

    QScrollArea* scrollView;
    QLabel* imageLabel;
    QLabel* textLabel;

    // The chosen target after the dialog ended with OK; page is -1 when OK
    // chose nothing (no area, or several and none tapped).
    int page = -1;
    int offset = 0;

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Area {
        int x1, y1, x2, y2;
        int page, offset;
        bool contains(const QPoint& p) const {
            return p.x() >= x1 && p.x() < x2 && p.y() >= y1 && p.y() < y2;
        }
    };
    void showPicture();

    QList<Area> areas;
    QPixmap picture;
};
