#pragma once
#include <QByteArray>
#include <QPointF>
#include <QUrl>
#include <QWidget>

#include "webview/ILivePreviewPages.h"

class PreviewWebView;
class QStackedLayout;

// The live pane's page: two web views stacked on each other. The shown one
// keeps the last page while the other loads the next; only a page that
// has loaded, scrolled to where the reader was, is brought to the front.
// So a refresh never flashes and a page that fails to load never replaces
// a good one.
class LivePreviewPages : public QWidget, public ILivePreviewPages {
    Q_OBJECT
public:
    explicit LivePreviewPages(QWidget *parent = nullptr);
    ~LivePreviewPages() override;

    QWidget *widget() override { return this; }
    void showPage(const QByteArray &bytes, const QString &folder, const QString &name,
                  const QByteArray &charset) override;
    void clear() override;
    QWidget *shownView() const override;
    void setRefreshedHandler(std::function<void()> handler) override { m_refreshed = std::move(handler); }
    void setPrompts(IPrompts *prompts) override;
    void setPageStoppedHandler(std::function<void()> handler) override;

private:
    void onLoaded(PreviewWebView *view, bool ok);

    QStackedLayout *m_stack = nullptr;
    PreviewWebView *m_views[2] = {nullptr, nullptr};
    int m_front = 0;
    QUrl m_pageUrl;        // the page's address in the scheme handler
    std::function<void()> m_refreshed;
    quint64 m_generation = 0;   // bumped by every showPage
    QPointF m_scroll;           // the shown page's scroll position
};
