/*
 * Makes the web engine's preview browser and live pages as children of the given widget.
 */
#include "webengine/WebEnginePlugin.h"

#include "webengine/LivePreviewPages.h"
#include "webengine/PreviewWebView.h"

IPreviewBrowser *WebEnginePlugin::createBrowser(QWidget *parent)
{
    return new PreviewWebView(parent);
}

ILivePreviewPages *WebEnginePlugin::createLivePages(QWidget *parent)
{
    return new LivePreviewPages(parent);
}
