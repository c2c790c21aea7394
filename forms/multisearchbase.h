#pragma once
#include "ui_multisearchbase.h"

#include <QDialog>

// The multi-word search dialog's form: five rows of label, word and
// candidate button, and the search button.
class MultiSearchBase : public QDialog {
    Q_OBJECT
public:
    explicit MultiSearchBase(QWidget* parent = nullptr);

    Ui::MultiSearchBase form;
};
