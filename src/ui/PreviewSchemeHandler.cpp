#include "PreviewSchemeHandler.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

const QByteArray PreviewSchemeHandler::Scheme = QByteArrayLiteral("voror-preview");

namespace {

// The engine reads its scheme table when it starts, before any window: the
// registration has to come before the application object.
const bool schemeRegistered = [] {
    PreviewSchemeHandler::registerScheme();
    // The web view shares its GL context with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

QString canonicalFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? QDir(folder).absolutePath() : canonical);
}

// The part of `path` below `folder`; null when it is not below it.
QString below(const QString &folder, const QString &path)
{
    if (folder.isEmpty())
        return QString();
    if (path.size() <= folder.size() + 1 || !path.startsWith(folder)
        || path.at(folder.size()) != QLatin1Char('/'))
        return QString();
    return path.mid(folder.size() + 1);
}

bool namesHidden(const QString &relative)
{
    for (const QStringView part : QStringView(relative).split(QLatin1Char('/'))) {
        if (part.startsWith(QLatin1Char('.')))
            return true;
    }
    return false;
}

// A folder that must not widen a site: another user's, world-writable or
// hidden (a site never reaches into ~/.config and the like).
bool stopsSite(const QString &folder)
{
    if (QFileInfo(folder).fileName().startsWith(QLatin1Char('.')))
        return true;
#ifndef Q_OS_WIN
    struct stat st;
    const QByteArray native = QFile::encodeName(folder);
    if (::stat(native.constData(), &st) != 0)
        return true;
    return st.st_uid != ::getuid() || (st.st_mode & S_IWOTH) != 0;
#else
    return false;
#endif
}

} // namespace

void PreviewSchemeHandler::registerScheme()
{
    if (QWebEngineUrlScheme::schemeByName(Scheme).name() == Scheme)
        return;
    QWebEngineUrlScheme scheme(Scheme);
    // Path syntax: no host. NoAccessAllowed: every document and resource
    // has an opaque origin of its own, as a file has in a browser, so no
    // script reads another served file (XHR, fetch, a frame's DOM, a
    // picture's pixels). The scheme is neither local (which would bar the
    // page from remote resources) nor allowed local access (which would
    // open "file:" to it), nor open to CORS.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::NoAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

PreviewSchemeHandler::PreviewSchemeHandler(QObject *parent) : QWebEngineUrlSchemeHandler(parent) {}

PreviewSchemeHandler &PreviewSchemeHandler::instance()
{
    static PreviewSchemeHandler *handler = [] {
        Q_UNUSED(schemeRegistered);
        auto *h = new PreviewSchemeHandler(QCoreApplication::instance());
        QWebEngineProfile::defaultProfile()->installUrlSchemeHandler(Scheme, h);
        return h;
    }();
    return *handler;
}

QString PreviewSchemeHandler::siteFolder(const QString &folder, const QString &home)
{
    QString site = canonicalFolder(folder);
    const QString homeFolder = canonicalFolder(home);
    // A page in the root folder gets no site: it would be the whole disk.
    if (site == QLatin1String("/") || QDir(site).isRoot())
        return QString();
    while (site != QLatin1String("/")) {
        const QString parent = QFileInfo(site).path();
        if (parent == site || parent == QLatin1String("/") || parent == homeFolder
            || QDir(parent).isRoot() || stopsSite(parent))
            break;
        site = parent;
    }
    return site;
}

QString PreviewSchemeHandler::servableFile(const QString &site, const QString &path)
{
    if (site.isEmpty())
        return QString();
    const QString relative = below(site, QDir::cleanPath(path));
    if (relative.isEmpty() || namesHidden(relative))
        return QString();
    // A link inside the site may not lead out of it, nor to a hidden name.
    const QFileInfo info(site + QLatin1Char('/') + relative);
    const QString canonical = info.canonicalFilePath();
    const QString real = below(site, canonical);
    if (real.isEmpty() || namesHidden(real) || !QFileInfo(canonical).isFile())
        return QString();
    return canonical;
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
                   Page{file, bytes, type, siteFolder(folder, QDir::homePath())});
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
    QString file;
    QByteArray type;
    if (page != m_pages.constEnd()) {
        file = page->file;
        type = page->contentType;
    } else {
        for (const Page &p : m_pages) {
            file = servableFile(p.site, path);
            if (!file.isEmpty())
                break;
        }
        if (file.isEmpty()) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
    }
    // The engine pulls the reply in small reads across threads; handing it
    // the bytes from memory keeps a large page from loading slowly.
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) {
        job->fail(source.exists() ? QWebEngineUrlRequestJob::RequestDenied
                                  : QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto *device = new QBuffer(job);
    device->setData(source.readAll());
    device->open(QIODevice::ReadOnly);
    if (type.isEmpty())
        type = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name().toLatin1();
    job->reply(type, device);
}
