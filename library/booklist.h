#pragma once
#include "config/vexaconf.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QStringList>
#include <memory>

class Config;
class QBookEntry;

// The dictionaries, in the order the current group asks them. The list is
// their one owner: a book is deleted when it is removed or the list goes.
class BookList {
    Q_DECLARE_TR_FUNCTIONS(BookList)
public:
    BookList() = default;
    ~BookList();
    BookList(const BookList&) = delete;
    BookList& operator=(const BookList&) = delete;

    // The books, for reading; they stay the list's.
    const QList<QBookEntry*>& entries() const { return m_books; }
    qsizetype size() const { return m_books.size(); }
    bool isEmpty() const { return m_books.isEmpty(); }
    QBookEntry* at(qsizetype i) const { return m_books.at(i); }
    QBookEntry* first() const { return m_books.first(); }
    QList<QBookEntry*>::const_iterator begin() const { return m_books.cbegin(); }
    QList<QBookEntry*>::const_iterator end() const { return m_books.cend(); }

    void append(std::unique_ptr<QBookEntry> book);
    // Hands book i, or the given book, to the caller; null when it is not here.
    std::unique_ptr<QBookEntry> takeAt(qsizetype i);
    std::unique_ptr<QBookEntry> take(QBookEntry* book);
    void clear();
    // Stable sort by priority in the current group (QBookEntry::getGroupNumber).
    void sort();
    // Makes group (0..11) the engine's current group and sorts by it.
    void setGroup(int group);

    // Replaces the books with the groups "Book0" .. "Book<count-1>" of cfg,
    // then makes group the engine's current group and sorts by it. A group
    // missing from the file makes no book, so a damaged count cannot make
    // empty entries. A value that cannot be read keeps the book's default;
    // "nMulti" above 10 counts as 10, below 0 as -1 (not known).
    void read(Config& cfg, int count, int group);
    // Writes one "Book%i" group per book, in list order.
    void write(Config& cfg) const;

    // Opening the dictionaries. A book that does not open carries the
    // reason until it opens: its folder is gone, it is no EB/EPWING book,
    // it has no such subbook, or it cannot be read.
    //
    // Binds book (one of the list's) when it is not open and its medium is
    // present; true when it is open afterwards. Records why when not.
    bool open(QBookEntry* book);
    // Records why each book that is in group (or in any group, for -1), not
    // open and whose medium is present does not open, as a search finds it.
    void checkOpened(int group = -1);
    // Why book does not open, as last recorded; empty when nothing is known
    // against it.
    QString problem(const QBookEntry* book) const;
    // One line per book whose reason has not been taken before, such as
    // 'Could not open "Title": the folder /x/y does not exist'; each is
    // given once, until the book opens or its reason changes.
    QStringList takeNewProblems();
    // Why the dictionary at path with subbook does not open; empty when it
    // does.
    static QString diagnose(const QString& path, int subbook);
    // What the view says when there is no dictionary at all: how to add one.
    static QString setupHint();

private:
    struct Problem {
        QString reason;
        bool reported = false;
    };
    void forget(const QBookEntry* book) { m_problems.remove(book); }
    void record(const QBookEntry* book);

    QList<QBookEntry*> m_books;
    QHash<const QBookEntry*, Problem> m_problems;
};

// The dictionary list's side of the settings file, for whoever owns the list
// and shows it (the search view, the command-line look-up): the "Book%i"
// groups are read into books and written from it.
class BookListTarget : public VexaConfTarget {
public:
    void readBooks(Config& cfg, int count, int group) override { books.read(cfg, count, group); }
    int bookCount() const override { return int(books.size()); }
    void writeBooks(Config& cfg) const override { books.write(cfg); }

    BookList books;
};
