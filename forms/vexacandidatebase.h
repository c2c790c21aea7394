#pragma once
#include "ui_vexacandidatebase.h"

#include <QDialog>

// The candidate dialog's form: a list of candidates with back and forward.
class VexaCandidateBase : public QDialog {
    Q_OBJECT
public:
    explicit VexaCandidateBase(QWidget* parent = nullptr);

    Ui::VexaCandidateBase form;
};
