#pragma once
#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

#include "book/eblibrary.h"
#include "book/places.h"
#include "book/utils.h"

extern "C" {
#include <eb/appendix.h>
#include <eb/eb.h>
#include <eb/error.h>
#include <eb/font.h>
#include <eb/text.h>
}

class TextCodec;

// One multimedia item met while rendering an entry.
struct MMItem {
    int type = 0; // 0 picture, 1 sound, 2 movie, 3 graphic reference
    int kind = 0; // pictures: 1 JPEG, 2 BMP, 3 mono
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

    bool isOpened() const { return opened; }
    // The EB Library holds the book open (the "B" flag of the book details).
    bool isBound();
    // The medium holding the book is present.
    bool isReady() const;

    QString getTitle() const { return title; }
    QString getAltTitle() const { return altTitle; }
    QString getAltTitleColor() const { return altTitleColor; }
    void setAltTitle(const QString& title, const QString& color);

    QString getIdentity() const;
    bool equals(const QString& identity) const { return getIdentity() == identity; }

    static void setGroupNumber(int g) { group = g; }
    static int getGroupNumber() { return group; }
    // This dictionary's slot for the current group; 0 when the group number
    // is out of range.
    int groupPriority() const;

    // Order by priority in the current group; a priority of 0 sorts last.
    bool operator<(const QBookEntry& other) const;
    bool operator==(const QBookEntry& other) const;

    // Public state, as the settings store and the views use it.
    QVector<MMItem> mmItems;
    int graphicKind = 0;
    int imageCount = 0;
    EB_Position graphicPosition{-1, 0};
    int monoWidth = 0;
    int monoHeight = 0;

    QString path;
    int subbook = 0;
    QString title;
    int storage = 0;
    int priority[12] = {};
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

private:
    void releaseAppendix();

    EbLibrary library; // keeps the EB Library up while the handles live

signals:
    void foundMultiSearch(QBookEntry* book, int multiId, const QString& title, int entryCount);
    void foundMultiSearchEntry(QBookEntry* book, int index, const QString& label,
                               bool hasCandidates);
};

// Sorts a dictionary list by the current group (stable, so equal priorities
// keep their order).
void sortBooks(QList<QBookEntry*>& books);
