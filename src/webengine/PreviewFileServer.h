#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include "webengine/PreviewFileRules.h"

class PreviewFileListener;
class QThread;

// Serves the files a previewed page embeds (pictures, stylesheets, scripts,
// frames) over HTTP on the loopback address, so that the engine treats them
// as another origin's resources: the network stack marks a picture loaded
// without CORS as opaque, which keeps its pixels from the page's scripts
// (the engine trusts every response of an application scheme as
// same-origin, whatever the scheme's flags).
//
// Rules:
// - It listens on 127.0.0.1 only, on a port the system picks, only while a
//   preview needs it (urlOf() starts it, stopListening() ends it and every
//   connection), and answers only GET requests whose path starts with a
//   random token (new at every start), whose Host is its own address (no
//   DNS rebinding) and which come from this program's web engine (its user
//   agent), so another local user or a page in a browser cannot read the
//   files.
// - The file for a path comes from `resolve` (the preview's site rules:
//   only a page's site folder, never a hidden name); anything else is 404.
// - Every response carries a sandbox policy without same-origin, so a frame
//   it serves has an opaque origin and its scripts read no file either.
//   CORS is allowed to font requests only (Sec-Fetch-Dest: font, a header
//   no script can set), so a page's web fonts load while its scripts'
//   reads stay refused.
// - It serves on a thread of its own, in bounded pieces, with byte ranges
//   (206, 416), so a large file neither blocks the window nor fills the
//   memory. Connections are limited in number (in all and from one
//   address), an idle one is closed after a few seconds, and a connection
//   is refused while the process has few descriptors left, so that another
//   local user holding connections open cannot keep the program from
//   opening or saving files.
class PreviewFileServer : public QObject {
    Q_OBJECT
public:
    using Resolver = PreviewFileRules::Resolver;
    using Limits = PreviewFileRules::Limits;

    // `resolve` is called on the server's thread.
    explicit PreviewFileServer(Resolver resolve, QObject *parent = nullptr);
    ~PreviewFileServer() override;

    // The server's address of `path` (the part after the token; an
    // absolute file path, or whatever `resolve` understands); starts
    // listening when it does not yet. Empty when it could not listen.
    QUrl urlOf(const QString &path);
    // Stops listening and ends every connection; the next urlOf() starts
    // again with a new token and port.
    void stopListening();
    bool isListening() const { return m_listener != nullptr; }
    // The secret part of every address while listening.
    QByteArray token() const { return m_token; }

    // Take effect at the next start.
    void setUserAgent(const QByteArray &agent) { m_userAgent = agent; }
    void setLimits(const Limits &limits) { m_limits = limits; }

private:
    bool ensureListening();

    Resolver m_resolve;
    QByteArray m_userAgent;
    Limits m_limits;
    QByteArray m_token;
    quint16 m_port = 0;
    QThread *m_thread = nullptr;
    PreviewFileListener *m_listener = nullptr;   // lives on m_thread
};
