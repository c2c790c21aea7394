#pragma once
#include "forms/vexaextensionbase.h"

#include <QStringList>

class QBookEntry;

// The settings of one dictionary: kana conversion, stop code and appendix,
// alternative title and its colour, priorities in the core group and groups
// 1 to 9, menu search and the multi searches.
//
//     VexaExtension dialog(book, parentWidget);
//     if (dialog.exec() == QDialog::Accepted)
//         ... book now holds the new settings; write the settings file ...
//
// The dialog writes into the book only when closed with OK, and then only
// into the book: the caller persists it (the dictionary setup on its own OK).
// Cancel leaves the book as it was, apart from binding it when its medium is
// present, so that its menus and multi searches are known. The book is not
// owned and must outlive the dialog.
class VexaExtension : public VexaExtensionBase {
    Q_OBJECT
public:
    // The stop-code choices: the index is the book's stopCodeMode; the
    // fixed pairs set stopCode0 and stopCode1 too.
    struct StopCodeChoice {
        const char* text;
        bool fixed;
        int code0;
        int code1;
    };
    static const StopCodeChoice kStopCodes[10];
    static constexpr int kAppendixMode = 1;
    static constexpr int kShownMultiSearches = 6;

    explicit VexaExtension(QBookEntry* book, QWidget* parent = nullptr);
    ~VexaExtension() override;

    // A group priority as typed: a number of 0 or more; anything else
    // (negative, not a number, too large) is 0.
    static int priorityFrom(const QString& text);

public slots:
    void stopcodeChanged();
    void colorSelect();
    void accept() override;

private:
    void fillAppendixes();
    // The colour entry as stored: empty (the default colour) or "#RRGGBB"
    // (typed so, or as VexaColor::parseColor reads it); false with a message
    // under the entry when it is no colour.
    bool readColor(QString* color);

    QBookEntry* m_book;
};
