#include "view/hitlistitem.h"

#include "book/qbookentry.h"

HitListItem::HitListItem(const QString& text, QBookEntry* book, int hitIndex, QListWidget* list)
    : QListBoxRichText(text, text, list, Type), book(book), hitIndex(hitIndex) {}

QString HitListItem::altTitleElement(const QBookEntry* book) {
    return QStringLiteral("<font color=\"") + book->altTitleColor.toHtmlEscaped() +
           QStringLiteral("\">") + book->altTitle.toHtmlEscaped() + QStringLiteral("</font>");
}

QString HitListItem::rowText(const QBookEntry* book, const QString& heading, bool altFirst) {
    const QString title = altTitleElement(book);
    if (altFirst)
        return title + QLatin1Char(' ') + heading;
    return heading + QLatin1Char(' ') + title + QLatin1Char(' ');
}
