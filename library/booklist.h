#pragma once
#include "config/vexaconf.h"

#include <QList>
#include <memory>

class Config;
class QBookEntry;

// The dictionaries, in the order the current group asks them. The list is
// their one owner: a book is deleted when it is removed or the list goes.
class BookList {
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

private:
    QList<QBookEntry*> m_books;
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
