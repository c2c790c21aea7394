// Full-text search over 100 copies of the demo book (200 dictionaries), warm
// cache: time to the first hit and to the end of the scan for a common word,
// a rare word and a word with no hit, in steps as the window runs them;
// memory growth; bytes of book text scanned per second, beside plain
// "grep -c" over the same text files.
//
// usage: bench_fulltext [BOOK_DIR [COPIES]]
// Without BOOK_DIR the demo book is built from Debian's dictd files with
// tools/jargon/build-book.sh into a temporary folder; COPIES defaults to 100.
#include "bench/support/benchsupport.h"
#include "book/fulltext.h"
#include "book/qbookentry.h"
#include "library/groupfulltext.h"
#include "platform/textcodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

struct Run {
    double firstMs = -1;
    double endMs = 0;
    int hits = 0;
    bool capped = false;
    double peakGrowthMb = 0;
};

Run scanGroup(const QList<QBookEntry*>& books, const QString& word, int maxHits) {
    const double before = BenchSupport::statusMegabytes("VmRSS");
    Run run;
    QElapsedTimer timer;
    timer.start();
    GroupFullTextScan scan(books, word, maxHits);
    QList<GroupFullTextHit> hits;
    // Steps as the window takes them: short, so that it keeps answering.
    bool more = true;
    while (more) {
        more = scan.step(20ms, hits);
        if (run.firstMs < 0 && !hits.isEmpty())
            run.firstMs = double(timer.nsecsElapsed()) / 1e6;
        run.peakGrowthMb = qMax(run.peakGrowthMb, BenchSupport::statusMegabytes("VmRSS") - before);
    }
    run.endMs = double(timer.nsecsElapsed()) / 1e6;
    run.hits = scan.hitCount();
    run.capped = scan.capped();
    return run;
}

double grepMs(const QStringList& files, const QString& word) {
    QProcess grep;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    grep.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    grep.start(QStringLiteral("grep"),
               QStringList{QStringLiteral("-c"), QStringLiteral("-F"), QStringLiteral("--"), word} +
                   files);
    grep.waitForFinished(120000);
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    initCodecs();
    EbLibrary library;
    QTemporaryDir demo;
    QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int copies = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 100;
    if (source.isEmpty()) {
        source = demo.path() + QStringLiteral("/jargon");
        std::printf("Building the demo book ...\n");
        std::fflush(stdout);
        QProcess build;
        build.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        build.start(QStringLiteral("sh"),
                    {QStringLiteral(QUORL_SOURCE_DIR "/tools/jargon/build-book.sh"), source});
        if (!build.waitForFinished(600000) || build.exitCode() != 0) {
            std::fprintf(stderr, "bench_fulltext: the demo book could not be built\n");
            return 1;
        }
    }
    if (!QFile::exists(source + QStringLiteral("/CATALOGS"))) {
        std::fprintf(stderr, "bench_fulltext: no book at %s\n", qPrintable(source));
        return 1;
    }
    QTemporaryDir dir;
    QStringList texts;
    if (!dir.isValid() || !BenchSupport::linkBookCopies(source, dir.path(), copies, &texts)) {
        std::fprintf(stderr, "bench_fulltext: cannot make the copies\n");
        return 1;
    }
    texts.sort();
    qint64 textBytes = 0;
    for (const QString& t : std::as_const(texts))
        textBytes += QFileInfo(t).size();

    const double startMb = BenchSupport::statusMegabytes("VmRSS");
    std::vector<std::unique_ptr<QBookEntry>> entries;
    QList<QBookEntry*> books;
    for (int i = 0; i < copies; ++i) {
        const QString path = dir.path() + QStringLiteral("/book%1").arg(i, 4, 10, QLatin1Char('0'));
        for (int subbook = 0; subbook < 2; ++subbook) {
            entries.push_back(std::make_unique<QBookEntry>(
                QStringLiteral("copy %1/%2").arg(i).arg(subbook), path, subbook));
            books << entries.back().get();
        }
    }
    const double boundMb = BenchSupport::statusMegabytes("VmRSS");
    std::printf("%d copies, %lld dictionaries, %.1f MB of text files; bound: %.1f MB resident "
                "(+%.1f)\n",
                copies, qlonglong(books.size()), double(textBytes) / 1e6, boundMb,
                boundMb - startMb);

    // Warm the cache, and the engine's tables.
    grepMs(texts, QStringLiteral("qqzzxv"));
    scanGroup(books, QStringLiteral("qqzzxv"), 200);

    struct Word {
        const char* kind;
        const char* word;
        int maxHits;
    };
    const Word words[] = {{"common", "program", 200},
                          {"common, 10,000 hits", "program", 10000},
                          {"rare", "arduous", 200},
                          {"rare, 5 per copy", "xyzzy", 1000},
                          {"no hit", "qqzzxv", 200}};
    std::printf("\n%-22s %-9s %10s %10s %7s %9s %10s | %9s %10s\n", "word", "", "first hit", "end",
                "hits", "MB grown", "MB/s", "grep -c", "MB/s");
    for (const Word& w : words) {
        const QString word = QString::fromLatin1(w.word);
        const Run run = scanGroup(books, word, w.maxHits);
        const double grep = grepMs(texts, word);
        std::printf("%-22s %-9s %8.1f ms %7.1f ms %7d%s %8.1f %10.0f | %6.1f ms %10.0f\n", w.kind,
                    w.word, run.firstMs, run.endMs, run.hits, run.capped ? "+" : " ",
                    run.peakGrowthMb,
                    run.capped ? 0.0 : double(textBytes) / 1e6 / (run.endMs / 1000.0), grep,
                    double(textBytes) / 1e6 / (grep / 1000.0));
    }
    std::printf("\nTargets: first hit < 100 ms, whole scan < 1000 ms, memory growth < 20 MB.\n"
                "MB/s of a capped scan (+: stopped at the hit limit) is not given: it did not "
                "read all.\n");
    return 0;
}
