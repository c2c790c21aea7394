// Messages from other programs and the clipboard watch, as the main window
// handles them: every message of the channel, the settings that open the
// channels, the clipboard poll's counting rule, and "quorl WORD" handing its
// words to the window of this process from another one.
#include "app/vexawindow.h"
#include "book/qbookentry.h"
#include "config/vexaconf.h"
#include "platform/config.h"
#include "platform/qcopchannel.h"
#include "platform/qcopframe.h"
#include "view/qhistorylineedit.h"
#include "view/vexa.h"

#include <QApplication>
#include <QClipboard>
#include <QDataStream>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
const QByteArray kQuorl = QByteArrayLiteral("QPE/Application/quorl");
const QString kBefore = QStringLiteral("before");
} // namespace

class TestMessages : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void messages_data();
    void messages();
    void channelsFollowSettings_data();
    void channelsFollowSettings();
    void burstSearchesTheLastWordInOrder();
    void clipboardPoll_data();
    void clipboardPoll();
    void wordFromAnotherProcess_data();
    void wordFromAnotherProcess();
    void wordGivenAtStart();

private:
    std::unique_ptr<VexaWindow> shownWindow();
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_runtime;
    QString m_oldCwd;
};

void TestMessages::init() {
    m_root = std::make_unique<QTemporaryDir>();
    m_home = std::make_unique<QTemporaryDir>();
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid() && m_home->isValid() && m_runtime->isValid());
    qputenv("QUORL_ROOT", QFile::encodeName(m_root->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
    m_oldCwd = QDir::currentPath();
    QDir::setCurrent(m_home->path());
    QBookEntry::setGroupNumber(4);
    QApplication::clipboard()->clear();
}

void TestMessages::cleanup() {
    QDir::setCurrent(m_oldCwd);
    m_root.reset();
    m_home.reset();
    m_runtime.reset();
}

std::unique_ptr<VexaWindow> TestMessages::shownWindow() {
    auto w = std::make_unique<VexaWindow>(nullptr);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    // The dictionaries are opened (there are none) before any message.
    QTest::qWait(10);
    w->view->lookup(kBefore);
    config->quickLookup = false;
    return w;
}

void TestMessages::messages_data() {
    QTest::addColumn<QByteArray>("msg");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("searched");
    QTest::addColumn<bool>("quick");

    const QByteArray hacker = QCopFrame::writeString("hacker");
    const QString copied = QStringLiteral("  snarf \n\t barf ");
    QTest::newRow("lookup(QString) searches the word")
        << QByteArray("lookup(QString)") << hacker << ""
        << "hacker" << false;
    QTest::newRow("lookup1(QString) is a quick look-up")
        << QByteArray("lookup1(QString)") << hacker << ""
        << "hacker" << true;
    QTest::newRow("lookup() searches the clipboard, spaces simplified")
        << QByteArray("lookup()") << QByteArray() << copied << "snarf barf" << false;
    QTest::newRow("honyaku() is lookup()")
        << QByteArray("honyaku()") << QByteArray() << copied << "snarf barf" << false;
    QTest::newRow("lookup() with an empty clipboard searches nothing")
        << QByteArray("lookup()") << QByteArray() << ""
        << "" << false;
    QTest::newRow("lookup1() quick look-up of the clipboard")
        << QByteArray("lookup1()") << QByteArray() << copied << "snarf barf" << true;
    QTest::newRow("lookup1() with an empty clipboard does nothing")
        << QByteArray("lookup1()") << QByteArray() << "" << kBefore << false;
    QTest::newRow("lookup(QString) without an argument searches nothing")
        << QByteArray("lookup(QString)") << QByteArray() << ""
        << "" << false;
    QTest::newRow("argument that is no string is ignored") << QByteArray("lookup(QString)")
                                                           << QByteArray("\0\0\0\x03"
                                                                         "abc",
                                                                         7)
                                                           << "" << kBefore << false;
    QTest::newRow("argument with bytes after the string is ignored")
        << QByteArray("lookup(QString)") << hacker + "junk"
        << "" << kBefore << false;
    QTest::newRow("argument longer than its bytes is ignored") << QByteArray("lookup1(QString)")
                                                               << QByteArray("\x7f\xff\xff\xf0"
                                                                             "ab",
                                                                             6)
                                                               << "" << kBefore << false;
    QTest::newRow("other messages are ignored")
        << QByteArray("raise()") << QByteArray() << copied << kBefore << false;
    QTest::newRow("names are compared exactly")
        << QByteArray("Lookup(QString)") << hacker << "" << kBefore << false;
}

void TestMessages::messages() {
    QFETCH(QByteArray, msg);
    QFETCH(QByteArray, data);
    QFETCH(QString, clipboard);
    QFETCH(QString, searched);
    QFETCH(bool, quick);
    auto w = shownWindow();
    QVERIFY(w);
    QApplication::clipboard()->setText(clipboard);
    // The flag as the search sees it: a later resize of the window clears it.
    bool quickAtSearch = false;
    connect(w->searchLine, &QComboBox::editTextChanged, this,
            [&] { quickAtSearch = config->quickLookup; });
    QVERIFY(QCopChannel::send(kQuorl, msg, data));
    // Looked up once the messages that came together have been read.
    QTest::qWait(20);
    QCOMPARE(w->searchLine->currentText(), searched);
    QCOMPARE(quickAtSearch, quick);
    QVERIFY(w->isVisible());
}

void TestMessages::channelsFollowSettings_data() {
    QTest::addColumn<QList<bool>>("enabled"); // quorl, vexa, brimo; empty: defaults
    QTest::addColumn<QList<bool>>("open");

    QTest::newRow("defaults: quorl only") << QList<bool>{} << QList<bool>{true, false, false};
    QTest::newRow("quorl off: none")
        << QList<bool>{false, false, false} << QList<bool>{false, false, false};
    QTest::newRow("all three") << QList<bool>{true, true, true} << QList<bool>{true, true, true};
    QTest::newRow("the other program's only")
        << QList<bool>{false, false, true} << QList<bool>{false, false, true};
}

void TestMessages::channelsFollowSettings() {
    QFETCH(QList<bool>, enabled);
    QFETCH(QList<bool>, open);
    const char* keys[] = {"EnableQCopQuorl", "EnableQCopVexa", "EnableQCopBrimo"};
    const QByteArray names[] = {kQuorl, "QPE/Application/vexa", "QPE/Application/brimo"};
    if (!enabled.isEmpty()) {
        Config cfg(QStringLiteral("quorl"), Config::User);
        cfg.setGroup(QStringLiteral("Main"));
        for (int i = 0; i < 3; ++i)
            cfg.writeEntry(QLatin1String(keys[i]), enabled[i]);
        QVERIFY(cfg.write());
    }
    auto w = shownWindow();
    QVERIFY(w);
    for (int i = 0; i < 3; ++i) {
        w->view->lookup(kBefore);
        const QString word = QStringLiteral("word%1").arg(i);
        // Through the socket, as another program sends it, when it is open.
        QCOMPARE(QCopChannel::isRegistered(names[i]), open[i]);
        QCOMPARE(QCopChannel::send(names[i], "lookup(QString)", QCopFrame::writeString(word)),
                 open[i]);
        QTest::qWait(20);
        QCOMPARE(w->searchLine->currentText(), open[i] ? word : kBefore);
    }
}

void TestMessages::burstSearchesTheLastWordInOrder() {
    auto w = shownWindow();
    QVERIFY(w);
    int searches = 0;
    connect(w->searchLine, &QComboBox::editTextChanged, this, [&] { ++searches; });
    for (const char* word : {"alpha", "beta", "gamma"})
        QVERIFY(QCopChannel::send(kQuorl, "lookup(QString)", QCopFrame::writeString(word)));
    QCOMPARE(searches, 0);
    QTest::qWait(20);
    QCOMPARE(w->searchLine->currentText(), QStringLiteral("gamma"));
    QCOMPARE(searches, 1);

    // A group change after a look-up comes after that look-up.
    QVERIFY(QCopChannel::send(kQuorl, "lookup1(QString)", QCopFrame::writeString("delta")));
    QVERIFY(QCopChannel::send(kQuorl, "setGroup(QString)", QCopFrame::writeString("11")));
    QCOMPARE(w->searchLine->currentText(), QStringLiteral("delta"));
    QCOMPARE(QBookEntry::getGroupNumber(), 11);
    QTest::qWait(20);
    QCOMPARE(searches, 2);
}

void TestMessages::clipboardPoll_data() {
    QTest::addColumn<QStringList>("polls");    // the clipboard at each poll
    QTest::addColumn<QStringList>("searches"); // poll number:word of each look-up
    QTest::addColumn<bool>("on");

    QStringList same;
    for (int i = 0; i < 30; ++i)
        same << QStringLiteral("alpha");
    QTest::newRow("new text is searched on the third poll that sees it")
        << QStringList{"alpha", "alpha", "alpha"} << QStringList{"3:alpha"} << true;
    QTest::newRow("the same text is searched once") << same << QStringList{"3:alpha"} << true;
    QTest::newRow("a new text is searched again")
        << QStringList{"alpha", "alpha", "alpha", "alpha", "beta", "beta", "beta"}
        << QStringList{"3:alpha", "7:beta"} << true;
    QTest::newRow("text that keeps changing is not searched")
        << QStringList{"a", "b", "c", "d", "e", "f"} << QStringList{} << true;
    QTest::newRow("an empty clipboard is never searched")
        << QStringList{"", "", "", "", ""} << QStringList{} << true;
    QTest::newRow("spaces alone do not make a new text")
        << QStringList{"alpha", "alpha", "alpha", " alpha ", "alpha\n"} << QStringList{"3:alpha"}
        << true;
    QTest::newRow("switched off, nothing is searched") << same << QStringList{} << false;
}

void TestMessages::clipboardPoll() {
    QFETCH(QStringList, polls);
    QFETCH(QStringList, searches);
    QFETCH(bool, on);
    auto w = shownWindow();
    QVERIFY(w);
    w->setClipSearch(on);
    QCOMPARE(w->clipTimer->isActive(), on);
    QStringList seen;
    for (int i = 0; i < polls.size(); ++i) {
        QApplication::clipboard()->setText(polls[i]);
        w->searchLine->setEditText(QStringLiteral("-"));
        w->checkClipboard();
        // Each poll arms the next one, half a second on.
        QVERIFY(w->clipTimer->isActive());
        QCOMPARE(w->clipTimer->interval(), 500);
        if (w->searchLine->currentText() != QLatin1String("-"))
            seen << QStringLiteral("%1:%2").arg(i + 1).arg(w->searchLine->currentText());
    }
    QCOMPARE(seen, searches);
}

void TestMessages::wordFromAnotherProcess_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("searched");

    QTest::newRow("one word") << QStringList{"hacker"} << "hacker";
    QTest::newRow("words joined by spaces") << QStringList{"hacker", "ethic"} << "hacker ethic";
    QTest::newRow("a word that looks like an option") << QStringList{"--", "--foo"} << "--foo";
    QTest::newRow("Japanese") << QStringList{u8"辞書"} << u8"辞書";
}

void TestMessages::wordFromAnotherProcess() {
    QFETCH(QStringList, args);
    QFETCH(QString, searched);
    auto w = shownWindow();
    QVERIFY(w);
    QProcess quorl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // It must not need a display to hand the words over.
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    quorl.setProcessEnvironment(env);
    quorl.start(QStringLiteral(QUORL_BINARY), args);
    QVERIFY(QTest::qWaitFor([&] { return quorl.state() == QProcess::NotRunning; }, 20000));
    QVERIFY2(quorl.exitStatus() == QProcess::NormalExit && quorl.exitCode() == 0,
             quorl.readAllStandardError().constData());
    QVERIFY(QTest::qWaitFor([&] { return w->searchLine->currentText() == searched; }, 5000));
}

void TestMessages::wordGivenAtStart() {
    VexaWindow w(nullptr);
    w.lookupWhenOpen(QStringLiteral("hacker"));
    QCOMPARE(w.searchLine->currentText(), QString());
    QVERIFY(QTest::qWaitFor([&] { return w.searchLine->currentText() == "hacker"; }, 5000));
}

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
