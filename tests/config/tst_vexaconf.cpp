#include "book/qbookentry.h"
#include "config/vexaconf.h"
#include "platform/config.h"
#include "platform/rootpath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Stands in for the search view: owns the dictionary list, records the font.
class View : public VexaConfTarget {
public:
    ~View() override { qDeleteAll(books); }
    void changeFont(const QFont& f) override {
        font = f;
        ++fontChanges;
    }
    QFont font;
    int fontChanges = 0;
};

} // namespace

class TstVexaConf : public QObject {
    Q_OBJECT
private slots:
    void init();
    void defaultsWithoutFile_data();
    void defaultsWithoutFile();
    void mainValues_data();
    void mainValues();
    void groupNumber_data();
    void groupNumber();
    void hitBufferSize();
    void stopCodes_data();
    void stopCodes();
    void bookFields();
    void multiCount_data();
    void multiCount();
    void booksSortedByCurrentGroup();
    void bookCountHidesLeftoverGroups();
    void bookCountBeyondGroups();
    void roundTripEveryMainKey();
    void writeFailureReported();

private:
    void putFile(const QByteArray& text);
    QByteArray fileBytes() const;
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QTemporaryDir> m_home;
};

void TstVexaConf::init() {
    m_root = std::make_unique<QTemporaryDir>();
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid() && m_home->isValid());
    qputenv("QUORL_ROOT", QFile::encodeName(m_root->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->path()));
    QBookEntry::setGroupNumber(0);
}

void TstVexaConf::putFile(const QByteArray& text) {
    QVERIFY(QDir().mkpath(m_home->path() + "/quorl"));
    QFile f(Config::filePath("test"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QByteArray TstVexaConf::fileBytes() const {
    QFile f(Config::filePath("test"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TstVexaConf::defaultsWithoutFile_data() {
    QTest::addColumn<QByteArray>("file"); // "<missing>": none
    QTest::newRow("missing") << QByteArray("<missing>");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only other groups") << QByteArray("[Other]\nFontSize = 30\n");
}

void TstVexaConf::defaultsWithoutFile() {
    QFETCH(QByteArray, file);
    if (file != "<missing>")
        putFile(file);

    VexaConf conf("test");
    QVERIFY(conf.groupName[0].isEmpty()); // named only by reading
    QCOMPARE(conf.keyTable[0][2][0], 1);
    QCOMPARE(conf.keyTable[0][2][1], 2);
    QCOMPARE(conf.keyTable[1][2][0], 0);
    QCOMPARE(conf.keyTable[2][4][1], 2);

    View view;
    view.books.append(new QBookEntry("stale", "/nowhere", 0));
    conf.readConfig(&view);
    QCOMPARE(view.books.size(), 0);
    QCOMPARE(QBookEntry::getGroupNumber(), 4);
    QCOMPARE(view.fontChanges, 1);
    QCOMPARE(view.font.family(), u"lcfont"_qs);
    QCOMPARE(view.font.pixelSize(), 16);

    QCOMPARE(conf.fontFamily, u"lcfont"_qs);
    QCOMPARE(conf.fontSize, 16);
    QCOMPARE(conf.imageScale, 100);
    QCOMPARE(conf.incrementalSearch, true);
    QCOMPARE(conf.autoContentDisplay, false);
    QCOMPARE(conf.maxImageWidth, 1280);
    QCOMPARE(conf.enableQCopQuorl, true);
    QCOMPARE(conf.enableQCopVexa, false);
    QCOMPARE(conf.resumeWait, 1500);
    QCOMPARE(conf.movieCommand,
             uR"x(qcop QPE/Application/movieplayer "setDocument2(QString,QString)" "%s" "")x"_qs);
    QCOMPARE(conf.maxHits, 200);
    QCOMPARE(conf.incMaxHitsTotal, 20);
    QCOMPARE(conf.incMaxHitsEach, 5);
    QCOMPARE(conf.currentMatch, 2);
    QCOMPARE(conf.maxContentLength, 16000);
    QCOMPARE(conf.searchToolbar, true);
    QCOMPARE(conf.browseToolbar, false);
    QCOMPARE(conf.clipSearchMaxHits, 10);
    QCOMPARE(conf.clipSearchMaxDicts, 5);
    QCOMPARE(conf.groupName[0], VexaConf::tr("(&%1) Dictionary Group %2").arg(0).arg(0));
    QCOMPARE(conf.groupName[0], u"(&0) Dictionary Group 0"_qs);
    QCOMPARE(conf.groupName[9], u"(&9) Dictionary Group 9"_qs);
    QCOMPARE(conf.groupName[10], u"(&S) Select one dictionary"_qs);
    QCOMPARE(conf.groupName[11], u"(&A) All Dictionaries"_qs);
    // Reading never writes.
    QCOMPARE(QFile::exists(Config::filePath("test")), file != "<missing>");
}

void TstVexaConf::mainValues_data() {
    QTest::addColumn<QByteArray>("main");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("maxHits");
    QTest::addColumn<int>("imageScale");
    QTest::addColumn<bool>("stemming");
    QTest::addColumn<QString>("group3");

    QTest::newRow("font size 0 becomes 16") << QByteArray("FontSize = 0\n") << 16 << 200 << 100
                                            << true << u"(&3) Dictionary Group 3"_qs;
    QTest::newRow("negative font size becomes 16") << QByteArray("FontSize = -5\n") << 16 << 200
                                                   << 100 << true << u"(&3) Dictionary Group 3"_qs;
    QTest::newRow("text in number fields keeps defaults, rest is read")
        << QByteArray("FontSize = large\nMaxHits = many\nImageScale = 150\nStemming = perhaps\n"
                      "GroupName3 = Mine\n")
        << 16 << 200 << 150 << true << u"Mine"_qs;
    QTest::newRow("plain values")
        << QByteArray("FontSize = 24\nMaxHits = 50\nStemming = 0\nGroupName3 =\n") << 24 << 50
        << 100 << false << QString();
    QTest::newRow("file cut off in a value") << QByteArray("FontSize = 20\nMaxHits = 5") << 20 << 5
                                             << 100 << true << u"(&3) Dictionary Group 3"_qs;
    QTest::newRow("file cut off in a key") << QByteArray("FontSize = 20\nMaxHi") << 20 << 200 << 100
                                           << true << u"(&3) Dictionary Group 3"_qs;
}

void TstVexaConf::mainValues() {
    QFETCH(QByteArray, main);
    QFETCH(int, fontSize);
    QFETCH(int, maxHits);
    QFETCH(int, imageScale);
    QFETCH(bool, stemming);
    QFETCH(QString, group3);
    putFile("[Main]\n" + main);

    VexaConf conf("test");
    View view;
    conf.readConfig(&view);
    QCOMPARE(conf.fontSize, fontSize);
    QCOMPARE(view.font.pixelSize(), fontSize);
    QCOMPARE(conf.maxHits, maxHits);
    QCOMPARE(conf.imageScale, imageScale);
    QCOMPARE(conf.stemming, stemming);
    QCOMPARE(conf.groupName[3], group3);
}

void TstVexaConf::groupNumber_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("group");
    QTest::newRow("absent") << QByteArray() << 4;
    QTest::newRow("core group") << QByteArray("GroupNumber = 0\n") << 0;
    QTest::newRow("all dictionaries") << QByteArray("GroupNumber = 11\n") << 11;
    QTest::newRow("one past the last") << QByteArray("GroupNumber = 12\n") << 4;
    QTest::newRow("negative") << QByteArray("GroupNumber = -1\n") << 4;
    QTest::newRow("text") << QByteArray("GroupNumber = abc\n") << 4;
}

void TstVexaConf::groupNumber() {
    QFETCH(QByteArray, line);
    QFETCH(int, group);
    putFile("[Main]\n" + line);
    VexaConf conf("test");
    View view;
    conf.readConfig(&view);
    QCOMPARE(QBookEntry::getGroupNumber(), group);
}

void TstVexaConf::hitBufferSize() {
    VexaConf conf("test");
    QCOMPARE(conf.hitBufferSize(), 200);
    conf.multiMaxHits = 300;
    QCOMPARE(conf.hitBufferSize(), 300);
    conf.maxHits = 0;
    conf.multiMaxHits = -5;
    conf.keywordMaxHits = 0;
    QCOMPARE(conf.hitBufferSize(), 1);
}

void TstVexaConf::stopCodes_data() {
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

void TstVexaConf::stopCodes() {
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

void TstVexaConf::bookFields() {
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

void TstVexaConf::multiCount_data() {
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

void TstVexaConf::multiCount() {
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

void TstVexaConf::booksSortedByCurrentGroup() {
    putFile("[Main]\nNumberOfBooks = 3\nGroupNumber = 1\n"
            "[Book0]\nBookTitle = A\nBookPath = /media/a\nPriority1 = 2\n"
            "[Book1]\nBookTitle = B\nBookPath = /media/b\nPriority1 = 0\n"
            "[Book2]\nBookTitle = C\nBookPath = /media/c\nPriority1 = 1\n");
    VexaConf conf("test");
    View view;
    conf.readConfig(&view);
    QStringList titles;
    for (const QBookEntry* b : view.books)
        titles << b->getTitle();
    QCOMPARE(titles, (QStringList{"C", "A", "B"}));
}

void TstVexaConf::bookCountHidesLeftoverGroups() {
    putFile("[Main]\nNumberOfBooks = 3\n"
            "[Book0]\nBookTitle = A\nBookPath = /media/a\nContinuousMode = 1\n"
            "[Book1]\nBookTitle = B\nBookPath = /media/b\n"
            "[Book2]\nBookTitle = C\nBookPath = /media/c\n");
    VexaConf conf("test");
    View view;
    conf.readConfig(&view);
    QCOMPARE(view.books.size(), 3);

    // The user removes the first dictionary from the list.
    delete view.books.takeFirst();
    QVERIFY(conf.writeConfig(&view));
    const QByteArray text = fileBytes();
    QVERIFY(text.contains("NumberOfBooks = 2\n"));
    QVERIFY(text.contains("[Book2]\nBookTitle = C\n")); // left as it was
    QVERIFY(text.contains("ContinuousMode = 1\n"));     // older key untouched

    VexaConf conf2("test");
    View again;
    conf2.readConfig(&again);
    QStringList titles;
    for (const QBookEntry* b : again.books)
        titles << b->getTitle();
    QCOMPARE(titles, (QStringList{"B", "C"}));
}

void TstVexaConf::bookCountBeyondGroups() {
    // A damaged count neither invents empty dictionaries nor takes long.
    putFile("[Main]\nNumberOfBooks = 2000000000\n"
            "[Book0]\nBookTitle = A\nBookPath = /media/a\n"
            "[Book3]\nBookTitle = D\nBookPath = /media/d\n");
    VexaConf conf("test");
    View view;
    conf.readConfig(&view);
    QStringList titles;
    for (const QBookEntry* b : view.books)
        titles << b->getTitle();
    QCOMPARE(titles, (QStringList{"A", "D"}));
}

void TstVexaConf::roundTripEveryMainKey() {
    VexaConf out("test");
    out.fontFamily = u"IPAGothic = 等幅 "_qs;
    out.fontSize = 21;
    out.imageScale = 150;
    out.incrementalSearch = false;
    out.altBookDisplay = false;
    out.autoContentDisplay = true;
    out.autoImageDisplay = false;
    out.imageSizeLimitMode = true;
    out.maxImageWidth = 640;
    out.maxImageHeight = 480;
    out.useSubSupFont = false;
    out.enableQCopQuorl = false;
    out.enableQCopVexa = true;
    out.enableQCopBrimo = true;
    out.enableProgressBar = false;
    out.enableScrollBar = false;
    out.enableSD = false;
    out.enableCF = false;
    out.enableTitleBar = false;
    out.resumeWait = 10;
    out.movieCommand = u"  mplayer \"%s\"\\n"_qs;
    out.stemming = false;
    out.maxHits = 11;
    out.incMaxHitsTotal = 12;
    out.incMaxHitsEach = 13;
    out.multiMaxHits = 14;
    out.keywordMaxHits = 15;
    out.currentMatch = 4;
    out.maxContentLength = 9999;
    for (int i = 0; i < 12; ++i)
        out.groupName[i] = u"グループ %1"_qs.arg(i);
    out.groupName[5] = QString();
    out.statusToolbar = true;
    out.browseToolbar = true;
    out.editToolbar = true;
    out.searchToolbar = false;
    out.enableClipSearch = true;
    out.clipSearchMaxHits = 16;
    out.clipSearchMaxHitsEach = 17;
    out.clipSearchMaxDicts = 18;
    QBookEntry::setGroupNumber(7);
    View view;
    QVERIFY(out.writeConfig(&view));

    // Keys appear in the order the handheld wrote them.
    QStringList keys;
    bool inMain = false;
    for (const QByteArray& line : fileBytes().split('\n')) {
        if (line.startsWith('['))
            inMain = line == "[Main]";
        else if (inMain && line.contains('='))
            keys << QString::fromUtf8(line.left(line.indexOf('=')).trimmed());
    }
    QStringList expected{"FontFamily",
                         "FontSize",
                         "ImageScale",
                         "IncrementalSearch",
                         "AutoContentDisplay",
                         "AutoImageDisplay",
                         "ImageSizeLimitMode",
                         "MaxImageWidth",
                         "MaxImageHeight",
                         "MovieCommand",
                         "Stemming",
                         "UseSubSupFont",
                         "EnableQCopQuorl",
                         "EnableQCopVexa",
                         "EnableQCopBrimo",
                         "EnableProgressBar",
                         "EnableScrollBar",
                         "EnableSD",
                         "EnableCF",
                         "ResumeWait",
                         "EnableClipSearch",
                         "EnableTitleBar",
                         "ClipSearchMaxDicts",
                         "ClipSearchMaxHits",
                         "ClipSearchMaxHitsEach",
                         "AltBookDisplay",
                         "MaxHits",
                         "IncrementalSearchMaxHitsTotal",
                         "IncrementalSearchMaxHitsEach",
                         "MultiMaxHits",
                         "KeywordMaxHits",
                         "NumberOfBooks",
                         "GroupNumber"};
    for (int i = 0; i < 12; ++i)
        expected << u"GroupName%1"_qs.arg(i);
    expected << "EditToolbar"
             << "SearchToolbar"
             << "BrowseToolbar"
             << "StatusToolbar"
             << "CurrentMatch"
             << "MaxContentLength";
    QCOMPARE(keys, expected);

    QBookEntry::setGroupNumber(0);
    VexaConf in("test");
    View view2;
    in.readConfig(&view2);
    QCOMPARE(QBookEntry::getGroupNumber(), 7);
    QCOMPARE(view2.font.pixelSize(), 21);
    QCOMPARE(in.fontFamily, out.fontFamily);
    QCOMPARE(in.fontSize, out.fontSize);
    QCOMPARE(in.imageScale, out.imageScale);
    QCOMPARE(in.incrementalSearch, out.incrementalSearch);
    QCOMPARE(in.altBookDisplay, out.altBookDisplay);
    QCOMPARE(in.autoContentDisplay, out.autoContentDisplay);
    QCOMPARE(in.autoImageDisplay, out.autoImageDisplay);
    QCOMPARE(in.imageSizeLimitMode, out.imageSizeLimitMode);
    QCOMPARE(in.maxImageWidth, out.maxImageWidth);
    QCOMPARE(in.maxImageHeight, out.maxImageHeight);
    QCOMPARE(in.useSubSupFont, out.useSubSupFont);
    QCOMPARE(in.enableQCopQuorl, out.enableQCopQuorl);
    QCOMPARE(in.enableQCopVexa, out.enableQCopVexa);
    QCOMPARE(in.enableQCopBrimo, out.enableQCopBrimo);
    QCOMPARE(in.enableProgressBar, out.enableProgressBar);
    QCOMPARE(in.enableScrollBar, out.enableScrollBar);
    QCOMPARE(in.enableSD, out.enableSD);
    QCOMPARE(in.enableCF, out.enableCF);
    QCOMPARE(in.enableTitleBar, out.enableTitleBar);
    QCOMPARE(in.resumeWait, out.resumeWait);
    QCOMPARE(in.movieCommand, out.movieCommand);
    QCOMPARE(in.stemming, out.stemming);
    QCOMPARE(in.maxHits, out.maxHits);
    QCOMPARE(in.incMaxHitsTotal, out.incMaxHitsTotal);
    QCOMPARE(in.incMaxHitsEach, out.incMaxHitsEach);
    QCOMPARE(in.multiMaxHits, out.multiMaxHits);
    QCOMPARE(in.keywordMaxHits, out.keywordMaxHits);
    QCOMPARE(in.currentMatch, out.currentMatch);
    QCOMPARE(in.maxContentLength, out.maxContentLength);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(in.groupName[i], out.groupName[i]);
    QCOMPARE(in.statusToolbar, out.statusToolbar);
    QCOMPARE(in.browseToolbar, out.browseToolbar);
    QCOMPARE(in.editToolbar, out.editToolbar);
    QCOMPARE(in.searchToolbar, out.searchToolbar);
    QCOMPARE(in.enableClipSearch, out.enableClipSearch);
    QCOMPARE(in.clipSearchMaxHits, out.clipSearchMaxHits);
    QCOMPARE(in.clipSearchMaxHitsEach, out.clipSearchMaxHitsEach);
    QCOMPARE(in.clipSearchMaxDicts, out.clipSearchMaxDicts);
}

void TstVexaConf::writeFailureReported() {
    // The settings file's place is taken by a directory.
    QVERIFY(QDir().mkpath(Config::filePath("test")));
    VexaConf conf("test");
    View view;
    conf.readConfig(&view);
    QVERIFY(!conf.writeConfig(&view));
}

QTEST_MAIN(TstVexaConf)
#include "tst_vexaconf.moc"
