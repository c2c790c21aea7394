#include "view/vexacandidate.h"

#include "book/qbookentry.h"
#include "forms/drawnicon.h"
#include "forms/smallpixmap.h"
#include "platform/imageregistry.h"
#include "view/qlistboxrichtext.h"

#include <QKeyEvent>

VexaCandidate::VexaCandidate(QBookEntry* book, EB_Position page, int entryIndex, QWidget* parent)
    : VexaCandidateBase(parent), m_book(book), m_entryIndex(entryIndex) {
    setModal(true);
    // Rows draw external characters from the images the hooks register.
    ImageRegistry::installAsDefaultResourceProvider();
    QListBoxRichText::install(form.Candidates);
    form.Candidates->setFont(QBookEntry::font);
    form.Candidates->installEventFilter(this);

    const int extent = small_icon_extent();
    form.BackButton->setIcon(drawnIcon(DrawnIcon::Back));
    form.ForwardButton->setIcon(drawnIcon(DrawnIcon::Forward));
    if (extent > 0) {
        form.BackButton->setIconSize(QSize(extent, extent));
        form.ForwardButton->setIconSize(QSize(extent, extent));
    }

    connect(form.BackButton, &QPushButton::clicked, this, &VexaCandidate::back);
    connect(form.ForwardButton, &QPushButton::clicked, this, &VexaCandidate::forward);
    connect(form.Candidates, &QListWidget::itemClicked, this, &VexaCandidate::jump);

    setContent(page);
    updateButtons();
}

void VexaCandidate::setContent(EB_Position page) {
    // Pages after the current one stay until one is recorded in their place.
    ++m_historyIndex;
    if (m_historyIndex < m_history.size())
        m_history[m_historyIndex] = page;
    else
        m_history.append(page);
    setContentNoHistory(page);
    updateButtons();
}

void VexaCandidate::setContentNoHistory(EB_Position page) {
    form.Candidates->clear();
    m_rows.clear();
    if (m_book)
        m_rows = Candidates::read(*m_book, page);
    for (const Candidates::Candidate& row : std::as_const(m_rows))
        new QListBoxRichText(row.text, row.html, form.Candidates);
    if (form.Candidates->count() > 0) {
        form.Candidates->setCurrentRow(0);
        form.Candidates->item(0)->setSelected(true);
        form.Candidates->setFocus();
    }
}

void VexaCandidate::jump(QListWidgetItem* item) {
    const int row = item ? form.Candidates->row(item) : -1;
    if (row < 0 || row >= m_rows.size())
        return;
    const Candidates::Candidate& chosen = m_rows.at(row);
    if (chosen.isGroup()) {
        const EB_Position page = chosen.subList;
        setContent(page);
        return;
    }
    // A word the book gives no bytes for cannot be searched.
    if (!chosen.word.isEmpty())
        emit candidateDecided(m_entryIndex, QString::fromLatin1(chosen.word), chosen.text);
    QDialog::accept();
}

void VexaCandidate::accept() {
    jump(form.Candidates->currentItem());
}

void VexaCandidate::back() {
    if (m_historyIndex <= 0)
        return;
    --m_historyIndex;
    setContentNoHistory(m_history.at(m_historyIndex));
    updateButtons();
}

void VexaCandidate::forward() {
    if (m_historyIndex + 1 >= m_history.size())
        return;
    ++m_historyIndex;
    setContentNoHistory(m_history.at(m_historyIndex));
    updateButtons();
}

void VexaCandidate::updateButtons() {
    form.BackButton->setEnabled(m_historyIndex > 0);
    form.ForwardButton->setEnabled(m_historyIndex + 1 < m_history.size());
}

bool VexaCandidate::eventFilter(QObject* object, QEvent* event) {
    // Return on the list chooses its current row, as a click does.
    if (object == form.Candidates && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            jump(form.Candidates->currentItem());
            return true;
        }
    }
    return VexaCandidateBase::eventFilter(object, event);
}
