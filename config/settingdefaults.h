#pragma once

// The dictionary groups. The settings file fixes them: it keeps one name per
// group ("GroupName0" .. "GroupName11") and one priority per group and
// dictionary ("Priority0" .. "Priority10" of every "Book%i"). A dictionary
// belongs to a group when its priority there is above 0.
//
// Here, with the defaults, because the book engine (a dictionary's priority
// slots) and the settings store (the group names) both need these numbers:
// config/ must not include book/, and this header is the one of config/ the
// engine may include.
namespace DictionaryGroups {

// Groups 0 .. 9 are the user's to fill.
inline constexpr int kUserCount = 10;
// The core group: the incremental search searches it, and its dictionaries
// are opened whatever group is current.
inline constexpr int kCore = 0;
// "Select one dictionary": the one dictionary picked from the group menu
// has priority 1 here, every other 0.
inline constexpr int kSelectOne = 10;
// "All dictionaries": every dictionary has priority 1 here from the start;
// it is never stored.
inline constexpr int kAll = 11;
inline constexpr int kCount = 12;

// Whether g names a group (and so indexes the tables of kCount slots).
inline constexpr bool isGroup(int g) {
    return g >= 0 && g < kCount;
}

} // namespace DictionaryGroups

// The default of every key of group "Main", written once: the settings store
// starts from these, and so does everything that runs without a settings
// object (the book engine's options, tools and tests). Header-only, so that
// users need not link the settings store.
namespace SettingDefaults {

inline constexpr char fontFamily[] = "lcfont";
inline constexpr int fontSize = 16;
inline constexpr int imageScale = 100;
inline constexpr bool incrementalSearch = true;
inline constexpr bool autoContentDisplay = false;
inline constexpr bool autoImageDisplay = true;
inline constexpr bool imageSizeLimitMode = false;
inline constexpr int maxImageWidth = 1280;
inline constexpr int maxImageHeight = 1024;
inline constexpr char movieCommand[] =
    R"x(qcop QPE/Application/movieplayer "setDocument2(QString,QString)" "%s" "")x";
inline constexpr bool stemming = true;
inline constexpr bool useSubSupFont = true;
inline constexpr bool enableQCopQuorl = true;
inline constexpr bool enableQCopVexa = false;
inline constexpr bool enableQCopBrimo = false;
inline constexpr bool enableProgressBar = true;
inline constexpr bool enableScrollBar = true;
inline constexpr bool enableSD = true;
inline constexpr bool enableCF = true;
inline constexpr int resumeWait = 1500;
inline constexpr bool enableClipSearch = false;
inline constexpr bool enableTitleBar = true;
inline constexpr int clipSearchMaxDicts = 5;
inline constexpr int clipSearchMaxHits = 10;
inline constexpr int clipSearchMaxHitsEach = 5;
inline constexpr bool altBookDisplay = true;
inline constexpr int maxHits = 200;
inline constexpr int incrementalSearchMaxHitsTotal = 20;
inline constexpr int incrementalSearchMaxHitsEach = 5;
inline constexpr int multiMaxHits = 100;
inline constexpr int keywordMaxHits = 100;
// The four hit limits above ("MaxHits", "IncrementalSearchMaxHitsTotal",
// "MultiMaxHits", "KeywordMaxHits") as the global configuration accepts
// them; a value outside the range is stored as the fallback.
inline constexpr int hitLimitMin = 1;
inline constexpr int hitLimitMax = 10000;
inline constexpr int hitLimitFallback = 200;
// Also what a stored "GroupNumber" outside 0..11 counts as.
inline constexpr int groupNumber = 4;
inline constexpr bool editToolbar = false;
inline constexpr bool searchToolbar = true;
inline constexpr bool browseToolbar = false;
inline constexpr bool statusToolbar = false;
inline constexpr int currentMatch = 2;
inline constexpr int maxContentLength = 16000;
// External characters shown as the text of their book's gaiji map.
inline constexpr bool useGaijiMaps = true;
// The main window's place on a desktop, as it was when last closed: its
// normal geometry and whether it was maximised. Until it has been closed
// once, x and y are "unplaced" and the window opens centred.
inline constexpr int windowUnplaced = -1000000;
inline constexpr int windowX = windowUnplaced;
inline constexpr int windowY = windowUnplaced;
inline constexpr int windowWidth = 900;
inline constexpr int windowHeight = 650;
inline constexpr bool windowMaximized = false;

} // namespace SettingDefaults
