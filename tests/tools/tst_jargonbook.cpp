// Builds the demo book from a handful of entries and reads it back with
// the EB Library: searches, entry text, references and narrow gaiji.

#include <eb/eb.h>
#include <eb/error.h>
#include <eb/font.h>
#include <eb/text.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What one entry's text turned into, gathered by the hooks.
struct Reading {
    QByteArray text;               // EUC-JP with full-width ASCII turned back into ASCII
    QList<EB_Position> references; // targets, in order
    QList<int> narrowFont;         // narrow gaiji codes, in order
};

EB_Error_Code onNarrowFont(EB_Book* book, EB_Appendix*, void* c, EB_Hook_Code, int,
                           const unsigned int* argv) {
    static_cast<Reading*>(c)->narrowFont.append(int(argv[0]));
    return eb_write_text_string(book, "<g>");
}
EB_Error_Code onNewline(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                        const unsigned int*) {
    return eb_write_text_string(book, "\n");
}
EB_Error_Code onBeginReference(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                               const unsigned int*) {
    return eb_write_text_string(book, "<ref>");
}
EB_Error_Code onEndReference(EB_Book* book, EB_Appendix*, void* c, EB_Hook_Code, int,
                             const unsigned int* argv) {
    static_cast<Reading*>(c)->references.append(EB_Position{int(argv[1]), int(argv[2])});
    return eb_write_text_string(book, "</ref>");
}

EB_Error_Code onBeginEmphasis(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                              const unsigned int*) {
    return eb_write_text_string(book, "<em>");
}
EB_Error_Code onEndEmphasis(EB_Book* book, EB_Appendix*, void*, EB_Hook_Code, int,
                            const unsigned int*) {
    return eb_write_text_string(book, "</em>");
}

const EB_Hook kHooks[] = {
    {EB_HOOK_BEGIN_EMPHASIS, onBeginEmphasis},
    {EB_HOOK_END_EMPHASIS, onEndEmphasis},
    {EB_HOOK_NARROW_FONT, onNarrowFont},
    {EB_HOOK_NEWLINE, onNewline},
    {EB_HOOK_BEGIN_REFERENCE, onBeginReference},
    {EB_HOOK_END_REFERENCE, onEndReference},
    {EB_HOOK_NARROW_JISX0208, eb_hook_euc_to_ascii},
    {EB_HOOK_NULL, nullptr},
};

// The slice of both dictionaries the book is built from.
const char kSlice[] = "/dev/null\nbit bucket\n0\nASCII\nabasement\nacademy\nacademe\nbabe\nlld\n";

} // namespace

class TstJargonBook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void catalog();
    void search_data();
    void search();
    void references_data();
    void references();
    void narrowGaiji();
    void gaijiMapNamesTheCharacters();
    void tableRowsKeepTheirWidth();

private:
    // Hits of a search in subbook `sub`; method "word", "endword" or "keyword".
    QList<EB_Hit> find(int sub, const QByteArray& method, const QByteArray& query);
    QByteArray heading(const EB_Position& pos);
    Reading read(const EB_Position& pos);

    QTemporaryDir m_dir;
    QString m_book;
    EB_Book m_eb;
    EB_Hookset m_hooks;
    EB_Subbook_Code m_subbooks[EB_MAX_SUBBOOKS];
    int m_subbookCount = 0;
    bool m_bound = false;
};

void TstJargonBook::initTestCase() {
    if (!QFile::exists("/usr/share/freepwing/fpwutils.mk"))
        QSKIP("FreePWING is not installed");
    for (const char* f : {"/usr/share/dictd/jargon.index", "/usr/share/dictd/devil.index"})
        if (!QFile::exists(f))
            QSKIP("dict-jargon or dict-devil is not installed");
    QVERIFY(m_dir.isValid());

    const QString slice = m_dir.filePath("slice.txt");
    QFile f(slice);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kSlice);
    f.close();

    m_book = m_dir.filePath("book/jargon");
    const QString script = qEnvironmentVariable("QUORL_SOURCE_DIR") + "/tools/jargon/build-book.sh";
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("sh", {script, "--only", slice, m_book});
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAll().constData());

    QCOMPARE(eb_initialize_library(), EB_SUCCESS);
    eb_initialize_book(&m_eb);
    eb_initialize_hookset(&m_hooks);
    QCOMPARE(eb_set_hooks(&m_hooks, kHooks), EB_SUCCESS);
    QCOMPARE(eb_bind(&m_eb, QFile::encodeName(m_book).constData()), EB_SUCCESS);
    m_bound = true;
    QCOMPARE(eb_subbook_list(&m_eb, m_subbooks, &m_subbookCount), EB_SUCCESS);
}

void TstJargonBook::cleanupTestCase() {
    if (m_bound) {
        eb_finalize_book(&m_eb);
        eb_finalize_hookset(&m_hooks);
        eb_finalize_library();
    }
}

void TstJargonBook::catalog() {
    EB_Disc_Code disc;
    QCOMPARE(eb_disc_type(&m_eb, &disc), EB_SUCCESS);
    QCOMPARE(disc, EB_DISC_EPWING);
    QCOMPARE(m_subbookCount, 2);
    // Titles are full-width JIS X 0208: "Ｊａｒｇｏｎ" and "Ｄｅｖｉｌ" in EUC-JP.
    const QByteArray expected[] = {QByteArray("\xa3\xca\xa3\xe1\xa3\xf2\xa3\xe7\xa3\xef\xa3\xee"),
                                   QByteArray("\xa3\xc4\xa3\xe5\xa3\xf6\xa3\xe9\xa3\xec")};
    for (int i = 0; i < 2; ++i) {
        char title[EB_MAX_TITLE_LENGTH + 1];
        QCOMPARE(eb_subbook_title2(&m_eb, m_subbooks[i], title), EB_SUCCESS);
        QVERIFY2(QByteArray(title).contains(expected[i]), title);
    }
}

void TstJargonBook::search_data() {
    QTest::addColumn<int>("sub");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("text"); // a piece of the entry text

    QTest::newRow("headword") << 0 << QByteArray("word") << QByteArray("bit bucket")
                              << QByteArray("bit bucket")
                              << QByteArray("1. The universal data sink");
    QTest::newRow("case and blanks ignored")
        << 0 << QByteArray("word") << QByteArray("BITBUCKET") << QByteArray("bit bucket")
        << QByteArray("bits filling up the bit bucket");
    QTest::newRow("symbol headword") << 0 << QByteArray("word") << QByteArray("/dev/null")
                                     << QByteArray("/dev/null") << QByteArray("data sink");
    QTest::newRow("endword") << 0 << QByteArray("endword") << QByteArray("bucket")
                             << QByteArray("bit bucket") << QByteArray("[very common]");
    QTest::newRow("keyword") << 0 << QByteArray("keyword") << QByteArray("bucket")
                             << QByteArray("bit bucket") << QByteArray("Great Bit Bucket");
    // Wrapped source lines come back as one paragraph, paragraphs stay apart.
    QTest::newRow("reflowed")
        << 0 << QByteArray("word") << QByteArray("bit bucket") << QByteArray("bit bucket")
        << QByteArray("used to catch bits when they fall off the end of a register during a shift "
                      "instruction). Discarded");
    QTest::newRow("paragraphs") << 0 << QByteArray("word") << QByteArray("bit bucket")
                                << QByteArray("bit bucket")
                                << QByteArray("in the Sky.\n\n2. The place");
    QTest::newRow("devil headword")
        << 1 << QByteArray("word") << QByteArray("abasement") << QByteArray("ABASEMENT")
        << QByteArray("ABASEMENT, n.  A decent and customary");
    QTest::newRow("devil alternative")
        << 1 << QByteArray("word") << QByteArray("baby") << QByteArray("BABE or BABY")
        << QByteArray("A misshapen creature");
    QTest::newRow("devil italics")
        << 1 << QByteArray("word") << QByteArray("ll.d.") << QByteArray("LL.D.")
        << QByteArray("the degree <em>Legumptionorum Doctor</em>, one learned");
}

void TstJargonBook::search() {
    QFETCH(int, sub);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, text);
    const QList<EB_Hit> hits = find(sub, method, query);
    QCOMPARE(hits.size(), 1);
    QCOMPARE(heading(hits[0].heading), head);
    const Reading r = read(hits[0].text);
    QVERIFY2(r.text.contains(text), r.text.left(400).constData());
}

void TstJargonBook::references_data() {
    QTest::addColumn<int>("sub");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QByteArray>("shown"); // the reference as the text shows it

    QTest::newRow("jargon") << 0 << QByteArray("/dev/null") << QByteArray("bit bucket")
                            << QByteArray("See <ref>bit bucket</ref>.");
    QTest::newRow("back") << 0 << QByteArray("bit bucket") << QByteArray("/dev/null")
                          << QByteArray("often used for <ref>/dev/null</ref>.");
    QTest::newRow("devil") << 1 << QByteArray("academy") << QByteArray("academe")
                           << QByteArray("[from <ref>ACADEME</ref>]");
}

void TstJargonBook::references() {
    QFETCH(int, sub);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QByteArray, shown);
    const QList<EB_Hit> source = find(sub, "word", from);
    const QList<EB_Hit> target = find(sub, "word", to);
    QCOMPARE(source.size(), 1);
    QCOMPARE(target.size(), 1);
    const Reading r = read(source[0].text);
    QVERIFY2(r.text.contains(shown), r.text.left(600).constData());
    bool found = false;
    for (const EB_Position& p : r.references)
        found |= p.page == target[0].text.page && p.offset == target[0].text.offset;
    QVERIFY(found);

    // The escape pair itself in the raw text: 1F 42 ... 1F 62.
    QCOMPARE(eb_seek_text(&m_eb, &source[0].text), EB_SUCCESS);
    QByteArray raw(4096, '\0');
    ssize_t length = 0;
    QCOMPARE(eb_read_rawtext(&m_eb, raw.size(), raw.data(), &length), EB_SUCCESS);
    raw.truncate(length);
    QVERIFY(raw.contains("\x1f\x42"));
    QVERIFY(raw.indexOf("\x1f\x62") > raw.indexOf("\x1f\x42"));
}

// The map beside the book gives the character behind every narrow external
// character, in the format viewers read: "hXXXX<TAB>uXXXX".
void TstJargonBook::gaijiMapNamesTheCharacters() {
    QFile file(m_book + "/jargon.map");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QMap<int, QString> map;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split('\t');
        QCOMPARE(fields.size(), 2);
        QVERIFY2(fields[0].startsWith('h') && fields[1].startsWith('u'), line.constData());
        bool ok = false;
        const int code = fields[0].mid(1).toInt(&ok, 16);
        QVERIFY(ok && !map.contains(code));
        const char32_t c = fields[1].mid(1).toUInt(&ok, 16);
        QVERIFY(ok);
        map.insert(code, QString::fromUcs4(&c, 1));
    }
    QCOMPARE(eb_set_subbook(&m_eb, m_subbooks[0]), EB_SUCCESS);
    // "/dev·nuhl/" and "the letter ‘O’ ... for whom Ø is a letter".
    const QList<EB_Hit> null = find(0, "word", "/dev/null");
    const QList<EB_Hit> zero = find(0, "word", "0");
    QCOMPARE(null.size(), 1);
    QCOMPARE(zero.size(), 1);
    const Reading n = read(null[0].text);
    const Reading z = read(zero[0].text);
    QVERIFY(!n.narrowFont.isEmpty() && z.narrowFont.size() >= 3);
    QCOMPARE(map.value(n.narrowFont[0]), QString::fromUtf8("·"));
    QString zeroChars;
    for (int code : z.narrowFont)
        zeroChars += map.value(code, QStringLiteral("?"));
    QVERIFY2(zeroChars.startsWith(QString::fromUtf8("‘’Ø")), qPrintable(zeroChars));
    // The Devil's Dictionary draws none, so it has no map.
    QVERIFY(!QFile::exists(m_book + "/devil.map"));
}

void TstJargonBook::narrowGaiji() {
    // "/dev·nuhl/": the middle dot has no half-width JIS form.
    const QList<EB_Hit> hits = find(0, "word", "/dev/null");
    QCOMPARE(hits.size(), 1);
    const Reading r = read(hits[0].text);
    QVERIFY2(r.text.contains("/dev<g>nuhl/"), r.text.left(200).constData());
    QVERIFY(!r.narrowFont.isEmpty());

    QVERIFY(eb_have_narrow_font(&m_eb));
    QCOMPARE(eb_set_font(&m_eb, EB_FONT_16), EB_SUCCESS);
    char bitmap[EB_SIZE_NARROW_FONT_16];
    QCOMPARE(eb_narrow_font_character_bitmap(&m_eb, r.narrowFont[0], bitmap), EB_SUCCESS);
    QVERIFY(QByteArray(bitmap, sizeof bitmap).count('\0') < int(sizeof bitmap));

    // Characters JIS X 0208 has only full-width (typographic quotes) are
    // narrow gaiji too; "Ø" in entry "0" is outside JIS X 0208 altogether.
    const QList<EB_Hit> zero = find(0, "word", "0");
    QCOMPARE(zero.size(), 1);
    const Reading z = read(zero[0].text);
    QVERIFY2(z.text.contains("the letter <g>O<g>"), z.text.left(200).constData());
    QVERIFY2(z.text.contains("(Scandinavians, for whom <g> is a letter"),
             z.text.left(1200).constData());

    // The Devil's Dictionary is plain ASCII: no gaiji there.
    QCOMPARE(eb_set_subbook(&m_eb, m_subbooks[1]), EB_SUCCESS);
    QVERIFY(!eb_have_narrow_font(&m_eb));
}

void TstJargonBook::tableRowsKeepTheirWidth() {
    // The ASCII entry's table: soft hyphens and link braces are gone, yet every
    // row still spans the same number of columns.
    const QList<EB_Hit> hits = find(0, "word", "ASCII");
    QCOMPARE(hits.size(), 1);
    const Reading r = read(hits[0].text);
    const QByteArray plain = QByteArray(r.text).replace("<ref>", "").replace("</ref>", "");
    int rows = 0;
    int width = -1;
    for (const QByteArray& line : plain.split('\n')) {
        if (!line.startsWith("<g>"))
            continue;
        // A narrow gaiji or a JIS X 0208 pair (FreePWING writes "`" as one)
        // takes one column.
        const QByteArray cells = QByteArray(line).replace("<g>", "#");
        int w = 0;
        for (int i = 0; i < cells.size(); ++i, ++w)
            i += (uchar(cells[i]) >= 0x80);
        if (width < 0)
            width = w;
        QCOMPARE(w, width);
        ++rows;
    }
    QVERIFY(rows > 20);
    QVERIFY(plain.contains("Common: bang ;"));
}

QList<EB_Hit> TstJargonBook::find(int sub, const QByteArray& method, const QByteArray& query) {
    QList<EB_Hit> out;
    if (eb_set_subbook(&m_eb, m_subbooks[sub]) != EB_SUCCESS)
        return out;
    EB_Error_Code e;
    if (method == "endword") {
        e = eb_search_endword(&m_eb, query.constData());
    } else if (method == "keyword") {
        const char* words[] = {query.constData(), nullptr};
        e = eb_search_keyword(&m_eb, words);
    } else {
        e = eb_search_word(&m_eb, query.constData());
    }
    if (e != EB_SUCCESS)
        return out;
    EB_Hit hits[50];
    int count = 0;
    if (eb_hit_list(&m_eb, 50, hits, &count) != EB_SUCCESS)
        return out;
    for (int i = 0; i < count; ++i)
        out.append(hits[i]);
    return out;
}

QByteArray TstJargonBook::heading(const EB_Position& pos) {
    Reading r;
    char buffer[1024];
    ssize_t length = 0;
    if (eb_seek_text(&m_eb, &pos) != EB_SUCCESS ||
        eb_read_heading(&m_eb, nullptr, &m_hooks, &r, sizeof buffer, buffer, &length) != EB_SUCCESS)
        return QByteArray();
    return QByteArray(buffer, int(length));
}

Reading TstJargonBook::read(const EB_Position& pos) {
    Reading r;
    if (eb_seek_text(&m_eb, &pos) != EB_SUCCESS)
        return r;
    char buffer[4096];
    for (;;) {
        ssize_t length = 0;
        if (eb_read_text(&m_eb, nullptr, &m_hooks, &r, sizeof buffer, buffer, &length) !=
                EB_SUCCESS ||
            length <= 0)
            break;
        r.text.append(buffer, int(length));
        if (eb_is_text_stopped(&m_eb))
            break;
    }
    return r;
}

QTEST_GUILESS_MAIN(TstJargonBook)
#include "tst_jargonbook.moc"
