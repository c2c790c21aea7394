#pragma once
#include "forms/screenfitdialog.h"
#include "ui_vexacolorbase.h"

// The colour form: an empty palette grid, red, green and blue sliders and
// two sample lines.
class VexaColorBase : public ScreenFitDialog {
    Q_OBJECT
public:
    explicit VexaColorBase(QWidget* parent = nullptr) : ScreenFitDialog(parent) {
        ui.setupUi(this);
    }

protected:
    Ui::VexaColorBase ui;
};
