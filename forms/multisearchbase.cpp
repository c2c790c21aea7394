#include "forms/multisearchbase.h"

MultiSearchBase::MultiSearchBase(QWidget* parent) : QDialog(parent) {
    form.setupUi(this);
}
