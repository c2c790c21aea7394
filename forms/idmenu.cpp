#include "forms/idmenu.h"

namespace {
const char* const kIdProperty = "menuId";

int nextAutoId() {
    static int next = 1;
    return next++;
}

int idOf(const QAction* action) {
    const QVariant v = action->property(kIdProperty);
    return v.isValid() ? v.toInt() : -1;
}
} // namespace

IdMenu::IdMenu(QWidget* parent) : QMenu(parent) {
    connect(this, &QMenu::triggered, this, [this](QAction* action) {
        // QMenu also reports entries of sub-menus here; those belong to the sub-menu.
        if (!actions().contains(action))
            return;
        // Qt flips a checkable entry before reporting it; undo that so only the
        // program decides what is checked.
        if (action->isCheckable()) {
            const QSignalBlocker block(action);
            action->setChecked(!action->isChecked());
        }
        const int id = idOf(action);
        if (id != -1)
            emit activated(id);
    });
}

int IdMenu::takeId(int id) {
    return id == -1 ? nextAutoId() : id;
}

QAction* IdMenu::addEntry(QAction* action, int id) {
    action->setProperty(kIdProperty, id);
    return action;
}

int IdMenu::insertItem(const QString& text, int id) {
    id = takeId(id);
    addEntry(addAction(text), id);
    return id;
}

int IdMenu::insertItem(const QString& text, QMenu* sub, int id) {
    id = takeId(id);
    sub->setTitle(text);
    addEntry(addMenu(sub), id);
    return id;
}

void IdMenu::insertSeparator() {
    addSeparator();
}

QAction* IdMenu::findItem(int id) const {
    if (id == -1)
        return nullptr;
    const auto list = actions();
    for (QAction* a : list) {
        if (idOf(a) == id)
            return a;
    }
    return nullptr;
}

void IdMenu::setItemChecked(int id, bool on) {
    if (QAction* a = findItem(id)) {
        const QSignalBlocker block(a);
        a->setCheckable(true);
        a->setChecked(on);
    }
}

bool IdMenu::isItemChecked(int id) const {
    const QAction* a = findItem(id);
    return a && a->isChecked();
}

void IdMenu::setItemEnabled(int id, bool on) {
    if (QAction* a = findItem(id))
        a->setEnabled(on);
}

void IdMenu::changeItem(int id, const QString& text) {
    if (QAction* a = findItem(id)) {
        a->setText(text);
        if (a->menu())
            a->menu()->setTitle(text);
    }
}

QString IdMenu::text(int id) const {
    const QAction* a = findItem(id);
    return a ? a->text() : QString();
}

int IdMenu::indexOf(int id) const {
    if (id == -1)
        return -1;
    const auto list = actions();
    for (int i = 0; i < list.size(); ++i) {
        if (idOf(list.at(i)) == id)
            return i;
    }
    return -1;
}

int IdMenu::idAt(int index) const {
    const auto list = actions();
    if (index < 0 || index >= list.size())
        return -1;
    return idOf(list.at(index));
}

void IdMenu::clear() {
    QMenu::clear();
    const auto subs = findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    for (QMenu* sub : subs)
        delete sub;
}
