#include "view/vexamultisearch.h"

#include "book/candidates.h"
#include "book/qbookentry.h"
#include "forms/smallpixmap.h"
#include "platform/textcodec.h"
#include "view/vexacandidate.h"

VexaMultiSearch::VexaMultiSearch(QBookEntry* book, int multiId, QWidget* parent)
    : MultiSearchBase(parent), m_searchBook(book), m_multiId(multiId) {
    setModal(true);
    connect(form.MultiLookup, &QPushButton::clicked, this, &VexaMultiSearch::multiSearch);
    for (int row = 1; row <= kRows; ++row) {
        connect(lineEdit(row), &QLineEdit::returnPressed, this, &VexaMultiSearch::multiSearch);
        // A word typed over a chosen candidate is the word to search.
        connect(lineEdit(row), &QLineEdit::textEdited, this,
                [this, row] { m_candidateValue[size_t(row - 1)] = QString(); });
        connect(candidateButton(row), &QPushButton::clicked, this,
                [this, row] { multiCandidate(row); });
        label(row)->clear();
        lineEdit(row)->clear();
        lineEdit(row)->setEnabled(false);
        candidateButton(row)->setEnabled(false);
    }
    if (book)
        setWindowTitle(tr("MultiSearch") + QStringLiteral(" - ") + book->getTitle());
}

QLabel* VexaMultiSearch::label(int row) const {
    QLabel* const labels[kRows] = {form.MultiLabel1, form.MultiLabel2, form.MultiLabel3,
                                   form.MultiLabel4, form.MultiLabel5};
    return row >= 1 && row <= kRows ? labels[row - 1] : nullptr;
}

QLineEdit* VexaMultiSearch::lineEdit(int row) const {
    QLineEdit* const edits[kRows] = {form.LineEdit1, form.LineEdit2, form.LineEdit3, form.LineEdit4,
                                     form.LineEdit5};
    return row >= 1 && row <= kRows ? edits[row - 1] : nullptr;
}

QPushButton* VexaMultiSearch::candidateButton(int row) const {
    QPushButton* const buttons[kRows] = {form.MultiCandidate1, form.MultiCandidate2,
                                         form.MultiCandidate3, form.MultiCandidate4,
                                         form.MultiCandidate5};
    return row >= 1 && row <= kRows ? buttons[row - 1] : nullptr;
}

QString VexaMultiSearch::candidateValue(int row) const {
    return row >= 1 && row <= kRows ? m_candidateValue[size_t(row - 1)] : QString();
}

void VexaMultiSearch::addEntry(QBookEntry* book, int index, const QString& label,
                               bool hasCandidates) {
    m_entryBook = book;
    ++m_entryCount;
    const int row = index + 1;
    if (row < 1 || row > kRows)
        return;
    this->label(row)->setText(label);
    lineEdit(row)->setEnabled(true);
    candidateButton(row)->setEnabled(hasCandidates);
    // The first field takes the typing.
    if (row == 1)
        lineEdit(row)->setFocus();
}

void VexaMultiSearch::multiCandidate(int row) {
    if (row < 1 || row > kRows || !m_searchBook)
        return;
    EB_Position page{-1, -1};
    if (!Candidates::listPosition(*m_searchBook, m_multiId, row - 1, &page))
        return;
    VexaCandidate dialog(m_searchBook, page, row, this);
    connect(&dialog, &VexaCandidate::candidateDecided, this, &VexaMultiSearch::setCandidateLabel);
    if (small_display_p() > 0)
        dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

void VexaMultiSearch::setCandidateLabel(int row, const QString& value, const QString& display) {
    if (row < 1 || row > kRows)
        return;
    m_candidateValue[size_t(row - 1)] = value;
    lineEdit(row)->setText(display);
}

QStringList VexaMultiSearch::words() const {
    QStringList words;
    if (!m_entryBook)
        return words;
    const TextCodec* codec = m_entryBook->codec;
    for (int row = 1; row <= std::min(m_entryCount, int(kRows)); ++row) {
        const QString& chosen = m_candidateValue[size_t(row - 1)];
        if (!chosen.isNull()) {
            words.append(chosen);
            continue;
        }
        const QString text = lineEdit(row)->text();
        words.append(QString::fromLatin1(codec ? codec->fromUnicode(text) : text.toLatin1()));
    }
    return words;
}

void VexaMultiSearch::multiSearch() {
    if (!m_entryBook || !m_searchBook) {
        done(0);
        return;
    }
    const int hits = m_entryBook->multiSearch(m_multiId, words());
    emit searched(m_entryBook, hits);
    done(0);
}

void VexaMultiSearch::accept() {
    multiSearch();
}
