#pragma once
#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <functional>

class QTcpSocket;

// Serves the files a previewed page embeds (pictures, stylesheets, scripts,
// frames) over HTTP on the loopback address, so that the engine treats them
// as another origin's resources: the network stack marks a picture loaded
// without CORS as opaque, which keeps its pixels from the page's scripts
// (the engine trusts every response of an application scheme as
// same-origin, whatever the scheme's flags).
//
// Rules:
// - It listens on 127.0.0.1 only, on a port the system picks, and answers
//   only GET requests whose path starts with a random secret token, whose
//   Host is its own address (no DNS rebinding) and which come from this
//   program's web engine (its user agent), so another local user or a page
//   in a browser cannot read the files.
// - The file for a path comes from `resolve` (the preview's site rules:
//   only a page's site folder, never a hidden name); anything else is 404.
// - Every response carries a sandbox policy without same-origin, so a frame
//   it serves has an opaque origin and its scripts read no file either;
//   no CORS header is ever sent.
class PreviewFileServer : public QTcpServer {
    Q_OBJECT
public:
    using Resolver = std::function<QString(const QString &path)>;
    PreviewFileServer(Resolver resolve, QObject *parent = nullptr);

    // The server's address of the local file `path` (absolute); empty when
    // it could not listen.
    QUrl urlOf(const QString &path);
    // The user agent that requests must carry.
    void setUserAgent(const QByteArray &agent) { m_userAgent = agent; }

private:
    bool ensureListening();
    void onConnection();
    void onReadable(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QByteArray &request);
    static void sendStatus(QTcpSocket *socket, const QByteArray &status);

    Resolver m_resolve;
    QByteArray m_token;
    QByteArray m_host;
    QByteArray m_userAgent;
};
