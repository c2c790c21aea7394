// Marker characters, the space rule and the keyword split, without a book.
#include "book/searchword.h"
#include "platform/textcodec.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

namespace {

// A catalogue that gives the markers and "&nbsp;" full-width forms, as a
// Japanese translation does; another space translation may be given.
class FullWidthMarkers : public QTranslator {
public:
    explicit FullWidthMarkers(const QString& space = QString::fromUtf8("　")) : m_space(space) {}
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, "QBookEntry") != 0)
            return QString();
        if (qstrcmp(source, "&nbsp;") == 0)
            return m_space;
        static const QHash<QByteArray, QString> table = {
            {"'", QString::fromUtf8("’")},
            {"/", QString::fromUtf8("／")},
            {"\"", QString::fromUtf8("”")},
            {"*", QString::fromUtf8("＊")},
        };
        return table.value(source);
    }
    bool isEmpty() const override { return false; }

private:
    QString m_space;
};

} // namespace

class TestSearchWord : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initCodecs(); }
    void markers_data();
    void markers();
    void translatedMarkers_data();
    void translatedMarkers();
    void catalogueComesAndGoes();
    void spaceRule_data();
    void spaceRule();
    void unencodableWord();
    void asciiAsTheConverterHasIt_data();
    void asciiAsTheConverterHasIt();
    void keywordSplit_data();
    void keywordSplit();
};

void TestSearchWord::markers_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expectedWord");
    QTest::addColumn<int>("expectedMode");
    QTest::newRow("plain word keeps the mode") << "apple" << 1 << "apple" << 1;
    QTest::newRow("leading apostrophe: keyword") << "'fruit red" << 0 << "fruit red" << 3;
    QTest::newRow("leading slash: cross") << "/fruit" << 0 << "fruit" << 4;
    QTest::newRow("leading quote: exact") << "\"apple" << 0 << "apple" << 2;
    QTest::newRow("trailing quote: exact") << "apple\"" << 0 << "apple" << 2;
    QTest::newRow("quotes at both ends: exact inner") << "\"apple\"" << 1 << "apple" << 2;
    QTest::newRow("leading asterisk: backward") << "*apple" << 0 << "apple" << 1;
    QTest::newRow("trailing asterisk: forward") << "apple*" << 2 << "apple" << 0;
    QTest::newRow("asterisks at both ends: backward, then forward")
        << "*apple*" << 2 << "apple" << 0;
    QTest::newRow("apostrophe tested before slash") << "'/x" << 0 << "x" << 4;
    QTest::newRow("one character is searched unchanged") << "*" << 2 << "*" << 2;
    QTest::newRow("one quote is searched unchanged") << "\"" << 3 << "\"" << 3;
    QTest::newRow("two quotes leave one") << "\"\"" << 0 << "\"" << 2;
    QTest::newRow("only asterisks end at one") << "****" << 2 << "*" << 1;
    QTest::newRow("marker inside the word is kept") << "a*b" << 0 << "a*b" << 0;
    QTest::newRow("empty word") << "" << 1 << "" << 1;
}

void TestSearchWord::markers() {
    QFETCH(QString, word);
    QFETCH(int, mode);
    QFETCH(QString, expectedWord);
    QFETCH(int, expectedMode);
    const SearchRequest request = resolveSearchMarkers(word, mode);
    QCOMPARE(request.word, expectedWord);
    QCOMPARE(request.mode, expectedMode);
}

void TestSearchWord::translatedMarkers_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expectedWord");
    QTest::addColumn<int>("expectedMode");
    QTest::newRow("translated apostrophe") << QString::fromUtf8("’fruit") << "fruit" << 3;
    QTest::newRow("translated slash") << QString::fromUtf8("／fruit") << "fruit" << 4;
    QTest::newRow("translated quotes") << QString::fromUtf8("”apple”") << "apple" << 2;
    QTest::newRow("translated asterisk") << QString::fromUtf8("＊apple") << "apple" << 1;
    QTest::newRow("untranslated forms still count") << "apple*"
                                                    << "apple" << 0;
}

void TestSearchWord::translatedMarkers() {
    QFETCH(QString, word);
    QFETCH(QString, expectedWord);
    QFETCH(int, expectedMode);
    FullWidthMarkers catalogue;
    QCoreApplication::installTranslator(&catalogue);
    const SearchRequest request = resolveSearchMarkers(word, 2);
    QCoreApplication::removeTranslator(&catalogue);
    QCOMPARE(request.word, expectedWord);
    QCOMPARE(request.mode, expectedMode);
}

// The translations are remembered between searches: installing and
// removing a catalogue must each be seen by the very next search.
void TestSearchWord::catalogueComesAndGoes() {
    const QString word = QString::fromUtf8("’fruit　R&D");
    const QString inner = QString::fromUtf8("fruit　R&D");
    auto check = [&](const QString& expectedWord, int expectedMode, const QByteArray& euc) {
        const SearchRequest request = resolveSearchMarkers(word, 0);
        QCOMPARE(request.word, expectedWord);
        QCOMPARE(request.mode, expectedMode);
        QByteArray out;
        QVERIFY(prepareSearchWord(inner, &out));
        QCOMPARE(out, euc);
    };
    const QByteArray untranslated("fruit\xA1\xA1R&D");
    check(word, 0, untranslated);
    {
        FullWidthMarkers catalogue;
        QCoreApplication::installTranslator(&catalogue);
        check(inner, 3, "fruit R&D");
        QCoreApplication::removeTranslator(&catalogue);
    }
    check(word, 0, untranslated);
    {
        // Deleting an installed catalogue removes it too.
        auto* catalogue = new FullWidthMarkers;
        QCoreApplication::installTranslator(catalogue);
        check(inner, 3, "fruit R&D");
        delete catalogue;
    }
    check(word, 0, untranslated);
}

void TestSearchWord::spaceRule_data() {
    QTest::addColumn<bool>("translated");
    QTest::addColumn<QString>("space"); // the catalogue's "&nbsp;"
    QTest::addColumn<QString>("word");
    QTest::addColumn<QByteArray>("euc");
    const QString fullWidth = QString::fromUtf8("　");
    QTest::newRow("no catalogue: ampersand searched as itself")
        << false << QString() << "AT&T" << QByteArray("AT&T");
    QTest::newRow("no catalogue: ampersand between spaces kept")
        << false << QString() << "snarf & barf" << QByteArray("snarf & barf");
    QTest::newRow("no catalogue: ideographic space kept")
        << false << QString() << QString::fromUtf8("a　b")
        << QByteArray("a\xA1\xA1"
                      "b");
    QTest::newRow("catalogue: ideographic space is a space")
        << true << fullWidth << QString::fromUtf8("a　b") << QByteArray("a b");
    QTest::newRow("catalogue: ampersand kept") << true << fullWidth << "R&D" << QByteArray("R&D");
    QTest::newRow("catalogue keeps \"&nbsp;\" untranslated: ampersand kept")
        << true << "&nbsp;"
        << "R&D" << QByteArray("R&D");
    QTest::newRow("catalogue names another character") << true << "_"
                                                       << "a_b&c" << QByteArray("a b&c");
    QTest::newRow("catalogue leaves the space empty: nothing replaced")
        << true << ""
        << "a_b&c" << QByteArray("a_b&c");
    QTest::newRow("kanji to EUC-JP")
        << false << QString() << QString::fromUtf8("漢字") << QByteArray("\xB4\xC1\xBB\xFA");
}

void TestSearchWord::spaceRule() {
    QFETCH(bool, translated);
    QFETCH(QString, space);
    QFETCH(QString, word);
    QFETCH(QByteArray, euc);
    FullWidthMarkers catalogue(space);
    if (translated)
        QCoreApplication::installTranslator(&catalogue);
    QByteArray out;
    const bool ok = prepareSearchWord(word, &out);
    QCoreApplication::removeTranslator(&catalogue);
    QVERIFY(ok);
    QCOMPARE(out, euc);
}

void TestSearchWord::unencodableWord() {
    // Converting would turn the character into "?" and search for another word.
    QByteArray out("untouched");
    QVERIFY(!prepareSearchWord(QString::fromUtf8("caf\u00e9\U0001F600"), &out));
    QCOMPARE(out, QByteArray("untouched"));
}

void TestSearchWord::asciiAsTheConverterHasIt_data() {
    QTest::addColumn<QString>("word");
    QString all;
    for (int c = 1; c < 0x80; ++c)
        all += QChar(c);
    QTest::newRow("every ASCII character") << all;
    QTest::newRow("backslash and tilde") << QStringLiteral("a\\b~c");
    QTest::newRow("plain word") << QStringLiteral("hacker");
    QTest::newRow("ASCII then kana") << QString::fromUtf8("abc\u304b");
    QTest::newRow("kana then ASCII") << QString::fromUtf8("\u304babc");
    QTest::newRow("Latin-1 letter") << QString::fromUtf8("caf\u00e9");
}

void TestSearchWord::asciiAsTheConverterHasIt() {
    // ASCII words skip the converter; they must come out as it writes them.
    QFETCH(QString, word);
    QByteArray out;
    const bool ok = prepareSearchWord(word, &out);
    // Without a catalogue no character stands for a space.
    QCOMPARE(ok, g_codec_euc->canEncode(word));
    if (ok)
        QCOMPARE(out, g_codec_euc->fromUnicode(word));
}

void TestSearchWord::keywordSplit_data() {
    QTest::addColumn<QByteArray>("euc");
    QTest::addColumn<QList<QByteArray>>("parts");
    QTest::newRow("two words") << QByteArray("fruit red") << QList<QByteArray>{"fruit", "red"};
    QTest::newRow("runs of spaces dropped")
        << QByteArray("  fruit   red ") << QList<QByteArray>{"fruit", "red"};
    QTest::newRow("only spaces") << QByteArray("   ") << QList<QByteArray>{};
    QTest::newRow("ideographic space does not split") << QByteArray("a\xA1\xA1"
                                                                    "b")
                                                      << QList<QByteArray>{QByteArray("a\xA1\xA1"
                                                                                      "b")};
}

void TestSearchWord::keywordSplit() {
    QFETCH(QByteArray, euc);
    QFETCH(QList<QByteArray>, parts);
    QCOMPARE(splitKeywords(euc), parts);
}

QTEST_GUILESS_MAIN(TestSearchWord)
#include "tst_searchword.moc"
