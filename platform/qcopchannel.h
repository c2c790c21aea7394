#pragma once
#include <QByteArray>
#include <QObject>

using QCString = QByteArray;

// A named message channel. Messages sent with send() reach every live
// channel object of the same name in this process; each receives them
// through received().
class QCopChannel : public QObject {
    Q_OBJECT
public:
    explicit QCopChannel(const QByteArray& channel, QObject* parent = nullptr,
                         const char* name = nullptr);
    ~QCopChannel() override;
    QCopChannel(const QCopChannel&) = delete;
    QCopChannel& operator=(const QCopChannel&) = delete;

    QByteArray channel() const { return m_channel; }

    // True when some channel object of that name took the message.
    static bool send(const QByteArray& channel, const QByteArray& msg,
                     const QByteArray& data = QByteArray());
    // True while a channel object of that name exists.
    static bool isRegistered(const QByteArray& channel);

signals:
    void received(const QByteArray& msg, const QByteArray& data);

private:
    QByteArray m_channel;
};
