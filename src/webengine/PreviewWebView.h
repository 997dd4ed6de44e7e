#pragma once
#include <QUrl>
#include <QWebEngineView>

#include "webview/IPreviewBrowser.h"

// The preview pane's browser: a real web engine view with the operations
// the preview uses (navigate, back, forward, refresh, stop; IPreviewBrowser)
// and a signal when the shown page asks to close its window. Its pages get the rules of
// a page opened from a file (see PreviewSchemeHandler): local files are
// never readable by their scripts.
class PreviewWebView : public QWebEngineView, public IPreviewBrowser {
    Q_OBJECT
public:
    explicit PreviewWebView(QWidget *parent = nullptr);
    ~PreviewWebView() override;

    QWidget *widget() override { return this; }
    void Navigate(const QString &address) override;
    void NavigatePage(const QString &pageFile, const QString &folder, const QString &name,
                      const QByteArray &charset) override;
    void GoBack() override;
    void GoForward() override;
    void Refresh() override;
    void Stop() override;
    void Unload() override;
    void setWindowClosingHandler(std::function<void()> handler) override;

signals:
    // The page asked to close its window (window.close()).
    void WindowClosing();

private:
    void forgetPage();
    QUrl m_pageUrl;
    bool m_freshHistory = false;
};
