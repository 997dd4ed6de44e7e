/*
 * Shows previews in a web engine view: addresses and local paths go straight to the engine, while
 * a page file is registered with the preview scheme handler and shown under the address it
 * returns. The view keeps at most one registered address, dropping it before each navigation and
 * on destruction, so the handler holds no page the view has left.
 */
#include "PreviewWebView.h"

#include <QFileInfo>
#include <QWebEnginePage>

#include "PreviewSchemeHandler.h"

PreviewWebView::PreviewWebView(QWidget *parent) : QWebEngineView(parent)
{
    setObjectName(QStringLiteral("PreViewWeb"));
    setAccessibleName(QStringLiteral("Preview"));
    // Installs the handler on the default profile before any navigation can need the scheme.
    PreviewSchemeHandler::instance();
    connect(page(), &QWebEnginePage::windowCloseRequested, this, &PreviewWebView::WindowClosing);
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
    // A leading slash, no scheme, or a one-letter scheme such as a drive "C:" is taken as a local
    // file path.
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
    setUrl(m_pageUrl);
}

void PreviewWebView::GoBack() { back(); }
void PreviewWebView::GoForward() { forward(); }
void PreviewWebView::Refresh() { reload(); }
void PreviewWebView::Stop() { stop(); }
