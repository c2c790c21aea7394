#include "view/fulltextrun.h"

#include <QPointer>

FullTextRun::FullTextRun(QList<QBookEntry*> books, const QString& words, int maxHits,
                         QObject* parent)
    : QObject(parent),
      m_scan(std::make_unique<GroupFullTextScan>(std::move(books), words, maxHits)),
      m_words(words) {
    // A zero interval runs a step whenever the event loop has nothing else
    // to do: keys, paints and a stop come first.
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &FullTextRun::step);
}

FullTextRun::~FullTextRun() = default;

void FullTextRun::start() {
    if (m_scan)
        m_timer.start();
}

void FullTextRun::stop() {
    if (!m_scan)
        return;
    m_stopped = true;
    release();
}

int FullTextRun::percent() const {
    return m_scan ? m_scan->percent() : m_percent;
}

int FullTextRun::hitCount() const {
    return m_scan ? m_scan->hitCount() : m_hitCount;
}

bool FullTextRun::capped() const {
    return m_scan ? m_scan->capped() : m_capped;
}

QStringList FullTextRun::problems() const {
    return m_scan ? m_scan->problems() : m_problems;
}

void FullTextRun::release() {
    m_timer.stop();
    if (!m_scan)
        return;
    m_percent = m_scan->percent();
    m_hitCount = m_scan->hitCount();
    m_capped = m_scan->capped();
    m_problems = m_scan->problems();
    m_scan.reset();
}

void FullTextRun::step() {
    if (!m_scan)
        return;
    QList<GroupFullTextHit> hits;
    const bool more = m_scan->step(m_budget, hits);
    if (!more)
        release();
    // Whoever listens may stop the run, or delete it (showing an entry can
    // let the event loop run, and a key there start a new search).
    if (!hits.isEmpty()) {
        const QPointer<FullTextRun> alive(this);
        emit hitsFound(hits);
        if (!alive || m_stopped)
            return;
    }
    if (more) {
        emit progressed(percent());
        return;
    }
    emit progressed(100);
    emit finished();
}
