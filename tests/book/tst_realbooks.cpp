#include "book/qbookentry.h"
#include "library/places.h"
#include "platform/textcodec.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

// Binds every subbook of the real books in the shared folder and checks the
// titles the list shows. Skips when the folder is not there.
class TestRealBooks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void titles_data();
    void titles();

private:
    EbLibrary library;
    QString m_books;
};

void TestRealBooks::initTestCase() {
    initCodecs();
    installPlaces();
    const QByteArray shared = qgetenv("QUORL_SHARED_DIR");
    m_books = QFile::decodeName(shared) + QStringLiteral("/books");
    if (shared.isEmpty() || !QDir(m_books).exists())
        QSKIP("the shared book folder is absent");
}

void TestRealBooks::titles_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<int>("subbook");
    QTest::addColumn<QString>("title");
    QTest::newRow("epwing sample, 1") << "eb4j-epwing" << 0 << "TEST";
    QTest::newRow("epwing sample, 2") << "eb4j-epwing" << 1 << QString::fromUtf8("地名");
    QTest::newRow("compressed, 1") << "eb4j-ebzip" << 0 << "TEST";
    QTest::newRow("compressed, 2") << "eb4j-ebzip" << 1 << QString::fromUtf8("地名");
    QTest::newRow("external characters") << "eb4j-gaiji" << 0 << "JISYO";
    QTest::newRow("jargon") << "jargon-devil" << 0 << "Jargon File 4.4.7";
    // The right single quotation mark is row 1 cell 0x47.
    QTest::newRow("devil") << "jargon-devil" << 1 << "The Devil's Dictionary";
    QTest::newRow("kanjidic") << "kanjidic-en" << 0 << QString::fromUtf8("漢英字典");
}

void TestRealBooks::titles() {
    QFETCH(QString, book);
    QFETCH(int, subbook);
    QFETCH(QString, title);
    const QString source = m_books + QLatin1Char('/') + book;
    if (!QDir(source).exists())
        QSKIP("this book is not in the shared folder");

    TestSupport::TestRoot root;
    const QString place = root.makeDir("/home/zaurus/dict/");
    const QString path = place + book;
    QVERIFY(QFile::link(source, path)); // the real books stay where they are
    DiskStat::update(false, false);

    QBookEntry entry("configured", path, subbook);
    QVERIFY(entry.isOpened());
    QCOMPARE(entry.getTitle(), title);
}

QTEST_MAIN(TestRealBooks)
#include "tst_realbooks.moc"
