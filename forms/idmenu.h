#pragma once
#include <QMenu>

// A pop-up menu whose entries carry integer ids, so a slot can tell entries
// apart by id and change a check or a text through it. Ids handed out
// automatically are unique in the process. Check marks are owned by the
// program: triggering an entry never flips its check by itself.
class IdMenu : public QMenu {
    Q_OBJECT
public:
    explicit IdMenu(QWidget* parent = nullptr);

    // A checkable menu has entries that are checked or unchecked. Only those
    // show a check box: an entry becomes checkable when the program first
    // sets its check (setItemChecked); plain commands never do.
    void setCheckable(bool on) { m_checkable = on; }
    bool isCheckable() const { return m_checkable; }

    int insertItem(const QString& text, int id = -1);
    // Appends sub as a sub-menu entry; sub keeps its own parent.
    int insertItem(const QString& text, QMenu* sub, int id = -1);
    void insertSeparator();

    void setItemChecked(int id, bool on);
    bool isItemChecked(int id) const;
    void setItemEnabled(int id, bool on);
    void changeItem(int id, const QString& text);
    QString text(int id) const;

    // Position among all entries (separators count), -1 when absent.
    int indexOf(int id) const;
    // Id of the entry at a position, -1 when there is none.
    int idAt(int index) const;
    int count() const { return actions().size(); }
    QAction* findItem(int id) const;

    // Removes every entry and deletes the sub-menus that are children of this menu.
    void clear();

signals:
    // An entry of this menu itself (not of a sub-menu) was chosen.
    void activated(int id);

private:
    int takeId(int id);
    QAction* addEntry(QAction* action, int id);

    bool m_checkable = false;
};
