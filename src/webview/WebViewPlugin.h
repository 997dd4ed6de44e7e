#pragma once
#include <QString>
#include <QStringList>

class IWebViewFactory;

// Loads the web view plugin (libvoror_webengine.so, which brings the web
// engine and its OpenGL stack) the first time a preview needs it, so that
// a start without a preview pays for neither.
//
// The plugin is looked for in the folder named by VOROR_WEBVIEW_PLUGIN_DIR
// when that is set (and only there), else next to the program (the build
// tree), one folder above it (the build tree's tests and benchmarks), and
// in the installed library folder (<prefix>/lib/voror). A failed load is
// tried again at the next use; a loaded plugin stays for the whole run.
class WebViewPlugin {
public:
    // The factory, loading the plugin if need be; null when it cannot be
    // loaded, with the reason in `reason`.
    static IWebViewFactory *factory(QString *reason = nullptr);
    // True once the plugin is loaded.
    static bool loaded();
    // The folders searched, in order.
    static QStringList searchFolders();
    // The message for the user when the preview cannot be shown.
    static QString unavailableMessage(const QString &reason);
};
