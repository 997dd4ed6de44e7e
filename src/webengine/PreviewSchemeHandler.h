#pragma once
#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

class PreviewFileServer;

// Serves previewed pages to the web view under their own scheme
// ("voror-preview://<secret>/folder/name"). The page is addressed as if it
// stood in the document's folder, so relative links, pictures, stylesheets
// and scripts resolve there, as they will when the saved file is opened in a
// browser; its bytes come from the temporary page file, or from memory for
// the live pane.
//
// A previewed page is treated as a browser treats a page opened from a
// file:
// - Only files of the page's site folder (PreviewSite::siteFolder()) are served, never a
//   hidden file or folder, never a path that leaves the site through a
//   link, and only to the preview itself: every address carries a random
//   secret of its preview (its host, new for every preview; the live
//   pane's next version of a page keeps it), and only a request of the
//   view itself (no initiator) or of the page, whose origin is
//   "voror-preview://<secret>", is answered. A remote page is refused, and
//   so is any sandboxed frame (origin "null"), even when it learns the
//   secret: the engine does not say who made such a frame, and a remote
//   page framed by the site's page can make one. (A sandboxed frame the
//   page makes itself gets no local file either.)
// - The scheme is not open to CORS and the page itself is loaded only as
//   the top frame (PreviewRequestInterceptor), so XHR and fetch of local
//   paths are refused.
// - Only the page itself is answered under the scheme. Every other file of
//   its site is redirected to PreviewFileServer, a loopback HTTP server:
//   the engine takes any response of an application scheme as the page's
//   own (its pixels readable), while a response of another origin without
//   CORS is opaque to the page, so a local picture's pixels and a local
//   frame's DOM cannot be read by its scripts.
// - The scheme is not "local" to the engine, so remote pictures,
//   stylesheets and scripts load as they do for a page opened from disk,
//   while "file:" addresses are refused to it.
class PreviewSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    static const QByteArray Scheme;

    // The handler of the default profile, installed on first use.
    static PreviewSchemeHandler &instance();

    // The address under which `pageFile` shows as `name` in `folder`; its
    // bytes are sent as HTML in `charset`.
    QUrl addPage(const QString &pageFile, const QString &folder, const QString &name,
                 const QByteArray &charset);
    // The same for a page held in memory; setPageBytes() replaces them.
    QUrl addPageBytes(const QByteArray &bytes, const QString &folder, const QString &name,
                      const QByteArray &charset);
    void setPageBytes(const QUrl &url, const QByteArray &bytes);
    void removePage(const QUrl &url);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

    // True when `url` is the address of a page shown (not of another file
    // of its site).
    bool isPageAddress(const QUrl &url) const;

    // The file to serve for "/<secret>/<absolute path>" in the site of the
    // page with that secret; empty when none may be served. Called by the
    // file server on its thread.
    QString fileFor(const QString &path) const;

    // `text` with every secret of the preview's addresses (the pages' and
    // the file server's) taken out, for messages that leave the program.
    QString withoutSecrets(QString text) const;

    // Registers the scheme with the engine; must run before the engine
    // starts (done by a static initialiser of this file, when the plugin
    // loads).
    static void registerScheme();

private:
    explicit PreviewSchemeHandler(QObject *parent = nullptr);
    QUrl add(const QString &folder, const QString &name, const QByteArray &charset,
             const QString &file, const QByteArray &bytes);

    static QString keyOf(const QUrl &url);

    struct Page {
        QString file;         // empty for a page in memory
        QByteArray bytes;
        QByteArray contentType;
        QString site;         // canonical site folder
        QString secret;       // the address's host
        QString shownPath;    // the address's path
    };
    // By the address's host and path. Changed on the window's thread only,
    // under m_lock, which fileFor() takes on the file server's thread.
    QHash<QString, Page> m_pages;
    mutable QMutex m_lock;
    PreviewFileServer *m_files;
};
