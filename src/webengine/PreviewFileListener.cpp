#include "webengine/PreviewFileListener.h"

#include <QTcpSocket>
#include <QTimer>

#include "webengine/PreviewFileConnection.h"

#ifndef Q_OS_WIN
#include <sys/resource.h>
#include <unistd.h>
#endif

PreviewFileListener::PreviewFileListener()
{
    // Accepting stops when the process is out of descriptors; it is tried
    // again a little later rather than never.
    connect(this, &QTcpServer::acceptError, this, &PreviewFileListener::onAcceptError);
}

PreviewFileListener::~PreviewFileListener()
{
    // The connections go first, while the counts they leave are still here.
    qDeleteAll(findChildren<PreviewFileConnection *>(QString(), Qt::FindDirectChildrenOnly));
}

void PreviewFileListener::onAcceptError()
{
    QTimer::singleShot(500, this, [this] {
        if (isListening())
            resumeAccepting();
    });
}

bool PreviewFileListener::fewDescriptorsLeft(qintptr descriptor) const
{
#ifndef Q_OS_WIN
    // A new descriptor is the lowest free one, so every descriptor below
    // it is in use: when it is near the limit, few are left.
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    return rlim_t(descriptor) + rlim_t(m_rules->limits.reserveDescriptors) >= limit.rlim_cur;
#else
    Q_UNUSED(descriptor);
    return false;
#endif
}

void PreviewFileListener::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
#ifndef Q_OS_WIN
        ::close(int(descriptor));
#endif
        return;
    }
    const QString peer = socket->peerAddress().toString();
    if (!m_rules || m_open >= m_rules->limits.connections
        || m_openFrom.value(peer) >= m_rules->limits.connectionsPerPeer || fewDescriptorsLeft(descriptor)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++m_open;
    ++m_openFrom[peer];
    auto *connection = new PreviewFileConnection(socket, m_rules, this);
    connect(connection, &QObject::destroyed, this, [this, peer] {
        --m_open;
        if (--m_openFrom[peer] <= 0)
            m_openFrom.remove(peer);
    });
}
