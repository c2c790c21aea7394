#include "library/booklist.h"

#include "book/bookcatalog.h"
#include "book/qbookentry.h"
#include "config/settingdefaults.h"
#include "library/places.h"
#include "platform/config.h"
#include "platform/rootpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QColor>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

const int kMultiMax = 10; // multiTitle/multiEnabled hold this many
// Slots stored: all but the last, "all dictionaries", which is never stored.
const int kPriorityStored = DictionaryGroups::kAll;
static_assert(DictionaryGroups::kAll == DictionaryGroups::kCount - 1);

// The title colour as "#rrggbb". Written by hand it may lack the "#", be a
// colour name or short form ("red", "#f00"), or be garbage: garbage is black,
// with a line that says so. Empty stays empty (the default, black).
QString titleColorText(const QString& text, const QString& path) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    // "#rrggbb" stays as written, letter case included; so do its six digits.
    static const QRegularExpression sixDigits(QStringLiteral("^#?[0-9A-Fa-f]{6}$"));
    if (sixDigits.match(t).hasMatch())
        return t.startsWith(QLatin1Char('#')) ? t : QLatin1Char('#') + t;
    QColor color = QColor::fromString(t);
    if (!color.isValid() && !t.startsWith(QLatin1Char('#')))
        color = QColor::fromString(QLatin1Char('#') + t);
    if (color.isValid())
        return color.name(QColor::HexRgb);
    std::fprintf(stderr,
                 "quorl: the title colour \"%s\" of %s is no colour (#rrggbb); black is used\n",
                 qPrintable(t), qPrintable(path));
    return QStringLiteral("#000000");
}

// Reads one Book%i group into a new dictionary.
std::unique_ptr<QBookEntry> readBook(const Config& cfg) {
    int subbook = -1;
    cfg.tryReadNumEntry("BookSubPos", &subbook);
    const QString path = cfg.readEntry("BookPath", QString());
    auto book = std::make_unique<QBookEntry>(cfg.readEntry("BookTitle", QString()), path, subbook);

    book->appendixPath = cfg.readEntry("AppendixPath", QString());

    // Stop-code mode; older versions stored it as two flags.
    int mode = 0;
    if (!cfg.tryReadNumEntry("StopCodeMode", &mode)) {
        mode = 0;
        if (cfg.readBoolEntry("ContinuousMode", false))
            mode = 2;
        else if (cfg.readBoolEntry("AppendixEnabled", false))
            mode = 1;
    }
    book->stopCodeMode = mode;

    if (cfg.hasKey("StopCode0") && cfg.hasKey("StopCode1")) {
        book->stopCode0 = cfg.readNumEntry("StopCode0", 0);
        book->stopCode1 = cfg.readNumEntry("StopCode1", 0);
    } else {
        book->stopCode0 = 0;
        book->stopCode1 = 0;
        // Books known to need the stop code 0x1F09 when none is configured.
        const bool known = path.startsWith(RootPath::resolve("/hdd3/dict1/genius")) ||
                           path.startsWith(RootPath::resolve("/hdd3/dict2/kojien")) ||
                           path.indexOf(QLatin1String("genius"), 1) > 0;
        if (book->stopCodeMode == 0 && known) {
            book->stopCodeMode = 5;
            book->stopCode0 = 0x1F09;
            book->stopCode1 = 1;
        }
    }

    for (int i = 0; i < kPriorityStored; ++i) {
        book->priority[i] = 0;
        cfg.tryReadNumEntry(QStringLiteral("Priority%1").arg(i), &book->priority[i]);
    }

    book->menuEnabled = cfg.readBoolEntry("MenuEnabled", false);

    // -1: not known yet; more than the ten slots cannot be kept.
    int multi = -1;
    cfg.tryReadNumEntry("nMulti", &multi);
    book->multiCount = multi < 0 ? -1 : std::min(multi, kMultiMax);
    for (int i = 0; i < kMultiMax; ++i) {
        book->multiTitle[i] = QString();
        book->multiEnabled[i] = false;
    }
    for (int i = 0; i < book->multiCount; ++i) {
        book->multiTitle[i] = cfg.readEntry(QStringLiteral("Multi%1").arg(i), QString());
        book->multiEnabled[i] = cfg.readBoolEntry(QStringLiteral("MultiEnable%1").arg(i), false);
    }

    book->setAltTitle(cfg.readEntry("BookAltTitle", QString()),
                      titleColorText(cfg.readEntry("BookAltTitleColor", QString()), path));
    book->kanaConv = cfg.readBoolEntry("KanaConv", false);
    return book;
}

void writeBook(Config& cfg, const QBookEntry* book) {
    cfg.writeEntry("BookPath", book->path);
    cfg.writeEntry("AppendixPath", book->appendixPath);
    cfg.writeEntry("BookSubPos", book->subbook);
    cfg.writeEntry("BookTitle", book->getTitle());
    cfg.writeEntry("BookAltTitle", book->getAltTitle());
    cfg.writeEntry("BookAltTitleColor", book->getAltTitleColor());
    cfg.writeEntry("KanaConv", book->kanaConv);
    cfg.writeEntry("StopCodeMode", book->stopCodeMode);
    cfg.writeEntry("StopCode0", book->stopCode0);
    cfg.writeEntry("StopCode1", book->stopCode1);
    for (int i = 0; i < kPriorityStored; ++i)
        cfg.writeEntry(QStringLiteral("Priority%1").arg(i), book->priority[i]);
    cfg.writeEntry("MenuEnabled", book->menuEnabled);
    cfg.writeEntry("nMulti", book->multiCount);
    const int multi = std::clamp(book->multiCount, 0, kMultiMax);
    for (int i = 0; i < multi; ++i) {
        cfg.writeEntry(QStringLiteral("Multi%1").arg(i), book->multiTitle[i]);
        cfg.writeEntry(QStringLiteral("MultiEnable%1").arg(i), book->multiEnabled[i]);
    }
}

// The highest k of the groups "Book<k>" in the file; -1 when there is none.
int lastBookGroup(const Config& cfg) {
    int last = -1;
    for (const QString& name : cfg.groupList()) {
        bool ok = false;
        if (name.startsWith(QLatin1String("Book"))) {
            const int k = name.mid(4).toInt(&ok);
            if (ok && k >= 0 && name == QStringLiteral("Book%1").arg(k))
                last = std::max(last, k);
        }
    }
    return last;
}

} // namespace

BookList::~BookList() {
    clear();
}

void BookList::append(std::unique_ptr<QBookEntry> book) {
    if (book)
        m_books.append(book.release());
}

std::unique_ptr<QBookEntry> BookList::takeAt(qsizetype i) {
    if (i < 0 || i >= m_books.size())
        return nullptr;
    forget(m_books.at(i));
    return std::unique_ptr<QBookEntry>(m_books.takeAt(i));
}

std::unique_ptr<QBookEntry> BookList::take(QBookEntry* book) {
    return takeAt(m_books.indexOf(book));
}

void BookList::clear() {
    // Taken out first, so that nothing sees a deleted book in the list.
    const QList<QBookEntry*> gone = std::exchange(m_books, {});
    m_problems.clear();
    qDeleteAll(gone);
}

void BookList::sort() {
    sortBooks(m_books);
}

void BookList::setGroup(int group) {
    QBookEntry::setGroupNumber(group);
    sort();
}

void BookList::read(Config& cfg, int count, int group) {
    clear();
    // Only groups that exist become dictionaries (and a huge count cannot
    // loop for ever).
    const int n = std::min(count, lastBookGroup(cfg) + 1);
    for (int k = 0; k < n; ++k) {
        const QString name = QStringLiteral("Book%1").arg(k);
        if (!cfg.hasGroup(name))
            continue;
        cfg.setGroup(name);
        m_books.append(readBook(cfg).release());
    }
    setGroup(group);
}

void BookList::write(Config& cfg) const {
    for (qsizetype k = 0; k < m_books.size(); ++k) {
        cfg.setGroup(QStringLiteral("Book%1").arg(k));
        writeBook(cfg, m_books.at(k));
    }
}

bool BookList::open(QBookEntry* book) {
    if (!book || !m_books.contains(book))
        return false;
    if (book->isOpened()) {
        forget(book);
        return true;
    }
    if (!book->isReady())
        return false;
    if (book->bindBook()) {
        forget(book);
        return true;
    }
    record(book);
    return false;
}

void BookList::checkOpened(int group) {
    for (const QBookEntry* book : std::as_const(m_books)) {
        const bool wanted = group < 0 || book->priority[DictionaryGroups::kCore] > 0 ||
                            (DictionaryGroups::isGroup(group) && book->priority[group] > 0);
        if (!wanted)
            continue;
        if (book->isOpened())
            forget(book);
        else if (book->isReady() && !m_problems.contains(book))
            record(book); // a known reason is brought up to date by open()
    }
}

void BookList::record(const QBookEntry* book) {
    QString reason = diagnose(book->path, book->subbook);
    if (reason.isEmpty())
        reason = tr("the book cannot be opened");
    Problem& problem = m_problems[book];
    if (problem.reason != reason)
        problem = Problem{reason, false};
}

QString BookList::problem(const QBookEntry* book) const {
    return m_problems.value(book).reason;
}

QStringList BookList::takeNewProblems() {
    QStringList lines;
    for (const QBookEntry* book : std::as_const(m_books)) {
        auto it = m_problems.find(book);
        if (it == m_problems.end() || it->reported)
            continue;
        it->reported = true;
        const QString title =
            book->getAltTitle().isEmpty() ? book->getTitle() : book->getAltTitle();
        lines << tr("Could not open \"%1\": %2").arg(title, it->reason);
    }
    return lines;
}

QString BookList::diagnose(const QString& path, int subbook) {
    if (path.isEmpty())
        return tr("no folder is set for it");
    const QFileInfo info(path);
    if (!info.exists())
        return tr("the folder %1 does not exist").arg(path);
    if (!info.isDir())
        return tr("%1 is not a folder").arg(path);
    const BookCatalog catalog = BookCatalog::read(QFile::encodeName(path));
    switch (catalog.status) {
    case BookCatalog::NotABook:
        return tr("%1 holds no EB or EPWING book (no readable CATALOG or CATALOGS file)").arg(path);
    case BookCatalog::Unreadable:
        return tr("the book in %1 cannot be read (%2)").arg(path, catalog.error);
    case BookCatalog::Ok:
        break;
    }
    if (subbook < 0 || subbook >= catalog.subbooks.size())
        return tr("the book in %1 has no subbook %2 (it has %n)", nullptr,
                  int(catalog.subbooks.size()))
            .arg(path)
            .arg(subbook);
    if (!catalog.subbooks.at(subbook).readable)
        return tr("subbook %1 of the book in %2 cannot be read").arg(subbook).arg(path);
    return QString();
}

QString BookList::setupHint() {
    return tr("No dictionary is set up yet.\n\n"
              "Put EB or EPWING books (folders holding a CATALOG or CATALOGS file) into\n"
              "%1\n"
              "and choose Dictionary Setup, then Find Dictionaries; or add any folder there.\n"
              "From a terminal: quorl --scan --add [FOLDER...]")
        .arg(QDir::toNativeSeparators(QFile::decodeName(dataPlace())));
}
