// Messages between processes: the socket directory and path checks, a round
// trip through the qcop command, frames that are broken, too large or cut
// short, too many connections, a flood, and a connection from another user.
#include "platform/qcopchannel.h"
#include "platform/qcopframe.h"
#include "platform/qcoptransport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray kChannel = QByteArrayLiteral("QPE/Application/quorl");

// A raw connection, for sending what a well-behaved client never would.
int rawConnect(const QString& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    std::memcpy(addr.sun_path, bytes.constData(), size_t(bytes.size()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What the other end sends before closing, read while the event loop runs
// so that the listener in this process can answer: the bytes, and whether
// the connection was closed within timeoutMs.
struct Answer {
    QByteArray bytes;
    bool closed = false;
};
Answer readUntilClosed(int fd, int timeoutMs) {
    Answer a;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            a.bytes.append(buf, n);
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            a.closed = true;
            break;
        }
        QThread::msleep(2);
    }
    return a;
}

QByteArray header(quint32 nameLength, quint32 dataLength) {
    QByteArray h(QCopFrame::kMagic, 4);
    char lengths[8];
    qToBigEndian<quint32>(nameLength, lengths);
    qToBigEndian<quint32>(dataLength, lengths + 4);
    return h + QByteArray(lengths, 8);
}

// A socket bound at path whose process has gone: nobody accepts on it.
void leaveStaleSocket(const QString& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    std::memcpy(addr.sun_path, bytes.constData(), size_t(bytes.size()));
    QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0);
    ::close(fd);
}

// Sends from another thread while this one runs the listener's event loop.
QCopTransport::SendStatus sendAside(const QByteArray& channel, const QByteArray& msg,
                                    const QByteArray& data, QString* reason = nullptr) {
    std::atomic<int> status{-1};
    QString why;
    std::thread sender([&] { status = int(QCopTransport::send(channel, msg, data, &why)); });
    (void)QTest::qWaitFor([&] { return status >= 0; }, 20000);
    sender.join();
    if (reason)
        *reason = why;
    return QCopTransport::SendStatus(status.load());
}

} // namespace

class TestQCopTransport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listenRefusals_data();
    void listenRefusals();
    void socketGoesWithTheListener();
    void roundTripThroughQcop_data();
    void roundTripThroughQcop();
    void badFrames_data();
    void badFrames();
    void halfAFrameDoesNotHoldOthersUp();
    void connectionsAreCapped();
    void floodArrivesInOrderOneAtATime();
    void anotherUsersConnectionIsDropped();

private:
    QString dir() const { return m_runtime->path() + QStringLiteral("/quorl"); }
    QString pathOf(const QByteArray& channel) const {
        return QCopTransport::socketPath(dir(), channel);
    }
    std::unique_ptr<QTemporaryDir> m_runtime;
};

void TestQCopTransport::init() {
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
}

void TestQCopTransport::cleanup() {
    m_runtime.reset();
}

void TestQCopTransport::listenRefusals_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("listens");
    QTest::addColumn<QString>("errorHas");

    QTest::newRow("fresh directory") << "" << true << "";
    QTest::newRow("directory open to group") << "mode 0750" << false << "open to group or others";
    QTest::newRow("directory open to others") << "mode 0701" << false << "open to group or others";
    QTest::newRow("directory of another user") << "foreign" << false << "another user";
    QTest::newRow("directory is a symbolic link") << "dir link" << false << "not a directory";
    QTest::newRow("socket path is a regular file") << "file" << false << "not a socket";
    QTest::newRow("socket path is a symbolic link") << "link" << false << "not a socket";
    QTest::newRow("stale socket is replaced") << "stale" << true << "";
    QTest::newRow("live socket is kept") << "live" << false << "another program listens";
}

void TestQCopTransport::listenRefusals() {
    QFETCH(QString, setup);
    QFETCH(bool, listens);
    QFETCH(QString, errorHas);
    const QByteArray d = QFile::encodeName(dir());
    const QString path = pathOf(kChannel);
    std::unique_ptr<QCopListener> other;
    if (setup == QLatin1String("dir link")) {
        QVERIFY(QDir().mkpath(m_runtime->path() + "/elsewhere"));
        QVERIFY(::chmod(QFile::encodeName(m_runtime->path() + "/elsewhere").constData(), 0700) ==
                0);
        QVERIFY(QFile::link(m_runtime->path() + "/elsewhere", dir()));
    } else {
        QVERIFY(::mkdir(d.constData(), 0700) == 0);
    }
    if (setup.startsWith(QLatin1String("mode "))) {
        QVERIFY(::chmod(d.constData(), setup.mid(5).toUInt(nullptr, 8)) == 0);
    } else if (setup == QLatin1String("foreign")) {
        if (geteuid() != 0)
            QSKIP("giving a directory to another user needs root");
        QVERIFY(::chown(d.constData(), 65534, 65534) == 0);
    } else if (setup == QLatin1String("file")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    } else if (setup == QLatin1String("link")) {
        QFile f(m_runtime->path() + "/target");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
        f.close();
        QVERIFY(QFile::link(f.fileName(), path));
    } else if (setup == QLatin1String("stale")) {
        leaveStaleSocket(path);
    } else if (setup == QLatin1String("live")) {
        other = std::make_unique<QCopListener>(kChannel);
        QString error;
        QVERIFY2(other->listen(&error), qPrintable(error));
    }

    QCopListener listener(kChannel);
    QString error;
    QCOMPARE(listener.listen(&error), listens);
    QVERIFY2(error.contains(errorHas), qPrintable(error));
    if (setup == QLatin1String("file") || setup == QLatin1String("link")) {
        QFile kept(setup == QLatin1String("file") ? path : m_runtime->path() + "/target");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep me"));
        // A sender will not go through it either.
        QString reason;
        QCOMPARE(QCopTransport::send(kChannel, "lookup()", {}, &reason),
                 QCopTransport::SendStatus::Refused);
    }
    if (listens) {
        // Reachable: the stale socket really was replaced.
        const int fd = rawConnect(path);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    if (other) {
        // The live listener still has its socket.
        const int fd = rawConnect(other->path());
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    ::chmod(d.constData(), 0700);
}

void TestQCopTransport::socketGoesWithTheListener() {
    QString path;
    {
        QCopChannel channel(kChannel);
        QVERIFY(channel.isListening());
        path = pathOf(kChannel);
        QVERIFY(QFileInfo(path).exists());
        // A second object of the name shares the socket.
        QCopChannel again(kChannel);
        QVERIFY(again.isListening());
    }
    QVERIFY(!QFileInfo::exists(path));
    QString reason;
    QCOMPARE(QCopTransport::send(kChannel, "lookup()", {}, &reason),
             QCopTransport::SendStatus::NoListener);
    QVERIFY2(reason.contains("no program is listening on QPE/Application/quorl"),
             qPrintable(reason));
}

void TestQCopTransport::roundTripThroughQcop_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("msg");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("errHas");

    auto strings = [](const QStringList& words) {
        QByteArray data;
        QDataStream out(&data, QIODevice::WriteOnly);
        for (const QString& w : words)
            out << w;
        return data;
    };
    QTest::newRow("a word") << QStringList{kChannel, "lookup(QString)", "hacker"} << 0
                            << QByteArray("lookup(QString)") << strings({"hacker"}) << "";
    QTest::newRow("Japanese word") << QStringList{kChannel, "lookup1(QString)", u8"辞書"} << 0
                                   << QByteArray("lookup1(QString)") << strings({u8"辞書"}) << "";
    QTest::newRow("no argument") << QStringList{kChannel, "honyaku()"} << 0
                                 << QByteArray("honyaku()") << QByteArray() << "";
    QTest::newRow("the default movie command")
        << QStringList{kChannel, "setDocument2(QString,QString)", "/home/tmp/quorl.mpg", ""} << 0
        << QByteArray("setDocument2(QString,QString)") << strings({"/home/tmp/quorl.mpg", ""})
        << "";
    QTest::newRow("no program on the channel")
        << QStringList{"QPE/Application/movieplayer", "lookup()"} << 1 << QByteArray()
        << QByteArray() << "no program is listening on QPE/Application/movieplayer";
    QTest::newRow("arguments do not match") << QStringList{kChannel, "lookup(QString)"} << 2
                                            << QByteArray() << QByteArray() << "takes 1 argument";
    QTest::newRow("not a message") << QStringList{kChannel, "lookup"} << 2 << QByteArray()
                                   << QByteArray() << "is not a message";
}

void TestQCopTransport::roundTripThroughQcop() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QByteArray, msg);
    QFETCH(QByteArray, data);
    QFETCH(QString, errHas);
    QCopChannel channel(kChannel);
    QVERIFY(channel.isListening());
    QSignalSpy spy(&channel, &QCopChannel::received);
    QProcess qcop;
    qcop.start(QStringLiteral(QCOP_BINARY), args);
    // The listener answers from this event loop.
    QVERIFY(QTest::qWaitFor([&] { return qcop.state() == QProcess::NotRunning; }, 20000));
    const QString err = QString::fromLocal8Bit(qcop.readAllStandardError());
    QVERIFY2(qcop.exitCode() == status, qPrintable(err));
    QVERIFY2(err.contains(errHas), qPrintable(err));
    if (status != 0) {
        QCOMPARE(spy.size(), 0);
        return;
    }
    QVERIFY(QTest::qWaitFor([&] { return spy.size() == 1; }, 5000));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toByteArray(), msg);
    QCOMPARE(spy.at(0).at(1).toByteArray(), data);
}

void TestQCopTransport::badFrames_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<char>("reply");

    QTest::newRow("not a frame") << QByteArray("GET / HTTP/1.0\r\n\r\n") << 'M';
    QTest::newRow("wrong first byte alone") << QByteArray("X") << 'M';
    QTest::newRow("empty message name") << header(0, 0) << 'M';
    QTest::newRow("10 MB argument announced")
        << header(15, 10 * 1024 * 1024) + "lookup(QString)" << 'L';
    QTest::newRow("name over the limit") << header(QCopFrame::kMaxName + 1, 0) << 'L';
    QTest::newRow("largest lengths") << header(0xffffffffu, 0xffffffffu) << 'L';
}

void TestQCopTransport::badFrames() {
    QFETCH(QByteArray, bytes);
    QFETCH(char, reply);
    QCopChannel channel(kChannel);
    QSignalSpy spy(&channel, &QCopChannel::received);
    const int fd = rawConnect(pathOf(kChannel));
    QVERIFY(fd >= 0);
    QCOMPARE(::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL),
             ssize_t(bytes.size()));
    const Answer a = readUntilClosed(fd, 5000);
    ::close(fd);
    QCOMPARE(a.bytes, QByteArray(1, reply));
    QVERIFY(a.closed);
    QCOMPARE(spy.size(), 0);
    // The channel goes on serving.
    QCOMPARE(sendAside(kChannel, "lookup()", {}), QCopTransport::SendStatus::Delivered);
    QVERIFY(QTest::qWaitFor([&] { return spy.size() == 1; }, 5000));
}

void TestQCopTransport::halfAFrameDoesNotHoldOthersUp() {
    QCopListener listener(kChannel);
    listener.setIdleTimeout(300);
    QVERIFY(listener.listen(nullptr));
    QSignalSpy spy(&listener, &QCopListener::received);
    const QByteArray frame = QCopFrame::encode("lookup(QString)", QCopFrame::writeString("cut"));
    const int hung = rawConnect(listener.path());
    QVERIFY(hung >= 0);
    ::send(hung, frame.constData(), size_t(frame.size() / 2), MSG_NOSIGNAL);

    // Another sender gets through while the first one hangs.
    QCOMPARE(sendAside(kChannel, "lookup(QString)", QCopFrame::writeString("whole")),
             QCopTransport::SendStatus::Delivered);
    QVERIFY(QTest::qWaitFor([&] { return spy.size() == 1; }, 5000));
    QCOMPARE(spy.at(0).at(1).toByteArray(), QCopFrame::writeString("whole"));

    // The silent one is closed after its time, without an answer.
    const Answer a = readUntilClosed(hung, 5000);
    ::close(hung);
    QVERIFY(a.closed);
    QVERIFY(a.bytes.isEmpty());
    QCOMPARE(spy.size(), 1);
}

void TestQCopTransport::connectionsAreCapped() {
    QCopListener listener(kChannel);
    QVERIFY(listener.listen(nullptr));
    QList<int> fds;
    for (int i = 0; i < QCopListener::kMaxConnections; ++i) {
        fds << rawConnect(listener.path());
        QVERIFY(fds.last() >= 0);
    }
    QTest::qWait(100);
    const int extra = rawConnect(listener.path());
    QVERIFY(extra >= 0);
    const Answer a = readUntilClosed(extra, 5000);
    QVERIFY(a.closed);
    ::close(extra);
    // Room again once one of them goes.
    ::close(fds.takeFirst());
    QTest::qWait(100);
    QSignalSpy spy(&listener, &QCopListener::received);
    QCOMPARE(sendAside(kChannel, "lookup()", {}), QCopTransport::SendStatus::Delivered);
    for (int fd : fds)
        ::close(fd);
}

void TestQCopTransport::floodArrivesInOrderOneAtATime() {
    QCopListener listener(kChannel);
    QVERIFY(listener.listen(nullptr));
    const int count = 10000;
    int received = 0;
    int depth = 0;
    int deepest = 0;
    bool inOrder = true;
    connect(&listener, &QCopListener::received, this, [&](const QByteArray&, const QByteArray& d) {
        ++depth;
        deepest = qMax(deepest, depth);
        QString word;
        QCopFrame::readString(d, &word);
        inOrder = inOrder && word == QString::number(received);
        ++received;
        // A receiver that runs the event loop, as a long search does.
        if (received % 100 == 0)
            QCoreApplication::processEvents();
        --depth;
    });
    std::atomic<int> taken{0};
    std::atomic<bool> done{false};
    std::thread sender([&] {
        QCopTransport::Client client;
        if (client.open(kChannel) == QCopTransport::SendStatus::Delivered) {
            for (int i = 0; i < count; ++i) {
                if (!client.post("lookup(QString)", QCopFrame::writeString(QString::number(i))))
                    break;
                // Answers are read as they come, or the listener stops reading.
                taken += int(client.replies().count('A'));
            }
            while (taken < count && client.reply() == 'A')
                ++taken;
        }
        done = true;
    });
    QVERIFY(QTest::qWaitFor([&] { return done.load(); }, 120000));
    sender.join();
    QCOMPARE(taken.load(), count);
    QVERIFY2(QTest::qWaitFor([&] { return received == count; }, 10000),
             qPrintable(QString::number(received)));
    QVERIFY(inOrder);
    QCOMPARE(deepest, 1);
}

void TestQCopTransport::anotherUsersConnectionIsDropped() {
    if (geteuid() != 0)
        QSKIP("connecting as another user needs root");
    QCopChannel channel(kChannel);
    QVERIFY(channel.isListening());
    QSignalSpy spy(&channel, &QCopChannel::received);
    // Only this test opens the way in; the listener must still say no.
    QVERIFY(::chmod(QFile::encodeName(m_runtime->path()).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(dir()).constData(), 0711) == 0);
    QVERIFY(::chmod(QFile::encodeName(pathOf(kChannel)).constData(), 0777) == 0);
    const QByteArray path = QFile::encodeName(pathOf(kChannel));
    const QByteArray frame =
        QCopFrame::encode("lookup(QString)", QCopFrame::writeString("intruder"));
    int pipeFds[2];
    QVERIFY(::pipe(pipeFds) == 0);
    const pid_t child = fork();
    if (child == 0) {
        // The child only makes system calls, then reports what it got.
        char result = 'x';
        if (setgid(65534) == 0 && setuid(65534) == 0) {
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
            if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
                ::send(fd, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL);
                pollfd p{fd, POLLIN, 0};
                char answer = 0;
                // Closed (or reset, for the frame it left unread) without a byte.
                result = poll(&p, 1, 5000) == 1 && ::read(fd, &answer, 1) <= 0 ? 'c' : 'a';
            } else {
                result = 'n';
            }
        }
        (void)!::write(pipeFds[1], &result, 1);
        _exit(0);
    }
    ::close(pipeFds[1]);
    char result = 0;
    fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    QVERIFY(QTest::qWaitFor([&] { return ::read(pipeFds[0], &result, 1) == 1; }, 10000));
    ::close(pipeFds[0]);
    waitpid(child, nullptr, 0);
    ::chmod(QFile::encodeName(dir()).constData(), 0700);
    QCOMPARE(result, 'c'); // connected, then closed without an answer
    QTest::qWait(100);
    QCOMPARE(spy.size(), 0);
}

QTEST_GUILESS_MAIN(TestQCopTransport)
#include "tst_qcoptransport.moc"
