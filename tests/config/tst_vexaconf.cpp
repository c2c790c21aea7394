#include "config/vexaconf.h"
#include "platform/config.h"
#include "platform/rootpath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Stands in for the search view and its dictionary list: records the font
// and what the store hands over for the dictionaries, writes one group.
class View : public VexaConfTarget {
public:
    void changeFont(const QFont& f) override {
        font = f;
        ++fontChanges;
    }
    void readBooks(Config& cfg, int count, int g) override {
        readCount = count;
        group = g;
        ++bookReads;
        cfg.setGroup("Book0");
        firstTitle = cfg.readEntry("BookTitle");
    }
    int bookCount() const override { return books; }
    void writeBooks(Config& cfg) const override {
        if (books > 0) {
            cfg.setGroup("Book0");
            cfg.writeEntry("BookTitle", QStringLiteral("written"));
        }
    }
    QFont font;
    int fontChanges = 0;
    int books = 0; // the count to write
    int bookReads = 0;
    int readCount = -1; // the count handed over
    int group = -1;
    QString firstTitle;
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
    void bookCount_data();
    void bookCount();
    void bookGroupsAfterMain();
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
    conf.readConfig(&view);
    QCOMPARE(view.bookReads, 1);
    QCOMPARE(view.readCount, 0);
    QCOMPARE(view.group, 4);
    QCOMPARE(conf.groupNumber, 4);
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
    QCOMPARE(conf.windowWidth, 900);
    QCOMPARE(conf.windowHeight, 650);
    QCOMPARE(conf.windowMaximized, false);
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
    QCOMPARE(conf.groupNumber, group);
    QCOMPARE(view.group, group); // the dictionaries' owner applies it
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

void TstVexaConf::bookCount_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("count");
    QTest::newRow("absent") << QByteArray() << 0;
    QTest::newRow("three") << QByteArray("NumberOfBooks = 3\n") << 3;
    QTest::newRow("negative") << QByteArray("NumberOfBooks = -2\n") << 0;
    QTest::newRow("text") << QByteArray("NumberOfBooks = many\n") << 0;
}

void TstVexaConf::bookCount() {
    QFETCH(QByteArray, line);
    QFETCH(int, count);
    putFile("[Main]\n" + line + "[Book0]\nBookTitle = A\n");
    VexaConf conf("test");
    View view;
    conf.readConfig(&view);
    QCOMPARE(view.bookReads, 1);
    QCOMPARE(view.readCount, count);
    QCOMPARE(view.firstTitle, u"A"_qs);
}

void TstVexaConf::bookGroupsAfterMain() {
    putFile("[Main]\nNumberOfBooks = 5\n[Book0]\nBookTitle = old\n[Other]\nKey = 1\n");
    VexaConf conf("test");
    conf.groupNumber = 2;
    View view;
    view.books = 1;
    QVERIFY(conf.writeConfig(&view));
    const QByteArray text = fileBytes();
    QVERIFY(text.startsWith("[Main]\nNumberOfBooks = 1\n")); // where it was
    QVERIFY(text.contains("\nGroupNumber = 2\n"));
    QVERIFY(text.contains("[Book0]\nBookTitle = written\n\n[Other]\nKey = 1\n"));

    // Without a view no dictionary is counted.
    QVERIFY(conf.writeConfig(nullptr));
    QVERIFY(fileBytes().contains("NumberOfBooks = 0\n"));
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
    out.groupNumber = 7;
    out.windowX = -300; // a screen left of the first one
    out.windowY = 20;
    out.windowWidth = 1000;
    out.windowHeight = 700;
    out.windowMaximized = true;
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
             << "MaxContentLength"
             << "WindowX"
             << "WindowY"
             << "WindowWidth"
             << "WindowHeight"
             << "WindowMaximized"
             << "UseGaijiMaps";
    QCOMPARE(keys, expected);

    VexaConf in("test");
    View view2;
    in.readConfig(&view2);
    QCOMPARE(in.groupNumber, 7);
    QCOMPARE(view2.group, 7);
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
    QCOMPARE(in.windowX, out.windowX);
    QCOMPARE(in.windowY, out.windowY);
    QCOMPARE(in.windowWidth, out.windowWidth);
    QCOMPARE(in.windowHeight, out.windowHeight);
    QCOMPARE(in.windowMaximized, out.windowMaximized);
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
