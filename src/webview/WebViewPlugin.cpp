#include "webview/WebViewPlugin.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>

#include "platform/OnDemandPlugin.h"
#include "webview/IWebViewFactory.h"

// Qt Gui's own hook for the context that every OpenGL context of the
// process shares with (what Qt::AA_ShareOpenGLContexts makes at start).
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

const char PluginName[] = "voror_webengine";
const char FolderVariable[] = "VOROR_WEBVIEW_PLUGIN_DIR";

// The web engine draws through a context shared with the widgets'. Qt
// makes that context when the application starts if
// Qt::AA_ShareOpenGLContexts is set, which loads the whole OpenGL stack
// (with a software renderer, tens of megabytes) into every run. It is made
// here instead, just before the engine loads; no other OpenGL context
// exists yet (the program's widgets paint without OpenGL), so sharing with
// it is the same as sharing from the start.
//
// Where no context can be made at all (the offscreen platform without a
// display) the engine cannot start: it reads the shared context's format
// as it starts, and a missing one ends the program. False then, with the
// reason.
bool makeShareContext(QString *reason)
{
    if (QOpenGLContext::globalShareContext() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return true;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    if (!context->create()) {
        delete context;
        if (reason) {
            *reason = QStringLiteral("no OpenGL context can be made on this display (platform \"%1\"), "
                                     "and the web engine cannot start without one.")
                          .arg(QGuiApplication::platformName());
        }
        return false;
    }
    qt_gl_set_global_share_context(context);
    return true;
}

} // namespace

bool WebViewPlugin::loaded()
{
    return OnDemandPlugin::loaded(QLatin1String(PluginName));
}

QString WebViewPlugin::unavailableMessage(const QString &reason)
{
    return QStringLiteral("The preview is not available: ") + reason;
}

IWebViewFactory *WebViewPlugin::factory(QString *reason)
{
    if (loaded())
        return OnDemandPlugin::instance<IWebViewFactory>(QLatin1String(PluginName), FolderVariable, "web view", reason);
    const QString path = OnDemandPlugin::locate(QLatin1String(PluginName), FolderVariable, reason);
    if (path.isEmpty())
        return nullptr;
    if (!makeShareContext(reason))
        return nullptr;
    return OnDemandPlugin::load<IWebViewFactory>(path, "web view", reason);
}
