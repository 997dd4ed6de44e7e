#pragma once
#include <QObject>

#include "webview/IWebViewFactory.h"

// The plugin's entry: makes the web engine's views for the program
// (IWebViewFactory). Loaded by WebViewPlugin at the first preview.
class WebEnginePlugin : public QObject, public IWebViewFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VOROR_WEBVIEW_FACTORY_IID)
    Q_INTERFACES(IWebViewFactory)
public:
    IPreviewBrowser *createBrowser(QWidget *parent) override;
    ILivePreviewPages *createLivePages(QWidget *parent) override;
};
