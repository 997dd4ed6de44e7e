#include "webengine/PreviewSchemeHandler.h"

#include "webengine/PreviewFileServer.h"
#include "webview/PreviewSite.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

const QByteArray PreviewSchemeHandler::Scheme = QByteArrayLiteral("voror-preview");

namespace {

// The engine reads its scheme table when it starts: the registration has to
// come before the first web view or profile. This plugin is loaded before
// the first preview makes either.
const bool schemeRegistered = [] {
    PreviewSchemeHandler::registerScheme();
    return true;
}();

} // namespace

void PreviewSchemeHandler::registerScheme()
{
    if (QWebEngineUrlScheme::schemeByName(Scheme).name() == Scheme)
        return;
    QWebEngineUrlScheme scheme(Scheme);
    // Path syntax: no host. NoAccessAllowed: every page has an opaque
    // origin of its own, as a file has in a browser, and XHR and fetch of
    // the scheme are refused to it. (No flag makes the engine treat an
    // embedded response of the scheme as another origin's: the site's own
    // files come from PreviewFileServer.) The scheme is neither local
    // (which would bar the page from remote resources) nor allowed local
    // access (which would open "file:" to it), nor open to CORS.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::NoAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

PreviewSchemeHandler::PreviewSchemeHandler(QObject *parent)
    : QWebEngineUrlSchemeHandler(parent),
      m_files(new PreviewFileServer([this](const QString &path) { return fileFor(path); }, this))
{
}

PreviewSchemeHandler &PreviewSchemeHandler::instance()
{
    static PreviewSchemeHandler *handler = [] {
        Q_UNUSED(schemeRegistered);
        auto *h = new PreviewSchemeHandler(QCoreApplication::instance());
        QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
        profile->installUrlSchemeHandler(Scheme, h);
        h->m_files->setUserAgent(profile->httpUserAgent().toUtf8());
        return h;
    }();
    return *handler;
}

QUrl PreviewSchemeHandler::add(const QString &folder, const QString &name,
                               const QByteArray &charset, const QString &file,
                               const QByteArray &bytes)
{
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += name;
    QUrl url;
    url.setScheme(QString::fromLatin1(Scheme));
    url.setPath(path);
    QByteArray type = QByteArrayLiteral("text/html");
    if (!charset.isEmpty())
        type += QByteArrayLiteral(";charset=") + charset;
    m_pages.insert(url.path(QUrl::FullyDecoded),
                   Page{file, bytes, type, PreviewSite::siteFolder(folder, QDir::homePath())});
    return url;
}

QUrl PreviewSchemeHandler::addPage(const QString &pageFile, const QString &folder,
                                   const QString &name, const QByteArray &charset)
{
    return add(folder, name, charset, pageFile, QByteArray());
}

QUrl PreviewSchemeHandler::addPageBytes(const QByteArray &bytes, const QString &folder,
                                        const QString &name, const QByteArray &charset)
{
    return add(folder, name, charset, QString(), bytes);
}

void PreviewSchemeHandler::setPageBytes(const QUrl &url, const QByteArray &bytes)
{
    const auto page = m_pages.find(url.path(QUrl::FullyDecoded));
    if (page != m_pages.end())
        page->bytes = bytes;
}

void PreviewSchemeHandler::removePage(const QUrl &url)
{
    m_pages.remove(url.path(QUrl::FullyDecoded));
}

void PreviewSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    // Only the preview itself (a navigation of the view, or a previewed
    // page, whose origin is opaque) is served; a remote page is not.
    const QUrl initiator = job->initiator();
    if (job->requestMethod() != QByteArrayLiteral("GET")
        || (!initiator.isEmpty() && initiator.toString() != QLatin1String("null")
            && initiator.scheme() != QLatin1String(Scheme))) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString path = job->requestUrl().path(QUrl::FullyDecoded);
    const auto page = m_pages.constFind(path);
    if (page != m_pages.constEnd() && page->file.isEmpty()) {
        auto *device = new QBuffer(job);
        device->setData(page->bytes);
        device->open(QIODevice::ReadOnly);
        job->reply(page->contentType, device);
        return;
    }
    if (page == m_pages.constEnd()) {
        // Every other file of a site comes from the loopback server, as
        // another origin's resource (see PreviewFileServer).
        const QUrl served = fileFor(path).isEmpty() ? QUrl() : m_files->urlOf(path);
        if (served.isEmpty())
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
        else
            job->redirect(served);
        return;
    }
    // The engine pulls the reply in small reads across threads; handing it
    // the bytes from memory keeps a large page from loading slowly.
    QFile source(page->file);
    if (!source.open(QIODevice::ReadOnly)) {
        job->fail(source.exists() ? QWebEngineUrlRequestJob::RequestDenied
                                  : QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto *device = new QBuffer(job);
    device->setData(source.readAll());
    device->open(QIODevice::ReadOnly);
    job->reply(page->contentType, device);
}

QString PreviewSchemeHandler::fileFor(const QString &path) const
{
    for (const Page &p : m_pages) {
        const QString file = PreviewSite::servableFile(p.site, path);
        if (!file.isEmpty())
            return file;
    }
    return QString();
}
