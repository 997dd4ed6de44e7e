#include "webengine/PreviewSchemeHandler.h"

#include "webengine/PreviewFileServer.h"
#include "webengine/PreviewRequestInterceptor.h"
#include "webview/PreviewSite.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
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
    // Host syntax: the host is the preview's secret, and the page's origin
    // is "voror-preview://<secret>", which tells its requests from those of
    // a sandboxed frame (origin "null") that a remote page may make. (No
    // flag makes the engine treat an embedded response of the scheme as
    // another origin's: the site's own files come from PreviewFileServer.)
    // The scheme is neither local (which would bar the page from remote
    // resources) nor allowed local access (which would open "file:" to it),
    // nor open to CORS.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags({});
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
        profile->setUrlRequestInterceptor(new PreviewRequestInterceptor(*h, h));
        h->m_files->setUserAgent(profile->httpUserAgent().toUtf8());
        return h;
    }();
    return *handler;
}

QString PreviewSchemeHandler::keyOf(const QUrl &url)
{
    return url.host() + url.path(QUrl::FullyDecoded);
}

QUrl PreviewSchemeHandler::add(const QString &folder, const QString &name,
                               const QByteArray &charset, const QString &file,
                               const QByteArray &bytes)
{
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += name;
    // A page shown again in its place (the live pane's next version) keeps
    // its address; any other preview gets a secret of its own.
    QString secret;
    for (const Page &p : std::as_const(m_pages)) {
        if (p.shownPath == path)
            secret = p.secret;
    }
    if (secret.isEmpty()) {
        quint32 words[4];
        QRandomGenerator::system()->fillRange(words);
        secret = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
    }
    QUrl url;
    url.setScheme(QString::fromLatin1(Scheme));
    url.setHost(secret);
    url.setPath(path);
    QByteArray type = QByteArrayLiteral("text/html");
    if (!charset.isEmpty())
        type += QByteArrayLiteral(";charset=") + charset;
    const QString site = PreviewSite::siteFolder(folder, QDir::homePath());
    const QMutexLocker locker(&m_lock);
    m_pages.insert(keyOf(url), Page{file, bytes, type, site, secret, url.path(QUrl::FullyDecoded)});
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
    const QMutexLocker locker(&m_lock);
    const auto page = m_pages.find(keyOf(url));
    if (page != m_pages.end())
        page->bytes = bytes;
}

void PreviewSchemeHandler::removePage(const QUrl &url)
{
    bool none = false;
    {
        const QMutexLocker locker(&m_lock);
        m_pages.remove(keyOf(url));
        none = m_pages.isEmpty();
    }
    // The file server listens only while a preview is shown.
    if (none)
        m_files->stopListening();
}

void PreviewSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    // Only the preview itself is served: a navigation of the view (no
    // initiator), or the page whose secret the address carries. A remote
    // page, or a sandboxed frame ("null") it makes, is not.
    const QUrl url = job->requestUrl();
    const QString secret = url.host();
    const QUrl initiator = job->initiator();
    const bool fromView = initiator.isEmpty();
    const bool fromPage = initiator.scheme() == QLatin1String(Scheme) && !secret.isEmpty()
                          && initiator.host() == secret;
    if (job->requestMethod() != QByteArrayLiteral("GET") || (!fromView && !fromPage)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString path = url.path(QUrl::FullyDecoded);
    const auto page = m_pages.constFind(keyOf(url));
    if (page == m_pages.constEnd()) {
        // Every other file of a site comes from the loopback server, as
        // another origin's resource (see PreviewFileServer).
        const QString served = QLatin1Char('/') + secret + path;
        const QUrl address = fileFor(served).isEmpty() ? QUrl() : m_files->urlOf(served);
        if (address.isEmpty())
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
        else
            job->redirect(address);
        return;
    }
    // (A script's request for the page itself never gets here: see
    // PreviewRequestInterceptor.)
    if (page->file.isEmpty()) {
        auto *device = new QBuffer(job);
        device->setData(page->bytes);
        device->open(QIODevice::ReadOnly);
        job->reply(page->contentType, device);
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

bool PreviewSchemeHandler::isPageAddress(const QUrl &url) const
{
    return url.scheme() == QLatin1String(Scheme) && m_pages.contains(keyOf(url));
}

QString PreviewSchemeHandler::fileFor(const QString &path) const
{
    const qsizetype slash = path.indexOf(QLatin1Char('/'), 1);
    if (!path.startsWith(QLatin1Char('/')) || slash < 0)
        return QString();
    const QString secret = path.mid(1, slash - 1);
    QString site;
    {
        const QMutexLocker locker(&m_lock);
        for (const Page &p : m_pages) {
            if (p.secret == secret) {
                site = p.site;
                break;
            }
        }
    }
    return site.isEmpty() ? QString() : PreviewSite::servableFile(site, path.mid(slash));
}

QString PreviewSchemeHandler::withoutSecrets(QString text) const
{
    const QString hidden = QStringLiteral("(secret)");
    const QByteArray token = m_files->token();
    if (!token.isEmpty())
        text.replace(QString::fromLatin1(token), hidden, Qt::CaseInsensitive);
    for (const Page &p : m_pages)
        text.replace(p.secret, hidden, Qt::CaseInsensitive);
    return text;
}
