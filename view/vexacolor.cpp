#include "view/vexacolor.h"

#include <QButtonGroup>
#include <QColor>
#include <QRegularExpression>
#include <QToolButton>

namespace {

constexpr int kLevels[] = {255, 204, 136, 68};
constexpr int kPerRow = 8;
constexpr int kPaletteSize = 4 * kPerRow;

int red(int color) {
    return (color >> 16) & 0xff;
}
int green(int color) {
    return (color >> 8) & 0xff;
}
int blue(int color) {
    return color & 0xff;
}

} // namespace

int VexaColor::paletteColor(int id) {
    if (id < 0 || id >= kPaletteSize)
        return 0;
    const int level = kLevels[id / kPerRow];
    const int i = id % kPerRow;
    return ((i & 2) ? level << 16 : 0) | ((i & 4) ? level << 8 : 0) | ((i & 1) ? level : 0);
}

QString VexaColor::colorText(int color) {
    return QStringLiteral("#%1").arg(color & 0xffffff, 6, 16, QLatin1Char('0')).toUpper();
}

std::optional<int> VexaColor::parseColor(const QString& text) {
    const QString t = text.trimmed();
    static const QRegularExpression digits(QStringLiteral("^#?([0-9A-Fa-f]{3}|[0-9A-Fa-f]{6})$"));
    QColor color;
    if (const QRegularExpressionMatch m = digits.match(t); m.hasMatch())
        color = QColor::fromString(QLatin1Char('#') + m.captured(1));
    else if (!t.startsWith(QLatin1Char('#')) && QColor::isValidColorName(t))
        color = QColor::fromString(t);
    // "transparent" names no colour a title could be drawn in.
    if (!color.isValid() || color.alpha() != 255)
        return std::nullopt;
    return int(color.rgb() & 0xffffff);
}

VexaColor::VexaColor(int color, QWidget* parent)
    : VexaColorBase(parent), m_palette(new QButtonGroup(this)), m_color(color & 0xffffff) {
    for (int id = 0; id < kPaletteSize; ++id) {
        const int c = paletteColor(id);
        const QString text =
            QString::asprintf("%X%X%X", red(c) & 0xf, green(c) & 0xf, blue(c) & 0xf);
        // Tool buttons: eight plain buttons in a row are too wide for a
        // small screen.
        auto* button = new QToolButton(this);
        button->setText(text);
        button->setObjectName(QStringLiteral("PaletteButton%1").arg(id));
        // A grey edge, so the white button on white shows where it is.
        button->setStyleSheet(
            QStringLiteral("color: %1; background: white; border: 1px solid #a0a0a0; padding: 3px;")
                .arg(colorText(c)));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_palette->addButton(button, id);
        ui.PaletteGrid->addWidget(button, id / kPerRow, id % kPerRow);
    }
    connect(m_palette, &QButtonGroup::idClicked, this, &VexaColor::buttonPressed);

    const int start = m_color;
    for (QSlider* s : {ui.RedSlider, ui.GreenSlider, ui.BlueSlider})
        s->setRange(0, 255);
    ui.RedSlider->setValue(red(start));
    ui.GreenSlider->setValue(green(start));
    ui.BlueSlider->setValue(blue(start));
    m_color = start;
    for (QSlider* s : {ui.RedSlider, ui.GreenSlider, ui.BlueSlider})
        connect(s, &QSlider::valueChanged, this, &VexaColor::colorChanged);
    ui.SampleText1->setAutoFillBackground(true);
    drawSamples();
}

void VexaColor::colorChanged(int) {
    m_color = ui.RedSlider->value() << 16 | ui.GreenSlider->value() << 8 | ui.BlueSlider->value();
    drawSamples();
}

void VexaColor::buttonPressed(int id) {
    const int c = paletteColor(id);
    ui.RedSlider->setValue(red(c));
    ui.GreenSlider->setValue(green(c));
    ui.BlueSlider->setValue(blue(c));
}

void VexaColor::drawSamples() {
    const QColor foreground = QColor::fromRgb(QRgb(m_color));
    QPalette onWhite = ui.SampleText1->palette();
    onWhite.setColor(QPalette::WindowText, foreground);
    onWhite.setColor(QPalette::Window, Qt::white);
    ui.SampleText1->setPalette(onWhite);
    QPalette onDialog = palette();
    onDialog.setColor(QPalette::WindowText, foreground);
    ui.SampleText2->setPalette(onDialog);
}
