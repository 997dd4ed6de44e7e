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

} // namespace

void PreviewSchemeHandler::registerScheme()
{
    if (QWebEngineUrlScheme::schemeByName(Scheme).name() == Scheme)
        return;
    QWebEngineUrlScheme scheme(Scheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Local like "file:": web content may not reach it, while the previewed
    // page may load local files, as a page opened from disk can.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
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

QUrl PreviewSchemeHandler::addPage(const QString &pageFile, const QString &folder,
                                   const QString &name, const QByteArray &charset)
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
    m_pages.insert(url.path(), Page{pageFile, type});
    return url;
}

void PreviewSchemeHandler::removePage(const QUrl &url)
{
    m_pages.remove(url.path());
}

void PreviewSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QString path = job->requestUrl().path();
    QString file = path;
    QByteArray type;
    const auto page = m_pages.constFind(path);
    if (page != m_pages.constEnd()) {
        file = page->file;
        type = page->contentType;
    }
    const QFileInfo info(file);
    if (!info.isFile()) {
        job->fail(info.exists() ? QWebEngineUrlRequestJob::RequestDenied
                                : QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The engine pulls the reply in small reads across threads; handing it
    // the bytes from memory keeps a large page from loading slowly.
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    auto *device = new QBuffer(job);
    device->setData(source.readAll());
    device->open(QIODevice::ReadOnly);
    if (type.isEmpty())
        type = QMimeDatabase().mimeTypeForFile(info).name().toLatin1();
    job->reply(type, device);
}
