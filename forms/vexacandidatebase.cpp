#include "forms/vexacandidatebase.h"

VexaCandidateBase::VexaCandidateBase(QWidget* parent) : QDialog(parent) {
    form.setupUi(this);
}
