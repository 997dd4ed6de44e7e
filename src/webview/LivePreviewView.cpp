/*
 * Makes the live pane's pages through the plugin factory at the first showPage(), so the engine
 * loads only when needed. A failure is kept as a reason and shown as a plain-text label, and later
 * showPage calls then show nothing. Prompts set earlier are kept and handed on once the pages
 * exist.
 */
#include "webview/LivePreviewView.h"

#include <QLabel>
#include <QVBoxLayout>

#include "webview/ILivePreviewPages.h"
#include "webview/IWebViewFactory.h"
#include "webview/WebViewPlugin.h"

LivePreviewView::LivePreviewView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("livePreview"));
    setAccessibleName(QStringLiteral("Live preview"));
    auto *column = new QVBoxLayout(this);
    // No margins, so whichever widget is added later fills the pane edge to edge.
    column->setContentsMargins(0, 0, 0, 0);
}

bool LivePreviewView::ensurePages()
{
    if (m_pages)
        return true;
    // A plugin that failed is not tried again at every refresh.
    if (!m_unavailable.isEmpty())
        return false;
    QString reason;
    IWebViewFactory *factory = WebViewPlugin::factory(&reason);
    if (factory)
        m_pages = factory->createLivePages(this);
    if (!m_pages) {
        // An empty reason from the factory still marks the pane unavailable, since m_unavailable
        // must be non-empty to stop further tries.
        m_unavailable = reason.isEmpty() ? QStringLiteral("the web view could not be made.") : reason;
        auto *message = new QLabel(WebViewPlugin::unavailableMessage(m_unavailable), this);
        message->setObjectName(QStringLiteral("livePreviewUnavailable"));
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignCenter);
        // Plain text, so a reason holding markup is shown as written.
        message->setTextFormat(Qt::PlainText);
        layout()->addWidget(message);
        return false;
    }
    layout()->addWidget(m_pages->widget());
    m_pages->setRefreshedHandler([this] { emit refreshed(); });
    m_pages->setPrompts(m_prompts);
    m_pages->setPageStoppedHandler([this] { emit pageStopped(); });
    return true;
}

void LivePreviewView::setPrompts(IPrompts *prompts)
{
    m_prompts = prompts;
    if (m_pages)
        m_pages->setPrompts(prompts);
}

void LivePreviewView::showPage(const QByteArray &bytes, const QString &folder, const QString &name,
                               const QByteArray &charset)
{
    if (ensurePages())
        m_pages->showPage(bytes, folder, name, charset);
}

void LivePreviewView::clear()
{
    // Nothing shown yet: nothing to forget, and no engine to start for it.
    if (m_pages)
        m_pages->clear();
}

QWidget *LivePreviewView::shownView() const
{
    return m_pages ? m_pages->shownView() : nullptr;
}
