// The search view's side of multi-word searches: the dialog for the chosen
// entry of the multi-search menu, and its hits in the hit list.
#include "book/qbookentry.h"
#include "media/sound.h"
#include "platform/imageregistry.h"
#include "view/hitlistitem.h"
#include "view/vexa.h"
#include "view/vexamultisearch.h"

void Vexa::multiSelected(int id) {
    // "No Multi Search", or an entry from before the dictionaries changed.
    if (id < 0 || id >= multiSearches.size())
        return;
    const MultiSearchItem item = multiSearches.at(id);
    if (!item.book || multiSearchDialog)
        return;
    VexaMultiSearch dialog(item.book, item.multiId, window());
    connect(&dialog, &VexaMultiSearch::searched, this, &Vexa::showMultiSearchHits);
    connect(item.book, &QBookEntry::foundMultiSearchEntry, this, &Vexa::addMultiSearchEntry,
            Qt::UniqueConnection);
    multiSearchDialog = &dialog;
    item.book->findMultiSearchEntry(item.multiId);
    dialog.exec();
    multiSearchDialog = nullptr;
}

void Vexa::addMultiSearchEntry(QBookEntry* book, int index, const QString& label,
                               bool hasCandidates) {
    if (multiSearchDialog)
        multiSearchDialog->addEntry(book, index, label, hasCandidates);
}

void Vexa::showMultiSearchHits(QBookEntry* book, int hitCount) {
    StopSound();
    stopFullText();
    // Images of earlier entries and rows are no longer needed.
    ImageRegistry::clear();
    EntryList->clear();
    contentMode(content_mode::ListOnly, false);
    if (!book)
        return;
    for (int i = 0; i < hitCount; ++i) {
        const QString heading = book->getHeading(i);
        if (heading.isNull())
            continue;
        const QString text = config->altBookDisplay
                                 ? HitListItem::altTitleElement(book) + QLatin1Char(' ') + heading
                                 : heading + QStringLiteral(" [") +
                                       book->getTitle().toHtmlEscaped() + QLatin1Char(']');
        new HitListItem(text, book, i, EntryList);
    }
    if (EntryList->count() == 0) {
        contentMode(content_mode::ContentOnly);
        setContentText(tr("No matches"));
        return;
    }
    EntryList->setCurrentRow(0);
    EntryList->item(0)->setSelected(true);
    focusTarget = FocusTarget::HitList;
    applyFocusRule();
    if (config->autoContentDisplay)
        itemPressed(EntryList->item(0));
}
