#pragma once
#include "forms/vexadumpbase.h"

#include <QPointer>

class QBookEntry;

// The page dump dialog: the raw text of a dictionary at a page and offset,
// which the user can change and jump to.
class VexaDump : public VexaDumpBase {
    Q_OBJECT
public:
    explicit VexaDump(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags f = {});

    // Dumps the page of book from offset; an offset outside the page (or no
    // book) says it cannot. The book is remembered for go().
    void showDump(QBookEntry* book, int page, int offset);

public slots:
    // Dumps the page and offset typed (anything but a number counts as 0).
    void go();

private:
    QPointer<QBookEntry> m_book;
};
