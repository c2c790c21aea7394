#pragma once
#include "forms/screenfitdialog.h"
#include "ui_vexafontmenubase.h"

// The font selection form: family and size boxes and four sample lines.
class VexaFontMenuBase : public ScreenFitDialog {
    Q_OBJECT
public:
    explicit VexaFontMenuBase(QWidget* parent = nullptr) : ScreenFitDialog(parent) {
        ui.setupUi(this);
    }

protected:
    Ui::VexaFontMenuBase ui;
};
