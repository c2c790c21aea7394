// The look-up's own pieces: its arguments and the guard on header lines.
// The HTML-to-text conversion is tested beside the renderer (tst_htmltext),
// the group search in library/ (tst_groupsearch).
#include "app/lookup.h"
#include "app/lookupoptions.h"

#include <QTest>

// QTest columns and QTEST hold their values in QVariant, so both enum types need these
// declarations before they can be used as column types or fetched.
Q_DECLARE_METATYPE(LookupOptions::Format)
Q_DECLARE_METATYPE(LookupOptions::Entries)

class TestLookupParts : public QObject {
    Q_OBJECT
private slots:
    void arguments_data();
    void arguments();
    void headerLinesGuarded_data();
    void headerLinesGuarded();
};

// Each row gives an argument list, whether parsing must succeed, and the words, group, match,
// format and entries expected afterwards; -1 for group and match is what the defaults row expects
// when neither option is given. Rows that must fail still fill every column, but arguments() never
// reads those values.
void TestLookupParts::arguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("match");
    QTest::addColumn<LookupOptions::Format>("format");
    QTest::addColumn<LookupOptions::Entries>("entries");

    using F = LookupOptions::Format;
    using E = LookupOptions::Entries;
    QTest::newRow("defaults") << QStringList{"--lookup", "apple"} << true << QStringList{"apple"}
                              << -1 << -1 << F::Text << E::All;
    // "--lookup" need not come first, and a name is accepted as the match value: this row expects
    // "cross" to be stored as 4.
    QTest::newRow("options after the words")
        << QStringList{"apple", "--lookup", "--group", "10", "--match", "cross"} << true
        << QStringList{"apple"} << 10 << 4 << F::Text << E::All;
    QTest::newRow("values after =")
        << QStringList{"--lookup", "--group=0", "--match=1", "--format=html", "a"} << true
        << QStringList{"a"} << 0 << 1 << F::Html << E::All;
    QTest::newRow("--first") << QStringList{"--lookup", "--first", "a"} << true << QStringList{"a"}
                             << -1 << -1 << F::Text << E::First;
    QTest::newRow("--headings") << QStringList{"--lookup", "--headings", "a"} << true
                                << QStringList{"a"} << -1 << -1 << F::Text << E::None;
    // A lone "-" counts as a word and keeps its place between the other words.
    QTest::newRow("dash is standard input, kept in order")
        << QStringList{"--lookup", "a", "-", "b"} << true << QStringList{"a", "-", "b"} << -1 << -1
        << F::Text << E::All;
    // After "--" even strings shaped like options, "--group" included, are taken as words.
    QTest::newRow("after --, options are words")
        << QStringList{"--lookup", "--", "--group", "-x"} << true << QStringList{"--group", "-x"}
        << -1 << -1 << F::Text << E::All;
    // " a b " is trimmed to "a b" with its inner blank kept, and the all-blank argument yields no
    // word at all.
    QTest::newRow("blanks around words dropped, blank words skipped")
        << QStringList{"--lookup", " a b ", "  "} << true << QStringList{"a b"} << -1 << -1
        << F::Text << E::All;
    QTest::newRow("marker words are words")
        << QStringList{"--lookup", "'red fruit", "*ple"} << true
        << QStringList{"'red fruit", "*ple"} << -1 << -1 << F::Text << E::All;
    // The same word without "--lookup" makes parsing return false.
    QTest::newRow("without --lookup")
        << QStringList{"apple"} << false << QStringList{} << -1 << -1 << F::Text << E::All;
    QTest::newRow("group 11 is the last") << QStringList{"--lookup", "--group", "11", "a"} << true
                                          << QStringList{"a"} << 11 << -1 << F::Text << E::All;
    // The group value must be a whole number; "1x" is rejected rather than read as 1.
    QTest::newRow("group with trailing text")
        << QStringList{"--lookup", "--group", "1x", "a"} << false << QStringList{} << -1 << -1
        << F::Text << E::All;
    QTest::newRow("empty format") << QStringList{"--lookup", "--format=", "a"} << false
                                  << QStringList{} << -1 << -1 << F::Text << E::All;
    // Only full double-dash names are accepted: neither "-g" nor the abbreviation "--grou" is
    // taken as "--group".
    QTest::newRow("single-dash option") << QStringList{"--lookup", "-g", "a"} << false
                                        << QStringList{} << -1 << -1 << F::Text << E::All;
    QTest::newRow("prefix of an option") << QStringList{"--lookup", "--grou", "1", "a"} << false
                                         << QStringList{} << -1 << -1 << F::Text << E::All;
}

// On failure only the return value and a non-empty error message are checked, since the option
// fields are then unspecified; on success every field is compared with its column.
void TestLookupParts::arguments() {
    QFETCH(QStringList, args);
    QFETCH(bool, ok);
    LookupOptions options;
    QString error;
    QCOMPARE(parseLookupArguments(args, &options, &error), ok);
    if (!ok) {
        QVERIFY(!error.isEmpty());
        return;
    }
    QTEST(options.words, "words");
    QTEST(options.group, "group");
    QTEST(options.match, "match");
    QTEST(options.format, "format");
    QTEST(options.entries, "entries");
}

// A leading space is put before each line that starts with "==" or ">>"; the same marks later in a
// line or after a blank, as in "a == b" and " ==", stay unchanged.
void TestLookupParts::headerLinesGuarded_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("guarded");
    QTest::addRow("none") << "a == b\n>>c\n =="
                          << "a == b\n>>c\n ==";
    QTest::addRow("first line") << "== x\ny"
                                << " == x\ny";
    QTest::addRow("inner and last lines") << "a\n>> b\nc\n== d"
                                          << "a\n >> b\nc\n == d";
    // Every line is guarded on its own, and the empty line after the final newline is left as it
    // is.
    QTest::addRow("consecutive") << "== \n>> \n"
                                 << " == \n >> \n";
    QTest::addRow("empty") << ""
                           << "";
}

void TestLookupParts::headerLinesGuarded() {
    QFETCH(QString, text);
    QTEST(guardHeaderLines(text), "guarded");
}

// The test runs under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestLookupParts)
#include "tst_lookupparts.moc"
