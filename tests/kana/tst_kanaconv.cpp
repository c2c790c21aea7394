#include "book/kanaconv.h"
#include "platform/textcodec.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

// KAKASI keeps its options and tables for the life of the process and loading
// happens once, so every loading situation runs in a fresh child process: this
// binary started again with "--child <library names>".

namespace {

const char* const kSystemDictDir = "/usr/share/kakasi";

QByteArray euc(const QString& text) {
    return g_codec_euc->fromUnicode(text);
}

bool systemHasKakasi() {
    void* h = dlopen("libkakasi.so.2", RTLD_LAZY);
    if (!h)
        h = dlopen("libkakasi.so", RTLD_LAZY);
    if (h)
        dlclose(h);
    return h && QFile::exists(QString::fromLatin1(kSystemDictDir) + u"/kanwadict"_qs) &&
           QFile::exists(QString::fromLatin1(kSystemDictDir) + u"/itaijidict"_qs);
}

void clearKakasiEnvironment() {
    for (const char* v :
         {"QUORL_ROOT", "KANWADICTPATH", "KANWADICT", "ITAIJIDICTPATH", "ITAIJIDICT"})
        qunsetenv(v);
}

// The child: load with the given names, convert one word, report, and prove by
// reaching the end that nothing stopped the process.
int runChild(const char* names) {
    initCodecs();
    const QString cwdBefore = QDir::currentPath();
    if (qstrcmp(names, "default") == 0)
        loadKakasi();
    else
        loadKakasi(QString::fromLocal8Bit(names).split(u','));
    const QByteArray reading = kakasiConvert(euc(u"漢字"_qs));
    const QString cwd = QDir::currentPath() == cwdBefore ? u"same"_qs : u"changed"_qs;
    const QByteArray report = "loaded=" + QByteArray::number(int(kakasiLoaded())) +
                              "\nreading=" + g_codec_euc->toUnicode(reading).toUtf8() +
                              "\ncwd=" + cwd.toUtf8() + "\nend\n";
    fwrite(report.constData(), 1, size_t(report.size()), stdout);
    fflush(stdout);
    return 0;
}

} // namespace

class TstKanaConv : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void convert_data();
    void convert();
    void convertIsIndependentOfEarlierWords();
    void lengthLimit();
    void rawPointers();
    void loadingTwiceKeepsTheFirstResult();
    void loading_data();
    void loading();

private:
    bool m_haveKakasi = false;
};

void TstKanaConv::initTestCase() {
    initCodecs();
    QVERIFY(g_codec_euc);
    clearKakasiEnvironment();
    m_haveKakasi = systemHasKakasi();
    if (m_haveKakasi) {
        loadKakasi();
        QVERIFY(kakasiLoaded());
    }
}

void TstKanaConv::convert_data() {
    QTest::addColumn<QByteArray>("word");  // EUC-JP bytes
    QTest::addColumn<QString>("expected"); // null: no conversion to retry with

    QTest::newRow("kanji word") << euc(u"漢字"_qs) << u"かんじ"_qs;
    QTest::newRow("place name") << euc(u"東京"_qs) << u"とうきょう"_qs;
    QTest::newRow("compound") << euc(u"日本語"_qs) << u"にほんご"_qs;
    QTest::newRow("kanji with kana ending") << euc(u"新しい"_qs) << u"あたらしい"_qs;
    QTest::newRow("hiragana unchanged") << euc(u"かんじ"_qs) << u"かんじ"_qs;
    QTest::newRow("katakana unchanged") << euc(u"カタカナ"_qs) << u"カタカナ"_qs;
    QTest::newRow("ASCII passes through") << QByteArray("hello world") << u"hello world"_qs;
    QTest::newRow("full-width letters unchanged") << euc(u"ＡＢＣ"_qs) << u"ＡＢＣ"_qs;
    QTest::newRow("half-width katakana before kanji") << euc(u"ｱ漢字"_qs) << QString();
    QTest::newRow("half-width katakana after kanji") << euc(u"漢字ｱ"_qs) << QString();
    QTest::newRow("empty word") << QByteArray() << QString();
    QTest::newRow("reads as nothing") << euc(u"々"_qs) << QString();
    QTest::newRow("lead byte alone") << QByteArray("\xb4") << QString();
    QTest::newRow("lead byte before ASCII") << QByteArray("\xb4"
                                                          "a")
                                            << QString();
    QTest::newRow("trail byte missing at end") << QByteArray("\xb4\xc1\xb4") << QString();
    QTest::newRow("half-width marker alone") << QByteArray("\x8e") << QString();
    QTest::newRow("Shift-JIS word") << QByteArray("\x8a\xbf\x8e\x9a") << QString();
    QTest::newRow("JIS X 0212 character") << QByteArray("\x8f\xb0\xa1") << QString();
    QTest::newRow("escape sequence") << QByteArray("\x1b$B40;z") << QString();
    QTest::newRow("C1 byte") << QByteArray("\x80\xa1") << QString();
    QTest::newRow("embedded NUL") << QByteArray("\xb4\xc1\0\xbb\xfa", 5) << QString();
}

void TstKanaConv::convert() {
    if (!m_haveKakasi)
        QSKIP("KAKASI or its dictionaries are not installed");
    QFETCH(QByteArray, word);
    QFETCH(QString, expected);

    const QByteArray reading = kakasiConvert(word);
    QCOMPARE(g_codec_euc->toUnicode(reading), expected.isNull() ? QString() : expected);
    QCOMPARE(reading.isEmpty(), expected.isNull());

    // The pointers the search calls give the same answer (up to the first NUL).
    char* out = z_kakasi_do(word.constData());
    if (!word.contains('\0')) {
        QCOMPARE(out == nullptr, expected.isNull());
        if (out)
            QCOMPARE(QByteArray(out), reading);
    }
    z_kakasi_free(out);
}

void TstKanaConv::convertIsIndependentOfEarlierWords() {
    if (!m_haveKakasi)
        QSKIP("KAKASI or its dictionaries are not installed");
    // Left to guess the code, the library takes bytes such as half-width
    // katakana for Shift-JIS and keeps that guess for the words after them.
    QVERIFY(kakasiConvert(euc(u"ｶﾀｶﾅ"_qs)).isEmpty());
    QVERIFY(kakasiConvert(QByteArray("\x8a\xbf\x8e\x9a")).isEmpty());
    QCOMPARE(g_codec_euc->toUnicode(kakasiConvert(euc(u"漢字"_qs))), u"かんじ"_qs);
    QCOMPARE(g_codec_euc->toUnicode(kakasiConvert(euc(u"辞書"_qs))), u"じしょ"_qs);
}

void TstKanaConv::lengthLimit() {
    if (!m_haveKakasi)
        QSKIP("KAKASI or its dictionaries are not installed");
    const QByteArray word = euc(u"漢字"_qs);
    QByteArray longest;
    while (longest.size() + word.size() <= kKakasiMaxWordBytes)
        longest += word;
    QCOMPARE(longest.size(), kKakasiMaxWordBytes);
    QCOMPARE(g_codec_euc->toUnicode(kakasiConvert(longest)),
             u"かんじ"_qs.repeated(kKakasiMaxWordBytes / word.size()));
    QVERIFY(kakasiConvert(longest + "a").isEmpty());
    QVERIFY(kakasiConvert(longest.repeated(100)).isEmpty());
}

void TstKanaConv::rawPointers() {
    if (!m_haveKakasi)
        QSKIP("KAKASI or its dictionaries are not installed");
    QVERIFY(z_kakasi_do && z_kakasi_free);
    QCOMPARE(z_kakasi_do(nullptr), nullptr);
    z_kakasi_free(nullptr);
    // The caller's word is left as it was.
    const QByteArray word = euc(u"漢字"_qs);
    char buffer[16];
    qstrcpy(buffer, word.constData());
    char* out = z_kakasi_do(buffer);
    QVERIFY(out);
    QCOMPARE(QByteArray(buffer), word);
    QCOMPARE(g_codec_euc->toUnicode(out, int(strlen(out))), u"かんじ"_qs);
    z_kakasi_free(out);
}

void TstKanaConv::loadingTwiceKeepsTheFirstResult() {
    const bool before = kakasiLoaded();
    loadKakasi({u"libquorl-absent-kakasi.so"_qs});
    loadKakasi();
    QCOMPARE(kakasiLoaded(), before);
}

void TstKanaConv::loading_data() {
    QTest::addColumn<QString>("names");           // comma-separated, or "default"
    QTest::addColumn<QString>("layout");          // what lies under QUORL_ROOT
    QTest::addColumn<QStringList>("environment"); // %ROOT% and %SYSTEM% are replaced
    QTest::addColumn<bool>("loads");

    const QString absent = u"libquorl-absent-kakasi.so"_qs;
    const QString sysKanwa = u"KANWADICTPATH=%SYSTEM%/kanwadict"_qs;
    const QString sysItaiji = u"ITAIJIDICTPATH=%SYSTEM%/itaijidict"_qs;

    QTest::newRow("system dictionaries, default names")
        << u"default"_qs << u"none"_qs << QStringList() << true;
    QTest::newRow("versioned library name only")
        << u"libkakasi.so.2"_qs << u"none"_qs << QStringList() << true;
    QTest::newRow("absent name, then a present one")
        << absent + u",libkakasi.so.2"_qs << u"none"_qs << QStringList() << true;
    QTest::newRow("absent library") << absent << u"none"_qs << QStringList() << false;
    QTest::newRow("library without the symbols")
        << u"libc.so.6"_qs << u"none"_qs << QStringList() << false;
    QTest::newRow("dictionaries under the root")
        << u"default"_qs << u"links"_qs << QStringList{u"QUORL_ROOT=%ROOT%"_qs} << true;
    QTest::newRow("empty root") << u"default"_qs << u"empty"_qs
                                << QStringList{u"QUORL_ROOT=%ROOT%"_qs} << false;
    QTest::newRow("KANWADICTPATH names a missing file")
        << u"default"_qs << u"none"_qs << QStringList{u"KANWADICTPATH=%ROOT%/missing"_qs} << false;
    QTest::newRow("KANWADICT names a missing file")
        << u"default"_qs << u"none"_qs << QStringList{u"KANWADICT=%ROOT%/missing"_qs} << false;
    QTest::newRow("ITAIJIDICTPATH names a missing file")
        << u"default"_qs << u"none"_qs << QStringList{u"ITAIJIDICTPATH=%ROOT%/missing"_qs} << false;
    QTest::newRow("variables win over an empty root")
        << u"default"_qs << u"empty"_qs << QStringList{u"QUORL_ROOT=%ROOT%"_qs, sysKanwa, sysItaiji}
        << true;
    QTest::newRow("variables win over the dictionaries under the root")
        << u"default"_qs << u"links"_qs
        << QStringList{u"QUORL_ROOT=%ROOT%"_qs, u"KANWADICTPATH=%ROOT%/missing"_qs} << false;
    QTest::newRow("empty dictionary files")
        << u"default"_qs << u"empty files"_qs << QStringList{u"QUORL_ROOT=%ROOT%"_qs} << false;
    QTest::newRow("dictionaries are directories")
        << u"default"_qs << u"directories"_qs << QStringList{u"QUORL_ROOT=%ROOT%"_qs} << false;
    QTest::newRow("truncated kanwadict")
        << u"default"_qs << u"truncated"_qs << QStringList{u"QUORL_ROOT=%ROOT%"_qs} << false;
}

void TstKanaConv::loading() {
    QFETCH(QString, names);
    QFETCH(QString, layout);
    QFETCH(QStringList, environment);
    QFETCH(bool, loads);
    if (loads && !m_haveKakasi)
        QSKIP("KAKASI or its dictionaries are not installed");

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString system = QString::fromLatin1(kSystemDictDir);
    const QString dictDir = root.path() + system;
    if (layout != u"none"_qs && layout != u"empty"_qs)
        QVERIFY(QDir().mkpath(dictDir));
    for (const QString& file : {u"kanwadict"_qs, u"itaijidict"_qs}) {
        const QString target = dictDir + u'/' + file;
        if (layout == u"links"_qs) {
            QVERIFY(QFile::link(system + u'/' + file, target));
        } else if (layout == u"empty files"_qs) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (layout == u"directories"_qs) {
            QVERIFY(QDir().mkpath(target));
        } else if (layout == u"truncated"_qs) {
            QFile from(system + u'/' + file);
            QFile to(target);
            if (from.open(QIODevice::ReadOnly)) {
                QVERIFY(to.open(QIODevice::WriteOnly));
                // The variant table is small and stays whole; the reading table does not.
                to.write(file == u"kanwadict"_qs ? from.read(1000) : from.readAll());
            }
        }
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v :
         {"QUORL_ROOT", "KANWADICTPATH", "KANWADICT", "ITAIJIDICTPATH", "ITAIJIDICT"})
        env.remove(QString::fromLatin1(v));
    for (QString entry : environment) {
        entry.replace(u"%ROOT%"_qs, root.path()).replace(u"%SYSTEM%"_qs, system);
        const qsizetype eq = entry.indexOf(u'=');
        env.insert(entry.left(eq), entry.mid(eq + 1));
    }

    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {u"--child"_qs, names});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray err = child.readAllStandardError();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, err.constData());
    // KAKASI prints nothing of its own and the run reaches its end.
    const QString expected = u"loaded=%1\nreading=%2\ncwd=same\nend\n"_qs.arg(int(loads))
                                 .arg(loads ? u"かんじ"_qs : QString());
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), expected);
    QVERIFY2(!err.contains("kanwadict") && !err.contains("itaijidict"), err.constData());
}

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argv[2]);
    QCoreApplication app(argc, argv);
    TstKanaConv test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kanaconv.moc"
