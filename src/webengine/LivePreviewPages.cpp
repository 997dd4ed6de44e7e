#include "webengine/LivePreviewPages.h"

#include <QPointF>
#include <QStackedLayout>
#include <QUrlQuery>
#include <QWebEngineHistory>
#include <QWebEnginePage>

#include "webengine/PreviewSchemeHandler.h"
#include "webengine/PreviewWebView.h"

LivePreviewPages::LivePreviewPages(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("livePreviewPages"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // Both views stay painted; the front one covers the other.
    m_stack->setStackingMode(QStackedLayout::StackAll);
    for (PreviewWebView *&view : m_views) {
        view = new PreviewWebView(this);
        view->setObjectName(QStringLiteral("livePreviewPage"));
        m_stack->addWidget(view);
        connect(view, &PreviewWebView::loadFinished, this,
                [this, view](bool ok) { onLoaded(view, ok); });
    }
    m_stack->setCurrentWidget(m_views[m_front]);
}

LivePreviewPages::~LivePreviewPages()
{
    if (!m_pageUrl.isEmpty())
        PreviewSchemeHandler::instance().removePage(m_pageUrl);
}

void LivePreviewPages::setPrompts(IPrompts *prompts)
{
    for (PreviewWebView *view : m_views)
        view->setPrompts(prompts);
}

void LivePreviewPages::setPageStoppedHandler(std::function<void()> handler)
{
    for (PreviewWebView *view : m_views)
        view->setPageStoppedHandler(handler);
}

QWidget *LivePreviewPages::shownView() const
{
    return m_views[m_front];
}

void LivePreviewPages::showPage(const QByteArray &bytes, const QString &folder,
                               const QString &name, const QByteArray &charset)
{
    PreviewSchemeHandler &handler = PreviewSchemeHandler::instance();
    const QUrl url = handler.addPageBytes(bytes, folder, name, charset);
    if (!m_pageUrl.isEmpty() && m_pageUrl.path() != url.path())
        handler.removePage(m_pageUrl);
    m_pageUrl = url;
    // A new query each time makes the engine load the page again; the
    // handler finds it by its path.
    QUrl load = url;
    load.setQuery(QStringLiteral("v=%1").arg(++m_generation));
    m_views[1 - m_front]->setUrl(load);
    // The reader's place is read from the shown page itself while the next
    // one loads (the view's own scroll position follows the compositor,
    // late), and given to the next page before it is brought forward.
    m_views[m_front]->page()->runJavaScript(
        QStringLiteral("[window.scrollX, window.scrollY]"), [this](const QVariant &at) {
            const QVariantList xy = at.toList();
            if (xy.size() == 2)
                m_scroll = QPointF(xy.at(0).toDouble(), xy.at(1).toDouble());
        });
}

void LivePreviewPages::clear()
{
    if (!m_pageUrl.isEmpty())
        PreviewSchemeHandler::instance().removePage(m_pageUrl);
    m_pageUrl.clear();
    ++m_generation;
    for (PreviewWebView *view : m_views)
        view->Unload();
}

void LivePreviewPages::onLoaded(PreviewWebView *view, bool ok)
{
    if (view != m_views[1 - m_front] || m_pageUrl.isEmpty())
        return;
    const QUrlQuery query(view->url());
    if (!ok || query.queryItemValue(QStringLiteral("v")) != QString::number(m_generation))
        return;   // failed, or a newer page is on its way: the shown page stays
    view->history()->clear();
    const quint64 generation = m_generation;
    const QString scroll = QStringLiteral("window.scrollTo(%1, %2);").arg(m_scroll.x()).arg(m_scroll.y());
    view->page()->runJavaScript(scroll, [this, view, generation](const QVariant &) {
        if (generation != m_generation || view != m_views[1 - m_front])
            return;
        m_front = 1 - m_front;
        m_stack->setCurrentWidget(view);
        if (m_refreshed)
            m_refreshed();
    });
}
