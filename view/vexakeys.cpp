// Keyboard handling of the search view: one event filter for the search
// line, the hit list, the content browser and the jump field, the slots that
// move through the hit list and scroll, the layout direction of the panes and
// the keys that follow numbered links.
#include "book/linkkind.h"
#include "book/qbookentry.h"
#include "view/qhistorylineedit.h"
#include "view/vexa.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

namespace {

// Line scrolling moves by the display font's pixel size.
int lineStep() {
    return config && config->fontSize > 0 ? config->fontSize : 12;
}

void scrollBrowserBy(QAbstractScrollArea* area, int dy) {
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(bar->value() + dy);
}

} // namespace

bool Vexa::eventFilter(QObject* object, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return VexaBase::eventFilter(object, event);
    auto* e = static_cast<QKeyEvent*>(event);

    if (e->key() == Qt::Key_Escape) {
        // First of all it ends a full-text search under way; what was found
        // stays listed.
        if (stopFullText())
            return true;
        if (config && config->quickLookup) {
            endQuickLookup();
            return true;
        }
        QWidget* main = window();
        if (main && main != this && (main->windowFlags() & Qt::FramelessWindowHint)) {
            // Back to an ordinary framed window at the origin; changing the
            // flags hides it, and a hidden main window could not come back.
            main->setWindowFlags((main->windowFlags() & ~Qt::FramelessWindowHint) | Qt::Window);
            main->move(0, 0);
            main->show();
            return true;
        }
    }

    if (jumpEdit && jumpEdit->hasFocus()) {
        if (e->key() == Qt::Key_Left && searchLine) {
            searchLine->setFocus();
            return true;
        }
        return false;
    }

    const KeyResult pane = focusTarget == FocusTarget::Content ? contentPaneKey(e) : listPaneKey(e);
    if (pane != KeyResult::NotMine)
        return pane == KeyResult::Consumed;
    return globalKey(e) == KeyResult::Consumed;
}

Vexa::KeyResult Vexa::contentPaneKey(QKeyEvent* e) {
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool control = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
        if (!control)
            return KeyResult::NotMine;
        if (e->key() == Qt::Key_C)
            copy();
        else if (e->key() == Qt::Key_V)
            paste();
        else
            cut();
        return KeyResult::Consumed;
    case Qt::Key_Return:
        contentMode(content_mode::ListOnly);
        return KeyResult::Consumed;
    case Qt::Key_Left:
        contentMode(content_mode::TowardList);
        return KeyResult::Consumed;
    case Qt::Key_Up:
        if (shift)
            up();
        else
            contentLineUp();
        return KeyResult::Consumed;
    case Qt::Key_Down:
        if (shift)
            down();
        else
            contentLineDown();
        return KeyResult::Consumed;
    case Qt::Key_Right:
        if (jumpEdit && jumpEdit->isVisible())
            jumpEdit->setFocus();
        return KeyResult::Consumed;
    case Qt::Key_PageUp:
        contentPageUp();
        return KeyResult::Consumed;
    case Qt::Key_PageDown:
        contentPageDown();
        return KeyResult::Consumed;
    default:
        return KeyResult::NotMine;
    }
}

Vexa::KeyResult Vexa::listPaneKey(QKeyEvent* e) {
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
    case Qt::Key_Left:
        if (viewMode == content_mode::ListOnly) {
            // List only: Left edits the search line. After a quick lookup
            // it also ends the lookup and drops its hits.
            if (config && config->quickLookup) {
                endQuickLookup();
                EntryList->clear();
                focusTarget = FocusTarget::SearchLine;
                applyFocusRule();
            }
            return KeyResult::PassOn;
        }
        contentMode(content_mode::TowardList);
        return KeyResult::Consumed;
    case Qt::Key_Up:
        if (shift)
            up();
        else
            entryListUp();
        return KeyResult::Consumed;
    case Qt::Key_Down:
        if (shift)
            down();
        else
            entryListDown();
        return KeyResult::Consumed;
    case Qt::Key_Right: {
        const QLineEdit* line = searchLine ? searchLine->lineEdit() : nullptr;
        if (line && line->cursorPosition() == line->text().size()) {
            execSearch2();
            return KeyResult::Consumed;
        }
        return KeyResult::NotMine;
    }
    case Qt::Key_PageUp:
        contentPageUp();
        return KeyResult::Consumed;
    case Qt::Key_PageDown:
        contentPageDown();
        return KeyResult::Consumed;
    default:
        return KeyResult::NotMine;
    }
}

Vexa::KeyResult Vexa::globalKey(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers();
    const int key = e->key();
    if (key == Qt::Key_Backspace && (mods & (Qt::ControlModifier | Qt::ShiftModifier))) {
        toggleDirection();
        return KeyResult::Consumed;
    }
    if (key == Qt::Key_Home) {
        back();
        return KeyResult::Consumed;
    }
    if (key == Qt::Key_End) {
        forward();
        return KeyResult::Consumed;
    }
    if (key == Qt::Key_F33 && config && config->quickLookup) {
        endQuickLookup();
        return KeyResult::Consumed;
    }
    if ((mods & Qt::ControlModifier) && key >= Qt::Key_0 && key <= Qt::Key_Z) {
        // Punctuation between the digits and the letters, and V and X, stay
        // with the widget (the line editor pastes and cuts with them).
        if ((key >= Qt::Key_Colon && key <= Qt::Key_At) || key == Qt::Key_V || key == Qt::Key_X)
            return KeyResult::NotMine;
        if (key == Qt::Key_C)
            copy();
        else
            followLink(key);
        return KeyResult::Consumed;
    }
    return KeyResult::NotMine;
}

void Vexa::endQuickLookup() {
    config->quickLookup = false;
    if (QWidget* main = parentWidget())
        QMetaObject::invokeMethod(main, "drawToolBar");
}

void Vexa::followLink(int key) {
    if (!currentBook)
        return;
    const EB_Position target = currentBook->getLinkPosition(key);
    switch (static_cast<LinkKind>(target.page)) {
    case LinkKind::ImageGroup:
        // Clicking an image-group link works, so its key does too.
        showImageGroup(target.offset);
        break;
    case LinkKind::Image:
        showImage(target.offset);
        break;
    case LinkKind::Movie:
        playMovie(target.offset);
        break;
    case LinkKind::Sound:
        playSound(target.offset);
        break;
    default:
        if (target.page > 0)
            goTo(target);
        break;
    }
}

void Vexa::linkJump() {
    if (!jumpEdit)
        return;
    const QString text = jumpEdit->text();
    jumpEdit->setText(QString());
    if (searchLine)
        searchLine->setFocus();
    if (text.size() < 1 || text.size() > 2 || !currentBook)
        return;
    bool ok = false;
    const int number = text.toInt(&ok, 36);
    if (ok && number > 0)
        followLink(-number);
}

void Vexa::entryListEscape() {
    contentMode(content_mode::ListOnly);
    focusTarget = FocusTarget::SearchLine;
    applyFocusRule();
}

void Vexa::entryListDown() {
    if (EntryList->count() == 0)
        return;
    contentMode(content_mode::AddList);
    QListWidgetItem* current = EntryList->currentItem();
    if (focusTarget == FocusTarget::SearchLine &&
        (!current || !current->isSelected() || !hitEntered)) {
        // From the search line: always the first hit, selected again even
        // when it was current already.
        EntryList->setCurrentRow(0);
        EntryList->item(0)->setSelected(true);
        hitEntered = true;
        focusTarget = FocusTarget::HitList;
        applyFocusRule();
        return;
    }
    const int row = EntryList->currentRow();
    if (current && row + 1 < EntryList->count()) {
        focusTarget = FocusTarget::HitList;
        applyFocusRule();
        EntryList->setCurrentRow(row + 1);
    }
}

void Vexa::entryListUp() {
    if (EntryList->count() == 0)
        return;
    contentMode(content_mode::AddList);
    QListWidgetItem* current = EntryList->currentItem();
    if (!current) {
        contentMode(content_mode::ListOnly);
        focusTarget = FocusTarget::SearchLine;
        applyFocusRule();
        return;
    }
    const int row = EntryList->currentRow();
    if (row > 0) {
        focusTarget = FocusTarget::HitList;
        applyFocusRule();
        EntryList->setCurrentRow(row - 1);
        return;
    }
    // Up from the first hit goes back to the end of the search text.
    current->setSelected(false);
    hitEntered = false;
    if (searchLine && searchLine->lineEdit()) {
        QLineEdit* line = searchLine->lineEdit();
        line->deselect();
        line->setCursorPosition(int(line->text().size()));
    }
    contentMode(content_mode::ListOnly);
    focusTarget = FocusTarget::SearchLine;
    applyFocusRule();
}

void Vexa::contentLineUp() {
    if (contentVisible)
        scrollBrowserBy(ContentBrowser, -lineStep());
    else
        contentMode(content_mode::ListAndContent);
}

void Vexa::contentLineDown() {
    if (contentVisible)
        scrollBrowserBy(ContentBrowser, lineStep());
    else
        contentMode(content_mode::ListAndContent);
}

void Vexa::contentPageDown() {
    if (contentVisible)
        scrollBrowserBy(ContentBrowser, ContentBrowser->height() * 9 / 10);
    else
        pageEntryList(EntryList->height() * 9 / 10, EntryList->count() - 1);
}

void Vexa::contentPageUp() {
    if (contentVisible) {
        if (ContentBrowser->verticalScrollBar()->value() != 0)
            scrollBrowserBy(ContentBrowser, -(ContentBrowser->height() * 9 / 10));
    } else {
        pageEntryList(-(EntryList->height() * 9 / 10), 0);
    }
}

void Vexa::pageEntryList(int dy, int fallbackRow) {
    const int count = EntryList->count();
    if (count == 0)
        return;
    QScrollBar* bar = EntryList->verticalScrollBar();
    if (EntryList->verticalScrollMode() == QAbstractItemView::ScrollPerPixel) {
        bar->setValue(bar->value() + dy);
    } else {
        // The bar counts rows in this mode.
        const int rowHeight = std::max(1, EntryList->sizeHintForRow(0));
        bar->setValue(bar->value() + dy / rowHeight);
    }
    // The middle of the run of rows now in sight becomes current.
    const QRect sight = EntryList->viewport()->rect();
    int first = -1, last = -1;
    for (int i = 0; i < count; ++i) {
        if (EntryList->visualItemRect(EntryList->item(i)).intersects(sight)) {
            if (first < 0)
                first = i;
            last = i;
        } else if (first >= 0) {
            break;
        }
    }
    const int row = first >= 0 ? (first + last) / 2 : fallbackRow;
    EntryList->setCurrentRow(std::clamp(row, 0, count - 1));
}

void Vexa::resizeEvent(QResizeEvent* event) {
    VexaBase::resizeEvent(event);
    const QSize size = event->size();
    // Wide screens put the list beside the entry, tall ones above it.
    contentLayout->setDirection(size.width() > size.height() ? QBoxLayout::LeftToRight
                                                             : QBoxLayout::TopToBottom);
    EntryList->setMinimumSize(size.width() / 3, size.height() / 4);
}

void Vexa::toggleDirection() {
    if (contentLayout->direction() != QBoxLayout::LeftToRight) {
        EntryList->setMinimumSize(ContentBrowser->width() / 3, ContentBrowser->height());
        contentLayout->setDirection(QBoxLayout::LeftToRight);
    } else {
        EntryList->setMinimumSize(ContentBrowser->width(), ContentBrowser->height() / 3);
        contentLayout->setDirection(QBoxLayout::TopToBottom);
    }
}
