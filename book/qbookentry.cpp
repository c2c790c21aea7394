/*
 * Manages the life of one dictionary handle and the settings shared by every book. The constructor
 * sizes the hit buffer from the shared options, prepares the codec, hook sets and EB handles, and
 * then binds. bindBook drops any earlier binding and checks that the medium is present. It then
 * binds the path, picks the codec from the book's character code, reads the subbook title and sets
 * the subbook, then opens the appendix and the font. Unbinding finalises the handles and
 * initialises them again, so the destructor can finalise them once more.
 */
#include "book/qbookentry.h"

#include "book/bookplaces.h"
#include "book/hooks.h"
#include "platform/textcodec.h"

#include <QFile>
#include <algorithm>

QFont QBookEntry::font;
QColor QBookEntry::back_color;
QColor QBookEntry::fore_color;
int QBookEntry::group = 0;
bool QBookEntry::shortCutInitialized = false;

namespace {

const BookPlaces* g_places = nullptr;

// A function-local static, so the options exist before the first setOptions; the constructor
// already reads them.
BookOptions& currentOptions() {
    static BookOptions options;
    return options;
}

BookFrontend* currentFrontend = nullptr;

} // namespace

void QBookEntry::setOptions(const BookOptions& options) {
    currentOptions() = options;
}

const BookOptions& QBookEntry::options() {
    return currentOptions();
}

void QBookEntry::setFrontend(BookFrontend* frontend) {
    currentFrontend = frontend;
}

BookFrontend* QBookEntry::frontend() {
    return currentFrontend;
}

QBookEntry::QBookEntry(const QString& title, const QString& path, int subbook) : QObject(nullptr) {
    // Sized by the options at construction; takeHitList grows it later if the limits have grown.
    hitCapacity = options().hitBufferSize();
    hits = new EB_Hit[hitCapacity];

    // Every new book takes the first slot of the all-books group, so it sorts among that group's
    // members.
    priority[DictionaryGroups::kAll] = 1;
    if (!g_codec_euc)
        initCodecs();
    codec = g_codec_euc;

    // Stays 0 with no places installed; isReady then counts the book as present anyway.
    storage = g_places ? g_places->storageOf(QFile::encodeName(path)) : 0;

    eb_initialize_hookset(&headingHooks);
    eb_set_hooks(&headingHooks, headingHookTable);
    eb_initialize_hookset(&textHooks);
    eb_set_hooks(&textHooks, textHookTable);
    eb_initialize_book(&book);
    eb_initialize_appendix(&appendix);

    this->path = path;
    this->subbook = subbook;
    this->title = title;
    altTitle = title;
    altTitleColor = QStringLiteral("#000000");

    if (bindBook()) {
        EB_Disc_Code disc;
        // kanaConv is set only when the disc-type query succeeds and reports an EB disc.
        kanaConv = eb_disc_type(&book, &disc) == EB_SUCCESS && disc == EB_DISC_EB;
    }
}

QBookEntry::~QBookEntry() {
    delete[] hits;
    eb_finalize_hookset(&headingHooks);
    eb_finalize_hookset(&textHooks);
    eb_finalize_book(&book);
    eb_finalize_appendix(&appendix);
}

bool QBookEntry::bindBook() {
    if (opened)
        unbindBook();
    // opened becomes true only at the end of bindBook, so any early return leaves the book
    // unopened.
    opened = false;
    releaseAppendix();

    if (!isReady())
        return false;
    if (eb_bind(&book, QFile::encodeName(path).constData()) != EB_SUCCESS)
        return false;

    codec = g_codec_euc;
    // Reset first, so a failed query leaves the code invalid and the codec at EUC-JP.
    characterCode = EB_CHARCODE_INVALID;
    if (eb_character_code(&book, &characterCode) == EB_SUCCESS &&
        characterCode == EB_CHARCODE_ISO8859_1)
        codec = g_codec_latin1;

    EB_Subbook_Code codes[EB_MAX_SUBBOOKS];
    int count = 0;
    // subbook indexes the library's list: with two subbooks, index 2 fails.
    if (eb_subbook_list(&book, codes, &count) != EB_SUCCESS || subbook < 0 || subbook >= count)
        return false;

    char subbookTitle[EB_MAX_TITLE_LENGTH + 1];
    if (eb_subbook_title2(&book, codes[subbook], subbookTitle) != EB_SUCCESS)
        return false;
    // Latin-1 titles are raw bytes; only EUC-JP titles have full-width forms.
    if (characterCode != EB_CHARCODE_ISO8859_1)
        Utils::z2h(subbookTitle);
    title = codec->toUnicode(subbookTitle, static_cast<int>(qstrlen(subbookTitle)));

    if (!setSubbook(codes[subbook]))
        return false;
    // A missing or unusable appendix does not fail the bind.
    openAppendix(appendixPath, codes[subbook]);
    eb_set_font(&book, EB_FONT_16); // books without external characters have no font

    opened = true;
    return true;
}

void QBookEntry::unbindBook() {
    if (opened) {
        // Finalised handles must be initialised again before the next use;
        // the destructor finalises this one.
        eb_finalize_book(&book);
        eb_initialize_book(&book);
        releaseAppendix();
    }
    opened = false;
}

void QBookEntry::releaseAppendix() {
    if (eb_is_appendix_bound(&appendix)) {
        eb_finalize_appendix(&appendix);
        eb_initialize_appendix(&appendix);
    }
}

void QBookEntry::openAppendix(const QString& appendixPath, EB_Subbook_Code subbookCode) {
    if (stopCodeMode != 1 || appendixPath.isEmpty())
        return;
    // Expects the form dir(key): for "foo(bar)", open is 3, dir is "foo" and key is mid(4, 3),
    // which is "bar".
    const qsizetype open = appendixPath.indexOf(QLatin1Char('('));
    // A leading '(' (open 0) or no '(' at all (-1) is rejected.
    if (!appendixPath.endsWith(QLatin1Char(')')) || open <= 0)
        return;
    const QByteArray dir = QFile::encodeName(appendixPath.left(open));
    const QByteArray key = appendixPath.mid(open + 1, appendixPath.size() - open - 2).toLocal8Bit();

    const QByteArray place = g_places ? g_places->appendixPlace(key) : QByteArray();
    if (place.isEmpty())
        return;
    // The place is joined to dir directly, with no separator added.
    if (eb_bind_appendix(&appendix, (place + dir).constData()) != EB_SUCCESS)
        return;
    // An appendix without this subbook would leave no stop codes to use.
    if (eb_set_appendix_subbook(&appendix, subbookCode) != EB_SUCCESS)
        releaseAppendix();
}

bool QBookEntry::isBound() {
    return opened && eb_is_bound(&book);
}

void QBookEntry::setPlaces(const BookPlaces* places) {
    g_places = places;
}

const BookPlaces* QBookEntry::places() {
    return g_places;
}

bool QBookEntry::isReady() const {
    return !g_places || g_places->isPresent(storage);
}

void QBookEntry::setAltTitle(const QString& title, const QString& color) {
    altTitle = title;
    altTitleColor = color;
}

QString QBookEntry::getIdentity() const {
    return path + QLatin1Char(':') + QString::number(subbook);
}

int QBookEntry::groupPriority() const {
    // Out-of-range group numbers give 0, which sortKey treats as outside the group.
    return DictionaryGroups::isGroup(group) ? priority[group] : 0;
}

namespace {

// Dictionaries outside the group (slot 0) sort after every member.
int sortKey(const QBookEntry& entry) {
    const int p = entry.groupPriority();
    // Priorities 0 and 2 sort as 2 then 0.
    return p == 0 ? 9999 : p;
}

} // namespace

bool QBookEntry::operator<(const QBookEntry& other) const {
    return sortKey(*this) < sortKey(other);
}

bool QBookEntry::operator==(const QBookEntry& other) const {
    // Compares priorities only, so two different books in the same slot are equal.
    return groupPriority() == other.groupPriority();
}

void sortBooks(QList<QBookEntry*>& books) {
    // Stable, so books with the same key keep their list order.
    std::stable_sort(books.begin(), books.end(),
                     [](const QBookEntry* a, const QBookEntry* b) { return *a < *b; });
}
