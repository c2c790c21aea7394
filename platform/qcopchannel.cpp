#include "platform/qcopchannel.h"

#include "platform/qcoptransport.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <cstdio>

namespace {

// Live channel objects. GUI thread only, like the objects themselves.
QList<QCopChannel*>& registry() {
    static QList<QCopChannel*> channels;
    return channels;
}

// The socket of each channel name, shared by the objects of that name.
struct Listening {
    QCopListener* listener = nullptr; // null when listening was refused
    int users = 0;
};

QHash<QByteArray, Listening>& listeners() {
    static QHash<QByteArray, Listening> table;
    return table;
}

// Each refusal is told once on standard error, not once per channel object.
void tellOnce(const QString& line) {
    static QSet<QString> told;
    if (told.contains(line))
        return;
    told.insert(line);
    std::fprintf(stderr, "quorl: %s\n", qPrintable(line));
}

QCopListener* startListening(const QByteArray& channel) {
    QString error;
    if (QCopTransport::socketDirectory(true, &error).isEmpty()) {
        tellOnce(QStringLiteral("not listening for other programs: %1").arg(error));
        return nullptr;
    }
    auto* listener = new QCopListener(channel);
    if (!listener->listen(&error)) {
        tellOnce(
            QStringLiteral("not listening on %1: %2").arg(QString::fromLatin1(channel), error));
        delete listener;
        return nullptr;
    }
    return listener;
}

} // namespace

QCopChannel::QCopChannel(const QByteArray& channel, QObject* parent, const char* name)
    : QObject(parent), m_channel(channel) {
    if (name)
        setObjectName(QString::fromLatin1(name));
    registry().append(this);
    // Sockets need an event loop to be read from.
    if (!QCoreApplication::instance())
        return;
    Listening& l = listeners()[channel];
    if (l.users++ == 0) {
        l.listener = startListening(channel);
        if (l.listener) {
            const QByteArray name = channel;
            QObject::connect(l.listener, &QCopListener::received, l.listener,
                             [name](const QByteArray& msg, const QByteArray& data) {
                                 deliverHere(name, msg, data);
                             });
        }
    }
}

QCopChannel::~QCopChannel() {
    registry().removeAll(this);
    auto it = listeners().find(m_channel);
    if (it == listeners().end())
        return;
    if (--it->users == 0) {
        // From inside its own delivery it goes once that has returned;
        // otherwise at once, which removes its socket.
        if (it->listener && it->listener->isDelivering())
            it->listener->deleteLater();
        else
            delete it->listener;
        listeners().erase(it);
    }
}

bool QCopChannel::isListening() const {
    const auto it = listeners().constFind(m_channel);
    return it != listeners().constEnd() && it->listener && it->listener->isListening();
}

bool QCopChannel::deliverHere(const QByteArray& channel, const QByteArray& msg,
                              const QByteArray& data) {
    // A receiver may delete channels (itself included) while handling the
    // message, so collect guarded pointers first.
    QList<QPointer<QCopChannel>> targets;
    for (QCopChannel* c : registry()) {
        if (c->m_channel == channel)
            targets.append(c);
    }
    for (const QPointer<QCopChannel>& c : targets) {
        if (c)
            emit c->received(msg, data);
    }
    return !targets.isEmpty();
}

bool QCopChannel::send(const QByteArray& channel, const QByteArray& msg, const QByteArray& data) {
    if (isRegistered(channel))
        return deliverHere(channel, msg, data);
    return QCopTransport::send(channel, msg, data) == QCopTransport::SendStatus::Delivered;
}

bool QCopChannel::isRegistered(const QByteArray& channel) {
    for (QCopChannel* c : registry()) {
        if (c->m_channel == channel)
            return true;
    }
    return false;
}
