#pragma once
// Full-text search over the dictionaries of a group, one after another.
#include "book/fulltext.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class QBookEntry;

struct GroupFullTextHit {
    QBookEntry* book;
    FullTextHit hit;
};

// The books of the current group in group order, each scanned in turn.
class GroupFullTextScan {
public:
    GroupFullTextScan(QList<QBookEntry*> books, const QString& words, int maxHits);
    ~GroupFullTextScan();
    GroupFullTextScan(const GroupFullTextScan&) = delete;
    GroupFullTextScan& operator=(const GroupFullTextScan&) = delete;
    // Scan for at most `budget`; append new hits. Returns true while there
    // is more to scan, false when finished (every book done, or maxHits).
    bool step(std::chrono::milliseconds budget, QList<GroupFullTextHit>& hits);
    int percent() const; // 0..100 over all books' bytes
    int hitCount() const;
    bool capped() const;          // stopped at maxHits
    QStringList problems() const; // one line per book skipped ("TITLE: reason")

private:
    void startBook();

    QList<QBookEntry*> m_books;
    FullTextQuery m_query;
    int m_maxHits;
    qsizetype m_current = 0;
    std::unique_ptr<FullTextScan> m_scan;
    int m_hitCount = 0;
    bool m_capped = false;
    bool m_finished = false;
    QStringList m_problems;
};
