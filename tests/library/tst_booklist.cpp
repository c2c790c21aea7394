// The dictionary list in the settings file: the "Book%i" groups after group
// "Main", read into and written from the list that owns the books.
#include "book/qbookentry.h"
#include "config/vexaconf.h"
#include "library/booklist.h"
#include "platform/config.h"
#include "platform/rootpath.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Stands in for the search view, which owns the list through BookListTarget.
class View : public BookListTarget {
public:
    void changeFont(const QFont&) override {}
};

QStringList titlesOf(const View& view) {
    QStringList titles;
    for (const QBookEntry* b : view.books)
        titles << b->getTitle();
    return titles;
}

} // namespace

class TstBookList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void readReplacesTheList();
    void groupNumberIsApplied_data();
    void groupNumberIsApplied();
    void stopCodes_data();
    void stopCodes();
    void bookFields();
    void multiCount_data();
    void multiCount();
    void booksSortedByCurrentGroup();
    void bookCountHidesLeftoverGroups();
    void bookCountBeyondGroups();
    void fileLayout();
    void listOwnsItsBooks();
    void handWrittenValues_data();
    void handWrittenValues();

private:
    void putFile(const QByteArray& text);
    QByteArray fileBytes() const;
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QTemporaryDir> m_home;
};

void TstBookList::init() {
    m_root = std::make_unique<QTemporaryDir>();
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid() && m_home->isValid());
    qputenv("QUORL_ROOT", QFile::encodeName(m_root->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->path()));
    QBookEntry::setGroupNumber(0);
}

void TstBookList::putFile(const QByteArray& text) {
    QVERIFY(QDir().mkpath(m_home->path() + "/quorl"));
    QFile f(Config::filePath("test"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QByteArray TstBookList::fileBytes() const {
    QFile f(Config::filePath("test"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TstBookList::readReplacesTheList() {
    VexaConf conf("test");
    View view;
    view.books.append(std::make_unique<QBookEntry>("stale", "/nowhere", 0));
    QPointer<QBookEntry> stale = view.books.first();
    conf.readConfig(&view);
    QCOMPARE(view.books.size(), 0);
    QVERIFY(stale.isNull());
    QCOMPARE(QBookEntry::getGroupNumber(), 4);
}

void TstBookList::groupNumberIsApplied_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("group");
    // How the number is read is the settings store's test; here only that
    // the owner of the dictionaries applies what was read, fallback included.
    QTest::newRow("core group") << QByteArray("GroupNumber = 0\n") << 0;
    QTest::newRow("one past the last") << QByteArray("GroupNumber = 12\n") << 4;
}

void TstBookList::groupNumberIsApplied() {
    QFETCH(QByteArray, line);
    QFETCH(int, group);
    putFile("[Main]\n" + line);
    VexaConf conf("test");
    View view;
    conf.readConfig(&view);
    QCOMPARE(QBookEntry::getGroupNumber(), group);
}

void TstBookList::stopCodes_data() {
    QTest::addColumn<QString>("path"); // "$ROOT" stands for QUORL_ROOT
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("code0");
    QTest::addColumn<int>("code1");

    const QString kojien = u"$ROOT/hdd3/dict2/kojien"_qs;
    QTest::newRow("kojien without stop-code keys") << kojien << QByteArray() << 5 << 0x1F09 << 1;
    QTest::newRow("kojien with both stop codes")
        << kojien << QByteArray("StopCode0 = 7\nStopCode1 = 8\n") << 0 << 7 << 8;
    QTest::newRow("kojien with one stop code")
        << kojien << QByteArray("StopCode0 = 7\n") << 5 << 0x1F09 << 1;
    QTest::newRow("kojien with a stored mode")
        << kojien << QByteArray("StopCodeMode = 3\n") << 3 << 0 << 0;
    QTest::newRow("kojien, older continuous mode")
        << kojien << QByteArray("ContinuousMode = true\n") << 2 << 0 << 0;
    QTest::newRow("genius under the root")
        << u"$ROOT/hdd3/dict1/genius"_qs << QByteArray() << 5 << 0x1F09 << 1;
    QTest::newRow("genius after the first character")
        << u"/media/books/genius"_qs << QByteArray() << 5 << 0x1F09 << 1;
    QTest::newRow("genius at the start") << u"genius/dict"_qs << QByteArray() << 0 << 0 << 0;
    QTest::newRow("GENIUS in capitals") << u"/media/GENIUS"_qs << QByteArray() << 0 << 0 << 0;
    QTest::newRow("other book") << u"/media/books/plain"_qs << QByteArray() << 0 << 0 << 0;
    QTest::newRow("older continuous mode")
        << u"/media/plain"_qs << QByteArray("ContinuousMode = true\n") << 2 << 0 << 0;
    QTest::newRow("older appendix flag")
        << u"/media/plain"_qs << QByteArray("AppendixEnabled = 1\n") << 1 << 0 << 0;
    QTest::newRow("continuous off, appendix on")
        << u"/media/plain"_qs << QByteArray("ContinuousMode = 0\nAppendixEnabled = true\n") << 1
        << 0 << 0;
    QTest::newRow("stored mode wins over older keys")
        << u"/media/plain"_qs << QByteArray("StopCodeMode = 4\nContinuousMode = 1\n") << 4 << 0
        << 0;
    QTest::newRow("unreadable mode falls back to older keys")
        << u"/media/plain"_qs << QByteArray("StopCodeMode = x\nContinuousMode = 1\n") << 2 << 0
        << 0;
}

void TstBookList::stopCodes() {
    QFETCH(QString, path);
    QFETCH(QByteArray, keys);
    QFETCH(int, mode);
    QFETCH(int, code0);
    QFETCH(int, code1);
    path.replace("$ROOT", RootPath::root());
    putFile("[Main]\nNumberOfBooks = 1\n[Book0]\nBookTitle = T\nBookSubPos = 0\nBookPath = " +
            path.toUtf8() + "\n" + keys);

    VexaConf conf("test");
    View view;
    conf.readConfig(&view);
    QCOMPARE(view.books.size(), 1);
    const QBookEntry* b = view.books.first();
    QCOMPARE(b->path, path);
    QCOMPARE(b->stopCodeMode, mode);
    QCOMPARE(b->stopCode0, code0);
    QCOMPARE(b->stopCode1, code1);
}

void TstBookList::bookFields() {
    putFile("[Main]\nNumberOfBooks = 1\n"
            "[Book0]\n"
            "BookTitle = 広辞苑\n"
            "BookPath = /media/none\n"
            "BookSubPos = 2\n"
            "AppendixPath = /media/appendix\n"
            "Priority0 = 3\nPriority5 = 1\nPriority10 = 2\nPriority11 = 7\n"
            "MenuEnabled = 1\n"
            "nMulti = 2\n"
            "Multi0 = 人名\nMultiEnable0 = 1\nMulti1 = 地名\nMultiEnable1 = 0\n"
            "BookAltTitle = 広\nBookAltTitleColor = #ff0000\n"
            "KanaConv = true\n");
    VexaConf conf("test");
    View view;
    conf.readConfig(&view);
    QCOMPARE(view.books.size(), 1);
    const QBookEntry* b = view.books.first();
    QCOMPARE(b->getTitle(), u"広辞苑"_qs);
    QCOMPARE(b->path, u"/media/none"_qs);
    QCOMPARE(b->subbook, 2);
    QCOMPARE(b->appendixPath, u"/media/appendix"_qs);
    QCOMPARE(b->priority[0], 3);
    QCOMPARE(b->priority[1], 0);
    QCOMPARE(b->priority[5], 1);
    QCOMPARE(b->priority[10], 2);
    QCOMPARE(b->priority[11], 1); // "all dictionaries" is never read
    QCOMPARE(b->menuEnabled, true);
    QCOMPARE(b->multiCount, 2);
    QCOMPARE(b->multiTitle[0], u"人名"_qs);
    QCOMPARE(b->multiEnabled[0], true);
    QCOMPARE(b->multiTitle[1], u"地名"_qs);
    QCOMPARE(b->multiEnabled[1], false);
    QCOMPARE(b->multiTitle[2], QString());
    QCOMPARE(b->getAltTitle(), u"広"_qs);
    QCOMPARE(b->getAltTitleColor(), u"#ff0000"_qs);
    QCOMPARE(b->kanaConv, true);

    // Written back and read again, the dictionary is the same.
    QVERIFY(conf.writeConfig(&view));
    View again;
    VexaConf conf2("test");
    conf2.readConfig(&again);
    QCOMPARE(again.books.size(), 1);
    const QBookEntry* c = again.books.first();
    QCOMPARE(c->getTitle(), b->getTitle());
    QCOMPARE(c->subbook, 2);
    QCOMPARE(c->appendixPath, b->appendixPath);
    for (int i = 0; i < 11; ++i)
        QCOMPARE(c->priority[i], b->priority[i]);
    QCOMPARE(c->multiCount, 2);
    QCOMPARE(c->multiTitle[1], b->multiTitle[1]);
    QCOMPARE(c->getAltTitleColor(), b->getAltTitleColor());
    QVERIFY(fileBytes().contains("Priority11 = 7\n")); // neither read nor written
}

void TstBookList::multiCount_data() {
    QTest::addColumn<QByteArray>("nMulti");
    QTest::addColumn<int>("count");
    QTest::newRow("absent") << QByteArray() << -1;
    QTest::newRow("zero") << QByteArray("nMulti = 0\n") << 0;
    QTest::newRow("ten") << QByteArray("nMulti = 10\n") << 10;
    QTest::newRow("more than ten") << QByteArray("nMulti = 12\n") << 10;
    QTest::newRow("huge") << QByteArray("nMulti = 2000000000\n") << 10;
    QTest::newRow("negative") << QByteArray("nMulti = -7\n") << -1;
    QTest::newRow("text") << QByteArray("nMulti = some\n") << -1;
}

void TstBookList::multiCount() {
    QFETCH(QByteArray, nMulti);
    QFETCH(int, count);
    QByteArray multi;
    for (int i = 0; i < 12; ++i)
        multi +=
            QByteArray("Multi%1 = M%1\nMultiEnable%1 = 1\n").replace("%1", QByteArray::number(i));
    putFile("[Main]\nNumberOfBooks = 1\n[Book0]\nBookPath = /media/none\n" + nMulti + multi);

    VexaConf conf("test");
    View view;
    conf.readConfig(&view);
    QCOMPARE(view.books.size(), 1);
    const QBookEntry* b = view.books.first();
    QCOMPARE(b->multiCount, count);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(b->multiTitle[i], i < count ? u"M%1"_qs.arg(i) : QString());
        QCOMPARE(b->multiEnabled[i], i < count);
    }
    // Writing keeps the entries beyond the count untouched.
    QVERIFY(conf.writeConfig(&view));
    QVERIFY(fileBytes().contains("Multi11 = M11\n"));
}

void TstBookList::booksSortedByCurrentGroup() {
    putFile("[Main]\nNumberOfBooks = 3\nGroupNumber = 1\n"
            "[Book0]\nBookTitle = A\nBookPath = /media/a\nPriority1 = 2\n"
            "[Book1]\nBookTitle = B\nBookPath = /media/b\nPriority1 = 0\n"
            "[Book2]\nBookTitle = C\nBookPath = /media/c\nPriority1 = 1\n");
    VexaConf conf("test");
    View view;
    conf.readConfig(&view);
    QCOMPARE(titlesOf(view), (QStringList{"C", "A", "B"}));
}

void TstBookList::bookCountHidesLeftoverGroups() {
    putFile("[Main]\nNumberOfBooks = 3\n"
            "[Book0]\nBookTitle = A\nBookPath = /media/a\nContinuousMode = 1\n"
            "[Book1]\nBookTitle = B\nBookPath = /media/b\n"
            "[Book2]\nBookTitle = C\nBookPath = /media/c\n");
    VexaConf conf("test");
    View view;
    conf.readConfig(&view);
    QCOMPARE(view.books.size(), 3);

    // The user removes the first dictionary from the list.
    QVERIFY(view.books.takeAt(0));
    QVERIFY(conf.writeConfig(&view));
    const QByteArray text = fileBytes();
    QVERIFY(text.contains("NumberOfBooks = 2\n"));
    QVERIFY(text.contains("[Book2]\nBookTitle = C\n")); // left as it was
    QVERIFY(text.contains("ContinuousMode = 1\n"));     // older key untouched

    VexaConf conf2("test");
    View again;
    conf2.readConfig(&again);
    QCOMPARE(titlesOf(again), (QStringList{"B", "C"}));
}

void TstBookList::bookCountBeyondGroups() {
    // A damaged count neither invents empty dictionaries nor takes long.
    putFile("[Main]\nNumberOfBooks = 2000000000\n"
            "[Book0]\nBookTitle = A\nBookPath = /media/a\n"
            "[Book3]\nBookTitle = D\nBookPath = /media/d\n");
    VexaConf conf("test");
    View view;
    conf.readConfig(&view);
    QCOMPARE(titlesOf(view), (QStringList{"A", "D"}));
}

void TstBookList::fileLayout() {
    // The whole file as the handheld wrote it: group "Main" with the count
    // and the group number in their places, then one group per dictionary.
    putFile("[Main]\nNumberOfBooks = 2\nGroupNumber = 3\n"
            "[Book0]\nBookTitle = A\nBookPath = /media/a\nBookSubPos = 1\nPriority3 = 2\n"
            "nMulti = 1\nMulti0 = M\nMultiEnable0 = 1\n"
            "[Book1]\nBookTitle = B\nBookPath = /media/b\nPriority3 = 1\n"
            "AppendixPath = x(SD)\nStopCodeMode = 1\n");
    VexaConf conf("test");
    View view;
    conf.readConfig(&view);
    QCOMPARE(view.books.size(), 2);
    QVERIFY(QFile::remove(Config::filePath("test")));
    QVERIFY(conf.writeConfig(&view));

    QByteArray main = "[Main]\n"
                      "FontFamily = lcfont\nFontSize = 16\nImageScale = 100\n"
                      "IncrementalSearch = 1\nAutoContentDisplay = 0\n"
                      "AutoImageDisplay = 1\nImageSizeLimitMode = 0\n"
                      "MaxImageWidth = 1280\nMaxImageHeight = 1024\n"
                      "MovieCommand = qcop QPE/Application/movieplayer "
                      "\"setDocument2(QString,QString)\" \"%s\" \"\"\n"
                      "Stemming = 1\nUseSubSupFont = 1\nEnableQCopQuorl = 1\n"
                      "EnableQCopVexa = 0\nEnableQCopBrimo = 0\n"
                      "EnableProgressBar = 1\nEnableScrollBar = 1\nEnableSD = 1\n"
                      "EnableCF = 1\nResumeWait = 1500\nEnableClipSearch = 0\n"
                      "EnableTitleBar = 1\nClipSearchMaxDicts = 5\nClipSearchMaxHits = 10\n"
                      "ClipSearchMaxHitsEach = 5\nAltBookDisplay = 1\nMaxHits = 200\n"
                      "IncrementalSearchMaxHitsTotal = 20\nIncrementalSearchMaxHitsEach = 5\n"
                      "MultiMaxHits = 100\nKeywordMaxHits = 100\n"
                      "NumberOfBooks = 2\nGroupNumber = 3\n";
    for (int i = 0; i < 12; ++i)
        main += "GroupName" + QByteArray::number(i) + " = " + conf.groupName[i].toUtf8() + "\n";
    main += "EditToolbar = 0\nSearchToolbar = 1\nBrowseToolbar = 0\n"
            "StatusToolbar = 0\nCurrentMatch = 2\nMaxContentLength = 16000\n"
            "WindowX = -1000000\nWindowY = -1000000\nWindowWidth = 900\nWindowHeight = 650\n"
            "WindowMaximized = 0\nUseGaijiMaps = 1\n\n";
    // Sorted by group 3: B (priority 1) before A (priority 2).
    QByteArray books = "[Book0]\nBookPath = /media/b\nAppendixPath = x(SD)\nBookSubPos = -1\n"
                       "BookTitle = B\nBookAltTitle =\nBookAltTitleColor =\nKanaConv = 0\n"
                       "StopCodeMode = 1\nStopCode0 = 0\nStopCode1 = 0\n";
    for (int i = 0; i < 11; ++i)
        books += "Priority" + QByteArray::number(i) + " = " + (i == 3 ? "1" : "0") + "\n";
    books += "MenuEnabled = 0\nnMulti = -1\n\n"
             "[Book1]\nBookPath = /media/a\nAppendixPath =\nBookSubPos = 1\n"
             "BookTitle = A\nBookAltTitle =\nBookAltTitleColor =\nKanaConv = 0\n"
             "StopCodeMode = 0\nStopCode0 = 0\nStopCode1 = 0\n";
    for (int i = 0; i < 11; ++i)
        books += "Priority" + QByteArray::number(i) + " = " + (i == 3 ? "2" : "0") + "\n";
    books += "MenuEnabled = 0\nnMulti = 1\nMulti0 = M\nMultiEnable0 = 1\n";
    QCOMPARE(fileBytes(), main + books);
}

void TstBookList::listOwnsItsBooks() {
    QPointer<QBookEntry> kept;
    QPointer<QBookEntry> dropped;
    QPointer<QBookEntry> cleared;
    std::unique_ptr<QBookEntry> taken;
    {
        BookList list;
        list.append(std::make_unique<QBookEntry>("A", "/nowhere/a", 0));
        list.append(std::make_unique<QBookEntry>("B", "/nowhere/b", 0));
        list.append(nullptr); // nothing to own
        QCOMPARE(list.size(), 2);
        dropped = list.at(0);
        kept = list.at(1);
        taken = list.take(kept);
        QVERIFY(taken);
        QCOMPARE(list.size(), 1);
        QVERIFY(!list.take(kept)); // no longer there
        QVERIFY(!list.takeAt(5));  // out of range
        list.clear();
        QVERIFY(dropped.isNull());
        list.append(std::make_unique<QBookEntry>("C", "/nowhere/c", 0));
        cleared = list.first();
    }
    QVERIFY(cleared.isNull()); // gone with the list
    QVERIFY(!kept.isNull());   // the caller's now
    taken.reset();
    QVERIFY(kept.isNull());
}

// Values a person or another program wrote: what the list makes of them,
// and that the file it writes back reads the same.
void TstBookList::handWrittenValues_data() {
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QString>("color");
    QTest::addColumn<int>("priority0");
    QTest::addColumn<int>("priority1");
    QTest::newRow("colour as written")
        << QByteArray("BookAltTitleColor = #12abEF\n") << "#12abEF" << 0 << 0;
    QTest::newRow("colour without #")
        << QByteArray("BookAltTitleColor = ff00AA\n") << "#ff00AA" << 0 << 0;
    QTest::newRow("colour name") << QByteArray("BookAltTitleColor = blue\n") << "#0000ff" << 0 << 0;
    QTest::newRow("short colour") << QByteArray("BookAltTitleColor = #f00\n") << "#ff0000" << 0
                                  << 0;
    QTest::newRow("garbage colour is black")
        << QByteArray("BookAltTitleColor = #zz\x01\xff!\n") << "#000000" << 0 << 0;
    QTest::newRow("lone # is black")
        << QByteArray("BookAltTitleColor = #\n") << "#000000" << 0 << 0;
    QTest::newRow("no colour") << QByteArray() << "" << 0 << 0;
    QTest::newRow("priority beyond int keeps 0")
        << QByteArray("Priority0 = 99999999999999999999\nPriority1 = 2147483647\n") << "" << 0
        << 2147483647;
    QTest::newRow("negative and garbage priorities")
        << QByteArray("Priority0 = -2147483648\nPriority1 = 3x\n") << "" << int(-2147483647 - 1)
        << 0;
}

void TstBookList::handWrittenValues() {
    QFETCH(QByteArray, keys);
    QFETCH(QString, color);
    QFETCH(int, priority0);
    QFETCH(int, priority1);
    putFile("[Main]\nNumberOfBooks = 2\n[Book0]\nBookPath = /nowhere\nBookSubPos = 0\n" + keys +
            "[Book1]\nBookPath = /nowhere/2\nPriority1 = 5\n");
    VexaConf conf("test");
    View view;
    conf.readConfig(&view);
    QCOMPARE(view.books.size(), 2);
    const QBookEntry* book = nullptr;
    for (const QBookEntry* b : view.books) {
        if (b->path == QLatin1String("/nowhere"))
            book = b;
    }
    QVERIFY(book);
    QCOMPARE(book->getAltTitleColor(), color);
    QCOMPARE(book->priority[0], priority0);
    QCOMPARE(book->priority[1], priority1);
    view.books.sort(); // a huge or negative priority sorts without harm

    // Written and read again: the same.
    QVERIFY(conf.writeConfig(&view));
    View again;
    conf.readConfig(&again);
    QCOMPARE(again.books.size(), 2);
    for (const QBookEntry* b : again.books) {
        if (b->path == QLatin1String("/nowhere")) {
            QCOMPARE(b->getAltTitleColor(), color);
            QCOMPARE(b->priority[0], priority0);
            QCOMPARE(b->priority[1], priority1);
        }
    }
}

QTEST_MAIN(TstBookList)
#include "tst_booklist.moc"
