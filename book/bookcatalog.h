#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// What the catalog of one EB/EPWING book directory says: its subbooks'
// titles, read without keeping the book open. Used to find books and to tell
// why a configured dictionary does not open.
struct BookCatalog {
    enum Status {
        Ok,
        NotABook,   // no CATALOG / CATALOGS the EB Library accepts
        Unreadable, // bound, but the subbook list cannot be read
    };
    Status status = NotABook;
    struct Subbook {
        QString title;
        bool readable = false; // the title can be read (else the subbook does not open)
    };
    // One per subbook, in subbook order.
    QList<Subbook> subbooks;
    // The EB Library's message when status is not Ok.
    QString error;

    // Reads the catalog of the book at directory (no trailing slash needed).
    // Full-width title characters come back as ASCII, as in the list of
    // dictionaries.
    static BookCatalog read(const QByteArray& directory);
};
