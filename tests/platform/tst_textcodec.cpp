/*
 * Exercises TextCodec through data-driven slots. initTestCase calls initCodecs and checks the
 * global eucJP, latin1 and gbk pointers that longInputIsNotTruncated then uses directly. The
 * lookup rows map several spellings to one canonical name and one shared instance. The decode rows
 * pin down where U+FFFD replaces bad or cut-off input, and the encode rows pin down where '?'
 * replaces characters a codec lacks, with canEncode and encode agreeing with fromUnicode. The
 * round-trip rows check that valid input survives both directions.
 */
#include "platform/textcodec.h"

#include <QTest>

class TstTextCodec : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lookup_data();
    void lookup();
    void decode_data();
    void decode();
    void encode_data();
    void encode();
    void roundTrip_data();
    void roundTrip();
    void longInputIsNotTruncated();
};

// Lookup takes a C string, so each QByteArray name is passed as its NUL-terminated data; the empty
// row becomes a lookup of "".
static TextCodec* codec(const QByteArray& name) {
    return TextCodec::codecForName(name.constData());
}

void TstTextCodec::initTestCase() {
    initCodecs();
    QVERIFY(g_codec_euc);
    QVERIFY(g_codec_latin1);
    QVERIFY(g_codec_gbk);
}

void TstTextCodec::lookup_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("canonical"); // empty: unknown

    QTest::newRow("handheld EUC-JP name") << QByteArray("eucJP") << QByteArray("eucJP");
    QTest::newRow("iconv EUC-JP name") << QByteArray("EUC-JP") << QByteArray("eucJP");
    QTest::newRow("lower-case EUC-JP") << QByteArray("euc-jp") << QByteArray("eucJP");
    QTest::newRow("handheld latin1 name") << QByteArray("iso8859-1") << QByteArray("iso8859-1");
    QTest::newRow("iconv latin1 name") << QByteArray("ISO-8859-1") << QByteArray("iso8859-1");
    QTest::newRow("gb2312") << QByteArray("gb2312") << QByteArray("gb2312");
    QTest::newRow("unknown") << QByteArray("klingon") << QByteArray();
    QTest::newRow("empty") << QByteArray("") << QByteArray();
}

void TstTextCodec::lookup() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, canonical);
    TextCodec* c = codec(name);
    if (canonical.isEmpty()) {
        QVERIFY(!c);
        return;
    }
    QVERIFY(c);
    // name() reports the canonical spelling whatever alias was asked for; for example, "EUC-JP"
    // and "euc-jp" both give "eucJP".
    QCOMPARE(QByteArray(c->name()), canonical);
    // One instance per codec for the whole process.
    QCOMPARE(c, codec(canonical));
}

void TstTextCodec::decode_data() {
    QTest::addColumn<QByteArray>("codecName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // U+FFFD is the replacement character these rows expect wherever the input cannot be decoded.
    const QString fffd(QChar(0xFFFD));
    QTest::newRow("euc ascii") << QByteArray("eucJP") << QByteArray("abc 123") << u"abc 123"_qs;
    QTest::newRow("euc JIS X 0208")
        << QByteArray("eucJP") << QByteArray("\xC6\xFC\xCB\xDC\xB8\xEC") << u"日本語"_qs;
    QTest::newRow("euc JIS X 0212 three bytes")
        << QByteArray("eucJP") << QByteArray("a\x8F\xB0\xA1z") << u"a丂z"_qs;
    QTest::newRow("euc half-width katakana")
        << QByteArray("eucJP") << QByteArray("\x8E\xB1") << u"ｱ"_qs;
    QTest::newRow("euc invalid byte mid-string")
        << QByteArray("eucJP") << QByteArray("\xC6\xFC\xFF\xCB\xDC")
        << (u"日"_qs + fffd + u"本"_qs);
    // The ASCII byte after a lone lead byte is not swallowed: the lead byte alone becomes U+FFFD,
    // and 'A' is decoded normally.
    QTest::newRow("euc lead byte with ascii trail") << QByteArray("eucJP")
                                                    << QByteArray("\xC6"
                                                                  "A")
                                                    << (fffd + u"A"_qs);
    // A multibyte sequence cut off by the end of the input still yields one U+FFFD instead of
    // being dropped.
    QTest::newRow("euc truncated two-byte at end")
        << QByteArray("eucJP") << QByteArray("\xC6\xFC\xCB") << (u"日"_qs + fffd);
    QTest::newRow("euc truncated three-byte at end")
        << QByteArray("eucJP") << QByteArray("x\x8F\xB0") << (u"x"_qs + fffd);
    // Explicit lengths keep the NUL in both the bytes and the expected string, since a C-string
    // constructor would stop at it.
    QTest::newRow("euc embedded NUL kept") << QByteArray("eucJP") << QByteArray("a\0b", 3)
                                           << QString(reinterpret_cast<const QChar*>(u"a\0b"), 3);
    QTest::newRow("euc empty") << QByteArray("eucJP") << QByteArray() << QString();
    QTest::newRow("latin1 high bytes")
        << QByteArray("iso8859-1") << QByteArray("caf\xE9 \xFF") << u"café ÿ"_qs;
    QTest::newRow("gb2312") << QByteArray("gb2312") << QByteArray("\xB0\xA1\xD6\xD0") << u"啊中"_qs;
    QTest::newRow("gb2312 truncated")
        << QByteArray("gb2312") << QByteArray("\xB0\xA1\xD6") << (u"啊"_qs + fffd);
}

void TstTextCodec::decode() {
    QFETCH(QByteArray, codecName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    TextCodec* c = codec(codecName);
    QVERIFY(c);
    QCOMPARE(c->toUnicode(bytes), expected);
    // The pointer-and-length overload must agree with the QByteArray one, including on the
    // embedded-NUL row.
    QCOMPARE(c->toUnicode(bytes.constData(), int(bytes.size())), expected);
}

void TstTextCodec::encode_data() {
    QTest::addColumn<QByteArray>("codecName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("encodable");

    QTest::newRow("euc kanji") << QByteArray("eucJP") << u"日本"_qs
                               << QByteArray("\xC6\xFC\xCB\xDC") << true;
    QTest::newRow("euc unconvertible becomes ?")
        << QByteArray("eucJP") << u"a\u00E9b日"_qs.replace(QChar(0xE9), QChar(0x0E01))
        << QByteArray("a?b\xC6\xFC") << false;
    // A surrogate pair is one character, so it yields a single '?' rather than two.
    QTest::newRow("euc character outside the BMP is one ?")
        << QByteArray("eucJP") << (u"x"_qs + QString::fromUcs4(U"\U0001F600") + u"y"_qs)
        << QByteArray("x?y") << false;
    QTest::newRow("euc lone surrogate")
        << QByteArray("eucJP") << QString(QChar(0xD800)) << QByteArray("?") << false;
    QTest::newRow("latin1") << QByteArray("iso8859-1") << u"café"_qs << QByteArray("caf\xE9")
                            << true;
    QTest::newRow("latin1 kanji becomes ?")
        << QByteArray("iso8859-1") << u"a日b"_qs << QByteArray("a?b") << false;
    QTest::newRow("gb2312") << QByteArray("gb2312") << u"中"_qs << QByteArray("\xD6\xD0") << true;
    QTest::newRow("empty") << QByteArray("eucJP") << QString() << QByteArray() << true;
    // 700 repetitions give 1400 characters and 2800 bytes, which checks that nothing beyond the
    // first part of the output is lost.
    QTest::newRow("euc longer than one buffer")
        << QByteArray("eucJP") << u"日本"_qs.repeated(700)
        << QByteArray("\xC6\xFC\xCB\xDC").repeated(700) << true;
    // The only unencodable character comes last, so canEncode and encode must scan past all 1400
    // encodable characters before reporting false.
    QTest::newRow("euc unconvertible after one buffer")
        << QByteArray("eucJP") << u"日本"_qs.repeated(700) + QChar(0x0E01)
        << QByteArray("\xC6\xFC\xCB\xDC").repeated(700) + '?' << false;
}

void TstTextCodec::encode() {
    QFETCH(QByteArray, codecName);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QFETCH(bool, encodable);
    TextCodec* c = codec(codecName);
    QVERIFY(c);
    QCOMPARE(c->fromUnicode(text), expected);
    QCOMPARE(c->canEncode(text), encodable);
    // Both in one pass: the same bytes, or nothing written.
    QByteArray out("untouched");
    QCOMPARE(c->encode(text, &out), encodable);
    // When encode returns false, the output array must keep its earlier contents, so callers need
    // not restore it.
    QCOMPARE(out, encodable ? expected : QByteArray("untouched"));
}

void TstTextCodec::roundTrip_data() {
    QTest::addColumn<QByteArray>("codecName");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("euc mixed") << QByteArray("eucJP")
                               << QByteArray("A\xA4\xA2\x8E\xB1\x8F\xB0\xA1\xA1\xC1z");
    QTest::newRow("latin1 all high bytes") << QByteArray("iso8859-1") << [] {
        QByteArray b;
        // The loop starts at 1, so the row holds every byte value except NUL, and each must map to
        // a character and back.
        for (int i = 1; i < 256; ++i)
            b.append(char(i));
        return b;
    }();
    QTest::newRow("gb2312") << QByteArray("gb2312")
                            << QByteArray("\xB0\xA1\xD6\xD0"
                                          "abc");
}

void TstTextCodec::roundTrip() {
    QFETCH(QByteArray, codecName);
    QFETCH(QByteArray, bytes);
    TextCodec* c = codec(codecName);
    QVERIFY(c);
    // Decoding and then re-encoding must give back the same bytes, so a lossy step in either
    // direction shows up.
    QCOMPARE(c->fromUnicode(c->toUnicode(bytes)), bytes);
}

void TstTextCodec::longInputIsNotTruncated() {
    // Larger than any internal buffer, with a fault in the middle.
    QByteArray chunk("\xC6\xFC\xCB\xDC");
    QByteArray bytes = chunk.repeated(3000) + "\xFF" + chunk.repeated(3000);
    QString text = g_codec_euc->toUnicode(bytes);
    // Each 4-byte chunk decodes to two characters, so 3000 chunks on each side give 6000
    // characters each; with one U+FFFD for the 0xFF byte, that makes 12001 in all.
    QCOMPARE(text.size(), 2 * 3000 * 2 + 1);
    // Index 6000 is the first character after the leading 6000, which is where the 0xFF byte sits.
    QCOMPARE(text.at(6000), QChar(0xFFFD));
    // Re-encoding turns the U+FFFD into '?', the same fallback the encode rows expect for
    // unencodable characters.
    QCOMPARE(g_codec_euc->fromUnicode(text), chunk.repeated(3000) + "?" + chunk.repeated(3000));
}

QTEST_GUILESS_MAIN(TstTextCodec)
#include "tst_textcodec.moc"
