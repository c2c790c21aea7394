// The page dump of a book: what getDump lists for the first page, for a last
// page that the file cuts short, and for places that cannot be read.
#include "book/qbookentry.h"
#include "platform/textcodec.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Bytes of a page added after the book's last one, ending the file inside
// it: JIS pairs, an escape sequence, control bytes, two full-width letters,
// then a lone byte (0xe9: "é" in Latin-1) that has no partner to pair with.
const QByteArray kTailPage = QByteArray::fromHex("30213022"
                                                 "1f090001"
                                                 "24222424"
                                                 "25220a0b"
                                                 "23412342"
                                                 "e9");

// Where a row looks: an absolute page, or one counted from the added page.
enum class PageFrom { Absolute, Tail };

enum class Book { Japanese, Latin };

// In expected lines "%P" stands for the added page, "%N" for the one after it
// and "%T" for the title.
QStringList expand(QStringList lines, int tailPage, const QString& title) {
    for (QString& line : lines) {
        line.replace(QLatin1String("%P"), QString::number(tailPage));
        line.replace(QLatin1String("%N"), QString::number(tailPage + 1));
        line.replace(QLatin1String("%T"), title);
    }
    return lines;
}

} // namespace

Q_DECLARE_METATYPE(PageFrom)
Q_DECLARE_METATYPE(Book)

class TestGetDump : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pages_data();
    void pages();
    void firstPageShowsTheFileBytes();
    void columnsLineUp_data();
    void columnsLineUp();

private:
    // A copy of a test book with kTailPage added; its page number.
    int prepare(Book which, QString* path);
    EbLibrary library;
    QTemporaryDir m_dir;
};

void TestGetDump::initTestCase() {
    initCodecs();
    QVERIFY(m_dir.isValid());
}

int TestGetDump::prepare(Book which, QString* path) {
    const TestSupport::TestBooks& books = TestSupport::testBooks();
    const QString name = which == Book::Latin ? QStringLiteral("latin") : QStringLiteral("jis");
    *path = m_dir.path() + QLatin1Char('/') + name;
    QFile honmon(*path + QStringLiteral("/sample/data/honmon"));
    if (!QFile::exists(honmon.fileName())) {
        if (!TestSupport::copyTree(which == Book::Latin ? books.latin : books.epwing, *path))
            return -1;
        if (!honmon.open(QIODevice::Append) || honmon.size() % 2048 != 0 ||
            honmon.write(kTailPage) != kTailPage.size())
            return -1;
        honmon.close();
    }
    return int((QFileInfo(honmon.fileName()).size() - kTailPage.size()) / 2048) + 1;
}

void TestGetDump::pages_data() {
    QTest::addColumn<Book>("book");
    QTest::addColumn<PageFrom>("from");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<QStringList>("lines");

    const QString jis = QString::fromUtf8(": 亜唖....あいア..");
    QTest::newRow("last page: stops where the file ends, odd byte left unpaired")
        << Book::Japanese << PageFrom::Tail << 0 << 0 << 2048 << false
        << QStringList{"%P:0 - 21 bytes", "0000: 3021 3022 1f09 0001 2422 2424 2522 0a0b " + jis,
                       QString::fromUtf8("0016: 2341 2342 e9                            : ＡＢ."),
                       ""};
    QTest::newRow("length 20: one full row, one padded to the same width")
        << Book::Japanese << PageFrom::Tail << 0 << 0 << 20 << false
        << QStringList{"%P:0 - 20 bytes", "0000: 3021 3022 1f09 0001 2422 2424 2522 0a0b " + jis,
                       QString::fromUtf8("0016: 2341 2342                               : ＡＢ"),
                       ""};
    QTest::newRow("narrow: eight bytes a row")
        << Book::Japanese << PageFrom::Tail << 0 << 4 << 2048 << true
        << QStringList{"%P:4 - 17 bytes", "0000: 1f09 0001 2422 2424 : ....あい",
                       QString::fromUtf8("0008: 2522 0a0b 2341 2342 : ア..ＡＢ"),
                       "0016: e9                  : .", ""};
    QTest::newRow("Latin-1 book: one character a byte, control bytes as dots")
        << Book::Latin << PageFrom::Tail << 0 << 8 << 2048 << false
        << QStringList{
               "%P:8 - 13 bytes",
               QString::fromUtf8("0000: 2422 2424 2522 0a0b 2341 2342 e9        : $\"$$%\"..#A#Bé"),
               ""};
    QTest::newRow("page after the last: read error, and where")
        << Book::Japanese << PageFrom::Tail << 1 << 0 << 2048 << false
        << QStringList{"Read Error", "%T: page %N, offset 0", ""};
    QTest::newRow("offset past the end of the cut last page")
        << Book::Japanese << PageFrom::Tail << 0 << 100 << 2048 << false
        << QStringList{"Read Error", "%T: page %P, offset 100", ""};
    QTest::newRow("far past the end")
        << Book::Japanese << PageFrom::Absolute << 0x7fffffff << 0 << 2048 << false
        << QStringList{"Read Error", "%T: page 2147483647, offset 0", ""};
    QTest::newRow("page 0: no such page")
        << Book::Japanese << PageFrom::Absolute << 0 << 0 << 2048 << false
        << QStringList{"Seek Error", "%T: page 0, offset 0", ""};
    QTest::newRow("negative offset")
        << Book::Japanese << PageFrom::Absolute << 1 << -1 << 2048 << false
        << QStringList{"Seek Error", "%T: page 1, offset -1", ""};
    QTest::newRow("nothing asked for")
        << Book::Japanese << PageFrom::Absolute << 1 << 0 << 0 << false
        << QStringList{"Read Error", "%T: page 1, offset 0", ""};
    QTest::newRow("negative length reads nothing")
        << Book::Japanese << PageFrom::Absolute << 1 << 0 << -5 << false
        << QStringList{"Read Error", "%T: page 1, offset 0", ""};
}

void TestGetDump::pages() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(Book, book);
    QFETCH(PageFrom, from);
    QFETCH(int, page);
    QFETCH(int, offset);
    QFETCH(int, length);
    QFETCH(bool, narrow);
    QFETCH(QStringList, lines);

    QString path;
    const int tail = prepare(book, &path);
    QVERIFY(tail > 1);
    QBookEntry entry(QStringLiteral("configured"), path, 0);
    QVERIFY(entry.isOpened());
    const int where = from == PageFrom::Tail ? tail + page : page;
    const QString dump = entry.getDump(EB_Position{where, offset}, length, narrow);
    QCOMPARE(dump.split(QLatin1Char('\n')), expand(lines, tail, entry.getTitle()));
}

void TestGetDump::firstPageShowsTheFileBytes() {
    QUORL_REQUIRE_TEST_BOOKS();
    QString path;
    QVERIFY(prepare(Book::Japanese, &path) > 1);
    QFile honmon(path + QStringLiteral("/sample/data/honmon"));
    QVERIFY(honmon.open(QIODevice::ReadOnly));
    const QByteArray page = honmon.read(2048);

    QBookEntry entry(QStringLiteral("configured"), path, 0);
    const QStringList lines = entry.getDump(EB_Position{1, 0}, 2048, false).split('\n');
    QCOMPARE(lines.first(), QStringLiteral("1:0 - 2048 bytes"));
    QCOMPARE(lines.size(), 1 + 128 + 1);
    for (int row = 0; row < 128; ++row) {
        const QString line = lines.at(row + 1);
        QVERIFY2(line.startsWith(QString::asprintf("%04d: ", row * 16)), qPrintable(line));
        const QString hex = line.mid(6, 40).remove(QLatin1Char(' '));
        QCOMPARE(hex, QString::fromLatin1(page.mid(row * 16, 16).toHex()));
    }
}

void TestGetDump::columnsLineUp_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("narrow");
    for (int length : {1, 7, 15, 16, 17, 31, 33})
        for (bool narrow : {false, true})
            QTest::addRow("%d bytes%s", length, narrow ? ", narrow" : "") << length << narrow;
}

// Every row, full or short, puts the character column at the same place.
void TestGetDump::columnsLineUp() {
    QUORL_REQUIRE_TEST_BOOKS();
    QFETCH(int, length);
    QFETCH(bool, narrow);
    QString path;
    QVERIFY(prepare(Book::Latin, &path) > 1);
    QBookEntry entry(QStringLiteral("configured"), path, 0);
    const QStringList lines = entry.getDump(EB_Position{2, 0}, length, narrow).split('\n');
    const int width = narrow ? 8 : 16;
    QCOMPARE(lines.size(), 1 + (length + width - 1) / width + 1);
    const int column = 6 + width * 2 + width / 2;
    for (int row = 1; row + 1 < lines.size(); ++row)
        QCOMPARE(lines.at(row).mid(column, 2), QStringLiteral(": "));
}

QTEST_GUILESS_MAIN(TestGetDump)
#include "tst_getdump.moc"
