#pragma once
#include "forms/vexabooklistbase.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

struct FoundBook;
class QBookEntry;
class QKeyEvent;
class QProgressBar;
class QTreeWidgetItem;
class Vexa;

// The dictionary setup: finds books in the dictionary places or in a chosen
// folder, orders the dictionaries, puts them into groups, opens their own
// settings and removes them. Every change is made on the view's dictionaries
// at once, so the search view sees them; OK saves them, Cancel puts back
// what was there when the setup began (also what the per-dictionary settings
// changed), so nothing cancelled reaches the file later either.
class VexaBookList : public VexaBookListBase {
    Q_OBJECT
public:
    explicit VexaBookList(Vexa* view, QWidget* parent = nullptr, const char* name = nullptr,
                          bool modal = true, Qt::WindowFlags f = {});
    ~VexaBookList() override;

    // One dictionary setup: fills the list, runs the dialog and keeps or
    // takes back its changes. True when it ended with OK and was saved.
    bool runSetup();
    // Adds the books of dir: a book itself (it holds CATALOG or CATALOGS),
    // or a folder whose subfolders are books. The number of dictionaries
    // added; a message says why when there are none.
    int addFolder(const QString& dir);
    // The modifier state the group buttons act on (0x08 Shift, 0x10 Control).
    int recordedModifiers() const { return modifiers; }
    // Why a configured dictionary cannot be opened; empty when it opens
    // (it is tried now when it is not open).
    QString problemOf(QBookEntry* book) const;

public slots:
    void selectBooks();
    // Asks for a folder and adds its books.
    void addFolder();
    void listDown();
    void listUp();
    void setExtension();
    void deleteBook();
    void setPriority0() { setPriority(0); }
    void setPriority1() { setPriority(1); }
    void setPriority2() { setPriority(2); }
    void setPriority3() { setPriority(3); }
    void setPriority4() { setPriority(4); }
    void setPriority5() { setPriority(5); }
    void setPriority6() { setPriority(6); }
    void setPriority7() { setPriority(7); }
    void setPriority8() { setPriority(8); }
    void setPriority9() { setPriority(9); }
    void setPriorityS() { setPriority(10); }
    void setPriorityA() { setPriority(11); }
    void setPriority(int slot);
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // A dictionary's settings as they were when the setup began.
    struct Saved;

    // The first dictionary the row stands for (same path and subbook).
    QBookEntry* bookOf(const QTreeWidgetItem* row) const;
    QList<QBookEntry*> booksOf(const QTreeWidgetItem* row) const;
    // Texts and colour of a row from its dictionary, in place.
    void refreshRow(QTreeWidgetItem* row);
    // The list from the view's dictionaries, then the marks of those that
    // cannot be opened.
    void fillList(bool sort);
    void markProblems();
    void showProblemOf(QTreeWidgetItem* row);
    // Adds the dictionaries not yet in the list; how many were new.
    int addFound(const QList<FoundBook>& found);
    // After new books: list fill with sorting, every book bound and examined.
    void openAll();
    QProgressBar* addPlaceBar(const QString& label, int total);
    void setBusy(bool busy);
    // Group key (C, 1-9, S, A) typed in the dialog: the button it presses.
    QPushButton* groupButtonForKey(const QKeyEvent* key) const;

    void beginSetup();
    void rollBack();
    void commit();
    // Dictionaries found or added in this setup whose folders are gone now
    // (or no longer hold the book) are taken out again; the user is told
    // which.
    void dropVanished();

    Vexa* view;
    int modifiers = 0;
    bool scanning = false;
    bool cancelScan = false;
    QList<QBookEntry*> savedOrder;
    QHash<QBookEntry*, std::shared_ptr<Saved>> savedSettings;
    // Removed in this setup; deleted on OK, put back on Cancel.
    std::vector<std::unique_ptr<QBookEntry>> removed;
    QPushButton* groupButtons[12] = {};
};
