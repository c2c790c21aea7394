#include "forms/vexabooklistbase.h"

VexaBookListBase::VexaBookListBase(QWidget* parent, const char* name, bool modal, Qt::WindowFlags f)
    : QDialog(parent, f) {
    setupUi(this);
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
}
