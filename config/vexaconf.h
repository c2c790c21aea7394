#pragma once
#include "config/settingdefaults.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QString>

class Config;

// What the settings store needs of whoever shows the dictionaries and owns
// their list: the display font, and the "Book%i" groups that follow group
// "Main" in the same file (library/ reads and writes them).
class VexaConfTarget {
public:
    virtual ~VexaConfTarget() = default;
    virtual void changeFont(const QFont& font) = 0;
    // Whether the font is for a window. The font size read is reported on
    // standard error only then: a run without a window keeps it quiet.
    virtual bool showsWindow() const { return false; }
    // Called once group "Main" is read, with "NumberOfBooks" (0 when absent
    // or negative) and "GroupNumber" as read (VexaConf::groupNumber), which
    // the owner makes the current group.
    virtual void readBooks(Config& cfg, int count, int group) = 0;
    // Written as "NumberOfBooks".
    virtual int bookCount() const = 0;
    // Called once group "Main" is written.
    virtual void writeBooks(Config& cfg) const = 0;
};

// The one settings object of the process. Members are public; callers read
// and assign them directly and persist them with writeConfig().
class VexaConf : public QObject {
    Q_OBJECT
public:
    explicit VexaConf(const char* configName);

    // Reads group "Main", then lets view read the dictionaries. A value that
    // cannot be read keeps the member's current value; "GroupNumber" outside
    // 0..11 counts as 4.
    void readConfig(VexaConfTarget* view);
    // Writes group "Main" ("NumberOfBooks" from view, 0 without one), then
    // lets view write the dictionaries. False when the file could not be
    // written (the old file stays intact). The file is replaced whole, under
    // Config::Lock; "writeConfig Enter" / "Exit" go to standard error for a
    // window only.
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
    QString groupName[DictionaryGroups::kCount];
    // The dictionary group searched ("GroupNumber", 0..11); whoever owns the
    // dictionaries keeps it current.
    int groupNumber = SettingDefaults::groupNumber;
    bool statusToolbar;
    bool browseToolbar;
    bool editToolbar;
    bool searchToolbar;
    bool enableClipSearch;
    int clipSearchMaxHits;
    int clipSearchMaxHitsEach;
    int clipSearchMaxDicts;
    // The main window's normal geometry and state when last closed on a
    // desktop (the main window keeps them).
    int windowX;
    int windowY;
    int windowWidth;
    int windowHeight;
    bool windowMaximized;
    // External characters as the text of their book's gaiji map ("use gaiji
    // maps"); the picture stays where the map has none.
    bool useGaijiMaps;

    // Not stored.
    bool quickLookup = false;
    int keyConfigGroup = 0;
    int keyTable[3][5][2];
    QString configName;
};

// The process-wide settings object; created and deleted by the search view.
extern VexaConf* config;
