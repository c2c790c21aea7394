#include "book/utils.h"

#include <QTest>
#include <cstring>
#include <memory>

class TestZ2h : public QObject {
    Q_OBJECT
private slots:
    void converts_data();
    void converts();
    void row1Cells_data();
    void row1Cells();
    void lastByteLeadDoesNotReadPastEnd();
};

// Runs z2h on a heap buffer of exactly the text's size, so reading past the
// terminator shows up under the address sanitizer.
static QByteArray z2h(const QByteArray& text) {
    auto buffer = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(buffer.get(), text.constData(), text.size() + 1);
    Utils::z2h(buffer.get());
    return QByteArray(buffer.get());
}

void TestZ2h::converts_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("ASCII unchanged")
        << QByteArray("plain <ascii> & 123") << QByteArray("plain <ascii> & 123");
    QTest::newRow("row 3 capitals") << QByteArray("\xA3\xC1\xA3\xDA") << QByteArray("AZ");
    QTest::newRow("row 3 small letters") << QByteArray("\xA3\xE1\xA3\xFA") << QByteArray("az");
    QTest::newRow("row 3 digits") << QByteArray("\xA3\xB0\xA3\xB9") << QByteArray("09");
    QTest::newRow("mixed with ASCII")
        << QByteArray("x\xA3\xC1y\xA1\xCA\xA3\xB1\xA1\xCBz") << QByteArray("xAy(1)z");
    QTest::newRow("row 1 cell without entry kept")
        << QByteArray("\xA1\xA2\xA1\xFE") << QByteArray("\xA1\xA2\xA1\xFE");
    QTest::newRow("hiragana row kept")
        << QByteArray("\xA4\xA2\xA4\xF3") << QByteArray("\xA4\xA2\xA4\xF3");
    QTest::newRow("kanji kept") << QByteArray("\xB4\xC1\xBB\xFA") << QByteArray("\xB4\xC1\xBB\xFA");
    QTest::newRow("title with ideographic space")
        << QByteArray("\xBB\xEE\xB8\xB3\xA1\xA1\xA3\xD3\xA3\xC1\xA1\xCA\xA3\xB1\xA1\xCB")
        << QByteArray("\xBB\xEE\xB8\xB3 SA(1)");
    // A control-range trail would turn into a C0 byte, even NUL, and cut the text.
    QTest::newRow("trail outside EUC range kept")
        << QByteArray("\xA3\x80tail") << QByteArray("\xA3\x80tail");
    QTest::newRow("odd trailing lead byte kept") << QByteArray("ab\xA3") << QByteArray("ab\xA3");
}

void TestZ2h::converts() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QCOMPARE(z2h(input), expected);
}

void TestZ2h::row1Cells_data() {
    QTest::addColumn<int>("cell");
    QTest::addColumn<char>("ascii");
    const struct {
        int cell;
        char ascii;
    } table[] = {
        {0x21, ' '}, {0x24, ','},  {0x25, '.'}, {0x27, ':'}, {0x28, ';'}, {0x29, '?'},
        {0x2A, '!'}, {0x30, '^'},  {0x31, '~'}, {0x32, '_'}, {0x3D, '-'}, {0x3E, '-'},
        {0x3F, '/'}, {0x40, '\\'}, {0x41, '~'}, {0x43, '|'}, {0x46, '`'}, {0x47, '\''},
        {0x48, '"'}, {0x49, '"'},  {0x4A, '('}, {0x4B, ')'}, {0x4C, '['}, {0x4D, ']'},
        {0x4E, '['}, {0x4F, ']'},  {0x50, '{'}, {0x51, '}'}, {0x52, '<'}, {0x53, '>'},
        {0x5C, '+'}, {0x5D, '-'},  {0x61, '='}, {0x63, '<'}, {0x64, '>'}, {0x6C, '\''},
        {0x6D, '"'}, {0x6F, '\\'}, {0x70, '$'}, {0x73, '%'}, {0x74, '#'}, {0x75, '&'},
        {0x76, '*'},
    };
    for (const auto& row : table)
        QTest::addRow("cell 0x%02X", row.cell) << row.cell << row.ascii;
}

void TestZ2h::row1Cells() {
    QFETCH(int, cell);
    QFETCH(char, ascii);
    const char euc[] = {'[', char(0xA1), char(0x80 | cell), ']', 0};
    QCOMPARE(z2h(euc), QByteArray("[") + ascii + "]");
}

void TestZ2h::lastByteLeadDoesNotReadPastEnd() {
    // The lead byte sits directly before the terminator of an exact-size
    // buffer; the sanitizer build catches any look beyond it.
    QCOMPARE(z2h(QByteArray("\xA1")), QByteArray("\xA1"));
    QCOMPARE(z2h(QByteArray("\xA3\xC1\xA1")), QByteArray("A\xA1"));
}

QTEST_APPLESS_MAIN(TestZ2h)
#include "tst_z2h.moc"
