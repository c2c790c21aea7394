#pragma once
#include "forms/screenfitdialog.h"
#include "ui_multisearchbase.h"

// The multi-word search dialog's form: five rows of label, word and
// candidate button, and the search button.
class MultiSearchBase : public ScreenFitDialog {
    Q_OBJECT
public:
    explicit MultiSearchBase(QWidget* parent = nullptr) : ScreenFitDialog(parent) {
        form.setupUi(this);
    }

    Ui::MultiSearchBase form;
};
