#pragma once
#include <QWebEngineUrlRequestInterceptor>

class PreviewSchemeHandler;

// Lets a previewed page's own address be loaded only as the page, in the
// top frame (the view's navigation, a reload, a form sent to the page
// itself): a script's request for it (XHR) is blocked, so that no script
// reads a local file, not even the page's. The scheme handler cannot tell
// such requests apart; the engine tells the interceptor what each is for.
class PreviewRequestInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    explicit PreviewRequestInterceptor(const PreviewSchemeHandler &handler, QObject *parent = nullptr);
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    const PreviewSchemeHandler &m_handler;
};
