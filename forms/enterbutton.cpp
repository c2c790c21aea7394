#include "forms/enterbutton.h"

#include <QKeyEvent>

EnterButton::EnterButton(QWidget* parent, const char* name) : QPushButton(parent) {
    init(name);
}

EnterButton::EnterButton(const QString& text, QWidget* parent, const char* name)
    : QPushButton(text, parent) {
    init(name);
}

EnterButton::EnterButton(const QIcon& icon, const QString& text, QWidget* parent, const char* name)
    : QPushButton(icon, text, parent) {
    init(name);
}

void EnterButton::init(const char* name) {
    if (name)
        setObjectName(QString::fromLatin1(name));
    installEventFilter(this);
}

bool EnterButton::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Auto-repeat presses count like real ones; the release is swallowed
            // so QPushButton never sees half a key stroke.
            if (event->type() == QEvent::KeyPress)
                emit clicked();
            return true;
        }
    }
    return QPushButton::eventFilter(object, event);
}
