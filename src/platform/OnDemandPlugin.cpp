/*
 * Finds a plugin file by name in a short list of folders, loads it through QPluginLoader, and
 * keeps its root object under that name. Later loads with the same name get the kept root back
 * without loading again.
 */
#include "platform/OnDemandPlugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPluginLoader>

namespace {

// The loaded plugins' root objects by the plugin's name; the loaders live
// as long as the application.
QHash<QString, QObject *> &loadedPlugins()
{
    // Created on first use and never emptied.
    static QHash<QString, QObject *> plugins;
    return plugins;
}

QString fileNameOf(const QString &name)
{
    // For example, "voror_network" becomes "libvoror_network.so".
    return QStringLiteral("lib") + name + QStringLiteral(".so");
}

QString nameOfFile(const QString &path)
{
    // This is the inverse of fileNameOf(): "/x/libvoror_network.so" gives "voror_network". A name
    // without the prefix or the suffix keeps that part as it is.
    QString base = QFileInfo(path).fileName();
    if (base.startsWith(QLatin1String("lib")))
        base.remove(0, 3);
    if (base.endsWith(QLatin1String(".so")))
        base.chop(3);
    return base;
}

} // namespace

QStringList OnDemandPlugin::searchFolders(const char *folderVariable)
{
    const QString chosen = folderVariable ? qEnvironmentVariable(folderVariable) : QString();
    // When the variable is set and not empty, its folder is the only one searched.
    if (!chosen.isEmpty())
        return {chosen};
    const QString programFolder = QCoreApplication::applicationDirPath();
    // Otherwise the program folder is searched first, then its parent, then the build's relative
    // plugin folder.
    return {programFolder, QDir::cleanPath(programFolder + QStringLiteral("/..")),
            QDir::cleanPath(programFolder + QStringLiteral("/" VOROR_PLUGIN_RELATIVE_DIR))};
}

QString OnDemandPlugin::locate(const QString &name, const char *folderVariable, QString *reason)
{
    const QString fileName = fileNameOf(name);
    const QStringList folders = searchFolders(folderVariable);
    for (const QString &folder : folders) {
        const QString candidate = QDir(folder).filePath(fileName);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    // A reason is written only on failure, and only when one is asked for.
    if (reason)
        *reason = QStringLiteral("the plugin %1 is in none of the folders %2.")
                      .arg(fileName, folders.join(QStringLiteral(", ")));
    return {};
}

QObject *OnDemandPlugin::loadedRoot(const QString &name)
{
    return loadedPlugins().value(name);
}

QObject *OnDemandPlugin::loadFitting(const QString &path, const char *kind, QString *reason,
                                     bool (*fits)(QObject *))
{
    const QString name = nameOfFile(path);
    // Keyed by the file's name, so an already loaded plugin is returned without checking `path` or
    // `fits` again.
    if (QObject *root = loadedRoot(name))
        return root;
    // Parented to the application, so a kept loader and the root it owns last the whole run.
    auto *loader = new QPluginLoader(path, QCoreApplication::instance());
    QObject *root = loader->instance();
    // `fits` checks that the root is the interface the caller expects; a root that fails it is
    // unloaded, just like a failed load.
    if (!root || !fits(root)) {
        if (reason)
            *reason = root ? QStringLiteral("%1 is not a %2 plugin of this program.").arg(path, QLatin1String(kind))
                           : loader->errorString();
        loader->unload();
        delete loader;
        return nullptr;
    }
    loadedPlugins().insert(name, root);
    return root;
}
