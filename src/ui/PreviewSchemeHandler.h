#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

// Serves previewed pages to the web view under their own scheme
// ("voror-preview:/folder/name"). The page itself is read from its
// temporary file but addressed as if it stood in the document's folder, so
// relative links, pictures, stylesheets and scripts resolve there, as they
// will when the saved file is opened in a browser. Every other address is
// the local file of that path, like a "file:" address.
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
    void removePage(const QUrl &url);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

    // Registers the scheme with the engine; must run before the application
    // object exists (done by a static initialiser of this file).
    static void registerScheme();

private:
    explicit PreviewSchemeHandler(QObject *parent = nullptr);

    struct Page {
        QString file;
        QByteArray contentType;
    };
    QHash<QString, Page> m_pages;   // by the address's path
};
