#include "platform/qcopchannel.h"

#include <QList>
#include <QPointer>

namespace {

// Live channel objects. GUI thread only, like the objects themselves.
QList<QCopChannel*>& registry() {
    static QList<QCopChannel*> channels;
    return channels;
}

} // namespace

QCopChannel::QCopChannel(const QByteArray& channel, QObject* parent, const char* name)
    : QObject(parent), m_channel(channel) {
    if (name)
        setObjectName(QString::fromLatin1(name));
    registry().append(this);
}

QCopChannel::~QCopChannel() {
    registry().removeAll(this);
}

bool QCopChannel::send(const QByteArray& channel, const QByteArray& msg, const QByteArray& data) {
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

bool QCopChannel::isRegistered(const QByteArray& channel) {
    for (QCopChannel* c : registry()) {
        if (c->m_channel == channel)
            return true;
    }
    return false;
}
