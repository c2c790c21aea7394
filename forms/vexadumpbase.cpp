#include "forms/vexadumpbase.h"

#include "ui_vexadumpbase.h"

VexaDumpBase::VexaDumpBase(QWidget* parent, const char* name, bool modal, Qt::WindowFlags f)
    : QDialog(parent, f), ui(std::make_unique<Ui::VexaDumpBase>()) {
    ui->setupUi(this);
    setObjectName(QLatin1String(name ? name : "VexaDumpBase"));
    setModal(modal);
}

VexaDumpBase::~VexaDumpBase() = default;

QLineEdit* VexaDumpBase::pageEntry() const {
    return ui->DumpPageEntry;
}

QLineEdit* VexaDumpBase::offsetEntry() const {
    return ui->DumpOffsetEntry;
}

EnterButton* VexaDumpBase::jumpButton() const {
    return ui->JumpButton;
}

QPlainTextEdit* VexaDumpBase::textView() const {
    return ui->TextView;
}
