#pragma once
#include "ui_vexabooklist.h"

#include <QDialog>

// The dictionary list dialog's layout (vexabooklist.ui); VexaBookList adds
// what it does.
class VexaBookListBase : public QDialog, public Ui::VexaBookListBase {
    Q_OBJECT
public:
    explicit VexaBookListBase(QWidget* parent = nullptr, const char* name = nullptr,
                              bool modal = false, Qt::WindowFlags f = {});
};
