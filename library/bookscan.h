#pragma once
#include "book/eblibrary.h"

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class BookList;

// One dictionary a scan found: one subbook of one book directory.
struct FoundBook {
    // Label of the place it lies in: "HOME" .. "NET", "DATA" for the user's
    // data place, "???" for a folder outside every place.
    QString place;
    // The book directory: absolute, cleaned, without a trailing slash. Links
    // in it are kept as they are (the file system follows them when the book
    // is opened), so a re-pointed link keeps working.
    QString path;
    int subbook = -1; // index in the book's subbook list
    QString title;    // the subbook's title, full-width forms as ASCII
    // A dictionary with this book directory (or one naming the same
    // directory through links) and subbook is already in the list.
    bool listed = false;
};

// A place as the scan walks it.
struct ScanPlace {
    QString label;
    QString directory; // ends in '/'
};

// Finds EB/EPWING books: in the dictionary places, or in any folder. Nothing
// here changes the working directory or opens a window; the dictionary setup
// and "quorl --scan" both use it.
//
//   BookScan scan(&books);
//   scan.setProgress([&](const QString& label, int done, int total) { ...; return !stop; });
//   scan.scanPlaces();
//   scan.scanFolder(dir);            // as many as wanted
//   for (const FoundBook& f : scan.found()) ...
//   addFoundBooks(books, scan.found(), {0, 1});
//
// A place or folder that is missing, is a file, cannot be read or is a link
// loop is passed over; so is an entry that is no book or whose catalog is
// damaged. A book reached twice (through a link, or given twice) is found
// once. A subbook whose title cannot be read is not listed.
class BookScan {
    Q_DECLARE_TR_FUNCTIONS(BookScan)
public:
    // Told before each entry of a place or folder (done = entries handled,
    // total = entries in it) and once when it is done (done == total).
    // Returning false cancels the scan: what was found so far stays found.
    using Progress = std::function<bool(const QString& label, int done, int total)>;

    // known: the dictionaries already in the list (sets FoundBook::listed);
    // may be null. It must outlive the scan.
    explicit BookScan(const BookList* known = nullptr);

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // The places in scan order: the nine dictionary places (the second,
    // "/home/zaurus/Documents/dict/", only when the first cannot be read),
    // then the data place ("DATA", dataPlace()).
    static QList<ScanPlace> places();

    // Looks at every entry of every place. False when cancelled.
    bool scanPlaces();
    // The folder itself when it holds a CATALOG or CATALOGS file, otherwise
    // each directory in it that does. False, with error() saying why, when
    // the folder cannot be read or the scan was cancelled.
    bool scanFolder(const QString& folder);

    // Every book found so far, in the order found.
    const QList<FoundBook>& found() const { return m_found; }
    // The found books not in the list yet.
    QList<FoundBook> newBooks() const;
    bool cancelled() const { return m_cancelled; }
    // Why the last scanFolder() failed.
    QString error() const { return m_error; }

private:
    bool scanDirectory(const QString& label, const QByteArray& directory, bool placeLabel);
    void addBook(const QString& label, const QByteArray& path);
    bool tell(const QString& label, int done, int total);

    EbLibrary m_library;   // kept up for the scan, not set up again per book
    QSet<QString> m_known; // "canonical path:subbook" and "path:subbook"
    QSet<QString> m_seen;  // the same keys for what was found
    QList<FoundBook> m_found;
    Progress m_progress;
    bool m_cancelled = false;
    QString m_error;
};

// What adding found books did.
struct AddedBooks {
    int added = 0;
    // One line per book left out: its folder is gone or no longer a book.
    QStringList skipped;
};

// Adds the found books that are not in list yet to its end, as the
// dictionary setup's OK does: each new dictionary gets, in every slot of
// groups, the next free priority (one above the highest there, in found
// order). Books whose folder has gone since the scan are left out.
AddedBooks addFoundBooks(BookList& list, const QList<FoundBook>& found, const QList<int>& groups);
