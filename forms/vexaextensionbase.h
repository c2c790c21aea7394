#pragma once
#include "forms/screenfitdialog.h"
#include "ui_vexaextensionbase.h"

// The per-dictionary settings form: title and path, kana conversion, stop
// code and appendix, alternative title and colour, group priorities, menu
// search and six multi searches, in a scroll area for small screens.
class VexaExtensionBase : public ScreenFitDialog {
    Q_OBJECT
public:
    explicit VexaExtensionBase(QWidget* parent = nullptr) : ScreenFitDialog(parent) {
        ui.setupUi(this);
    }

protected:
    Ui::VexaExtensionBase ui;
};
