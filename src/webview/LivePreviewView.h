#pragma once
#include <QByteArray>
#include <QPointF>
#include <QUrl>
#include <QWidget>

class PreviewWebView;
class QStackedLayout;

// The live pane's page: two web views stacked on each other. The shown one
// keeps the last page while the other loads the next; only a page that
// has loaded, scrolled to where the reader was, is brought to the front.
// So a refresh never flashes and a page that fails to load never replaces
// a good one.
class LivePreviewView : public QWidget {
    Q_OBJECT
public:
    explicit LivePreviewView(QWidget *parent = nullptr);
    ~LivePreviewView() override;

    // Shows `bytes` as the page `name` in `folder` (relative addresses
    // resolve there), read in `charset`. Nothing is written to disk.
    void showPage(const QByteArray &bytes, const QString &folder, const QString &name,
                  const QByteArray &charset);
    // Forgets the page: the views go blank.
    void clear();

    // The view that is shown.
    PreviewWebView *shownView() const;

signals:
    // A new page has loaded and is now shown.
    void refreshed();

private:
    void onLoaded(PreviewWebView *view, bool ok);

    QStackedLayout *m_stack = nullptr;
    PreviewWebView *m_views[2] = {nullptr, nullptr};
    int m_front = 0;
    QUrl m_pageUrl;        // the page's address in the scheme handler
    quint64 m_generation = 0;   // bumped by every showPage
    QPointF m_scroll;           // the shown page's scroll position
};
