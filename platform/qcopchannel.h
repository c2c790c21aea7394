#pragma once
#include <QByteArray>
#include <QObject>

using QCString = QByteArray;

// A named message channel. Messages sent with send() reach every live
// channel object of the same name in this process; each receives them
// through received(). While an application object exists, a channel also
// listens for messages from other processes of the same user (see
// qcoptransport.h), one socket per name however many objects share it.
class QCopChannel : public QObject {
    Q_OBJECT
public:
    explicit QCopChannel(const QByteArray& channel, QObject* parent = nullptr,
                         const char* name = nullptr);
    ~QCopChannel() override;
    QCopChannel(const QCopChannel&) = delete;
    QCopChannel& operator=(const QCopChannel&) = delete;

    QByteArray channel() const { return m_channel; }
    // True when messages from other processes reach this channel.
    bool isListening() const;

    // True when some channel object of that name took the message: in this
    // process when there is one, else in the process that listens there.
    static bool send(const QByteArray& channel, const QByteArray& msg,
                     const QByteArray& data = QByteArray());
    // True while a channel object of that name exists in this process.
    static bool isRegistered(const QByteArray& channel);

signals:
    void received(const QByteArray& msg, const QByteArray& data);

private:
    static bool deliverHere(const QByteArray& channel, const QByteArray& msg,
                            const QByteArray& data);

    QByteArray m_channel;
};
