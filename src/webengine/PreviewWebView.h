#pragma once
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWebEngineView>

#include "webview/IPreviewBrowser.h"

class IPrompts;
class PreviewPage;
class QWebEngineLoadingInfo;

// The preview pane's browser: a real web engine view with the operations
// the preview uses (navigate, back, forward, refresh, stop; IPreviewBrowser)
// and a signal when the shown page asks to close its window. Its pages get the rules of
// a page opened from a file (see PreviewSchemeHandler): local files are
// never readable by their scripts.
//
// Its pages' questions go through the program's prompts (PreviewPage). A
// page that is stopped from one of its questions, or by Stop or Unload
// while it asks, is taken out of the view and ended as a whole: a fresh
// page takes its place, so nothing of it runs on. Unload never lets a page
// ask whether it may go (beforeunload).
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
    void setPrompts(IPrompts *prompts) override;
    void setPageStoppedHandler(std::function<void()> handler) override;

    // The page shown when a link leads to a file that does not exist.
    static QString notFoundPage(const QString &path);

signals:
    // The page asked to close its window (window.close()).
    void WindowClosing();
    // The shown page was stopped from one of its questions.
    void PageStopped();

private:
    // Puts a fresh page in the view and ends the one shown.
    void replacePage();
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void forgetPage();
    PreviewPage *m_page = nullptr;
    QList<QPointer<PreviewPage>> m_retired;   // pages taken out, until they are deleted
    IPrompts *m_prompts = nullptr;
    QUrl m_pageUrl;
    bool m_freshHistory = false;
};
