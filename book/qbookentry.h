#pragma once
#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <memory>

#include "book/bookoptions.h"
#include "book/eblibrary.h"
#include "book/linkkind.h"
#include "book/utils.h"
#include "config/settingdefaults.h"

extern "C" {
#include <eb/appendix.h>
#include <eb/eb.h>
#include <eb/error.h>
#include <eb/font.h>
#include <eb/text.h>
}

class BookPlaces;
class GaijiMap;
class BookFrontend;
class QBookBrowser;
class TextCodec;

// One multimedia item met while rendering an entry.
struct MMItem {
    enum Type : int { Picture = 0, Sound = 1, Movie = 2, GraphicReference = 3 };
    // Which picture, also while one is being read (QBookEntry::graphicKind).
    enum PictureKind : int { NoPicture = 0, Jpeg = 1, Bmp = 2, Mono = 3 };
    Type type = Picture;
    PictureKind kind = NoPicture; // pictures only
    EB_Position position{-1, 0};
    EB_Position end{-1, 0};
    int width = 0;
    int height = 0;
    std::array<unsigned int, 4> movieName{};
};

// One dictionary: one subbook of one EB/EPWING book. Owns its EB Library
// handles (book, appendix, two hook sets) for its whole life.
class QBookEntry : public QObject {
    Q_OBJECT
public:
    // Binds at once when the book's place is present.
    QBookEntry(const QString& title, const QString& path, int subbook);
    ~QBookEntry() override;
    QBookEntry(const QBookEntry&) = delete;
    QBookEntry& operator=(const QBookEntry&) = delete;

    bool bindBook();
    void unbindBook();
    void openAppendix(const QString& appendixPath, EB_Subbook_Code subbookCode);

    // Where books lie and which media are present; none installed (the
    // default) counts every book as present and finds no appendix by label.
    // The places must outlive every book.
    static void setPlaces(const BookPlaces* places);
    static const BookPlaces* places();

    bool isOpened() const { return opened; }
    // The EB Library holds the book open (the "B" flag of the book details).
    bool isBound();
    // The medium holding the book is present (always, without places).
    bool isReady() const;

    QString getTitle() const { return title; }
    QString getAltTitle() const { return altTitle; }
    QString getAltTitleColor() const { return altTitleColor; }
    void setAltTitle(const QString& title, const QString& color);

    QString getIdentity() const;
    bool equals(const QString& identity) const { return getIdentity() == identity; }

    // The settings the engine works with, for every book. A book's hit
    // buffer grows at its next search when the hit limits have grown.
    static void setOptions(const BookOptions& options);
    static const BookOptions& options();
    // The user interface asked for progress, pictures, sounds and movies;
    // null (no user interface) unless set. Not owned.
    static void setFrontend(BookFrontend* frontend);
    static BookFrontend* frontend();

    static void setGroupNumber(int g) { group = g; }
    static int getGroupNumber() { return group; }
    // This dictionary's slot for the current group; 0 when the group number
    // is out of range.
    int groupPriority() const;

    // Order by priority in the current group; a priority of 0 sorts last.
    bool operator<(const QBookEntry& other) const;
    bool operator==(const QBookEntry& other) const;

    // Word search and hit list (search.cpp, crosssearch.cpp).
    // Match modes of search(); any other value finds nothing.
    enum MatchMode {
        ForwardMatch = 0,
        BackwardMatch = 1,
        ExactMatch = 2,
        KeywordMatch = 3,
        CrossMatch = 4,
        // Full-text search: a code of its own, never one of the five above
        // (settings written before it never hold it). search() finds nothing
        // with it; the text is scanned by FullTextScan instead.
        FullTextMatch = 10
    };
    // Number of hits; 0 for an empty word, -1 when the medium is absent or the
    // book cannot be bound. A leading or trailing marker character picks the
    // mode instead of the argument.
    int search(const QString& word, int mode);
    // Heading of a hit as HTML; null for a duplicate of an earlier hit, an
    // index out of range or a heading that cannot be read.
    QString getHeading(int index);
    // Text position of a hit; page -1 for an index out of range.
    EB_Position getHitPosition(int index) const;
    // An earlier hit has the same text position.
    bool isRedundantEntry(int index) const;
    // Move a position to the start of the next / previous entry; false and
    // the position unchanged when there is none.
    bool getNextEntry(EB_Position& position);
    bool getPrevEntry(EB_Position& position);
    // The heading of the entry at position as HTML, read as a hit's heading
    // is; null when none can be read there.
    QString headingAt(const EB_Position& position);
    // Multi-word search; words are byte strings held one byte per character
    // (latin1()). Returns hitCount.
    int multiSearch(int multiId, const QStringList& words);
    // Report multi searches / the entry fields of one through the signals.
    void findMultiSearch(bool all);
    void findMultiSearchEntry(int multiId);
    // Start positions; on failure the page is -1 and the result false.
    bool menuPosition(EB_Position* position);
    bool imageMenuPosition(EB_Position* position);
    bool crossSearchPosition(EB_Position* position);
    // The keyword (mode 3) or cross (mode 4) step of search() on a
    // null-terminated word array; true when the EB Library reports success.
    bool search_keyword(int mode, EB_Book* book, const char* const* words);

    // Entry text (render.cpp). The entry at position as an HTML page whose
    // links are "qbook:" plus a string of positionList; a null string when
    // the position cannot be read. The frontend reports the read's progress
    // and shows the image pages met on the way.
    QString getText(EB_Position position, QBookBrowser* browser);
    // The entry at position (an entry's start) as HTML for looking through
    // its text: read as getText reads it, but up to maxLength bytes, without
    // following image pages or asking the frontend, and leaving the links and
    // multimedia items of the page rendered last as they were. Null when
    // nothing can be read there.
    QString getSearchText(EB_Position position, int maxLength);
    // The target of a link of the page rendered last: key >= 0 is the key
    // code of a link label ('1'..'9', 'A'..'Z' without C, V, X), key < 0 a
    // typed link number. (0, -1) when there is no such link; a page below 0
    // is a LinkKind and the offset the item's index in mmItems.
    EB_Position getLinkPosition(int key) const;
    // An indirection or image page at position (multimedia.cpp): true with
    // position moved to the place it leads to, false when it leads nowhere.
    // An image page goes to the frontend, and leads where the user taps;
    // without a frontend it leads nowhere.
    bool showImageGroup(EB_Position& position);

    // The multimedia items of the page rendered last (multimedia.cpp); index
    // is the item's place in mmItems, as the LinkKind links carry it. Each
    // returns false when the item is missing, of another type, or its data
    // cannot be read, and when there is no frontend to show or play it.
    // Shows picture index full size; an item that is no picture shows
    // "Image Decode Error".
    bool showImage(int index);
    // The image group of graphic reference index, as above.
    bool showImageGroup(int index, EB_Position& position);
    // Hands sound index to the frontend.
    bool playSound(int index);
    // Writes movie index to /home/tmp/quorl.mpg and has the frontend run the
    // movie command for it.
    bool playMovie(int index);

    // Page dump (getdump.cpp): up to length raw text bytes at position, a
    // line "page:offset - n bytes" and then rows of 16 (narrow: 8) bytes in
    // hexadecimal with their characters. A position that cannot be sought
    // or read gives "Seek Error" or "Read Error" and where, on two lines.
    QString getDump(EB_Position position, int length, bool narrow);

    // The gaiji map of this dictionary (bookgaijimap.cpp), read the first time
    // it is asked for; null when maps are switched off, the book is not
    // bound or it has none.
    const GaijiMap* gaijiMap();

    // Public state, as the settings store and the views use it.
    QVector<MMItem> mmItems;
    MMItem::PictureKind graphicKind = MMItem::NoPicture;
    int imageCount = 0;
    EB_Position graphicPosition{-1, 0};
    int monoWidth = 0;
    int monoHeight = 0;

    QString path;
    int subbook = 0;
    QString title;
    int storage = 0; // storage bit of the book's place; 0 outside every place
    // One slot per dictionary group (DictionaryGroups).
    int priority[DictionaryGroups::kCount] = {};
    QString altTitle;
    QString altTitleColor;
    QString appendixPath;
    bool kanaConv = false;
    int stopCodeMode = 0;
    int stopCode0 = 0;
    int stopCode1 = 0;
    bool menuEnabled = false;
    bool multiEnabled[10] = {};
    QString multiTitle[10];
    int multiCount = 0;
    TextCodec* codec = nullptr;

    EB_Book book;
    EB_Character_Code characterCode = EB_CHARCODE_INVALID;
    EB_Hookset headingHooks;
    EB_Hookset textHooks;
    EB_Appendix appendix;
    QStringList positionList;
    EB_Hit* hits = nullptr;
    int hitCapacity = 0; // elements in hits
    int hitCount = 0;
    bool opened = false;

    static QFont font;
    static QColor back_color;
    static QColor fore_color;
    static int group;
    static bool shortCutInitialized;

    // Whether the EB Library reads a multi-search page inside its bytes: an
    // entry count it accepts, and every field (a 32-byte head and 16 bytes
    // per sub-entry the head claims) ending within the page.
    static bool multiPageFits(const unsigned char (&page)[2048]);

private:
    void releaseAppendix();
    // eb_set_subbook, kept from the multi-search pages it would read past
    // (multisearch.cpp).
    bool setSubbook(EB_Subbook_Code code);
    QString dumpFailure(const char* what, const EB_Position& position) const;
    std::shared_ptr<const GaijiMap> m_gaijiMap;
    bool m_gaijiMapLooked = false;

    // Takes up to limit hits of the search just run, growing the buffer when
    // the settings have grown since it was made.
    void takeHitList(int limit);
    // Duplicate test for headings asked in hit order from the first
    // (search.cpp): hit index + 1 by text position, for seenHits hits.
    QList<int> seenSlots;
    int seenHits = 0;

    EbLibrary library; // keeps the EB Library up while the handles live

signals:
    void foundMultiSearch(QBookEntry* book, int multiId, const QString& title, int entryCount);
    void foundMultiSearchEntry(QBookEntry* book, int index, const QString& label,
                               bool hasCandidates);
};

// Sorts a dictionary list by the current group (stable, so equal priorities
// keep their order).
void sortBooks(QList<QBookEntry*>& books);
