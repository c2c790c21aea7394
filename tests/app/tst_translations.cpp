// The program in the user's language: the catalogue that follows LANG, the
// full-width marker characters a Japanese input method types, and damaged
// catalogues that are passed over.
#include "app/vexawindow.h"
#include "book/qbookentry.h"
#include "book/searchword.h"
#include "platform/translations.h"
#include "view/vexa.h"

#include <QAction>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTextBrowser>
#include <QTranslator>
#include <QtTest>

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

// The built program (quorl unless given) with lang as its only locale
// variable, in cwd.
Run run(const QStringList& args, const QString& lang, const QString& cwd,
        const QString& program = QStringLiteral(QUORL_BINARY)) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LANG"), lang);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), cwd);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(cwd);
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString builtCatalogueFile() {
    QTranslator probe;
    const CatalogueLoad load = loadCatalogue(probe, QStringLiteral("quorl"),
                                             QLocale(QStringLiteral("ja_JP")), catalogueDirs());
    return load.loaded ? load.file : QString();
}

QByteArray builtCatalogue() {
    QFile f(builtCatalogueFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The Japanese catalogue installed for the life of the object.
class Japanese {
public:
    Japanese() {
        m_loaded = loadCatalogue(m_translator, QStringLiteral("quorl"),
                                 QLocale(QStringLiteral("ja_JP")), catalogueDirs())
                       .loaded;
        if (m_loaded)
            QCoreApplication::installTranslator(&m_translator);
    }
    ~Japanese() { QCoreApplication::removeTranslator(&m_translator); }
    bool loaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void helpFollowsLang_data();
    void helpFollowsLang();
    void windowFollowsCatalogue_data();
    void windowFollowsCatalogue();
    void typedMarkersChooseTheMode_data();
    void typedMarkersChooseTheMode();
    void damagedCatalogueSkipped_data();
    void damagedCatalogueSkipped();
    void damagedOverrideReportedOnce();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestTranslations::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestTranslations::cleanup() {
    m_dir.reset();
}

void TestTranslations::helpFollowsLang_data() {
    QTest::addColumn<bool>("qcop"); // qcop instead of quorl
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected");   // in standard output and error together
    QTest::addColumn<QString>("unexpected"); // nowhere in them

    const QStringList help{QStringLiteral("--help")};
    QTest::newRow("--help, LANG=C: English")
        << false << help << "C" << 0 << "Look the words up without a window"
        << "ウィンドウ";
    QTest::newRow("--help, LANG=ja_JP.UTF-8: Japanese, Qt's lines too")
        << false << help << "ja_JP.UTF-8" << 0 << "ウィンドウを開かずに語を検索"
        << "Displays help on commandline options";
    QTest::newRow("--help, LANG=ja_JP.UTF-8: usage line")
        << false << help << "ja_JP.UTF-8" << 0 << "使い方: "
        << "Usage: ";
    QTest::newRow("--help, LANG=en_US.UTF-8: English")
        << false << help << "en_US.UTF-8" << 0 << "Usage: "
        << "使い方";
    QTest::newRow("mistake, LANG=ja_JP.UTF-8")
        << false << QStringList{QStringLiteral("--group"), QStringLiteral("3")} << "ja_JP.UTF-8"
        << 2 << "--group は --lookup のオプションです"
        << "is an option";
    QTest::newRow("--lookup mistake, LANG=ja_JP.UTF-8")
        << false << QStringList{QStringLiteral("--lookup"), QStringLiteral("--bogus")}
        << "ja_JP.UTF-8" << 2 << "不明なオプション --bogus"
        << "unknown option";
    QTest::newRow("--lookup mistake, LANG=C")
        << false << QStringList{QStringLiteral("--lookup"), QStringLiteral("--bogus")} << "C" << 2
        << "unknown option --bogus"
        << "不明";
    // qcop reads quorl's catalogue.
    QTest::newRow("qcop --help, LANG=ja_JP.UTF-8")
        << true << help << "ja_JP.UTF-8" << 0 << "使い方: qcop"
        << "Sends MESSAGE";
    QTest::newRow("qcop --help, LANG=C") << true << help << "C" << 0 << "Usage: qcop"
                                         << "使い方";
    QTest::newRow("qcop mistake, LANG=ja_JP.UTF-8")
        << true << QStringList{QStringLiteral("QPE/Application/quorl"), QStringLiteral("lookup")}
        << "ja_JP.UTF-8" << 2 << "のようなメッセージではありません"
        << "is not a message";
    QTest::newRow("qcop, nobody listening, LANG=ja_JP.UTF-8")
        << true
        << QStringList{QStringLiteral("QPE/Application/nobody"), QStringLiteral("lookup(QString)"),
                       QStringLiteral("word")}
        << "ja_JP.UTF-8" << 1 << "待ち受けているプログラムはありません"
        << "listening";
}

void TestTranslations::helpFollowsLang() {
    QFETCH(bool, qcop);
    QFETCH(QStringList, args);
    QFETCH(QString, lang);
    QFETCH(int, status);
    QFETCH(QString, expected);
    QFETCH(QString, unexpected);
    const Run r =
        run(args, lang, m_dir->path(), QString::fromUtf8(qcop ? QCOP_BINARY : QUORL_BINARY));
    const QString all = r.out + r.err;
    QVERIFY2(r.status == status,
             qPrintable(QStringLiteral("status %1: %2").arg(r.status).arg(all)));
    QVERIFY2(all.contains(expected), qPrintable(all));
    QVERIFY2(!all.contains(unexpected), qPrintable(all));
}

void TestTranslations::windowFollowsCatalogue_data() {
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("content");
    QTest::newRow("no catalogue: the English texts")
        << false << QStringList{"Forward Match",   "Backward Match", "Exact Match", "Keyword Match",
                                "Crossword Match", "Default Match",  "Search Tool"}
        << "Quorl version 1.9.24\nBlank Text";
    QTest::newRow("Japanese catalogue")
        << true << QStringList{"前方一致",   "後方一致", "完全一致",  "条件検索",
                               "クロス検索", "検索方法", "検索ツール"}
        << "Quorl バージョン 1.9.24\n（本文なし）";
}

void TestTranslations::windowFollowsCatalogue() {
    QFETCH(bool, japanese);
    QFETCH(QStringList, actions);
    QFETCH(QString, content);
    QTemporaryDir root;
    qputenv("QUORL_ROOT", QFile::encodeName(root.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    std::unique_ptr<Japanese> catalogue;
    if (japanese) {
        catalogue = std::make_unique<Japanese>();
        QVERIFY2(catalogue->loaded(), "no built Japanese catalogue");
    }
    VexaWindow w(nullptr);
    QStringList texts;
    for (const QAction* action : w.findChildren<QAction*>())
        texts << action->text();
    for (const QString& text : actions)
        QVERIFY2(texts.contains(text),
                 qPrintable(text + QStringLiteral(" not in ") + texts.join(QLatin1Char('|'))));
    QCOMPARE(w.view->ContentBrowser->toPlainText(), content);
}

void TestTranslations::typedMarkersChooseTheMode_data() {
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("searched"); // EUC-JP bytes after the space

    const int given = 2; // exact, unless a marker says otherwise
    QTest::newRow("＊ leading: backward")
        << true << "＊ハッカー"
        << "ハッカー" << 1 << QByteArray("\xa5\xcf\xa5\xc3\xa5\xab\xa1\xbc");
    QTest::newRow("＊ trailing: forward") << true << "hack＊"
                                          << "hack" << 0 << QByteArray("hack");
    // Input methods type the quotes as the JIS forms ” and ’.
    QTest::newRow("” both ends: exact") << true << "”hacker”"
                                        << "hacker" << 2 << QByteArray("hacker");
    QTest::newRow("” trailing: exact") << true << "foo”"
                                       << "foo" << 2 << QByteArray("foo");
    QTest::newRow("’ and ideographic space: keyword") << true << "’foo　bar"
                                                      << "foo　bar" << 3 << QByteArray("foo bar");
    QTest::newRow("／: cross") << true << "／foo　bar"
                               << "foo　bar" << 4 << QByteArray("foo bar");
    QTest::newRow("ASCII markers still count") << true << "'foo bar"
                                               << "foo bar" << 3 << QByteArray("foo bar");
    QTest::newRow("& is no space under the catalogue") << true << "AT&T"
                                                       << "AT&T" << given << QByteArray("AT&T");
    QTest::newRow("one full-width marker alone is the word")
        << true << "＊"
        << "＊" << given << QByteArray("\xa1\xf6");
    QTest::newRow("without the catalogue ＊ is a character")
        << false << "hack＊"
        << "hack＊" << given << QByteArray("hack\xa1\xf6");
    QTest::newRow("without the catalogue the ideographic space stays") << false << "’foo　bar"
                                                                       << "’foo　bar" << given
                                                                       << QByteArray("\xa1\xc7"
                                                                                     "foo\xa1\xa1"
                                                                                     "bar");
}

void TestTranslations::typedMarkersChooseTheMode() {
    QFETCH(bool, japanese);
    QFETCH(QString, typed);
    QFETCH(QString, word);
    QFETCH(int, mode);
    QFETCH(QByteArray, searched);
    std::unique_ptr<Japanese> catalogue;
    if (japanese) {
        catalogue = std::make_unique<Japanese>();
        QVERIFY2(catalogue->loaded(), "no built Japanese catalogue");
    }
    const SearchRequest request = resolveSearchMarkers(typed, 2);
    QCOMPARE(request.word, word);
    QCOMPARE(request.mode, mode);
    QByteArray euc;
    QVERIFY(prepareSearchWord(request.word, &euc));
    QCOMPARE(euc, searched);
}

void TestTranslations::damagedCatalogueSkipped_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = builtCatalogue();
    QVERIFY2(!good.isEmpty(), "no built Japanese catalogue");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbage") << QByteArray(4096, '\xa5');
    QTest::newRow("cut in half") << good.left(good.size() / 2);
    QTest::newRow("magic only") << good.left(16);
}

// The damaged file is skipped and named, and the next language's file is
// still taken.
void TestTranslations::damagedCatalogueSkipped() {
    QFETCH(QByteArray, bytes);
    const QDir dir(m_dir->path());
    QFile damaged(dir.filePath(QStringLiteral("quorl_ja_JP.qm")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(bytes);
    damaged.close();
    QVERIFY(QFile::copy(builtCatalogueFile(), dir.filePath(QStringLiteral("quorl_ja.qm"))));

    QTranslator translator;
    const CatalogueLoad load = loadCatalogue(translator, QStringLiteral("quorl"),
                                             QLocale(QStringLiteral("ja_JP")), {dir.path()});
    QCOMPARE(load.damagedFile, damaged.fileName());
    QVERIFY(load.loaded);
    QCOMPARE(load.file, dir.filePath(QStringLiteral("quorl_ja.qm")));
    QCOMPARE(translator.translate("VexaWindow", "Exact Match"), QStringLiteral("完全一致"));
}

// A damaged "quorl.qm" in the working directory: the program still answers
// in the user's language and says once what it skipped.
void TestTranslations::damagedOverrideReportedOnce() {
    QFile override(QDir(m_dir->path()).filePath(QStringLiteral("quorl.qm")));
    QVERIFY(override.open(QIODevice::WriteOnly));
    override.write(QByteArray(1000, '\0'));
    override.close();
    const Run r = run({QStringLiteral("--help")}, QStringLiteral("ja_JP.UTF-8"), m_dir->path());
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains(QStringLiteral("ウィンドウを開かずに語を検索")), qPrintable(r.out));
    QCOMPARE(r.err.count(QStringLiteral("quorl.qm")), 1);
    QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
