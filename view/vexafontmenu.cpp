#include "view/vexafontmenu.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The program's own superscript and subscript fonts: not for the display.
bool isPrivateFamily(const QString& family) {
    return family == QLatin1String("ebsup") || family == QLatin1String("ebsub");
}

QFont sampleFont(const QString& family, int size, QFont::Weight weight, bool italic) {
    QFont font(family);
    font.setPixelSize(size);
    font.setWeight(weight);
    font.setItalic(italic);
    return font;
}

} // namespace

VexaFontMenu::VexaFontMenu(const QString& family, int size, QWidget* parent)
    : VexaFontMenuBase(parent) {
    ui.SampleNormal->setText(tr("Normal: ABCDabcd"));
    ui.SampleBold->setText(tr("Bold: ABCDabcd"));
    ui.SampleItalic->setText(tr("Italic: ABCDabcd"));
    ui.SampleBoldItalic->setText(tr("BoldItalic: ABCDabcd"));

    QString shownFamily = family;
    int shownSize = size > 0 ? size : 1;
    tryFont(shownFamily, shownSize);

    const QStringList families = QFontDatabase::families();
    for (const QString& f : families) {
        if (!isPrivateFamily(f))
            ui.FontFamilyBox->addItem(f);
    }
    // The family drawn is not always listed under the name the font
    // machinery reports; it is offered first so the box shows what is used.
    if (ui.FontFamilyBox->findText(shownFamily) < 0)
        ui.FontFamilyBox->insertItem(0, shownFamily);

    connect(ui.FontFamilyBox, &QComboBox::textActivated, this, &VexaFontMenu::familyChanged);
    connect(ui.SizeBox, &QComboBox::textActivated, this, &VexaFontMenu::sizeChanged);

    ui.FontFamilyBox->setCurrentIndex(ui.FontFamilyBox->findText(shownFamily));
    // familyChanged() keeps the size nearest to the one in the size box.
    ui.SizeBox->clear();
    ui.SizeBox->addItem(QString::number(shownSize));
    familyChanged();
    selectSize(shownSize);
    sizeChanged();

    QString finalFamily = this->family();
    int finalSize = this->size();
    tryFont(finalFamily, finalSize);
}

QString VexaFontMenu::family() const {
    return ui.FontFamilyBox->currentText();
}

int VexaFontMenu::size() const {
    return ui.SizeBox->currentText().toInt();
}

int VexaFontMenu::nearestSize(const QList<int>& sizes, int wanted) {
    if (sizes.isEmpty())
        return wanted;
    int best = sizes.first();
    for (int s : sizes) {
        if (std::abs(s - wanted) < std::abs(best - wanted))
            best = s;
    }
    return best;
}

bool VexaFontMenu::tryFont(QString& family, int& size) {
    ui.SampleNormal->setFont(sampleFont(family, size, QFont::Normal, false));
    ui.SampleBold->setFont(sampleFont(family, size, QFont::Bold, false));
    ui.SampleItalic->setFont(sampleFont(family, size, QFont::Normal, true));
    ui.SampleBoldItalic->setFont(sampleFont(family, size, QFont::Bold, true));
    std::fprintf(stderr, "Size=%d\n", size);

    const QFontInfo actual(ui.SampleNormal->font());
    bool same = true;
    if (actual.family() != family) {
        family = actual.family();
        same = false;
    }
    if (actual.pixelSize() != size) {
        size = actual.pixelSize();
        same = false;
    }
    return same;
}

void VexaFontMenu::selectSize(int size) {
    const int index = ui.SizeBox->findText(QString::number(size));
    if (index >= 0)
        ui.SizeBox->setCurrentIndex(index);
}

void VexaFontMenu::familyChanged() {
    QString family = this->family();
    const int wanted = size();
    ui.SizeBox->clear();
    // Scalable fonts report the usual sizes; bitmap fonts those they have.
    // The display font is set in pixels, so the numbers are offered as such.
    QList<int> sizes = QFontDatabase::pointSizes(family);
    // Any size of a scalable font can be had: the one in use stays.
    if (wanted > 0 && QFontDatabase::isScalable(family) && !sizes.contains(wanted)) {
        sizes.append(wanted);
        std::sort(sizes.begin(), sizes.end());
    }
    for (int s : sizes)
        ui.SizeBox->addItem(QString::number(s));
    int size = nearestSize(sizes, wanted);
    if (sizes.isEmpty() && size > 0)
        ui.SizeBox->addItem(QString::number(size));
    selectSize(size);
    tryFont(family, size);
}

void VexaFontMenu::sizeChanged() {
    QString family = this->family();
    int size = this->size();
    tryFont(family, size);
}
