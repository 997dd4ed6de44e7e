#pragma once
#include <QUrl>
#include <QWebEngineView>

// The preview pane's browser: a real web engine view with the operations
// the preview uses (navigate, back, forward, refresh, stop) and a signal
// when the shown page asks to close its window. Its pages get the rules of
// a page opened from a file (see PreviewSchemeHandler): local files are
// never readable by their scripts.
class PreviewWebView : public QWebEngineView {
    Q_OBJECT
public:
    explicit PreviewWebView(QWidget *parent = nullptr);
    ~PreviewWebView() override;

    // An address ("about:blank", "https://...") or a local file path.
    void Navigate(const QString &address);
    // Shows the page file as if it were `name` in `folder` (relative
    // addresses resolve there); its bytes are read in `charset`. The
    // history starts afresh with this page.
    void NavigatePage(const QString &pageFile, const QString &folder, const QString &name,
                      const QByteArray &charset);
    void GoBack();
    void GoForward();
    void Refresh();
    void Stop();
    // Ends the shown page: its scripts and timers stop, the view shows a
    // blank page and keeps no history to go back into.
    void Unload();

signals:
    // The page asked to close its window (window.close()).
    void WindowClosing();

private:
    void forgetPage();
    QUrl m_pageUrl;
    bool m_freshHistory = false;
};
