// Writes getText of many positions of a book (every entry start, a few bytes
// on from each, and random places) with the link targets, for comparing the
// output of two builds byte for byte.
//
// usage: render_dump OUT_FILE BOOK_DIR [SUBBOOK]
#include "book/qbookentry.h"
#include "library/places.h"
#include "platform/textcodec.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <random>
#include <vector>

// Writes getText output for a fixed set of positions to a file, so that the output of two builds
// can be compared byte for byte. The book is linked into a dictionary place under a test root and
// opened as a QBookEntry. Its bound book is then walked entry by entry, and fixed-seed random
// offsets are added. Each position is written as page:offset, then the HTML, then the link list.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    initCodecs();
    installPlaces();
    if (argc < 3) {
        std::fprintf(stderr, "usage: render_dump OUT_FILE BOOK_DIR [SUBBOOK]\n");
        return 2;
    }
    const int subbook = argc > 3 ? std::atoi(argv[3]) : 0;
    TestSupport::TestRoot root;
    const QString place = root.makeDir(QStringLiteral("/home/zaurus/dict/"));
    const QString path = place + QStringLiteral("book");
    if (place.isEmpty() ||
        !QFile::link(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath(), path))
        return 1;
    DiskStat::update(false, false);
    QBookEntry entry(QStringLiteral("dump"), path, subbook);
    if (!entry.isOpened())
        return 1;
    EB_Book* book = &entry.book;
    std::vector<EB_Position> positions;
    EB_Position position;
    if (eb_text(book, &position) != EB_SUCCESS)
        return 1;
    // Positions become one linear byte offset from the 1-based page: page 3, offset 10 gives 2 *
    // EB_SIZE_PAGE + 10.
    const qint64 first = qint64(position.page - 1) * EB_SIZE_PAGE + position.offset;
    qint64 last = first;
    for (int n = 0; n < 4000; ++n) {
        const qint64 at = qint64(position.page - 1) * EB_SIZE_PAGE + position.offset;
        last = qMax(last, at);
        // Each start adds itself and the six bytes after it; an offset past a page's end carries
        // into the next page through the division.
        for (int d = 0; d <= 6; ++d) {
            const qint64 p = at + d;
            positions.push_back(EB_Position{int(p / EB_SIZE_PAGE + 1), int(p % EB_SIZE_PAGE)});
        }
        // The walk ends at the first failing seek, forward or tell, so there may be fewer than
        // 4000 starts.
        if (eb_seek_text(book, &position) != EB_SUCCESS ||
            eb_forward_text(book, nullptr) != EB_SUCCESS ||
            eb_tell_text(book, &position) != EB_SUCCESS)
            break;
    }
    // A fixed seed gives both builds the same random positions, reaching 64 bytes past the last
    // start seen.
    std::mt19937 random(99);
    std::uniform_int_distribution<qint64> pick(first, last + 64);
    for (int i = 0; i < 3000; ++i) {
        const qint64 p = pick(random);
        positions.push_back(EB_Position{int(p / EB_SIZE_PAGE + 1), int(p % EB_SIZE_PAGE)});
    }
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    for (const EB_Position& p : positions) {
        const QString text = entry.getText(p, nullptr);
        out.write(QByteArray::number(p.page) + ':' + QByteArray::number(p.offset) + '\n');
        out.write(text.toUtf8());
        // positionList is read right after each getText, so the links written sit next to that
        // text.
        out.write("\n--links: " + entry.positionList.join(QLatin1Char(' ')).toUtf8() + '\n');
    }
    std::printf("%zu positions\n", positions.size());
    return 0;
}
