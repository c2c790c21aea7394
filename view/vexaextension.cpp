#include "view/vexaextension.h"

#include "book/qbookentry.h"
#include "library/appendixes.h"
#include "view/vexacolor.h"

#include <QComboBox>

#include <algorithm>

// clang-format off
const VexaExtension::StopCodeChoice VexaExtension::kStopCodes[10] = {
    {QT_TR_NOOP("Auto"),           false, 0,      0},
    {QT_TR_NOOP("Appendix"),       false, 0,      0},
    {QT_TR_NOOP("Continuous100"),  false, 0,      0},
    {QT_TR_NOOP("Auto(EB&quorl)"), false, 0,      0},
    {QT_TR_NOOP(" 1F09 0000"),     true,  0x1F09, 0x0000},
    {QT_TR_NOOP(" 1F09 0001"),     true,  0x1F09, 0x0001},
    {QT_TR_NOOP(" 1F41 0090"),     true,  0x1F41, 0x0090},
    {QT_TR_NOOP(" 1F41 0160"),     true,  0x1F41, 0x0160},
    {QT_TR_NOOP(" 1F41 0190"),     true,  0x1F41, 0x0190},
    {QT_TR_NOOP(" 1F41 0191"),     true,  0x1F41, 0x0191},
};
// clang-format on

namespace {
constexpr int kEditedGroups = 10; // the core group and groups 1 to 9
} // namespace

VexaExtension::VexaExtension(QBookEntry* book, QWidget* parent)
    : VexaExtensionBase(parent), m_book(book) {
    // Bound, the book knows its subbook title, menus and multi searches.
    if (!book->isOpened() && book->isReady())
        book->bindBook();

    ui.HiraganaCheckBox->setChecked(book->kanaConv);
    ui.TitleTextLabel->setText(book->title);
    ui.PathTextLabel->setText(book->path);

    for (const StopCodeChoice& choice : kStopCodes)
        ui.StopCodeComboBox->addItem(tr(choice.text));
    fillAppendixes();
    connect(ui.StopCodeComboBox, &QComboBox::activated, this, &VexaExtension::stopcodeChanged);
    // A mode stored by another program that has no item shows as "Auto".
    const int mode = book->stopCodeMode;
    ui.StopCodeComboBox->setCurrentIndex(mode >= 0 && mode < ui.StopCodeComboBox->count() ? mode
                                                                                          : 0);
    stopcodeChanged();

    QLineEdit* const names[kShownMultiSearches] = {ui.MultiSearchName0, ui.MultiSearchName1,
                                                   ui.MultiSearchName2, ui.MultiSearchName3,
                                                   ui.MultiSearchName4, ui.MultiSearchName5};
    QCheckBox* const enables[kShownMultiSearches] = {ui.EnableMultiSearch0, ui.EnableMultiSearch1,
                                                     ui.EnableMultiSearch2, ui.EnableMultiSearch3,
                                                     ui.EnableMultiSearch4, ui.EnableMultiSearch5};
    for (int n = std::max(0, book->multiCount); n < kShownMultiSearches; ++n)
        enables[n]->setEnabled(false);

    ui.AltTitleEntry->setText(book->altTitle.isEmpty() ? book->title : book->altTitle);
    QLineEdit* const priorities[kEditedGroups] = {
        ui.GroupPriority0, ui.GroupPriority1, ui.GroupPriority2, ui.GroupPriority3,
        ui.GroupPriority4, ui.GroupPriority5, ui.GroupPriority6, ui.GroupPriority7,
        ui.GroupPriority8, ui.GroupPriority9};
    for (int g = 0; g < kEditedGroups; ++g)
        priorities[g]->setText(QString::number(book->priority[g]));
    ui.AltTitleColorEntry->setText(book->altTitleColor);

    // Searches the book does not have show a dash; the book keeps its titles.
    for (int n = 0; n < kShownMultiSearches; ++n) {
        QString title = n < book->multiCount ? book->multiTitle[n] : QStringLiteral("----");
        if (title.isEmpty())
            title = tr("multi search %1").arg(n);
        names[n]->setText(title);
        enables[n]->setChecked(book->multiEnabled[n]);
    }

    EB_Position pos{-1, 0};
    if (book->menuPosition(&pos) || book->imageMenuPosition(&pos)) {
        ui.EnableMenuSearch->setChecked(book->menuEnabled);
    } else {
        ui.EnableMenuSearch->setChecked(false);
        ui.EnableMenuSearch->setEnabled(false);
    }

    connect(ui.AltTitleColorTool, &QPushButton::clicked, this, &VexaExtension::colorSelect);
    connect(ui.AltTitleColorEntry, &QLineEdit::textEdited, ui.ColorErrorLabel, &QLabel::hide);
}

VexaExtension::~VexaExtension() = default;

void VexaExtension::fillAppendixes() {
    const QStringList found = findAppendixes();
    ui.AppendixComboBox->addItems(found);
    // The stored appendix is offered even when it is not found now (its card
    // may be out), and chosen.
    const QString stored = m_book->appendixPath;
    if (!stored.isEmpty()) {
        if (!found.contains(stored))
            ui.AppendixComboBox->addItem(stored);
        ui.AppendixComboBox->setCurrentIndex(ui.AppendixComboBox->findText(stored));
    }
}

void VexaExtension::stopcodeChanged() {
    ui.AppendixComboBox->setEnabled(ui.StopCodeComboBox->currentIndex() == kAppendixMode);
}

void VexaExtension::colorSelect() {
    // A text that is not a colour starts from black.
    const int start = VexaColor::parseColor(ui.AltTitleColorEntry->text()).value_or(0);
    VexaColor dialog(start, this);
    if (dialog.exec() == QDialog::Accepted) {
        ui.AltTitleColorEntry->setText(VexaColor::colorText(dialog.color()));
        ui.ColorErrorLabel->hide();
    }
}

int VexaExtension::priorityFrom(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value > 0 ? value : 0;
}

bool VexaExtension::readColor(QString* color) {
    const QString text = ui.AltTitleColorEntry->text().trimmed();
    if (text.isEmpty()) {
        color->clear();
        return true;
    }
    if (const std::optional<int> rgb = VexaColor::parseColor(text)) {
        *color = VexaColor::colorText(*rgb);
        return true;
    }
    ui.ColorErrorLabel->setText(
        tr("\"%1\" is not a colour. Write \"#\" and six hexadecimal digits, such as #FF0000 "
           "for red, or a colour name such as blue; leave it empty for the usual colour, or "
           "choose one with \"select\".")
            .arg(text));
    ui.ColorErrorLabel->show();
    ui.ScrollArea->ensureWidgetVisible(ui.AltTitleColorEntry);
    ui.AltTitleColorEntry->setFocus();
    ui.AltTitleColorEntry->selectAll();
    return false;
}

void VexaExtension::accept() {
    QString color;
    if (!readColor(&color))
        return;

    QBookEntry* book = m_book;
    const int oldMode = book->stopCodeMode;
    const QString oldAppendix = book->appendixPath;

    book->kanaConv = ui.HiraganaCheckBox->isChecked();
    const int mode = std::max(0, ui.StopCodeComboBox->currentIndex());
    book->stopCodeMode = mode;
    if (kStopCodes[mode].fixed) {
        book->stopCode0 = kStopCodes[mode].code0;
        book->stopCode1 = kStopCodes[mode].code1;
    }
    if (mode == kAppendixMode && !ui.AppendixComboBox->currentText().isEmpty())
        book->appendixPath = ui.AppendixComboBox->currentText();

    book->setAltTitle(ui.AltTitleEntry->text(), color);

    const QLineEdit* const priorities[kEditedGroups] = {
        ui.GroupPriority0, ui.GroupPriority1, ui.GroupPriority2, ui.GroupPriority3,
        ui.GroupPriority4, ui.GroupPriority5, ui.GroupPriority6, ui.GroupPriority7,
        ui.GroupPriority8, ui.GroupPriority9};
    for (int g = 0; g < kEditedGroups; ++g)
        book->priority[g] = priorityFrom(priorities[g]->text());
    for (int g = kEditedGroups; g < DictionaryGroups::kCount; ++g)
        book->priority[g] = std::max(0, book->priority[g]);

    book->menuEnabled = ui.EnableMenuSearch->isChecked();

    const QLineEdit* const names[kShownMultiSearches] = {ui.MultiSearchName0, ui.MultiSearchName1,
                                                         ui.MultiSearchName2, ui.MultiSearchName3,
                                                         ui.MultiSearchName4, ui.MultiSearchName5};
    const QCheckBox* const enables[kShownMultiSearches] = {
        ui.EnableMultiSearch0, ui.EnableMultiSearch1, ui.EnableMultiSearch2,
        ui.EnableMultiSearch3, ui.EnableMultiSearch4, ui.EnableMultiSearch5};
    for (int n = 0; n < kShownMultiSearches && n < book->multiCount; ++n) {
        book->multiTitle[n] = names[n]->text();
        book->multiEnabled[n] = enables[n]->isChecked();
    }

    // The appendix is bound with the book: a new choice needs a new binding.
    const bool appendixChanged =
        (oldMode == kAppendixMode) != (mode == kAppendixMode) || oldAppendix != book->appendixPath;
    if (appendixChanged && book->isOpened()) {
        book->unbindBook();
        book->bindBook();
    }

    QDialog::accept();
}
