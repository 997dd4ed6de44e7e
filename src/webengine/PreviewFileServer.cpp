#include "webengine/PreviewFileServer.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QThread>
#include <memory>

#include "webengine/PreviewFileListener.h"

PreviewFileServer::PreviewFileServer(Resolver resolve, QObject *parent)
    : QObject(parent), m_resolve(std::move(resolve)), m_thread(new QThread(this))
{
    m_thread->setObjectName(QStringLiteral("preview files"));
}

PreviewFileServer::~PreviewFileServer()
{
    stopListening();
    // The thread deletes what is left on it as it finishes.
    m_thread->quit();
    m_thread->wait();
}

bool PreviewFileServer::ensureListening()
{
    if (m_listener)
        return true;
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    auto rules = std::make_shared<PreviewFileRules>();
    rules->resolve = m_resolve;
    rules->token = QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
    rules->userAgent = m_userAgent;
    rules->limits = m_limits;
    // Listening is one system call, made here so that the address is known
    // at once; the connections are then served on the server's thread.
    auto *listener = new PreviewFileListener;
    // Connections beyond the limits are closed at once rather than left
    // half open in a short queue of the system's.
    listener->setListenBacklogSize(256);
    if (!listener->listen(QHostAddress::LocalHost, 0)) {
        delete listener;
        return false;
    }
    m_port = listener->serverPort();
    rules->host = QByteArrayLiteral("127.0.0.1:") + QByteArray::number(m_port);
    m_token = rules->token;
    listener->setRules(std::move(rules));
    if (!m_thread->isRunning())
        m_thread->start();
    listener->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, listener, &QObject::deleteLater);
    m_listener = listener;
    return true;
}

void PreviewFileServer::stopListening()
{
    if (!m_listener)
        return;
    // Deleted on its own thread, with every connection it holds.
    m_listener->deleteLater();
    m_listener = nullptr;
    m_token.clear();
}

QUrl PreviewFileServer::urlOf(const QString &path)
{
    if (!ensureListening())
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    url.setPath(QLatin1Char('/') + QString::fromLatin1(m_token) + path);
    return url;
}
