#include "view/qhistorylineedit.h"

#include <QCompleter>
#include <QKeyEvent>

QHistoryLineEdit::QHistoryLineEdit(QWidget* parent, const char* name) : QComboBox(parent) {
    if (name)
        setObjectName(QString::fromLatin1(name));
    setEditable(true);
    setDuplicatesEnabled(false);
    setInsertPolicy(QComboBox::InsertAtBottom);
    if (completer())
        completer()->setCompletionMode(QCompleter::InlineCompletion);
    insertItem(0, QString());
    connect(this, &QComboBox::editTextChanged, this, &QHistoryLineEdit::textChanged);
}

void QHistoryLineEdit::addCurrentText() {
    addItem(currentText());
    setCurrentIndex(count() - 1);
}

void QHistoryLineEdit::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return)
        emit returnPressed();
    QComboBox::keyPressEvent(e);
}
