#pragma once
#include "library/groupfulltext.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <memory>

class QBookEntry;

// One full-text search of a group's dictionaries, run in short steps from
// the event loop so the window keeps answering while the text is read.
// Stopping (or deleting the run) ends the scan at once: no step runs after.
class FullTextRun : public QObject {
    Q_OBJECT
public:
    // Time one step may take; input waiting behind a step is handled within
    // about this long.
    static constexpr std::chrono::milliseconds kStepBudget{10};

    FullTextRun(QList<QBookEntry*> books, const QString& words, int maxHits,
                QObject* parent = nullptr);
    ~FullTextRun() override;
    FullTextRun(const FullTextRun&) = delete;
    FullTextRun& operator=(const FullTextRun&) = delete;

    // The first step runs from the event loop, not here.
    void start();
    // Shorter steps (tests: 0 reads the least a step can) or longer ones.
    void setStepBudget(std::chrono::milliseconds budget) { m_budget = budget; }
    // Ends the scan and frees it; nothing is reported afterwards.
    void stop();
    // A scan exists and has more to read.
    bool isRunning() const { return m_scan != nullptr; }
    bool wasStopped() const { return m_stopped; }

    QString words() const { return m_words; }
    int percent() const;
    int hitCount() const;
    bool capped() const;
    QStringList problems() const;

signals:
    void hitsFound(const QList<GroupFullTextHit>& hits);
    void progressed(int percent);
    // The scan read everything or reached the hit limit (not after stop()).
    void finished();

private:
    void step();
    // Keeps the figures of the scan, then frees it.
    void release();

    std::unique_ptr<GroupFullTextScan> m_scan;
    QTimer m_timer;
    std::chrono::milliseconds m_budget = kStepBudget;
    QString m_words;
    bool m_stopped = false;
    int m_percent = 0;
    int m_hitCount = 0;
    bool m_capped = false;
    QStringList m_problems;
};
