#pragma once
#include "forms/vexafontmenubase.h"

#include <QString>

// Chooses the family and pixel size of the display font. The boxes offer
// the installed families and the sizes of the chosen family; the samples
// show the font as it will be drawn. The caller reads family() and size()
// after exec() returns Accepted.
class VexaFontMenu : public VexaFontMenuBase {
    Q_OBJECT
public:
    // family and size (in pixels) are the font in use; a family that is not
    // installed shows as the family that stands in for it.
    VexaFontMenu(const QString& family, int size, QWidget* parent = nullptr);

    QString family() const;
    int size() const;

    // The size of sizes nearest to wanted; the earlier one on a tie, wanted
    // itself when sizes is empty.
    static int nearestSize(const QList<int>& sizes, int wanted);

public slots:
    void familyChanged();
    void sizeChanged();

private:
    // Shows family and size on the samples, then changes them to the font
    // actually drawn; true when nothing had to change.
    bool tryFont(QString& family, int& size);
    void selectSize(int size);
};
