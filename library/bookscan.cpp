#include "library/bookscan.h"

#include "book/bookcatalog.h"
#include "book/qbookentry.h"
#include "config/settingdefaults.h"
#include "library/booklist.h"
#include "library/places.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// The names in a directory, "." and ".." left out, in byte order (as
// alphasort sorts in the C locale). False when it cannot be read.
bool readNames(const QByteArray& directory, QList<QByteArray>* names) {
    DIR* dir = ::opendir(directory.constData());
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0)
            continue;
        names->append(QByteArray(name));
    }
    ::closedir(dir);
    std::sort(names->begin(), names->end());
    return true;
}

bool isDirectory(const QByteArray& path) {
    struct stat st;
    // stat follows links; a link loop fails here (ELOOP) and is passed over.
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A name the EB Library takes for a catalog: "catalog" or "catalogs" in any
// case, with "." or ";1" after it.
bool isCatalogName(const QByteArray& name) {
    QByteArray n = name.toLower();
    if (n.endsWith(";1"))
        n.chop(2);
    if (n.endsWith('.'))
        n.chop(1);
    return n == "catalog" || n == "catalogs";
}

bool holdsCatalog(const QByteArray& directory) {
    QList<QByteArray> names;
    if (!readNames(directory, &names))
        return false;
    return std::any_of(names.cbegin(), names.cend(), isCatalogName);
}

QByteArray withSlash(QByteArray directory) {
    if (!directory.endsWith('/'))
        directory += '/';
    return directory;
}

QString key(const QString& path, int subbook) {
    return path + QLatin1Char(':') + QString::number(subbook);
}

QString canonical(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

// Both names of a book: as given and with links resolved (empty when the
// folder is gone).
void insertKeys(QSet<QString>& keys, const QString& path, int subbook) {
    keys.insert(key(QDir::cleanPath(path), subbook));
    const QString real = canonical(path);
    if (!real.isEmpty())
        keys.insert(key(real, subbook));
}

bool containsEither(const QSet<QString>& keys, const QString& path, int subbook) {
    if (keys.contains(key(path, subbook)))
        return true;
    const QString real = canonical(path);
    return !real.isEmpty() && keys.contains(key(real, subbook));
}

QSet<QString> keysOf(const BookList& list) {
    QSet<QString> keys;
    for (const QBookEntry* book : list)
        insertKeys(keys, book->path, book->subbook);
    return keys;
}

} // namespace

BookScan::BookScan(const BookList* known) {
    if (known)
        m_known = keysOf(*known);
}

QList<ScanPlace> BookScan::places() {
    QList<ScanPlace> rows;
    const QVector<PlaceRow>& table = g_dict_path();
    bool firstReadable = false;
    for (qsizetype n = 0; n < table.size(); ++n) {
        const PlaceRow& row = table.at(n);
        if (row.directory.isEmpty())
            continue;
        if (n == 0) {
            QList<QByteArray> names;
            firstReadable = readNames(row.directory, &names);
        }
        // The second home place stands in for the first only.
        if (n == 1 && firstReadable)
            continue;
        rows.append({QString::fromLatin1(row.label), QFile::decodeName(row.directory)});
    }
    rows.append({QString::fromLatin1(kDataPlaceLabel), QFile::decodeName(dataPlace())});
    return rows;
}

bool BookScan::tell(const QString& label, int done, int total) {
    if (m_cancelled)
        return false;
    if (m_progress && !m_progress(label, done, total))
        m_cancelled = true;
    return !m_cancelled;
}

bool BookScan::scanPlaces() {
    for (const ScanPlace& place : places()) {
        scanDirectory(place.label, QFile::encodeName(place.directory), true);
        if (m_cancelled)
            return false;
    }
    return true;
}

bool BookScan::scanFolder(const QString& folder) {
    m_error.clear();
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    const QByteArray path = QFile::encodeName(absolute);
    const QString label = QString::fromLatin1(DiskStat::label(withSlash(path).constData()));
    if (!isDirectory(path)) {
        m_error = QFileInfo::exists(absolute) || QFileInfo(absolute).isSymLink()
                      ? BookScan::tr("%1 is not a folder").arg(absolute)
                      : BookScan::tr("%1 does not exist").arg(absolute);
        return false;
    }
    if (holdsCatalog(path)) {
        if (!tell(label, 0, 1))
            return false;
        addBook(label, path); // looks at the names again: a small price for one folder
        return tell(label, 1, 1);
    }
    if (!scanDirectory(label, withSlash(path), false)) {
        if (!m_cancelled)
            m_error = BookScan::tr("%1 cannot be read").arg(absolute);
        return false;
    }
    return !m_cancelled;
}

bool BookScan::scanDirectory(const QString& label, const QByteArray& directory, bool placeLabel) {
    QList<QByteArray> names;
    if (!readNames(directory, &names))
        return false;
    const int total = int(std::min<qsizetype>(names.size(), INT_MAX));
    for (int k = 0; k < total; ++k) {
        if (!tell(label, k, total))
            return true;
        const QByteArray path = directory + names.at(k);
        if (!isDirectory(path))
            continue;
        addBook(placeLabel ? label : QString::fromLatin1(DiskStat::label(path.constData())), path);
    }
    tell(label, total, total);
    return true;
}

void BookScan::addBook(const QString& label, const QByteArray& path) {
    // Most entries of a crowded place are no books: a look at the names is
    // far cheaper than asking the EB Library.
    if (!holdsCatalog(path))
        return;
    const BookCatalog catalog = BookCatalog::read(path);
    if (catalog.status != BookCatalog::Ok)
        return;
    const QString name = QDir::cleanPath(QFile::decodeName(path));
    for (qsizetype i = 0; i < catalog.subbooks.size(); ++i) {
        const BookCatalog::Subbook& subbook = catalog.subbooks.at(i);
        if (!subbook.readable)
            continue;
        if (containsEither(m_seen, name, int(i)))
            continue;
        insertKeys(m_seen, name, int(i));
        FoundBook book;
        book.place = label;
        book.path = name;
        book.subbook = int(i);
        book.title = subbook.title;
        book.listed = containsEither(m_known, name, int(i));
        m_found.append(book);
    }
}

QList<FoundBook> BookScan::newBooks() const {
    QList<FoundBook> books;
    for (const FoundBook& book : m_found) {
        if (!book.listed)
            books.append(book);
    }
    return books;
}

AddedBooks addFoundBooks(BookList& list, const QList<FoundBook>& found, const QList<int>& groups) {
    AddedBooks result;
    QSet<QString> keys = keysOf(list);
    int next[DictionaryGroups::kCount] = {};
    for (int g : groups) {
        if (!DictionaryGroups::isGroup(g))
            continue;
        int highest = 0;
        for (const QBookEntry* book : list)
            highest = std::max(highest, book->priority[g]);
        next[g] = highest;
    }
    for (const FoundBook& book : found) {
        if (containsEither(keys, book.path, book.subbook))
            continue;
        if (!isDirectory(QFile::encodeName(book.path))) {
            result.skipped.append(BookScan::tr("%1: the folder is gone").arg(book.path));
            continue;
        }
        auto entry = std::make_unique<QBookEntry>(book.title, book.path, book.subbook);
        for (int g : groups) {
            if (!DictionaryGroups::isGroup(g) || g == DictionaryGroups::kAll)
                continue;
            // A stored priority at the top of the range cannot grow further.
            if (next[g] < INT_MAX)
                ++next[g];
            entry->priority[g] = next[g];
        }
        insertKeys(keys, book.path, book.subbook);
        list.append(std::move(entry));
        ++result.added;
    }
    return result;
}
