// "quorl --lookup --first -" against eblook on the same words of the same
// book (the Jargon File subbook), each one whole process that reads all the
// words from standard input and prints every hit's heading and the first
// hit's entry. Exact match and 200 hits at most in both; quorl once more with
// stemming on, which retries the words that are missing. Prints the median
// wall time of several runs of each, their ratio, and the start-up time of a
// one-word look-up.
//   bench_lookup [--runs N] [--words N] [--keep]
// --keep leaves the root, settings and word files behind for profiling.
#include "book/htmltext.h"
#include "book/qbookentry.h"
#include "library/places.h"
#include "platform/textcodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char kPlace[] = "/home/zaurus/dict/";

// The shared book, else one built from Debian's dictd files into the cache.
QString findBook() {
    const QString shared = QStringLiteral(QUORL_SHARED_DIR "/books/jargon-devil");
    if (QFile::exists(shared + "/CATALOGS"))
        return shared;
    const QString cached = QStringLiteral(QUORL_BENCH_CACHE "/jargon");
    if (QFile::exists(cached + "/CATALOGS"))
        return cached;
    std::printf("building the Jargon File book into %s\n", qPrintable(cached));
    QProcess build;
    build.setProcessChannelMode(QProcess::ForwardedChannels);
    build.start(QStringLiteral("sh"),
                {QStringLiteral(QUORL_SOURCE_DIR "/tools/jargon/build-book.sh"), cached});
    if (!build.waitForFinished(-1) || build.exitCode() != 0)
        return QString();
    return QFile::exists(cached + "/CATALOGS") ? cached : QString();
}

// Headwords of the book's first subbook that are one plain word, found with
// forward searches on every one- and two-letter prefix.
QStringList headwords(const QString& root) {
    qputenv("QUORL_ROOT", QFile::encodeName(root));
    DiskStat::update(true, true);
    QBookEntry book(QStringLiteral("jargon"), root + kPlace + "jargon", 0);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9-]*$"));
    QSet<QString> seen;
    QStringList words;
    QStringList prefixes;
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    for (QChar a : letters) {
        prefixes << QString(a);
        for (QChar b : letters)
            prefixes << QString(a) + b;
    }
    for (const QString& prefix : prefixes) {
        const int n = book.search(prefix, QBookEntry::ForwardMatch);
        for (int i = 0; i < n; ++i) {
            const QString word = htmlToText(book.getHeading(i)).trimmed();
            if (plain.match(word).hasMatch() && !seen.contains(word.toLower())) {
                seen.insert(word.toLower());
                words << word;
            }
        }
    }
    words.sort(Qt::CaseInsensitive);
    return words;
}

// count words: four in five from the headwords spread evenly, the others
// misspelt so that they find nothing.
QStringList pickWords(const QStringList& found, int count) {
    QStringList words;
    if (found.isEmpty())
        return words;
    for (int i = 0; i < count; ++i) {
        const QString& w = found.at(qsizetype(i) * found.size() / count);
        words << (i % 5 == 4 ? w + QStringLiteral("qz") : w);
    }
    return words;
}

struct Command {
    QString program;
    QStringList args;
    QProcessEnvironment env;
    QString input; // file handed as standard input
};

// Wall time in milliseconds of one run; output goes to file (or nowhere).
double timeOnce(const Command& c, const QString& output = QString()) {
    QProcess p;
    p.setProcessEnvironment(c.env);
    p.setStandardInputFile(c.input);
    p.setStandardOutputFile(output.isEmpty() ? QProcess::nullDevice() : output);
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    p.start(c.program, c.args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QByteArray settings(const QString& bookPath, bool stemming) {
    return "[Main]\nNumberOfBooks = 1\nGroupNumber = 1\nCurrentMatch = 2\nMaxHits = 200\n"
           "Stemming = " +
           QByteArray(stemming ? "true" : "false") +
           "\n[Book0]\nBookTitle = Jargon\nBookPath = " + QFile::encodeName(bookPath) +
           "\nBookSubPos = 0\nBookAltTitle = Jargon\nPriority1 = 1\n";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int runs = 5;
    int count = 2000;
    const QStringList args = app.arguments();
    const bool keep = args.contains(QLatin1String("--keep"));
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        if (args[i] == QLatin1String("--words"))
            count = std::max(1, args[i + 1].toInt());
    }
    initCodecs();
    installPlaces();

    const QString eblook = QStandardPaths::findExecutable(QStringLiteral("eblook"));
    const QString book = findBook();
    if (book.isEmpty()) {
        std::printf("no Jargon File book (shared folder or dictd sources): nothing measured\n");
        return 0;
    }
    QTemporaryDir root, configOff, configOn, work;
    if (keep) {
        for (QTemporaryDir* d : {&root, &configOff, &configOn, &work})
            d->setAutoRemove(false);
        std::printf("kept: QUORL_ROOT=%s XDG_CONFIG_HOME=%s words in %s\n", qPrintable(root.path()),
                    qPrintable(configOff.path()), qPrintable(work.path()));
    }
    const QString placed = root.path() + kPlace + "jargon";
    QDir().mkpath(root.path() + kPlace);
    if (!QFile::link(QDir(book).absolutePath(), placed)) {
        std::printf("cannot place the book under %s\n", qPrintable(root.path()));
        return 1;
    }

    const QStringList words = pickWords(headwords(root.path()), count);
    const QString wordFile = work.path() + "/words";
    writeFile(wordFile, (words.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    writeFile(configOff.path() + "/quorl/quorl.conf", settings(placed, false));
    writeFile(configOn.path() + "/quorl/quorl.conf", settings(placed, true));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QUORL_ROOT"), root.path());
    QProcessEnvironment envOff = env, envOn = env;
    envOff.insert(QStringLiteral("XDG_CONFIG_HOME"), configOff.path());
    envOn.insert(QStringLiteral("XDG_CONFIG_HOME"), configOn.path());

    const QStringList quorlArgs{"--lookup", "--first", "-"};
    const Command quorl{QStringLiteral(QUORL_BINARY), quorlArgs, envOff, wordFile};
    const Command quorlStem{QStringLiteral(QUORL_BINARY), quorlArgs, envOn, wordFile};

    // eblook: the same limits; "content 1" shows the first hit of the search.
    QByteArray script = "select 1\nset search-method exact\nset max-hits 200\n"
                        "set max-text 16000\n";
    for (const QString& w : words)
        script += "search " + w.toUtf8() + "\ncontent 1\n";
    script += "quit\n";
    const QString scriptFile = work.path() + "/script";
    writeFile(scriptFile, script);
    const Command eb{eblook, {"-q", "-e", "utf-8", QDir(book).absolutePath()}, env, scriptFile};

    // One-word start-up: the first word only.
    const QString oneFile = work.path() + "/one";
    writeFile(oneFile, words.value(0).toUtf8() + "\n");
    const QString oneScript = work.path() + "/onescript";
    writeFile(oneScript, "select 1\nset search-method exact\nsearch " + words.value(0).toUtf8() +
                             "\ncontent 1\nquit\n");
    const Command quorlOne{QStringLiteral(QUORL_BINARY), quorlArgs, envOff, oneFile};
    const Command ebOne{eblook, eb.args, env, oneScript};

    // What each printed, to see that they did the same work.
    const QString quorlOut = work.path() + "/quorl.out";
    const QString ebOut = work.path() + "/eblook.out";
    timeOnce(quorl, quorlOut);
    const QString q = readFile(quorlOut);
    const qsizetype quorlHeadings = q.count(QLatin1String("\n== "));
    static const QRegularExpression hitLine(QStringLiteral("\\d+\\. \\d+:\\d+\\t"));
    qsizetype ebHeadings = 0;
    if (!eblook.isEmpty()) {
        timeOnce(eb, ebOut);
        ebHeadings = readFile(ebOut).count(hitLine);
    }

    std::printf("book %s, subbook 1 (Jargon File); %lld words, %d runs each, median wall time\n",
                qPrintable(book), static_cast<long long>(words.size()), runs);
    std::printf("headings printed: quorl %lld, eblook %lld\n",
                static_cast<long long>(quorlHeadings), static_cast<long long>(ebHeadings));

    std::vector<double> tq, tqs, te, tq1, te1;
    for (int r = 0; r < runs; ++r) {
        tq.push_back(timeOnce(quorl));
        tqs.push_back(timeOnce(quorlStem));
        tq1.push_back(timeOnce(quorlOne));
        if (!eblook.isEmpty()) {
            te.push_back(timeOnce(eb));
            te1.push_back(timeOnce(ebOne));
        }
    }
    const double mq = median(tq), mqs = median(tqs), me = median(te);
    const double n = double(words.size());
    std::printf("%-36s %9.1f ms  %7.1f us/word\n", "quorl --lookup --first - (exact)", mq,
                mq * 1000 / n);
    std::printf("%-36s %9.1f ms  %7.1f us/word\n", "quorl, stemming on", mqs, mqs * 1000 / n);
    if (eblook.isEmpty()) {
        std::printf("eblook is not installed: no comparison\n");
        return 0;
    }
    std::printf("%-36s %9.1f ms  %7.1f us/word\n", "eblook (exact)", me, me * 1000 / n);
    std::printf("ratio eblook / quorl: %.2f (above 1: quorl is faster)\n", me / mq);
    std::printf("one word, whole process: quorl %.1f ms, eblook %.1f ms\n", median(tq1),
                median(te1));
    return 0;
}
