#include "library/groupfulltext.h"

#include "book/qbookentry.h"

#include <QCoreApplication>
#include <QElapsedTimer>

GroupFullTextScan::GroupFullTextScan(QList<QBookEntry*> books, const QString& words, int maxHits)
    : m_books(std::move(books)), m_query(words), m_maxHits(qMax(1, maxHits)) {
    m_finished = m_query.isEmpty() || m_books.isEmpty();
}

GroupFullTextScan::~GroupFullTextScan() = default;

void GroupFullTextScan::startBook() {
    QBookEntry* book = m_books.at(m_current);
    if (!book->isOpened() && book->isReady())
        book->bindBook();
    if (!book->isOpened()) {
        m_problems << QCoreApplication::translate("GroupFullTextScan", "%1: cannot be opened")
                          .arg(book->getTitle());
        return;
    }
    m_scan = std::make_unique<FullTextScan>(book, m_query);
}

bool GroupFullTextScan::step(std::chrono::milliseconds budget, QList<GroupFullTextHit>& hits) {
    QElapsedTimer timer;
    timer.start();
    QList<FullTextHit> found;
    while (!m_finished) {
        if (!m_scan) {
            if (m_current >= m_books.size()) {
                m_finished = true;
                break;
            }
            startBook();
            if (!m_scan) {
                ++m_current;
                continue;
            }
        }
        const auto left = budget - std::chrono::milliseconds(timer.elapsed());
        found.clear();
        const bool more = m_scan->step(qMax(left, std::chrono::milliseconds(0)), found);
        QBookEntry* book = m_books.at(m_current);
        bool dropped = false;
        for (const FullTextHit& hit : std::as_const(found)) {
            if (m_hitCount >= m_maxHits) {
                dropped = true;
                break;
            }
            hits.append(GroupFullTextHit{book, hit});
            ++m_hitCount;
        }
        if (m_hitCount >= m_maxHits) {
            // Stopped short of the end when anything is left to look at.
            m_capped = dropped || more || m_current + 1 < m_books.size();
            m_finished = true;
            m_scan.reset();
            break;
        }
        if (!more) {
            if (!m_scan->error().isEmpty())
                m_problems << m_scan->error();
            m_scan.reset();
            ++m_current;
        }
        if (timer.elapsed() >= budget.count())
            break;
    }
    return !m_finished;
}

int GroupFullTextScan::percent() const {
    if (m_finished)
        return 100;
    if (m_books.isEmpty())
        return 100;
    // Books done count whole, the one in hand by its bytes done.
    const double bookShare = 100.0 / double(m_books.size());
    double done = bookShare * double(m_current);
    if (m_scan && m_scan->total() > 0)
        done += bookShare * double(m_scan->scanned()) / double(m_scan->total());
    return qBound(0, int(done), 99);
}

int GroupFullTextScan::hitCount() const {
    return m_hitCount;
}

bool GroupFullTextScan::capped() const {
    return m_capped;
}

QStringList GroupFullTextScan::problems() const {
    return m_problems;
}
