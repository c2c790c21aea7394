#include "view/globalconfig.h"

#include "config/settingdefaults.h"
#include "config/vexaconf.h"

#include <QLineEdit>

#include <algorithm>
#include <optional>

namespace {

constexpr int kGroupFields = DictionaryGroups::kCount;
constexpr int kKeyCommands = 5;

// Scales offered; a stored scale that is none of them is offered too.
const int kScales[] = {10, 25, 50, 75, 100, 150, 200};

QString scaleText(int percent) {
    return QStringLiteral("%1 %").arg(percent);
}

// A decimal number as typed; nothing for anything else.
std::optional<int> numberIn(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

GlobalConfig::GlobalConfig(VexaConf& settings, QWidget* parent)
    : GlobalConfigBase(parent), m_settings(settings) {
    const VexaConf& c = settings;
    ui.ConfMaxHits->setText(QString::number(c.maxHits));
    ui.ConfIncMaxHits->setText(QString::number(c.incMaxHitsTotal));
    ui.ConfIncMaxHitsParDic->setText(QString::number(c.incMaxHitsEach));
    ui.IncrementalSearch->setChecked(c.incrementalSearch);
    ui.ConfMultiMaxHits->setText(QString::number(c.multiMaxHits));
    ui.ConfKeywordMaxHits->setText(QString::number(c.keywordMaxHits));
    ui.BookTitleBeforeEntry->setChecked(c.altBookDisplay);

    QLineEdit* const names[kGroupFields] = {ui.DicGroupName0, ui.DicGroupName1, ui.DicGroupName2,
                                            ui.DicGroupName3, ui.DicGroupName4, ui.DicGroupName5,
                                            ui.DicGroupName6, ui.DicGroupName7, ui.DicGroupName8,
                                            ui.DicGroupName9, ui.DicGroupNameS, ui.DicGroupNameA};
    for (int g = 0; g < kGroupFields; ++g)
        names[g]->setText(c.groupName[g]);

    ui.MaxContentLength->setText(QString::number(c.maxContentLength));
    ui.Stemming->setChecked(c.stemming);
    ui.UseSubSupFont->setChecked(c.useSubSupFont);
    ui.UseGaijiMaps->setChecked(c.useGaijiMaps);
    ui.AutoImageDisplay->setChecked(c.autoImageDisplay);

    ui.ImageScaling->clear();
    for (int percent : kScales)
        ui.ImageScaling->addItem(scaleText(percent), percent);
    int scaleIndex = ui.ImageScaling->findData(c.imageScale);
    if (scaleIndex < 0) {
        ui.ImageScaling->insertItem(0, scaleText(c.imageScale), c.imageScale);
        scaleIndex = 0;
    }
    ui.ImageScaling->setCurrentIndex(scaleIndex);

    ui.ImageSizeLimitMode->setChecked(c.imageSizeLimitMode);
    ui.MaxImageWidth->setText(QString::number(c.maxImageWidth));
    ui.MaxImageHeight->setText(QString::number(c.maxImageHeight));
    ui.EnableQCopQuorl->setChecked(c.enableQCopQuorl);
    ui.EnableQCopVexa->setChecked(c.enableQCopVexa);
    ui.EnableQCopBrimo->setChecked(c.enableQCopBrimo);
    ui.UseProgressBar->setChecked(c.enableProgressBar);
    ui.UseScrollBar->setChecked(c.enableScrollBar);
    ui.MovieCommand->setText(c.movieCommand);

    const int layout = c.keyConfigGroup >= 0 && c.keyConfigGroup < ui.KeyConfigGroup->count()
                           ? c.keyConfigGroup
                           : 0;
    ui.KeyConfigGroup->setCurrentIndex(layout);
    ui.KeyCommand->setCurrentIndex(0);
    showKeyLayout();
    // The layout chosen shows its keys; nothing else is stored but the choice.
    connect(ui.KeyConfigGroup, &QComboBox::currentIndexChanged, this, &GlobalConfig::showKeyLayout);
    connect(ui.KeyCommand, &QComboBox::currentIndexChanged, this, &GlobalConfig::showKeyCommand);
}

QString GlobalConfig::keyDescription(const int pair[2]) {
    QString cursor;
    switch (pair[0]) {
    case 0:
        cursor = tr("Up/Down");
        break;
    case 1:
        cursor = tr("Right/Left");
        break;
    case 2:
        cursor = tr("Comma/Period");
        break;
    default:
        cursor = tr("???");
    }
    QString modifier;
    switch (pair[1]) {
    case 0:
        modifier = tr("None");
        break;
    case 1:
        modifier = tr("Shift");
        break;
    case 2:
        modifier = tr("Fn");
        break;
    case 3:
        modifier = tr("Ctrl");
        break;
    case 4:
        modifier = tr("Shift+Ctrl");
        break;
    default:
        modifier = tr("???");
    }
    return cursor + QStringLiteral("  /") + modifier;
}

void GlobalConfig::showKeyLayout() {
    const int g = ui.KeyConfigGroup->currentIndex();
    if (g < 0 || g >= 3)
        return;
    QLabel* const values[kKeyCommands] = {ui.KeyNextHit, ui.KeyNextHist, ui.KeyNextEntry,
                                          ui.KeyScroll1Line, ui.KeyScroll1Page};
    for (int command = 0; command < kKeyCommands; ++command)
        values[command]->setText(keyDescription(m_settings.keyTable[g][command]));
    showKeyCommand();
}

void GlobalConfig::showKeyCommand() {
    const int g = ui.KeyConfigGroup->currentIndex();
    const int command = ui.KeyCommand->currentIndex();
    if (g < 0 || g >= 3 || command < 0 || command >= kKeyCommands)
        return;
    ui.KeyCursor->setCurrentIndex(m_settings.keyTable[g][command][0]);
    ui.KeyModifier->setCurrentIndex(m_settings.keyTable[g][command][1]);
}

int GlobalConfig::hitLimitFrom(const QString& text) {
    const int value = numberIn(text).value_or(0);
    return value >= SettingDefaults::hitLimitMin && value <= SettingDefaults::hitLimitMax
               ? value
               : SettingDefaults::hitLimitFallback;
}

int GlobalConfig::countFrom(const QString& text) {
    return std::max(0, numberIn(text).value_or(0));
}

int GlobalConfig::positiveFrom(const QString& text, int fallback) {
    const int value = numberIn(text).value_or(0);
    return value >= 1 ? value : fallback;
}

void GlobalConfig::accept() {
    VexaConf& c = m_settings;
    c.maxHits = hitLimitFrom(ui.ConfMaxHits->text());
    c.incMaxHitsTotal = hitLimitFrom(ui.ConfIncMaxHits->text());
    c.incMaxHitsEach = countFrom(ui.ConfIncMaxHitsParDic->text());
    c.incrementalSearch = ui.IncrementalSearch->isChecked();
    c.multiMaxHits = hitLimitFrom(ui.ConfMultiMaxHits->text());
    c.keywordMaxHits = hitLimitFrom(ui.ConfKeywordMaxHits->text());
    c.maxContentLength =
        positiveFrom(ui.MaxContentLength->text(), SettingDefaults::maxContentLength);
    c.altBookDisplay = ui.BookTitleBeforeEntry->isChecked();
    c.stemming = ui.Stemming->isChecked();
    c.autoImageDisplay = ui.AutoImageDisplay->isChecked();
    if (ui.ImageScaling->currentIndex() >= 0)
        c.imageScale = ui.ImageScaling->currentData().toInt();
    c.imageSizeLimitMode = ui.ImageSizeLimitMode->isChecked();
    c.maxImageWidth = positiveFrom(ui.MaxImageWidth->text(), SettingDefaults::maxImageWidth);
    c.maxImageHeight = positiveFrom(ui.MaxImageHeight->text(), SettingDefaults::maxImageHeight);
    c.movieCommand = ui.MovieCommand->text();
    c.useSubSupFont = ui.UseSubSupFont->isChecked();
    c.useGaijiMaps = ui.UseGaijiMaps->isChecked();
    c.enableQCopQuorl = ui.EnableQCopQuorl->isChecked();
    c.enableQCopVexa = ui.EnableQCopVexa->isChecked();
    c.enableQCopBrimo = ui.EnableQCopBrimo->isChecked();

    const QLineEdit* const names[kGroupFields] = {
        ui.DicGroupName0, ui.DicGroupName1, ui.DicGroupName2, ui.DicGroupName3,
        ui.DicGroupName4, ui.DicGroupName5, ui.DicGroupName6, ui.DicGroupName7,
        ui.DicGroupName8, ui.DicGroupName9, ui.DicGroupNameS, ui.DicGroupNameA};
    for (int g = 0; g < kGroupFields; ++g)
        c.groupName[g] = names[g]->text();

    c.enableProgressBar = ui.UseProgressBar->isChecked();
    c.enableScrollBar = ui.UseScrollBar->isChecked();
    c.keyConfigGroup = std::max(0, ui.KeyConfigGroup->currentIndex());
    QDialog::accept();
}
