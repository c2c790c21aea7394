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

namespace {
QString fullTextRowText(const QBookEntry* book, const QString& heading, const QString& snippet,
                        bool altFirst) {
    return HitListItem::rowText(book, heading, altFirst) + QStringLiteral("<br>") + snippet;
}
} // namespace

FullTextHitItem::FullTextHitItem(QBookEntry* book, const EB_Position& position,
                                 const QString& heading, const QString& snippet, bool altFirst,
                                 QListWidget* list)
    : QListBoxRichText(fullTextRowText(book, heading, snippet, altFirst),
                       fullTextRowText(book, heading, snippet, altFirst), list, Type),
      book(book), position(position) {}
