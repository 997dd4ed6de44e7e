#include "webview/WebViewPlugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPluginLoader>

#include "webview/IWebViewFactory.h"

// Qt Gui's own hook for the context that every OpenGL context of the
// process shares with (what Qt::AA_ShareOpenGLContexts makes at start).
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

const char PluginBaseName[] = "voror_webengine";

IWebViewFactory *g_factory = nullptr;

// The web engine draws through a context shared with the widgets'. Qt
// makes that context when the application starts if
// Qt::AA_ShareOpenGLContexts is set, which loads the whole OpenGL stack
// (with a software renderer, tens of megabytes) into every run. It is made
// here instead, just before the engine loads; no other OpenGL context
// exists yet (the program's widgets paint without OpenGL), so sharing with
// it is the same as sharing from the start.
void makeShareContext()
{
    if (QOpenGLContext::globalShareContext() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    if (!context->create()) {
        // No OpenGL at all: the engine draws in software.
        delete context;
        return;
    }
    qt_gl_set_global_share_context(context);
}

} // namespace

QStringList WebViewPlugin::searchFolders()
{
    const QString chosen = qEnvironmentVariable("VOROR_WEBVIEW_PLUGIN_DIR");
    if (!chosen.isEmpty())
        return {chosen};
    const QString programFolder = QCoreApplication::applicationDirPath();
    return {programFolder, QDir::cleanPath(programFolder + QStringLiteral("/..")),
            QDir::cleanPath(programFolder + QStringLiteral("/" VOROR_WEBVIEW_PLUGIN_RELATIVE_DIR))};
}

bool WebViewPlugin::loaded()
{
    return g_factory != nullptr;
}

QString WebViewPlugin::unavailableMessage(const QString &reason)
{
    return QStringLiteral("The preview is not available: ") + reason;
}

IWebViewFactory *WebViewPlugin::factory(QString *reason)
{
    if (g_factory)
        return g_factory;
    const QString fileName = QStringLiteral("lib") + QLatin1String(PluginBaseName) + QStringLiteral(".so");
    QString path;
    const QStringList folders = searchFolders();
    for (const QString &folder : folders) {
        const QString candidate = QDir(folder).filePath(fileName);
        if (QFileInfo(candidate).isFile()) {
            path = candidate;
            break;
        }
    }
    if (path.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("the web view plugin %1 is in none of the folders %2.")
                          .arg(fileName, folders.join(QStringLiteral(", ")));
        return nullptr;
    }
    makeShareContext();
    // The loader stays loaded for the run: the engine cannot be unloaded.
    auto *loader = new QPluginLoader(path, QCoreApplication::instance());
    QObject *instance = loader->instance();
    IWebViewFactory *factory = qobject_cast<IWebViewFactory *>(instance);
    if (!factory) {
        if (reason)
            *reason = instance ? QStringLiteral("%1 is not a web view plugin of this program.").arg(path)
                               : loader->errorString();
        loader->unload();
        delete loader;
        return nullptr;
    }
    g_factory = factory;
    return g_factory;
}
