#include "view/qhistorylineedit.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>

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
    matchListFont();
}

void QHistoryLineEdit::matchListFont() {
    QFont lineFont = lineEdit() ? lineEdit()->font() : font();
    // Every attribute counts as chosen, or the theme's list font would
    // still fill those the line inherits.
    lineFont.setResolveMask(QFont::AllPropertiesResolved);
    if (view() && view()->font() != lineFont)
        view()->setFont(lineFont);
}

void QHistoryLineEdit::showPopup() {
    matchListFont();
    QComboBox::showPopup();
}

void QHistoryLineEdit::changeEvent(QEvent* e) {
    QComboBox::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        matchListFont();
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
