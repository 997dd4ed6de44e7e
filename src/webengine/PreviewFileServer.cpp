#include "webengine/PreviewFileServer.h"

#include <QFile>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QTcpSocket>

namespace {

// A request's head larger than this is refused (no real request needs it).
constexpr qsizetype HeadLimit = 32 * 1024;

// Everything a page opened from a file may do, except being of one origin
// with its files.
const QByteArray Sandbox = QByteArrayLiteral(
    "sandbox allow-scripts allow-forms allow-popups allow-popups-to-escape-sandbox allow-modals "
    "allow-pointer-lock allow-presentation allow-downloads allow-top-navigation "
    "allow-top-navigation-by-user-activation");

QByteArray headerValue(const QList<QByteArray> &lines, const QByteArray &name)
{
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

} // namespace

PreviewFileServer::PreviewFileServer(Resolver resolve, QObject *parent)
    : QTcpServer(parent), m_resolve(std::move(resolve))
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    m_token = QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
    connect(this, &QTcpServer::newConnection, this, &PreviewFileServer::onConnection);
}

bool PreviewFileServer::ensureListening()
{
    if (isListening())
        return true;
    if (!listen(QHostAddress::LocalHost, 0))
        return false;
    m_host = QByteArrayLiteral("127.0.0.1:") + QByteArray::number(serverPort());
    return true;
}

QUrl PreviewFileServer::urlOf(const QString &path)
{
    if (!ensureListening())
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(serverPort());
    url.setPath(QLatin1Char('/') + QString::fromLatin1(m_token) + path);
    return url;
}

void PreviewFileServer::onConnection()
{
    while (QTcpSocket *socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
    }
}

void PreviewFileServer::onReadable(QTcpSocket *socket)
{
    // One request a connection: the head is gathered, answered, and the
    // connection closed.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (head.size() > HeadLimit) {
            sendStatus(socket, QByteArrayLiteral("400 Bad Request"));
            return;
        }
        socket->setProperty("head", head);
        return;
    }
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    answer(socket, head.left(end));
}

void PreviewFileServer::sendStatus(QTcpSocket *socket, const QByteArray &status)
{
    socket->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}

void PreviewFileServer::answer(QTcpSocket *socket, const QByteArray &request)
{
    const QList<QByteArray> lines = request.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() != 3 || first.at(0) != "GET") {
        sendStatus(socket, QByteArrayLiteral("405 Method Not Allowed"));
        return;
    }
    if (headerValue(lines, "Host") != m_host
        || (!m_userAgent.isEmpty() && headerValue(lines, "User-Agent") != m_userAgent)) {
        sendStatus(socket, QByteArrayLiteral("403 Forbidden"));
        return;
    }
    QByteArray target = first.at(1);
    const qsizetype query = target.indexOf('?');
    if (query >= 0)
        target.truncate(query);
    const QByteArray prefix = '/' + m_token + '/';
    QString file;
    if (target.startsWith(prefix)) {
        const QString path = QUrl::fromPercentEncoding(target.mid(prefix.size() - 1));
        if (!path.contains(QChar(0)))
            file = m_resolve(path);
    }
    QFile source(file);
    if (file.isEmpty() || !source.open(QIODevice::ReadOnly)) {
        sendStatus(socket, QByteArrayLiteral("404 Not Found"));
        return;
    }
    const QByteArray body = source.readAll();
    const QByteArray type =
        QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name().toLatin1();
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + type
                  + "\r\nContent-Length: " + QByteArray::number(body.size())
                  + "\r\nContent-Security-Policy: " + Sandbox
                  + "\r\nReferrer-Policy: no-referrer"
                    "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n");
    socket->write(body);
    socket->disconnectFromHost();
}
