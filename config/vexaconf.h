#pragma once
#include <QFont>
#include <QList>
#include <QObject>
#include <QString>

class QBookEntry;

// What the settings store needs of the search view: its dictionary list
// (which it owns) and its display font. The search view implements it.
class VexaConfTarget {
public:
    virtual ~VexaConfTarget() = default;
    virtual void changeFont(const QFont& font) = 0;
    QList<QBookEntry*> books;
};

// The one settings object of the process. Members are public; callers read
// and assign them directly and persist them with writeConfig().
class VexaConf : public QObject {
    Q_OBJECT
public:
    explicit VexaConf(const char* configName);

    // Reads group "Main" and creates one dictionary per "Book%i" group below
    // "NumberOfBooks" into view->books. A value that cannot be read keeps the
    // member's current value; "GroupNumber" outside 0..11 counts as 4; "nMulti"
    // above 10 counts as 10, below 0 as -1 (not known); a "Book%i" group that
    // is missing from the file makes no dictionary.
    void readConfig(VexaConfTarget* view);
    // False when the file could not be written (the old file stays intact).
    bool writeConfig(VexaConfTarget* view);

    // The hit-buffer size: the largest of the three hit limits, at least 1.
    int hitBufferSize() const;

    QString fontFamily;
    int fontSize;
    int imageScale;
    bool incrementalSearch;
    bool altBookDisplay;
    bool autoContentDisplay;
    bool autoImageDisplay;
    bool imageSizeLimitMode;
    int maxImageWidth;
    int maxImageHeight;
    bool useSubSupFont;
    bool enableQCopQuorl;
    bool enableQCopVexa;
    bool enableQCopBrimo;
    bool enableProgressBar;
    bool enableScrollBar;
    bool enableSD;
    bool enableCF;
    bool enableTitleBar;
    int resumeWait;
    QString movieCommand;
    bool stemming;
    int maxHits;
    int incMaxHitsTotal;
    int incMaxHitsEach;
    int multiMaxHits;
    int keywordMaxHits;
    int currentMatch;
    int maxContentLength;
    QString groupName[12];
    bool statusToolbar;
    bool browseToolbar;
    bool editToolbar;
    bool searchToolbar;
    bool enableClipSearch;
    int clipSearchMaxHits;
    int clipSearchMaxHitsEach;
    int clipSearchMaxDicts;

    // Not stored.
    bool quickLookup = false;
    int keyConfigGroup = 0;
    int keyTable[3][5][2];
    QString configName;
};

// The process-wide settings object; created and deleted by the search view.
extern VexaConf* config;
