#pragma once
#include "forms/vexacolorbase.h"

#include <QString>
#include <optional>

class QButtonGroup;

// Picks a colour from a palette of 32 or with red, green and blue sliders.
// Colours are 0xRRGGBB; the caller reads color() after exec() returns
// Accepted.
class VexaColor : public VexaColorBase {
    Q_OBJECT
public:
    explicit VexaColor(int color, QWidget* parent = nullptr);

    int color() const { return m_color; }
    // The palette colour of button id (row * 8 + i); 0 outside 0..31.
    static int paletteColor(int id);

    // A colour as the settings keep it: "#" and six hexadecimal digits.
    static QString colorText(int color);
    // Reads "#RRGGBB" or "#RGB" (the "#" may be left out) or a colour name
    // such as "blue", blanks around allowed; nothing for anything else.
    static std::optional<int> parseColor(const QString& text);

public slots:
    void colorChanged(int);
    void buttonPressed(int id);

private:
    void drawSamples();

    QButtonGroup* m_palette;
    int m_color;
};
