#include "config/vexaconf.h"

#include "config/settingdefaults.h"
#include "platform/config.h"

#include <QFont>

#include <algorithm>
#include <cstdio>
#include <vector>

VexaConf* config = nullptr;

namespace {

// One row per item of group "Main". Rows are in writing order; readPos gives
// the reading order. Most rows are plain members; a few are steps that code
// below carries out at their place in either order.
struct Setting {
    enum Kind { Text, Number, Flag, ApplyFont, BookCount, GroupNumber, GroupNames };
    Kind kind;
    const char* key;
    QString VexaConf::*text;
    int VexaConf::*number;
    bool VexaConf::*flag;
    const char* textDefault;
    int numberDefault; // also the default of flags
    int readPos;       // 0: never read
    bool written;
};

constexpr Setting text(const char* key, QString VexaConf::*m, const char* d, int readPos) {
    return {Setting::Text, key, m, nullptr, nullptr, d, 0, readPos, true};
}
constexpr Setting number(const char* key, int VexaConf::*m, int d, int readPos) {
    return {Setting::Number, key, nullptr, m, nullptr, nullptr, d, readPos, true};
}
constexpr Setting flag(const char* key, bool VexaConf::*m, bool d, int readPos) {
    return {Setting::Flag, key, nullptr, nullptr, m, nullptr, d ? 1 : 0, readPos, true};
}
constexpr Setting step(Setting::Kind kind, const char* key, int readPos, bool written) {
    return {kind, key, nullptr, nullptr, nullptr, nullptr, 0, readPos, written};
}

namespace Default = SettingDefaults;

// clang-format off
const Setting kSettings[] = {
    text  ("FontFamily",                    &VexaConf::fontFamily,             Default::fontFamily,                      1),
    number("FontSize",                      &VexaConf::fontSize,               Default::fontSize,                        2),
    step  (Setting::ApplyFont,   nullptr,                                                                                           3, false),
    number("ImageScale",                    &VexaConf::imageScale,             Default::imageScale,                     10),
    flag  ("IncrementalSearch",             &VexaConf::incrementalSearch,      Default::incrementalSearch,              11),
    flag  ("AutoContentDisplay",            &VexaConf::autoContentDisplay,     Default::autoContentDisplay,             12),
    flag  ("AutoImageDisplay",              &VexaConf::autoImageDisplay,       Default::autoImageDisplay,               13),
    flag  ("ImageSizeLimitMode",            &VexaConf::imageSizeLimitMode,     Default::imageSizeLimitMode,             14),
    number("MaxImageWidth",                 &VexaConf::maxImageWidth,          Default::maxImageWidth,                  15),
    number("MaxImageHeight",                &VexaConf::maxImageHeight,         Default::maxImageHeight,                 16),
    text  ("MovieCommand",                  &VexaConf::movieCommand,           Default::movieCommand,                   18),
    flag  ("Stemming",                      &VexaConf::stemming,               Default::stemming,                       17),
    flag  ("UseSubSupFont",                 &VexaConf::useSubSupFont,          Default::useSubSupFont,                  19),
    flag  ("EnableQCopQuorl",               &VexaConf::enableQCopQuorl,        Default::enableQCopQuorl,                20),
    flag  ("EnableQCopVexa",                &VexaConf::enableQCopVexa,         Default::enableQCopVexa,                 21),
    flag  ("EnableQCopBrimo",               &VexaConf::enableQCopBrimo,        Default::enableQCopBrimo,                22),
    flag  ("EnableProgressBar",             &VexaConf::enableProgressBar,      Default::enableProgressBar,              24),
    flag  ("EnableScrollBar",               &VexaConf::enableScrollBar,        Default::enableScrollBar,                23),
    flag  ("EnableSD",                      &VexaConf::enableSD,               Default::enableSD,                       25),
    flag  ("EnableCF",                      &VexaConf::enableCF,               Default::enableCF,                       26),
    number("ResumeWait",                    &VexaConf::resumeWait,             Default::resumeWait,                     27),
    flag  ("EnableClipSearch",              &VexaConf::enableClipSearch,       Default::enableClipSearch,               28),
    flag  ("EnableTitleBar",                &VexaConf::enableTitleBar,         Default::enableTitleBar,                 29),
    number("ClipSearchMaxDicts",            &VexaConf::clipSearchMaxDicts,     Default::clipSearchMaxDicts,             36),
    number("ClipSearchMaxHits",             &VexaConf::clipSearchMaxHits,      Default::clipSearchMaxHits,              37),
    number("ClipSearchMaxHitsEach",         &VexaConf::clipSearchMaxHitsEach,  Default::clipSearchMaxHitsEach,          38),
    flag  ("AltBookDisplay",                &VexaConf::altBookDisplay,         Default::altBookDisplay,                 30),
    number("MaxHits",                       &VexaConf::maxHits,                Default::maxHits,                        31),
    number("IncrementalSearchMaxHitsTotal", &VexaConf::incMaxHitsTotal,        Default::incrementalSearchMaxHitsTotal,  32),
    number("IncrementalSearchMaxHitsEach",  &VexaConf::incMaxHitsEach,         Default::incrementalSearchMaxHitsEach,   33),
    number("MultiMaxHits",                  &VexaConf::multiMaxHits,           Default::multiMaxHits,                   34),
    number("KeywordMaxHits",                &VexaConf::keywordMaxHits,         Default::keywordMaxHits,                 35),
    step  (Setting::BookCount,   "NumberOfBooks",                                                                                  40, true),
    step  (Setting::GroupNumber, "GroupNumber",                                                                                    41, true),
    step  (Setting::GroupNames,  "GroupName%1",                                                                                    43, true),
    flag  ("EditToolbar",                   &VexaConf::editToolbar,            Default::editToolbar,                    44),
    flag  ("SearchToolbar",                 &VexaConf::searchToolbar,          Default::searchToolbar,                  45),
    flag  ("BrowseToolbar",                 &VexaConf::browseToolbar,          Default::browseToolbar,                  46),
    flag  ("StatusToolbar",                 &VexaConf::statusToolbar,          Default::statusToolbar,                  47),
    number("CurrentMatch",                  &VexaConf::currentMatch,           Default::currentMatch,                   48),
    number("MaxContentLength",              &VexaConf::maxContentLength,       Default::maxContentLength,               42),
    number("WindowX",                       &VexaConf::windowX,                Default::windowX,                        49),
    number("WindowY",                       &VexaConf::windowY,                Default::windowY,                        50),
    number("WindowWidth",                   &VexaConf::windowWidth,            Default::windowWidth,                    51),
    number("WindowHeight",                  &VexaConf::windowHeight,           Default::windowHeight,                   52),
    flag  ("WindowMaximized",               &VexaConf::windowMaximized,        Default::windowMaximized,                53),
    flag  ("UseGaijiMaps",                  &VexaConf::useGaijiMaps,           Default::useGaijiMaps,                   54),
};

// Key layouts per layout group and command: (cursor keys, modifier).
const int kKeyTable[3][5][2] = {
    {{0, 0}, {0, 1}, {1, 2}, {1, 0}, {0, 2}}, // "Quorl Default"
    {{0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 2}}, // "Brimo Default"
    {{0, 0}, {0, 1}, {1, 2}, {1, 0}, {0, 2}}, // "Custom"
};
// clang-format on

QString groupNameKey(int i) {
    return QStringLiteral("GroupName%1").arg(i);
}

QString defaultGroupName(int i) {
    if (i == DictionaryGroups::kSelectOne)
        return VexaConf::tr("(&S) Select one dictionary");
    if (i == DictionaryGroups::kAll)
        return VexaConf::tr("(&A) All Dictionaries");
    return VexaConf::tr("(&%1) Dictionary Group %2").arg(i).arg(i);
}

// The reading order of kSettings.
std::vector<const Setting*> readingOrder() {
    std::vector<const Setting*> rows;
    for (const Setting& s : kSettings) {
        if (s.readPos > 0)
            rows.push_back(&s);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Setting* a, const Setting* b) { return a->readPos < b->readPos; });
    return rows;
}

} // namespace

VexaConf::VexaConf(const char* configName)
    : QObject(nullptr), configName(QString::fromUtf8(configName)) {
    for (const Setting& s : kSettings) {
        switch (s.kind) {
        case Setting::Text:
            this->*s.text = QString::fromUtf8(s.textDefault);
            break;
        case Setting::Number:
            this->*s.number = s.numberDefault;
            break;
        case Setting::Flag:
            this->*s.flag = s.numberDefault != 0;
            break;
        default:
            break;
        }
    }
    std::copy(&kKeyTable[0][0][0], &kKeyTable[0][0][0] + 3 * 5 * 2, &keyTable[0][0][0]);
}

int VexaConf::hitBufferSize() const {
    return std::max({1, maxHits, multiMaxHits, keywordMaxHits});
}

void VexaConf::readConfig(VexaConfTarget* view) {
    Config cfg(configName, Config::User);
    cfg.setGroup("Main");

    int bookCount = 0;
    for (const Setting* s : readingOrder()) {
        switch (s->kind) {
        case Setting::Text:
            if (cfg.hasKey(s->key))
                this->*s->text = cfg.readEntry(s->key);
            break;
        case Setting::Number:
            // A value that is not a number keeps what the member holds.
            cfg.tryReadNumEntry(s->key, &(this->*s->number));
            break;
        case Setting::Flag:
            cfg.tryReadBoolEntry(s->key, &(this->*s->flag));
            break;
        case Setting::ApplyFont: {
            if (fontSize < 1)
                fontSize = 16;
            if (view && view->showsWindow())
                std::fprintf(stderr, "Size=%d\n", fontSize);
            QFont font(fontFamily, 12, QFont::Normal, false);
            font.setPixelSize(fontSize);
            if (view)
                view->changeFont(font);
            break;
        }
        case Setting::BookCount:
            if (!cfg.tryReadNumEntry(s->key, &bookCount) || bookCount < 0)
                bookCount = 0;
            break;
        case Setting::GroupNumber: {
            int group = SettingDefaults::groupNumber;
            cfg.tryReadNumEntry(s->key, &group);
            // Groups exist for 0..11 only; anything else would index past the slots.
            groupNumber = DictionaryGroups::isGroup(group) ? group : SettingDefaults::groupNumber;
            break;
        }
        case Setting::GroupNames:
            for (int i = 0; i < DictionaryGroups::kCount; ++i)
                groupName[i] = cfg.readEntry(groupNameKey(i), defaultGroupName(i));
            break;
        }
    }

    if (view)
        view->readBooks(cfg, bookCount, groupNumber);
}

bool VexaConf::writeConfig(VexaConfTarget* view) {
    const bool window = view && view->showsWindow();
    if (window)
        std::fprintf(stderr, "writeConfig Enter\n");
    // Another instance's write must not fall between reading the file (for
    // the groups and keys this one does not know) and replacing it.
    const Config::Lock lock(Config::filePath(configName));
    Config cfg(configName, Config::User);
    cfg.setGroup("Main");
    const int bookCount = view ? view->bookCount() : 0;

    for (const Setting& s : kSettings) {
        if (!s.written)
            continue;
        switch (s.kind) {
        case Setting::Text:
            cfg.writeEntry(s.key, this->*s.text);
            break;
        case Setting::Number:
            cfg.writeEntry(s.key, this->*s.number);
            break;
        case Setting::Flag:
            cfg.writeEntry(s.key, this->*s.flag);
            break;
        case Setting::BookCount:
            cfg.writeEntry(s.key, bookCount);
            break;
        case Setting::GroupNumber:
            cfg.writeEntry(s.key, groupNumber);
            break;
        case Setting::GroupNames:
            for (int i = 0; i < DictionaryGroups::kCount; ++i)
                cfg.writeEntry(groupNameKey(i), groupName[i]);
            break;
        case Setting::ApplyFont:
            break;
        }
    }

    if (view)
        view->writeBooks(cfg);

    const bool ok = cfg.write();
    if (window)
        std::fprintf(stderr, "writeConfig Exit\n");
    return ok;
}
