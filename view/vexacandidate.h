#pragma once
#include "book/candidates.h"
#include "forms/vexacandidatebase.h"

#include <QList>
#include <QPointer>
#include <QString>

extern "C" {
#include <eb/eb.h>
}

class QBookEntry;
class QListWidgetItem;

// The candidates of one multi-search field: the words it accepts, in groups
// the user opens with back and forward through the pages seen. Choosing a
// word reports it and closes the dialog.
class VexaCandidate : public VexaCandidateBase {
    Q_OBJECT
public:
    // entryIndex is the field's row (1 .. 5), echoed in candidateDecided.
    VexaCandidate(QBookEntry* book, EB_Position page, int entryIndex, QWidget* parent = nullptr);

    // Shows page and records it after the current place in the history.
    void setContent(EB_Position page);
    // Shows page without recording it.
    void setContentNoHistory(EB_Position page);

    // The rows of the page on display, in list order.
    const QList<Candidates::Candidate>& rows() const { return m_rows; }
    const QList<EB_Position>& history() const { return m_history; }
    int historyIndex() const { return m_historyIndex; }

public slots:
    // A word is chosen, a group opened.
    void jump(QListWidgetItem* item);
    void back();
    void forward();
    void accept() override;

signals:
    // candidate: the word's bytes, one character per byte; text: the word
    // as shown.
    void candidateDecided(int entryIndex, const QString& candidate, const QString& text);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void updateButtons();

    QPointer<QBookEntry> m_book;
    int m_entryIndex = 0;
    QList<Candidates::Candidate> m_rows;
    QList<EB_Position> m_history;
    int m_historyIndex = -1;
};
