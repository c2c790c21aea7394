#include "platform/qcoptransport.h"

#include "platform/qcopframe.h"
#include "platform/rootpath.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace QCopTransport {

namespace {

QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Fills addr with path; false when the path is too long for a socket.
bool socketAddress(const QString& path, sockaddr_un* addr) {
    const QByteArray bytes = QFile::encodeName(path);
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    if (size_t(bytes.size()) >= sizeof addr->sun_path)
        return false;
    std::memcpy(addr->sun_path, bytes.constData(), size_t(bytes.size()));
    return true;
}

// The user id of the process at the other end of a connected socket.
bool peerUid(int fd, uid_t* uid) {
    ucred cred{};
    socklen_t length = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred)
        return false;
    *uid = cred.uid;
    return true;
}

bool sameUser(int fd) {
    uid_t uid = 0;
    return peerUid(fd, &uid) && uid == geteuid();
}

// Waits for fd to become ready for events; false after timeoutMs.
bool waitFor(int fd, short events, QElapsedTimer& clock, int timeoutMs) {
    for (;;) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        pollfd p{fd, events, 0};
        const int n = poll(&p, 1, int(left));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

// Connects to a live socket at path: the descriptor, or -1 with errno set.
int connectTo(const QString& path) {
    sockaddr_un addr;
    if (!socketAddress(path, &addr)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

// Holds an exclusive lock on a file beside a socket while its path is
// looked at and changed, so that two processes never replace each other's.
class PathLock {
public:
    explicit PathLock(const QString& socketPath) {
        m_fd = ::open(QFile::encodeName(socketPath + QStringLiteral(".lock")).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd >= 0) {
            while (flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~PathLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PathLock(const PathLock&) = delete;
    PathLock& operator=(const PathLock&) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace

QString socketDirectory(bool create, QString* error, bool* missing) {
    if (missing)
        *missing = false;
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QString();
    };
    QString dir;
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        if (create)
            QDir().mkpath(runtime);
        dir = QDir::cleanPath(runtime) + QStringLiteral("/quorl");
    } else {
        const QString tmp = RootPath::resolve("/tmp");
        if (create)
            QDir().mkpath(tmp);
        dir = QDir::cleanPath(tmp) + QStringLiteral("/quorl-%1").arg(geteuid());
    }
    const QByteArray bytes = QFile::encodeName(dir);
    if (create && ::mkdir(bytes.constData(), 0700) != 0 && errno != EEXIST)
        return fail(QCoreApplication::translate("QCopTransport", "cannot make %1: %2")
                        .arg(dir, errnoText(errno)));
    struct stat st {};
    if (::lstat(bytes.constData(), &st) != 0) {
        if (missing && errno == ENOENT)
            *missing = true;
        return fail(QStringLiteral("%1: %2").arg(dir, errnoText(errno)));
    }
    if (!S_ISDIR(st.st_mode))
        return fail(QCoreApplication::translate("QCopTransport", "%1 is not a directory").arg(dir));
    if (st.st_uid != geteuid())
        return fail(
            QCoreApplication::translate("QCopTransport", "%1 belongs to another user").arg(dir));
    if ((st.st_mode & 077) != 0)
        return fail(
            QCoreApplication::translate("QCopTransport", "%1 is open to group or others (mode %2)")
                .arg(dir)
                .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0')));
    return dir;
}

QString socketPath(const QString& dir, const QByteArray& channel) {
    // '.' is encoded too, so that no name is "." or ".." or ends in ".lock".
    QByteArray name = channel.toPercentEncoding(QByteArray(), QByteArray("."));
    if (name.isEmpty() || name.size() > 64)
        name = "%h" + QCryptographicHash::hash(channel, QCryptographicHash::Sha1).toHex();
    return dir + QLatin1Char('/') + QString::fromLatin1(name);
}

Client::~Client() {
    close();
}

void Client::close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_answers.clear();
}

SendStatus Client::open(const QByteArray& channel, QString* reason) {
    close();
    auto result = [reason](SendStatus status, const QString& why) {
        if (reason)
            *reason = why;
        return status;
    };
    const QString name = QString::fromLatin1(channel);
    QString error;
    bool missing = false;
    const QString dir = socketDirectory(false, &error, &missing);
    if (dir.isEmpty()) {
        if (missing)
            return result(
                SendStatus::NoListener,
                QCoreApplication::translate("QCopTransport", "no program is listening on %1")
                    .arg(name));
        return result(SendStatus::Refused, error);
    }
    const QString path = socketPath(dir, channel);
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return result(SendStatus::NoListener,
                      QCoreApplication::translate("QCopTransport", "no program is listening on %1")
                          .arg(name));
    if (!S_ISSOCK(st.st_mode))
        return result(SendStatus::Refused,
                      QCoreApplication::translate("QCopTransport", "%1 is not a socket").arg(path));
    const int fd = connectTo(path);
    if (fd < 0) {
        if (errno == ECONNREFUSED || errno == ENOENT)
            return result(
                SendStatus::NoListener,
                QCoreApplication::translate("QCopTransport", "no program is listening on %1")
                    .arg(name));
        return result(SendStatus::Failed, QStringLiteral("%1: %2").arg(path, errnoText(errno)));
    }
    if (!sameUser(fd)) {
        ::close(fd);
        return result(
            SendStatus::Refused,
            QCoreApplication::translate("QCopTransport", "%1 is held by another user's program")
                .arg(path));
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    m_fd = fd;
    return SendStatus::Delivered;
}

bool Client::post(const QByteArray& msg, const QByteArray& data, int timeoutMs) {
    if (m_fd < 0)
        return false;
    const QByteArray frame = QCopFrame::encode(msg, data);
    if (frame.isEmpty())
        return false;
    QElapsedTimer clock;
    clock.start();
    qsizetype done = 0;
    while (done < frame.size()) {
        const ssize_t n =
            ::send(m_fd, frame.constData() + done, size_t(frame.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const qint64 left = timeoutMs - clock.elapsed();
            pollfd p{m_fd, POLLOUT | POLLIN, 0};
            if (left > 0 && (poll(&p, 1, int(left)) >= 0 || errno == EINTR)) {
                if (p.revents & POLLIN)
                    readAnswers();
                continue;
            }
        }
        return false;
    }
    return true;
}

void Client::readAnswers() {
    char buf[4096];
    for (;;) {
        const ssize_t n = ::recv(m_fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0)
            m_answers.append(buf, n);
        else if (!(n < 0 && errno == EINTR))
            return;
    }
}

char Client::reply(int timeoutMs) {
    if (!m_answers.isEmpty()) {
        const char answer = m_answers.front();
        m_answers.remove(0, 1);
        return answer;
    }
    if (m_fd < 0)
        return 0;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        char answer = 0;
        const ssize_t n = ::recv(m_fd, &answer, 1, 0);
        if (n == 1)
            return answer;
        if (n == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(m_fd, POLLIN, clock, timeoutMs))
            continue;
        return 0;
    }
}

QByteArray Client::replies() {
    if (m_fd >= 0)
        readAnswers();
    return std::exchange(m_answers, QByteArray());
}

SendStatus send(const QByteArray& channel, const QByteArray& msg, const QByteArray& data,
                QString* reason, int timeoutMs) {
    auto result = [reason](SendStatus status, const QString& why) {
        if (reason)
            *reason = why;
        return status;
    };
    if (QCopFrame::encode(msg, data).isEmpty())
        return result(
            SendStatus::Refused,
            msg.isEmpty()
                ? QCoreApplication::translate("QCopTransport", "the message has no name")
                : QCoreApplication::translate("QCopTransport", "the message is too large"));
    Client client;
    const SendStatus opened = client.open(channel, reason);
    if (opened != SendStatus::Delivered)
        return opened;
    if (!client.post(msg, data, timeoutMs))
        return result(SendStatus::Failed,
                      QCoreApplication::translate("QCopTransport",
                                                  "the program on %1 did not take the message")
                          .arg(QString::fromLatin1(channel)));
    switch (QCopFrame::Reply(client.reply(timeoutMs))) {
    case QCopFrame::Reply::Taken:
        return SendStatus::Delivered;
    case QCopFrame::Reply::TooLarge:
        return result(SendStatus::Refused,
                      QCoreApplication::translate("QCopTransport", "the message is too large"));
    case QCopFrame::Reply::Malformed:
        return result(SendStatus::Failed,
                      QCoreApplication::translate("QCopTransport",
                                                  "the program on %1 could not read the message")
                          .arg(QString::fromLatin1(channel)));
    }
    return result(SendStatus::Failed,
                  QCoreApplication::translate("QCopTransport", "no answer from the program on %1")
                      .arg(QString::fromLatin1(channel)));
}

} // namespace QCopTransport

// One accepted connection of a listener.
struct QCopListener::Connection {
    int fd = -1;
    QByteArray buffer;
    QSocketNotifier* notifier = nullptr;
    // Set while answers wait for the sender to read the earlier ones.
    QSocketNotifier* writable = nullptr;
    QTimer* timer = nullptr;
    int unanswered = 0;
};

QCopListener::QCopListener(const QByteArray& channel, QObject* parent)
    : QObject(parent), m_channel(channel) {}

QCopListener::~QCopListener() {
    while (!m_connections.isEmpty())
        drop(m_connections.constFirst());
    if (m_fd < 0)
        return;
    delete m_acceptNotifier;
    {
        // Remove the socket only while it is still the one bound here.
        QCopTransport::PathLock lock(m_path);
        struct stat st {};
        const QByteArray bytes = QFile::encodeName(m_path);
        if (::lstat(bytes.constData(), &st) == 0 && quint64(st.st_dev) == m_device &&
            quint64(st.st_ino) == m_inode)
            ::unlink(bytes.constData());
    }
    ::close(m_fd);
}

bool QCopListener::listen(QString* error) {
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (m_fd >= 0)
        return true;
    QString why;
    const QString dir = QCopTransport::socketDirectory(true, &why);
    if (dir.isEmpty())
        return fail(why);
    const QString path = QCopTransport::socketPath(dir, m_channel);
    sockaddr_un addr;
    if (!QCopTransport::socketAddress(path, &addr))
        return fail(
            QCoreApplication::translate("QCopTransport", "%1: the path is too long for a socket")
                .arg(path));

    QCopTransport::PathLock lock(path);
    if (!lock.held())
        return fail(QStringLiteral("%1.lock: %2").arg(path, QCopTransport::errnoText(errno)));
    const QByteArray bytes = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(bytes.constData(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode))
            return fail(
                QCoreApplication::translate("QCopTransport", "%1 is in the way: it is not a socket")
                    .arg(path));
        const int probe = QCopTransport::connectTo(path);
        if (probe >= 0) {
            ::close(probe);
            return fail(
                QCoreApplication::translate("QCopTransport", "another program listens on %1")
                    .arg(QString::fromLatin1(m_channel)));
        }
        if (errno != ECONNREFUSED)
            return fail(QStringLiteral("%1: %2").arg(path, QCopTransport::errnoText(errno)));
        // Left behind by a program that was killed.
        ::unlink(bytes.constData());
    }

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return fail(QStringLiteral("socket: %1").arg(QCopTransport::errnoText(errno)));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::chmod(bytes.constData(), 0600) != 0 || ::listen(fd, kMaxConnections) != 0 ||
        ::lstat(bytes.constData(), &st) != 0) {
        const QString text = QStringLiteral("%1: %2").arg(path, QCopTransport::errnoText(errno));
        ::close(fd);
        return fail(text);
    }
    m_fd = fd;
    m_path = path;
    m_device = quint64(st.st_dev);
    m_inode = quint64(st.st_ino);
    m_acceptNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_acceptNotifier, &QSocketNotifier::activated, this, &QCopListener::acceptConnections);
    return true;
}

void QCopListener::acceptConnections() {
    for (;;) {
        const int fd = accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        // Nothing from another user, and no more than a few at a time.
        if (!QCopTransport::sameUser(fd) || m_connections.size() >= kMaxConnections) {
            ::close(fd);
            continue;
        }
        auto* c = new Connection;
        c->fd = fd;
        c->notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        c->writable = new QSocketNotifier(qintptr(fd), QSocketNotifier::Write, this);
        c->writable->setEnabled(false);
        c->timer = new QTimer(this);
        c->timer->setSingleShot(true);
        c->timer->start(m_idleTimeoutMs);
        m_connections.append(c);
        connect(c->notifier, &QSocketNotifier::activated, this, [this, c] { readFrom(c); });
        connect(c->writable, &QSocketNotifier::activated, this, [this, c] {
            if (answer(c) && c->unanswered == 0) {
                c->writable->setEnabled(false);
                c->notifier->setEnabled(m_queue.size() < kQueueLimit);
                readFrom(c);
            }
        });
        // Half a message and then silence must not hold a slot for ever.
        connect(c->timer, &QTimer::timeout, this, [this, c] { drop(c); });
        if (m_queue.size() >= kQueueLimit) {
            c->notifier->setEnabled(false);
            c->timer->stop();
        }
    }
}

void QCopListener::drop(Connection* c) {
    if (!m_connections.removeOne(c))
        return;
    // Either may be the sender of the signal being handled.
    for (QObject* o : {static_cast<QObject*>(c->notifier), static_cast<QObject*>(c->writable),
                       static_cast<QObject*>(c->timer)}) {
        disconnect(o, nullptr, this, nullptr);
        o->deleteLater();
    }
    c->notifier->setEnabled(false);
    c->writable->setEnabled(false);
    c->timer->stop();
    ::close(c->fd);
    delete c;
}

bool QCopListener::answer(Connection* c) {
    while (c->unanswered > 0) {
        const QByteArray taken(qMin(c->unanswered, 4096), char(QCopFrame::Reply::Taken));
        const ssize_t n =
            ::send(c->fd, taken.constData(), size_t(taken.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            c->unanswered -= int(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The sender is not reading its answers: nothing more is read
            // from it until it does (or its time runs out).
            c->notifier->setEnabled(false);
            c->writable->setEnabled(true);
            return true;
        }
        drop(c);
        return false;
    }
    return true;
}

void QCopListener::readFrom(Connection* c) {
    auto refuse = [c](QCopFrame::Reply reply) {
        const char byte = char(reply);
        ::send(c->fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    };
    for (;;) {
        if (c->unanswered > 0)
            return;
        if (m_queue.size() >= kQueueLimit) {
            // Waits in the sender until the queue has room again.
            for (Connection* other : std::as_const(m_connections)) {
                other->notifier->setEnabled(false);
                other->timer->stop();
            }
            return;
        }
        QByteArray msg;
        QByteArray data;
        int needed = QCopFrame::kHeaderSize;
        switch (QCopFrame::take(c->buffer, &msg, &data, &needed)) {
        case QCopFrame::Status::Frame:
            m_queue.append({msg, data});
            if (!m_deliveryPosted) {
                m_deliveryPosted = true;
                QMetaObject::invokeMethod(this, &QCopListener::deliver, Qt::QueuedConnection);
            }
            ++c->unanswered;
            if (!answer(c))
                return;
            continue;
        case QCopFrame::Status::TooLarge:
            refuse(QCopFrame::Reply::TooLarge);
            drop(c);
            return;
        case QCopFrame::Status::Malformed:
            refuse(QCopFrame::Reply::Malformed);
            drop(c);
            return;
        case QCopFrame::Status::NeedMore:
            break;
        }
        // Enough for the frame under way, and a little beyond for the next.
        const qsizetype want = qMax<qsizetype>(needed - c->buffer.size(), 64 * 1024);
        const qsizetype old = c->buffer.size();
        c->buffer.resize(old + want);
        const ssize_t n = ::read(c->fd, c->buffer.data() + old, size_t(want));
        c->buffer.resize(old + qMax<ssize_t>(n, 0));
        if (n > 0) {
            c->timer->start(m_idleTimeoutMs);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            c->buffer.squeeze();
            return;
        }
        // Closed by the sender (a frame cut short is dropped with it) or broken.
        drop(c);
        return;
    }
}

void QCopListener::resumeReading() {
    const QList<Connection*> connections = m_connections;
    for (Connection* c : connections) {
        if (!m_connections.contains(c) || c->unanswered > 0)
            continue;
        c->notifier->setEnabled(true);
        c->timer->start(m_idleTimeoutMs);
        readFrom(c);
        if (m_queue.size() >= kQueueLimit)
            return;
    }
}

void QCopListener::deliver() {
    m_deliveryPosted = false;
    // A receiver that runs the event loop sees later frames queued, not
    // handed to it inside the earlier one.
    if (m_delivering)
        return;
    m_delivering = true;
    QPointer<QCopListener> self(this);
    while (!m_queue.isEmpty()) {
        const bool wasFull = m_queue.size() >= kQueueLimit;
        const QPair<QByteArray, QByteArray> frame = m_queue.takeFirst();
        emit received(frame.first, frame.second);
        if (!self)
            return;
        if (wasFull && m_queue.size() < kQueueLimit)
            resumeReading();
    }
    m_delivering = false;
}
