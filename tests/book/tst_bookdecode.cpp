// Decoding of book bytes: the table-driven path must read every input exactly
// as the iconv codec does; GB 2312 markers are decoded only for real codes.
#include "book/bookdecode.h"
#include "book/gb2312.h"
#include "platform/textcodec.h"

#include <QTest>
#include <random>

class TestBookDecode : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyPairAsTheCodec_data();
    void everyPairAsTheCodec();
    void pairsInText_data();
    void pairsInText();
    void cases_data();
    void cases();
    void randomStrings_data();
    void randomStrings();
    void gb2312Marks_data();
    void gb2312Marks();
};

void TestBookDecode::initTestCase() {
    initCodecs();
    QVERIFY(g_codec_euc);
    QVERIFY(g_codec_latin1);
    QVERIFY(g_codec_gbk);
}

namespace {

QByteArray bytes(std::initializer_list<int> list) {
    QByteArray out;
    for (int b : list)
        out += char(b);
    return out;
}

} // namespace

void TestBookDecode::everyPairAsTheCodec_data() {
    QTest::addColumn<bool>("latin1");
    QTest::newRow("EUC-JP") << false;
    QTest::newRow("ISO 8859-1") << true;
}

// All 65,536 two-byte inputs, and every byte alone.
void TestBookDecode::everyPairAsTheCodec() {
    QFETCH(bool, latin1);
    const TextCodec* codec = latin1 ? g_codec_latin1 : g_codec_euc;
    for (int first = 0; first < 256; ++first) {
        const QByteArray one(1, char(first));
        QCOMPARE(decodeBookBytes(codec, one), codec->toUnicode(one));
        for (int second = 0; second < 256; ++second) {
            const QByteArray two = bytes({first, second});
            const QString fast = decodeBookBytes(codec, two);
            const QString slow = codec->toUnicode(two);
            if (fast != slow)
                QFAIL(qPrintable(
                    QStringLiteral("%1 %2: %3 instead of %4")
                        .arg(first, 2, 16)
                        .arg(second, 2, 16)
                        .arg(QString::number(fast.isEmpty() ? -1 : fast[0].unicode(), 16),
                             QString::number(slow.isEmpty() ? -1 : slow[0].unicode(), 16))));
        }
    }
}

void TestBookDecode::pairsInText_data() {
    QTest::addColumn<int>("row");
    for (int row = 0xA1; row <= 0xFE; row += 0x0F)
        QTest::addRow("row %x", row) << row;
    QTest::newRow("row fe") << 0xFE;
}

// Each pair of a row between ASCII and after another pair, so that the fast
// path hands over to the codec at every kind of boundary.
void TestBookDecode::pairsInText() {
    QFETCH(int, row);
    for (int cell = 0x00; cell < 0x100; ++cell) {
        const QByteArray text = "a<" + bytes({row, cell}) + "\xB4\xC1" + bytes({row, cell}) + "z";
        QCOMPARE(decodeBookBytes(g_codec_euc, text), g_codec_euc->toUnicode(text));
    }
}

void TestBookDecode::cases_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("ASCII HTML") << QByteArray("<html><body>a &amp; b</body></html>");
    QTest::newRow("NUL and controls") << QByteArray("a\0b\x01\x1f\x7f", 6);
    QTest::newRow("kanji and kana") << QByteArray("\xB4\xC1\xBB\xFA\xA4\xAB\xA5\xAB");
    QTest::newRow("half-width kana (SS2)") << QByteArray("x\x8E\xB1y\xB4\xC1");
    QTest::newRow("JIS X 0212 (SS3)") << QByteArray("x\x8F\xB0\xA1y\xB4\xC1");
    QTest::newRow("lead byte at the end") << QByteArray("abc\xB4");
    QTest::newRow("lead byte before ASCII") << QByteArray("\xB4"
                                                          "abc\xB4\xC1");
    QTest::newRow("unassigned row") << QByteArray("\xA9\xA1\xB4\xC1");
    QTest::newRow("stray 0xFF") << QByteArray("\xFF\xB4\xC1\xFF");
    QTest::newRow("0xA0 lead") << QByteArray("\xA0\xA1\xB4\xC1");
    QTest::newRow("long mixed") << QByteArray(
        "<p>\xA4\xB3\xA4\xEC\xA4\xCF <b>bold</b> \xB4\xC1\xBB\xFA &lt; \xA1\xA1 end");
}

void TestBookDecode::cases() {
    QFETCH(QByteArray, input);
    for (const TextCodec* codec : {g_codec_euc, g_codec_latin1}) {
        const QString fast = decodeBookBytes(codec, input);
        const QString slow = codec->toUnicode(input);
        QCOMPARE(fast, slow);
        QCOMPARE(fast.isNull(), slow.isNull());
    }
}

void TestBookDecode::randomStrings_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("any bytes") << 0;
    QTest::newRow("mostly valid EUC-JP") << 1;
    QTest::newRow("ASCII and pairs") << 2;
}

void TestBookDecode::randomStrings() {
    QFETCH(int, kind);
    std::mt19937 random(20240 + kind);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 64);
    std::uniform_int_distribution<int> choice(0, 99);
    for (int n = 0; n < 20000; ++n) {
        QByteArray text;
        const int size = length(random);
        while (text.size() < size) {
            const int c = choice(random);
            if (kind == 0) {
                text += char(byte(random));
            } else if (c < 40) {
                text += char(0x20 + byte(random) % 0x5F);
            } else if (c < 90 || kind == 2) {
                text += char(0xA1 + byte(random) % 94);
                text += char(0xA1 + byte(random) % 94);
            } else if (c < 95) {
                text += '\x8E';
                text += char(byte(random));
            } else {
                text += char(byte(random));
            }
        }
        for (const TextCodec* codec : {g_codec_euc, g_codec_latin1}) {
            const QString fast = decodeBookBytes(codec, text);
            const QString slow = codec->toUnicode(text);
            if (fast != slow)
                QFAIL(qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(codec->name()),
                                                              QString::fromLatin1(text.toHex()))));
        }
    }
}

void TestBookDecode::gb2312Marks_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    const QString han = g_codec_gbk->toUnicode(QByteArray("\xBA\xBA"));
    QTest::newRow("no marker") << QStringLiteral("plain") << QStringLiteral("plain");
    QTest::newRow("one character")
        << QStringLiteral("a__GB2312__babab") << QStringLiteral("a") + han + QStringLiteral("b");
    QTest::newRow("two characters") << QStringLiteral("__GB2312__baba__GB2312__baba") << han + han;
    QTest::newRow("lowest code") << QStringLiteral("__GB2312__a1a1")
                                 << g_codec_gbk->toUnicode(QByteArray("\xA1\xA1"));
    // Book text may spell a marker itself; codes the hook never writes
    // (bytes below 0xA1) stay text, so no "<" or "&" reaches the page.
    QTest::newRow("ASCII code spelt in text")
        << QStringLiteral("__GB2312__3c3c") << QStringLiteral("__GB2312__3c3c");
    QTest::newRow("ampersand spelt in text")
        << QStringLiteral("__GB2312__2626x") << QStringLiteral("__GB2312__2626x");
    QTest::newRow("first byte too low")
        << QStringLiteral("__GB2312__3cba") << QStringLiteral("__GB2312__3cba");
    QTest::newRow("second byte too low")
        << QStringLiteral("__GB2312__ba3c") << QStringLiteral("__GB2312__ba3c");
    QTest::newRow("0xA0 byte") << QStringLiteral("__GB2312__a0ba")
                               << QStringLiteral("__GB2312__a0ba");
    QTest::newRow("upper-case digits")
        << QStringLiteral("__GB2312__BABA") << QStringLiteral("__GB2312__BABA");
    QTest::newRow("cut short") << QStringLiteral("x__GB2312__ba")
                               << QStringLiteral("x__GB2312__ba");
    QTest::newRow("rejected, then a real one")
        << QStringLiteral("__GB2312__3c3c__GB2312__baba") << QStringLiteral("__GB2312__3c3c") + han;
}

void TestBookDecode::gb2312Marks() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(decodeGb2312Marks(input), expected);
}

QTEST_GUILESS_MAIN(TestBookDecode)
#include "tst_bookdecode.moc"
