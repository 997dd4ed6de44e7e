#pragma once
#include <QString>

class IWebViewFactory;

// Loads the web view plugin (libvoror_webengine.so, which brings the web
// engine and its OpenGL stack) the first time a preview needs it, so that
// a start without a preview pays for neither.
//
// The plugin is found and loaded as OnDemandPlugin says, with
// VOROR_WEBVIEW_PLUGIN_DIR naming the one folder to look in.
class WebViewPlugin {
public:
    // The factory, loading the plugin if need be; null when it cannot be
    // loaded, with the reason in `reason`.
    static IWebViewFactory *factory(QString *reason = nullptr);
    // True once the plugin is loaded.
    static bool loaded();
    // The message for the user when the preview cannot be shown.
    static QString unavailableMessage(const QString &reason);
};
