#include "platform/qcopchannel.h"
#include "platform/qpeapplication.h"
#include "platform/qpemenubar.h"

#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>

class TstQCopChannel : public QObject {
    Q_OBJECT
private slots:
    void deliversToLiveChannelsOfThatName();
    void receiverMayDeleteChannels();
    void showMainWidget();
};

void TstQCopChannel::deliversToLiveChannelsOfThatName() {
    QCopChannel a("QPE/Application/quorl");
    QCopChannel b("QPE/Application/vexa", nullptr, "vexa");
    QCOMPARE(a.channel(), QByteArray("QPE/Application/quorl"));
    QSignalSpy spyA(&a, &QCopChannel::received);
    QSignalSpy spyB(&b, &QCopChannel::received);

    QCOMPARE(QCopChannel::send("QPE/Application/quorl", "lookup(QString)", "data"), true);
    QCOMPARE(spyA.size(), 1);
    QCOMPARE(spyA.at(0).at(0).toByteArray(), QByteArray("lookup(QString)"));
    QCOMPARE(spyA.at(0).at(1).toByteArray(), QByteArray("data"));
    QCOMPARE(spyB.size(), 0);

    QVERIFY(!QCopChannel::send("QPE/Application/brimo", "lookup()", QByteArray()));
    {
        QCopChannel gone("QPE/Application/brimo");
        QVERIFY(QCopChannel::isRegistered("QPE/Application/brimo"));
    }
    QVERIFY(!QCopChannel::isRegistered("QPE/Application/brimo"));
    QVERIFY(!QCopChannel::send("QPE/Application/brimo", "lookup()", QByteArray()));
}

void TstQCopChannel::receiverMayDeleteChannels() {
    auto* first = new QCopChannel("ch");
    auto* second = new QCopChannel("ch");
    int calls = 0;
    auto closeAll = [&] {
        ++calls;
        delete first;
        first = nullptr;
        delete second;
        second = nullptr;
    };
    connect(first, &QCopChannel::received, this, closeAll);
    connect(second, &QCopChannel::received, this, closeAll);
    QVERIFY(QCopChannel::send("ch", "m", QByteArray()));
    QCOMPARE(calls, 1);
    QVERIFY(!QCopChannel::isRegistered("ch"));
}

void TstQCopChannel::showMainWidget() {
    auto* app = qobject_cast<QPEApplication*>(qApp);
    QVERIFY(app);
    QMainWindow window;
    auto* bar = new QPEMenuBar(&window);
    window.setMenuBar(bar);
    app->showMainWidget(&window, true);
    QVERIFY(window.isVisible());
}

int main(int argc, char** argv) {
    QPEApplication app(argc, argv, QPEApplication::GuiClient);
    TstQCopChannel test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_qcopchannel.moc"
