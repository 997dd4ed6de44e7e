/*
 * Serves canned HTTP replies on the loopback interface, one request per connection. put fills a
 * table keyed by the exact request path. Each accepted socket gets its own buffer, is answered
 * once its headers are complete, and is then closed. requested lists every path asked for, in
 * order, including those answered 404.
 */
#pragma once
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// A real HTTP server on 127.0.0.1 for pages that load remote resources:
// answers GET requests from a table of paths, 404 otherwise, and records
// every path asked for.
class LocalHttpServer : public QTcpServer {
public:
    struct Reply {
        QByteArray type;
        QByteArray body;
    };

    LocalHttpServer()
    {
        // Port 0 lets the system choose a free port; base() reads it back.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                serve(socket);
        });
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    void put(const QByteArray &path, const QByteArray &type, const QByteArray &body)
    {
        m_replies.insert(path, Reply{type, body});
    }
    QStringList requested;

private:
    void serve(QTcpSocket *socket)
    {
        // The buffer lives until the socket disconnects; it is then freed and the socket is
        // deleted later.
        auto *request = new QByteArray;
        connect(socket, &QTcpSocket::disconnected, socket, [socket, request] {
            delete request;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            request->append(socket->readAll());
            // Waits for the blank line that ends the headers; any body is ignored.
            if (!request->contains("\r\n\r\n"))
                return;
            const QList<QByteArray> line = request->left(request->indexOf("\r\n")).split(' ');
            // From "GET /a.png HTTP/1.1" this is "/a.png"; the method is not checked.
            const QByteArray path = line.value(1);
            requested << QString::fromLatin1(path);
            const auto it = m_replies.constFind(path);
            QByteArray head = it == m_replies.constEnd() ? QByteArray("HTTP/1.1 404 Not Found\r\n")
                                                         : QByteArray("HTTP/1.1 200 OK\r\n");
            const QByteArray body = it == m_replies.constEnd() ? QByteArray() : it->body;
            if (it != m_replies.constEnd())
                head += "Content-Type: " + it->type + "\r\n";
            // A 404 carries no type and Content-Length 0; no-store tells the client not to reuse a
            // stored copy, so every load asks the server again.
            head += "Content-Length: " + QByteArray::number(body.size())
                    + "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n";
            socket->write(head + body);
            socket->disconnectFromHost();
        });
    }

    QHash<QByteArray, Reply> m_replies;
};
