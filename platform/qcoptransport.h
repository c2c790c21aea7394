#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;
class QTimer;

// Channels between processes of one user: each listening channel is a
// Unix socket in a private directory, $XDG_RUNTIME_DIR/quorl or, without
// that variable, /tmp/quorl-UID under the root.
namespace QCopTransport {

// The socket directory. With create, it is made (mode 0700) when missing.
// Empty, with the reason in *error, when it is missing, not a directory of
// its own, belongs to another user or is open to group or others; *missing
// (when given) tells the first case from the others.
QString socketDirectory(bool create, QString* error, bool* missing = nullptr);

// The socket of channel inside dir ("QPE/Application/quorl" becomes
// "QPE%2FApplication%2Fquorl"; a long name becomes a digest).
QString socketPath(const QString& dir, const QByteArray& channel);

enum class SendStatus { Delivered, NoListener, Refused, Failed };

// Sends one message to the process listening on channel and waits (at most
// timeoutMs) for it to take the message. *reason says what went wrong.
SendStatus send(const QByteArray& channel, const QByteArray& msg, const QByteArray& data,
                QString* reason = nullptr, int timeoutMs = 5000);

// A connection to a listening channel that sends many messages.
class Client {
public:
    Client() = default;
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    SendStatus open(const QByteArray& channel, QString* reason = nullptr);
    // Writes one frame (blocks while the listener is not reading, at most
    // timeoutMs).
    bool post(const QByteArray& msg, const QByteArray& data, int timeoutMs = 5000);
    // Waits for the listener's answer to the oldest frame posted; the
    // answer byte, or 0 on a closed connection or after timeoutMs.
    char reply(int timeoutMs = 5000);
    // The answers that have arrived, read without waiting.
    QByteArray replies();
    void close();

private:
    // Answers read while waiting to write, so that neither side waits on
    // the other with full sockets.
    void readAnswers();
    QByteArray m_answers;
    int m_fd = -1;
};

} // namespace QCopTransport

// The listening end of one channel in this process. Frames are read from
// each connection into a buffer of its own, taken into a short queue and
// handed out one at a time through received(), never from inside a
// receiver. A full queue stops the reading, so a flood waits in the
// sender instead of growing this process.
class QCopListener : public QObject {
    Q_OBJECT
public:
    explicit QCopListener(const QByteArray& channel, QObject* parent = nullptr);
    ~QCopListener() override;
    QCopListener(const QCopListener&) = delete;
    QCopListener& operator=(const QCopListener&) = delete;

    // Starts listening; false with the reason when the directory is unsafe,
    // the socket path is something other than a socket, or a live process
    // listens there already. A socket left by a dead process is replaced.
    bool listen(QString* error);
    bool isListening() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    // True while received() is being emitted.
    bool isDelivering() const { return m_delivering; }

    // A connection that sends nothing for this long is closed (5 s).
    void setIdleTimeout(int ms) { m_idleTimeoutMs = ms; }

    static constexpr int kMaxConnections = 16;
    static constexpr int kQueueLimit = 64;

signals:
    void received(const QByteArray& msg, const QByteArray& data);

private:
    struct Connection;
    void acceptConnections();
    void readFrom(Connection* c);
    bool answer(Connection* c);
    void drop(Connection* c);
    void deliver();
    void resumeReading();

    QByteArray m_channel;
    QString m_path;
    int m_fd = -1;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    QSocketNotifier* m_acceptNotifier = nullptr;
    QList<Connection*> m_connections;
    QList<QPair<QByteArray, QByteArray>> m_queue;
    int m_idleTimeoutMs = 5000;
    bool m_delivering = false;
    bool m_deliveryPosted = false;
};
