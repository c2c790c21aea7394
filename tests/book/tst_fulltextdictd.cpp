// Full-text search checked against the source of the demo book: the Jargon
// File and The Devil's Dictionary come from Debian's dictd files, whose text
// is plain. The book is built from them as the demo's is (tools/jargon); for
// each row the entries found must be exactly those whose dictd text holds
// the words. Skips when the dictd files or FreePWING are absent.
#include "book/fulltext.h"
#include "book/position.h"
#include "book/qbookentry.h"
#include "platform/textcodec.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>

using namespace std::chrono_literals;

namespace {

const char kDictd[] = "/usr/share/dictd";

qint64 base64Number(const QByteArray& digits) {
    static const QByteArray alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    qint64 value = 0;
    for (const char c : digits)
        value = value * 64 + alphabet.indexOf(c);
    return value;
}

// The entries of one dictd dictionary in the order the book holds them (the
// index's order, an entry listed under several words once), each as text
// with the book's converter's markers taken out: the braces of links, soft
// hyphens and, in the Devil's Dictionary, the underscores of italics.
struct Dictd {
    QStringList entries;
    QString error;
};

Dictd readDictd(const QString& name, bool italics) {
    Dictd out;
    QFile index(QStringLiteral("%1/%2.index").arg(QLatin1String(kDictd), name));
    const QString dataPath = QStringLiteral("%1/%2.dict.dz").arg(QLatin1String(kDictd), name);
    if (!index.open(QIODevice::ReadOnly) || !QFile::exists(dataPath)) {
        out.error = QStringLiteral("%1 is not installed (Debian package dict-%1)").arg(name);
        return out;
    }
    QProcess gunzip;
    gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), dataPath});
    if (!gunzip.waitForFinished(60000) || gunzip.exitCode() != 0) {
        out.error = QStringLiteral("cannot unpack ") + dataPath;
        return out;
    }
    const QByteArray data = gunzip.readAllStandardOutput();
    static const QRegularExpression link(QStringLiteral("\\{([^{}\\x{2502}]{1,80})\\}"));
    static const QRegularExpression italic(QStringLiteral("(?<![\\w_])_([^_]{1,200}?)_(?![\\w_])"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    QSet<QByteArray> seen;
    for (const QByteArray& line : index.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 3 || fields.first().startsWith("00-database") ||
            fields.first().startsWith("00database"))
            continue;
        const QByteArray key = fields.at(1) + '/' + fields.at(2);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        QString text =
            QString::fromUtf8(data.mid(base64Number(fields.at(1)), base64Number(fields.at(2))));
        text.replace(link, QStringLiteral("\\1"));
        text.remove(QChar(0x00AD));
        if (italics)
            text.replace(italic, QStringLiteral("\\1"));
        out.entries << text;
    }
    return out;
}

QString headword(const QString& entry) {
    return entry.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
}

} // namespace

class TestFullTextDictd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sameAsSource_data();
    void sameAsSource();

private:
    // Entry starts of a subbook (addresses), in order.
    QList<qint64> entryStarts(QBookEntry& book);
    EbLibrary library;
    QTemporaryDir m_dir;
    QString m_book;
    std::map<int, Dictd> m_dictd;
};

void TestFullTextDictd::initTestCase() {
    initCodecs();
    m_dictd[0] = readDictd(QStringLiteral("jargon"), false);
    m_dictd[1] = readDictd(QStringLiteral("devil"), true);
    for (const auto& [subbook, dictd] : m_dictd)
        if (!dictd.error.isEmpty())
            QSKIP(qPrintable(dictd.error));
    if (!QFile::exists(QStringLiteral("/usr/share/freepwing/fpwutils.mk")))
        QSKIP("FreePWING is not installed");
    QVERIFY(m_dir.isValid());
    m_book = m_dir.path() + QStringLiteral("/jargon");
    QProcess build;
    build.setProcessChannelMode(QProcess::MergedChannels);
    build.start(QStringLiteral("sh"),
                {QStringLiteral(QUORL_SOURCE_DIR "/tools/jargon/build-book.sh"), m_book});
    QVERIFY(build.waitForFinished(600000));
    QVERIFY2(build.exitCode() == 0, build.readAll().constData());
}

QList<qint64> TestFullTextDictd::entryStarts(QBookEntry& book) {
    QList<qint64> starts;
    EB_Position at;
    if (eb_text(&book.book, &at) != EB_SUCCESS)
        return starts;
    starts << textAddress(at);
    while (book.getNextEntry(at) && textAddress(at) > starts.last())
        starts << textAddress(at);
    return starts;
}

void TestFullTextDictd::sameAsSource_data() {
    QTest::addColumn<int>("subbook");
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("least");     // entries the source has at least: the row means something
    QTest::addColumn<bool>("bodyOnly"); // in no headword of the entries found
    // The Jargon File.
    QTest::newRow("jargon, common word") << 0 << "program" << 200 << false;
    QTest::newRow("jargon, rare word") << 0 << "xyzzy" << 1 << false;
    QTest::newRow("jargon, body only") << 0 << "arduous" << 1 << true;
    QTest::newRow("jargon, upper case") << 0 << "REAL PROGRAMMER" << 5 << false;
    QTest::newRow("jargon, external character") << 0 << QString::fromUtf8("GÖDEL") << 1 << true;
    QTest::newRow("jargon, into a link") << 0 << "contrast hacker, real programmer" << 1 << true;
    QTest::newRow("jargon, heading to body over line breaks")
        << 0 << "bare metal n. 1. [common] new computer" << 1 << false;
    QTest::newRow("jargon, none") << 0 << "xyzzyqq" << 0 << false;
    // The Devil's Dictionary.
    QTest::newRow("devil, common word") << 1 << "the" << 500 << false;
    QTest::newRow("devil, rare word") << 1 << "lexicographer" << 2 << false;
    QTest::newRow("devil, body only, mixed case") << 1 << "Wisdom's Holy Light" << 1 << true;
    QTest::newRow("devil, across italics and a line break")
        << 1 << "by abracadabra we signify an infinite number" << 1 << true;
    QTest::newRow("devil, lines of a verse")
        << 1 << "old, in a cave on a mountain side" << 1 << true;
}

void TestFullTextDictd::sameAsSource() {
    QFETCH(int, subbook);
    QFETCH(QString, words);
    QFETCH(int, least);
    QFETCH(bool, bodyOnly);
    const QStringList& source = m_dictd[subbook].entries;
    QBookEntry book(QStringLiteral("demo"), m_book, subbook);
    QVERIFY(book.isOpened());
    const QList<qint64> starts = entryStarts(book);
    QCOMPARE(starts.size(), source.size());

    const FullTextQuery query(words);
    QStringList expected;
    for (const QString& entry : source)
        if (!query.findIn(entry).isEmpty())
            expected << headword(entry);
    QVERIFY2(expected.size() >= least, qPrintable(QString::number(expected.size())));
    if (bodyOnly)
        for (const QString& head : std::as_const(expected))
            QVERIFY2(query.findIn(head).isEmpty(), qPrintable(head));

    FullTextScan scan(&book, query);
    QList<FullTextHit> hits;
    for (int steps = 0; scan.step(100ms, hits); ++steps)
        QVERIFY(steps < 100000);
    QCOMPARE(scan.error(), QString());
    QStringList found;
    for (const FullTextHit& hit : std::as_const(hits)) {
        // A hit may point at the indent just before its entry's start.
        const qint64 at = textAddress(hit.position);
        const auto after = std::upper_bound(starts.begin(), starts.end(), at + 4);
        QVERIFY(after != starts.begin());
        found << headword(source.at(qsizetype(after - starts.begin()) - 1));
    }
    QCOMPARE(found, expected);
}

QTEST_GUILESS_MAIN(TestFullTextDictd)
#include "tst_fulltextdictd.moc"
