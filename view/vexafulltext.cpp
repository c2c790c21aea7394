// The search view's side of full-text search: the scan of the current
// group's dictionaries runs in steps from the event loop, its hits join the
// hit list as they are found, a status row below the panes tells how far it
// is, and an entry opened from its rows shows its matches marked.
#include "book/fulltext.h"
#include "book/qbookentry.h"
#include "view/fulltextrun.h"
#include "view/hitlistitem.h"
#include "view/vexa.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTextEdit>
#include <utility>

void Vexa::makeFullTextStatus() {
    fullTextStatus = new QWidget(this);
    fullTextStatus->setObjectName(QStringLiteral("FullTextStatus"));
    auto* row = new QHBoxLayout(fullTextStatus);
    row->setContentsMargins(2, 1, 2, 1);
    fullTextStatusText = new QLabel(fullTextStatus);
    fullTextStatusText->setObjectName(QStringLiteral("FullTextStatusText"));
    fullTextStatusText->setTextFormat(Qt::PlainText);
    // A long list of skipped dictionaries must not widen the window.
    fullTextStatusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fullTextProgress = new QProgressBar(fullTextStatus);
    fullTextProgress->setObjectName(QStringLiteral("FullTextProgress"));
    fullTextProgress->setRange(0, 100);
    fullTextProgress->setMaximumWidth(160);
    row->addWidget(fullTextStatusText, 1);
    row->addWidget(fullTextProgress);
    topLayout->addWidget(fullTextStatus);
    fullTextStatus->hide();
}

void Vexa::startFullText(const QString& words) {
    const int group = QBookEntry::getGroupNumber();
    QList<QBookEntry*> members;
    fullTextSkipped.clear();
    bool anyInGroup = false;
    for (QBookEntry* book : std::as_const(books)) {
        if (!DictionaryGroups::isGroup(group) || book->priority[group] <= 0)
            continue;
        anyInGroup = true;
        // A card that is not in its slot answers no search; nor does it here.
        if (!book->isReady())
            continue;
        if (!book->isOpened() && !books.open(book)) {
            fullTextSkipped << tr("%1: %2").arg(book->getTitle(), books.problem(book));
            continue;
        }
        members << book;
    }
    books.takeNewProblems(); // said in the status instead

    EntryList->clear();
    contentMode(content_mode::ListOnly, false);
    if (!anyInGroup) {
        contentMode(content_mode::ContentOnly);
        setContentText(tr("No dictionary"));
        return;
    }
    const int maxHits = config->quickLookup ? config->clipSearchMaxHits : config->maxHits;
    fullTextRun = new FullTextRun(members, words, maxHits, this);
    connect(fullTextRun, &FullTextRun::hitsFound, this, &Vexa::addFullTextRows);
    connect(fullTextRun, &FullTextRun::progressed, this, &Vexa::showFullTextProgress);
    connect(fullTextRun, &FullTextRun::finished, this, &Vexa::endFullText);
    if (!fullTextStatus)
        makeFullTextStatus();
    fullTextProgress->setValue(0);
    fullTextProgress->setVisible(config->enableProgressBar);
    fullTextStatus->show();
    showFullTextProgress();
    fullTextRun->start();
}

void Vexa::addFullTextRows(const QList<GroupFullTextHit>& hits) {
    const bool first = EntryList->count() == 0;
    for (const GroupFullTextHit& found : hits) {
        new FullTextHitItem(found.book, found.hit.position, found.hit.heading, found.hit.snippet,
                            config->altBookDisplay, EntryList);
    }
    if (!first || EntryList->count() == 0)
        return;
    // The first hit is chosen as an ordinary search's is; later ones only
    // join the list, so the user's place in it stays.
    chooseFirstHit();
}

void Vexa::showFullTextProgress() {
    if (!fullTextRun)
        return;
    fullTextProgress->setValue(fullTextRun->percent());
    fullTextStatusText->setText(tr("Full text search: %1% read, %2 found")
                                    .arg(fullTextRun->percent())
                                    .arg(entryCountText(fullTextRun->hitCount())));
}

QString Vexa::entryCountText(int count) {
    return count == 1 ? tr("1 entry") : tr("%1 entries").arg(count);
}

// What the status says once a run has ended; the problems stay in its tip.
void Vexa::endFullText() {
    FullTextRun* run = std::exchange(fullTextRun, nullptr);
    if (!run)
        return;
    QString text;
    const int count = run->hitCount();
    if (run->wasStopped())
        text = tr("Full text search stopped at %1%: %2 found")
                   .arg(run->percent())
                   .arg(entryCountText(count));
    else if (run->capped())
        text =
            tr("Full text search: the first %1 found (the hit limit)").arg(entryCountText(count));
    else
        text = tr("Full text search: %1 found").arg(entryCountText(count));
    const QStringList problems = fullTextSkipped + run->problems();
    if (!problems.isEmpty())
        text += QLatin1String("; ") + tr("skipped: %1").arg(problems.join(QLatin1String("; ")));
    fullTextStatusText->setText(text);
    fullTextStatusText->setToolTip(problems.join(QLatin1Char('\n')));
    fullTextProgress->hide();
    const bool stopped = run->wasStopped();
    // Its scan is gone already; the shell may still be on the stack.
    run->deleteLater();

    if (count == 0 && !stopped) {
        QStringList lines = problems;
        lines.prepend(tr("No matches"));
        contentMode(content_mode::ContentOnly);
        setContentText(lines.join(QLatin1Char('\n')));
    }
}

bool Vexa::stopFullText() {
    if (!fullTextRun)
        return false;
    fullTextRun->stop();
    endFullText();
    return true;
}

void Vexa::markFullTextMatches(const EB_Position& shown) {
    QList<QTextEdit::ExtraSelection> marks;
    if (!markedWords.isEmpty() && markedBook && currentBook == markedBook &&
        shown.page == markedPosition.page && shown.offset == markedPosition.offset) {
        QTextCharFormat found;
        found.setBackground(QColor(0xff, 0xe0, 0x40));
        found.setForeground(Qt::black);
        QTextDocument* document = ContentBrowser->document();
        // Positions of the plain text are those of the document.
        const auto ranges = FullTextQuery(markedWords).findIn(document->toPlainText());
        for (const auto& [start, end] : ranges) {
            QTextCursor cursor(document);
            cursor.setPosition(int(start));
            cursor.setPosition(int(end), QTextCursor::KeepAnchor);
            marks.append({cursor, found});
        }
        if (!ranges.isEmpty()) {
            // The first match in sight.
            QTextCursor at(document);
            at.setPosition(int(ranges.first().first));
            ContentBrowser->setTextCursor(at);
            ContentBrowser->ensureCursorVisible();
        }
    }
    ContentBrowser->setExtraSelections(marks);
}
