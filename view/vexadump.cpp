#include "view/vexadump.h"

#include "book/qbookentry.h"
#include "config/settingdefaults.h"
#include "config/vexaconf.h"
#include "forms/enterbutton.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// One page of text: the dump starts inside it.
constexpr int kPageBytes = 2048;

// The display font at its size; the columns only line up in a fixed-pitch
// one, so a proportional choice gives way to the system's fixed font.
QFont dumpFont() {
    const QString family =
        config ? config->fontFamily : QString::fromLatin1(SettingDefaults::fontFamily);
    const int size = config && config->fontSize > 0 ? config->fontSize : SettingDefaults::fontSize;
    QFont font(family);
    font.setPixelSize(size);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(size);
    }
    return font;
}

} // namespace

VexaDump::VexaDump(QWidget* parent, const char* name, bool modal, Qt::WindowFlags f)
    : VexaDumpBase(parent, name, modal, f) {
    textView()->setFont(dumpFont());
    connect(jumpButton(), &QPushButton::clicked, this, &VexaDump::go);
    connect(pageEntry(), &QLineEdit::returnPressed, this, &VexaDump::go);
    connect(offsetEntry(), &QLineEdit::returnPressed, this, &VexaDump::go);
}

void VexaDump::showDump(QBookEntry* book, int page, int offset) {
    m_book = book;
    // Unsigned, so a negative offset (no entry on display) is outside too.
    if (!book || unsigned(offset) >= unsigned(kPageBytes)) {
        setWindowTitle(tr("Dump"));
        textView()->setPlainText(tr("Can not dump current page"));
        return;
    }
    textView()->setPlainText(book->getDump(EB_Position{page, offset}, kPageBytes, false));
    setWindowTitle(book->path + QLatin1Char(':') + QString::number(book->subbook));
    pageEntry()->setText(QString::number(page));
    offsetEntry()->setText(QString::number(offset));
}

void VexaDump::go() {
    showDump(m_book, pageEntry()->text().trimmed().toInt(),
             offsetEntry()->text().trimmed().toInt());
}
