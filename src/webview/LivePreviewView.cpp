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
    column->setContentsMargins(0, 0, 0, 0);
}

bool LivePreviewView::ensurePages()
{
    if (m_pages)
        return true;
    QString reason;
    IWebViewFactory *factory = WebViewPlugin::factory(&reason);
    if (factory)
        m_pages = factory->createLivePages(this);
    if (!m_pages) {
        m_unavailable = reason.isEmpty() ? QStringLiteral("the web view could not be made.") : reason;
        if (!m_message) {
            m_message = new QLabel(this);
            m_message->setObjectName(QStringLiteral("livePreviewUnavailable"));
            m_message->setWordWrap(true);
            m_message->setAlignment(Qt::AlignCenter);
            m_message->setTextFormat(Qt::PlainText);
            layout()->addWidget(m_message);
        }
        m_message->setText(WebViewPlugin::unavailableMessage(m_unavailable));
        return false;
    }
    m_unavailable.clear();
    if (m_message) {
        delete m_message;
        m_message = nullptr;
    }
    layout()->addWidget(m_pages->widget());
    m_pages->setRefreshedHandler([this] { emit refreshed(); });
    return true;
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
