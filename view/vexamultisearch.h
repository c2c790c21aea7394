#pragma once
#include "forms/multisearchbase.h"

#include <QPointer>
#include <QString>
#include <array>

class QBookEntry;
class QLabel;
class QLineEdit;
class QPushButton;

// The form of one multi search of one dictionary: up to five labelled fields,
// typed or chosen from their candidates. Searching hands the dictionary's
// hits on (searched) and closes the dialog.
class VexaMultiSearch : public MultiSearchBase {
    Q_OBJECT
public:
    static constexpr int kRows = 5;

    VexaMultiSearch(QBookEntry* book, int multiId, QWidget* parent = nullptr);

    // One field the dictionary reports (index from 0); indexes beyond the
    // five rows only count.
    void addEntry(QBookEntry* book, int index, const QString& label, bool hasCandidates);
    int entryCount() const { return m_entryCount; }
    // The word chosen from the candidates for row 1 .. 5; null while the row
    // is typed.
    QString candidateValue(int row) const;
    // The words multiSearch passes: book bytes, one character per byte.
    QStringList words() const;

    QLabel* label(int row) const;
    QLineEdit* lineEdit(int row) const;
    QPushButton* candidateButton(int row) const;

public slots:
    // Opens the candidates of row 1 .. 5.
    void multiCandidate(int row);
    void setCandidateLabel(int row, const QString& value, const QString& display);
    void multiSearch();
    void accept() override;

signals:
    // The search ran in book and found hitCount hits (its hit list).
    void searched(QBookEntry* book, int hitCount);

private:
    std::array<QString, kRows> m_candidateValue;
    QPointer<QBookEntry> m_searchBook; // the dictionary of the multi search
    int m_multiId = 0;
    QPointer<QBookEntry> m_entryBook; // the dictionary that reported fields
    int m_entryCount = 0;
};
