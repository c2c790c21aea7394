#pragma once
#include "forms/screenfitdialog.h"
#include "ui_vexacandidatebase.h"

// The candidate dialog's form: a list of candidates with back and forward.
class VexaCandidateBase : public ScreenFitDialog {
    Q_OBJECT
public:
    explicit VexaCandidateBase(QWidget* parent = nullptr) : ScreenFitDialog(parent) {
        form.setupUi(this);
    }

    Ui::VexaCandidateBase form;
};
