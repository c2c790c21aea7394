#pragma once
#include "book/gaijimap.h"
#include "config/settingdefaults.h"

#include <QString>

#include <algorithm>

// The settings the book engine works with, as plain values. Whoever owns the
// settings fills them in (QBookEntry::setOptions); without that, the engine
// works with the settings' defaults.
struct BookOptions {
    // Hits kept per search: ordinary searches, keyword and cross searches,
    // multi-word searches.
    int maxHits = SettingDefaults::maxHits;
    int keywordMaxHits = SettingDefaults::keywordMaxHits;
    int multiMaxHits = SettingDefaults::multiMaxHits;
    // Sub- and superscripts in their own smaller font.
    bool useSubSupFont = SettingDefaults::useSubSupFont;
    // Bytes of entry text read before "More" (at least 1 is used).
    int maxContentLength = SettingDefaults::maxContentLength;
    // Percentage at which pictures are shown, and the size they are kept
    // within when imageSizeLimitMode is on.
    int imageScale = SettingDefaults::imageScale;
    bool imageSizeLimitMode = SettingDefaults::imageSizeLimitMode;
    int maxImageWidth = SettingDefaults::maxImageWidth;
    int maxImageHeight = SettingDefaults::maxImageHeight;
    // Shell command that plays a movie; its one "%s" is the movie file.
    QString movieCommand = QString::fromUtf8(SettingDefaults::movieCommand);
    // External characters as the text their book's gaiji map gives, where it
    // gives one; the map is looked for beside the book, then here.
    bool useGaijiMaps = SettingDefaults::useGaijiMaps;
    QString gaijiMapDirectory = GaijiMaps::userDirectory();

    // The size a hit buffer needs for every kind of search, at least 1.
    int hitBufferSize() const { return std::max({1, maxHits, multiMaxHits, keywordMaxHits}); }
};
