/*
 * Blocks any request for a registered preview page's address unless the engine loads it as the
 * main-frame document.
 */
#include "webengine/PreviewRequestInterceptor.h"

#include "webengine/PreviewSchemeHandler.h"

PreviewRequestInterceptor::PreviewRequestInterceptor(const PreviewSchemeHandler &handler, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), m_handler(handler)
{
}

void PreviewRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // The site's other files are not page addresses, so they pass here and reach the scheme
    // handler's redirect.
    if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame
        && m_handler.isPageAddress(info.requestUrl()))
        info.block(true);
}
