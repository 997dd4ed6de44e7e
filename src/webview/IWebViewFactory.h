#pragma once
#include <QtPlugin>

class ILivePreviewPages;
class IPreviewBrowser;
class QWidget;

// What the web view plugin (src/webengine, loaded by WebViewPlugin at the
// first preview) makes. The program links no web engine: everything that
// shows a web page comes through here.
class IWebViewFactory {
public:
    virtual ~IWebViewFactory() = default;

    // The preview pane's browser, a child of `parent`.
    virtual IPreviewBrowser *createBrowser(QWidget *parent) = 0;
    // The live pane's pages, a child of `parent`.
    virtual ILivePreviewPages *createLivePages(QWidget *parent) = 0;
};

#define VOROR_WEBVIEW_FACTORY_IID "com.riredsoftware.voror.IWebViewFactory/1"
Q_DECLARE_INTERFACE(IWebViewFactory, VOROR_WEBVIEW_FACTORY_IID)
