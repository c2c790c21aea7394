#pragma once
#include "view/qlistboxrichtext.h"

#include <QPointer>

extern "C" {
#include <eb/eb.h>
}

class QBookEntry;

// One row of the hit list: a heading of one dictionary's last search.
class HitListItem : public QListBoxRichText {
public:
    static constexpr int Type = QListBoxRichText::Type + 1;

    // text is the row's HTML, shown as it is; the row is appended to list.
    HitListItem(const QString& text, QBookEntry* book, int hitIndex, QListWidget* list = nullptr);

    // The row text of a heading: the dictionary's alternative title in its
    // colour before the heading (altFirst) or after it.
    static QString rowText(const QBookEntry* book, const QString& heading, bool altFirst);
    // "<font color="...">alternative title</font>", both values escaped so a
    // title such as "A<B" shows as typed.
    static QString altTitleElement(const QBookEntry* book);

    // Null once the dictionary has been deleted; the row then leads nowhere.
    QPointer<QBookEntry> book;
    int hitIndex = 0;
};

// One row of a full-text search: an entry of one dictionary, its heading and
// the text around the first match.
class FullTextHitItem : public QListBoxRichText {
public:
    static constexpr int Type = QListBoxRichText::Type + 2;

    // heading and snippet are HTML; the row is appended to list.
    FullTextHitItem(QBookEntry* book, const EB_Position& position, const QString& heading,
                    const QString& snippet, bool altFirst, QListWidget* list = nullptr);

    // Null once the dictionary has been deleted; the row then leads nowhere.
    QPointer<QBookEntry> book;
    EB_Position position;
};
