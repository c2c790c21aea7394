// Searches and entry text on the real books of the shared folder, compared
// with what the eblook command prints for the same words. Skips when either
// is missing.
#include "book/qbookentry.h"
#include "library/places.h"
#include "platform/textcodec.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using TestSupport::TestRoot;

namespace {

const char kHome[] = "/home/zaurus/dict/";

QString booksDir() {
    const QByteArray shared = qgetenv("QUORL_SHARED_DIR");
    return QString::fromLocal8Bit(shared.isEmpty() ? QByteArray("/work/shared") : shared) +
           QStringLiteral("/books");
}

// Headings as plain text: markup (ours) and external-character marks
// (eblook's) dropped, entities resolved, runs of spaces folded.
QString plain(QString heading) {
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    heading.remove(tags);
    heading.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    heading.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    heading.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    heading.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    heading.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return heading.simplified();
}

// What eblook prints for script on book; ok false when it fails.
QString runEblook(const QString& book, const QString& script, bool* ok) {
    QProcess eblook;
    eblook.start(QStringLiteral("eblook"),
                 {QStringLiteral("-q"), QStringLiteral("-e"), QStringLiteral("utf-8"), book});
    eblook.write(script.toUtf8());
    eblook.closeWriteChannel();
    *ok = eblook.waitForFinished(30000) && eblook.exitStatus() == QProcess::NormalExit;
    return QString::fromUtf8(eblook.readAllStandardOutput());
}

// "page:offset heading" per hit, as eblook lists a search; empty with
// ok false when eblook fails.
QStringList eblookHits(const QString& book, int subbook, const QString& method, const QString& word,
                       bool* ok) {
    const QString out =
        runEblook(book,
                  QStringLiteral("set max-hits 1000\nselect %1\nset search-method %2\n"
                                 "search \"%3\"\nquit\n")
                      .arg(subbook + 1)
                      .arg(method, word),
                  ok);
    QStringList hits;
    static const QRegularExpression line(QStringLiteral("^\\s*\\d+\\. (\\d+):(\\d+)\\t(.*)$"));
    for (QString l : out.split(QLatin1Char('\n'))) {
        l.remove(QRegularExpression(QStringLiteral("^(eblook> )+")));
        const QRegularExpressionMatch m = line.match(l);
        if (m.hasMatch())
            hits << m.captured(1) + QLatin1Char(':') + m.captured(2) + QLatin1Char(' ') +
                        plain(m.captured(3));
    }
    return hits;
}

// Entry text as plain words, to compare ours with eblook's: pictures and
// external characters (drawn differently by each), link labels and markup
// dropped, entities resolved, white space folded.
QString plainEntry(QString text) {
    static const QRegularExpression images(QStringLiteral("<img[^>]*>|<gaiji=[^>]*>"));
    static const QRegularExpression labels(QStringLiteral("\\[#[0-9A-Za-z]+\\]"));
    text.remove(images);
    text.remove(labels);
    return plain(text);
}

// The first hit's entry as eblook prints it ("content 1").
QString eblookEntry(const QString& book, int subbook, const QString& word, bool* ok) {
    const QString out =
        runEblook(book,
                  QStringLiteral("select %1\nset search-method exact\nset max-text 16000\n"
                                 "search %2\ncontent 1\nquit\n")
                      .arg(subbook + 1)
                      .arg(word),
                  ok);
    // The entry runs from the prompt after the hit list to the last prompt.
    const qsizetype list = out.indexOf(QRegularExpression(QStringLiteral("\\d+\\. \\d+:\\d+\\t")));
    const qsizetype from = list < 0 ? -1 : out.indexOf(QLatin1String("eblook> "), list);
    const qsizetype to = out.lastIndexOf(QLatin1String("eblook> "));
    if (from < 0 || to <= from)
        return QString();
    // eblook adds links to the entries before and after; they are not the
    // entry's text.
    static const QRegularExpression neighbours(
        QStringLiteral("<(prev|next)><reference>.*</reference=\\d+:\\d+></\\1>"),
        QRegularExpression::InvertedGreedinessOption);
    return out.mid(from + 8, to - from - 8).remove(neighbours);
}

} // namespace

class TestSearchRealBooks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sameAsEblook_data();
    void sameAsEblook();
    void sameEntryTextAsEblook_data();
    void sameEntryTextAsEblook();

private:
    EbLibrary library;
};

void TestSearchRealBooks::initTestCase() {
    initCodecs();
    installPlaces();
    if (!QDir(booksDir()).exists())
        QSKIP("the shared books folder is absent");
    if (QStandardPaths::findExecutable(QStringLiteral("eblook")).isEmpty())
        QSKIP("eblook is not installed");
}

void TestSearchRealBooks::sameAsEblook_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<int>("subbook");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("word");
    const auto row = [](const char* name, const char* book, int subbook, int mode,
                        const char* word) {
        QTest::newRow(name) << QString::fromLatin1(book) << subbook << mode
                            << QString::fromUtf8(word);
    };
    row("jargon forward", "jargon-devil", 0, 0, "hack");
    row("jargon backward", "jargon-devil", 0, 1, "hack");
    row("jargon exact", "jargon-devil", 0, 2, "hacker");
    row("jargon forward, punctuation", "jargon-devil", 0, 0, "foo");
    row("jargon exact, ampersand", "jargon-devil", 0, 2, "snarf & barf");
    row("jargon forward, ampersand", "jargon-devil", 0, 0, "snarf &");
    row("devil forward", "jargon-devil", 1, 0, "love");
    row("kanjidic exact kanji", "kanjidic-en", 0, 2, "日");
    row("kanjidic forward kana", "kanjidic-en", 0, 0, "にち");
    row("kanjidic forward English", "kanjidic-en", 0, 0, "sun");
    row("EPWING made by another generator", "eb4j-epwing", 0, 0, "this");
    row("compressed book", "eb4j-ebzip", 0, 2, "this");
    row("external characters in the book", "eb4j-gaiji", 0, 0, "word");
}

void TestSearchRealBooks::sameAsEblook() {
    QFETCH(QString, book);
    QFETCH(int, subbook);
    QFETCH(int, mode);
    QFETCH(QString, word);
    const QString source = booksDir() + QLatin1Char('/') + book;
    if (!QDir(source).exists())
        QSKIP("this book is absent");

    static const char* const methods[] = {"word", "endword", "exact"};
    bool ok = false;
    const QStringList expected =
        eblookHits(source, subbook, QLatin1String(methods[mode]), word, &ok);
    QVERIFY2(ok, "eblook did not finish");

    TestRoot root;
    const QString place = root.makeDir(kHome);
    const QString path = place + book;
    QVERIFY(QFile::link(source, path));
    DiskStat::update(false, false);
    QBookEntry entry(QStringLiteral("real"), path, subbook);
    QVERIFY(entry.isOpened());

    const int count = entry.search(word, mode);
    QVERIFY(count > 0);
    QStringList actual;
    for (int i = 0; i < count; ++i) {
        const QString heading = entry.getHeading(i);
        if (heading.isNull())
            continue; // a duplicate, which eblook does not list either
        const EB_Position p = entry.getHitPosition(i);
        actual << QStringLiteral("%1:%2 %3").arg(p.page).arg(p.offset).arg(plain(heading));
    }
    // eblook lists hits in text order; the EB Library gives index order.
    QStringList sortedExpected = expected;
    actual.sort();
    sortedExpected.sort();
    QCOMPARE(actual, sortedExpected);
}

void TestSearchRealBooks::sameEntryTextAsEblook_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<int>("subbook");
    QTest::addColumn<QString>("word");
    const auto row = [](const char* name, const char* book, int subbook, const char* word) {
        QTest::newRow(name) << QString::fromLatin1(book) << subbook << QString::fromUtf8(word);
    };
    row("jargon, links and quotes", "jargon-devil", 0, "kludge");
    row("jargon, long entry", "jargon-devil", 0, "hacker");
    row("jargon, non-JIS characters", "jargon-devil", 0, "foo");
    row("devil", "jargon-devil", 1, "love");
    row("kanjidic, picture and prev/next links", "kanjidic-en", 0, "日");
    row("EPWING made by another generator", "eb4j-epwing", 0, "this");
    row("compressed book", "eb4j-ebzip", 0, "this");
    row("external characters in the text", "eb4j-gaiji", 0, "word");
}

void TestSearchRealBooks::sameEntryTextAsEblook() {
    QFETCH(QString, book);
    QFETCH(int, subbook);
    QFETCH(QString, word);
    const QString source = booksDir() + QLatin1Char('/') + book;
    if (!QDir(source).exists())
        QSKIP("this book is absent");
    bool ok = false;
    const QString expected = plainEntry(eblookEntry(source, subbook, word, &ok));
    QVERIFY2(ok, "eblook did not finish");
    QVERIFY2(!expected.isEmpty(), "eblook printed no entry");

    TestRoot root;
    const QString path = root.makeDir(kHome) + book;
    QVERIFY(QFile::link(source, path));
    DiskStat::update(false, false);
    QBookEntry entry(QStringLiteral("real"), path, subbook);
    QVERIFY(entry.isOpened());
    QVERIFY(entry.search(word, QBookEntry::ExactMatch) > 0);
    QString page = entry.getText(entry.getHitPosition(0), nullptr);
    page.replace(QRegularExpression(QStringLiteral("<p>|<br>")), QStringLiteral("\n"));
    QCOMPARE(plainEntry(page), expected);
}

QTEST_GUILESS_MAIN(TestSearchRealBooks)
#include "tst_search_realbooks.moc"
