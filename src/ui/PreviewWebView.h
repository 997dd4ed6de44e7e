#pragma once
#include <QUrl>
#include <QWebEngineView>

// The preview pane's browser: a real web engine view with the operations
// the preview uses (navigate, back, forward, refresh, stop) and a signal
// when the shown page asks to close its window.
class PreviewWebView : public QWebEngineView {
    Q_OBJECT
public:
    explicit PreviewWebView(QWidget *parent = nullptr);
    ~PreviewWebView() override;

    // An address ("about:blank", "https://...") or a local file path.
    void Navigate(const QString &address);
    // Shows the page file as if it were `name` in `folder` (relative
    // addresses resolve there); its bytes are read in `charset`.
    void NavigatePage(const QString &pageFile, const QString &folder, const QString &name,
                      const QByteArray &charset);
    void GoBack();
    void GoForward();
    void Refresh();
    void Stop();

signals:
    // The page asked to close its window (window.close()).
    void WindowClosing();

private:
    void forgetPage();
    QUrl m_pageUrl;
};
