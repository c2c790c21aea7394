#pragma once
#include "forms/screenfitdialog.h"
#include "ui_vexaconfigbase.h"

// The global configuration form: six tabs (search limits, result display,
// group names, pictures and movies, message channels, key layout), each
// scrolling on small screens.
class GlobalConfigBase : public ScreenFitDialog {
    Q_OBJECT
public:
    explicit GlobalConfigBase(QWidget* parent = nullptr) : ScreenFitDialog(parent) {
        ui.setupUi(this);
    }

protected:
    Ui::GlobalConfigBase ui;
};
