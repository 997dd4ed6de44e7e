#include "webengine/PreviewWebView.h"

#include <QFileInfo>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineSettings>

#include "webengine/PreviewSchemeHandler.h"
#include "webengine/PreviewWebPage.h"

PreviewWebView::PreviewWebView(QWidget *parent) : QWebEngineView(parent)
{
    setPage(new PreviewWebPage(this));
    setObjectName(QStringLiteral("PreViewWeb"));
    setAccessibleName(QStringLiteral("Preview"));
    PreviewSchemeHandler::instance();
    // A page from disk reads no local file and no other origin's data.
    QWebEngineSettings *s = settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    connect(page(), &QWebEnginePage::windowCloseRequested, this, &PreviewWebView::WindowClosing);
    // The first page of a preview is the oldest entry of its history.
    connect(this, &QWebEngineView::loadFinished, this, [this](bool) {
        if (!m_freshHistory)
            return;
        m_freshHistory = false;
        history()->clear();
    });
}

PreviewWebView::~PreviewWebView()
{
    forgetPage();
}

void PreviewWebView::forgetPage()
{
    if (!m_pageUrl.isEmpty())
        PreviewSchemeHandler::instance().removePage(m_pageUrl);
    m_pageUrl.clear();
}

void PreviewWebView::Navigate(const QString &address)
{
    forgetPage();
    const QUrl url(address);
    if (address.startsWith(QLatin1Char('/')) || url.scheme().size() <= 1)
        setUrl(QUrl::fromLocalFile(QFileInfo(address).absoluteFilePath()));
    else
        setUrl(url);
}

void PreviewWebView::NavigatePage(const QString &pageFile, const QString &folder,
                                  const QString &name, const QByteArray &charset)
{
    forgetPage();
    m_pageUrl = PreviewSchemeHandler::instance().addPage(pageFile, folder, name, charset);
    history()->clear();
    m_freshHistory = true;
    setUrl(m_pageUrl);
}

void PreviewWebView::GoBack() { back(); }
void PreviewWebView::GoForward() { forward(); }
void PreviewWebView::Refresh() { reload(); }
void PreviewWebView::Stop() { stop(); }

void PreviewWebView::Unload()
{
    stop();
    forgetPage();
    m_freshHistory = true;
    setUrl(QUrl(QStringLiteral("about:blank")));
    history()->clear();
}

void PreviewWebView::setWindowClosingHandler(std::function<void()> handler)
{
    disconnect(this, &PreviewWebView::WindowClosing, this, nullptr);
    if (handler)
        connect(this, &PreviewWebView::WindowClosing, this, std::move(handler));
}
