#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

// Loads one of the program's own plugins (a library built with it that holds
// what only some commands need, with the Qt modules it links) the first time
// one of those commands runs, so that a run that never uses them maps
// neither the plugin nor its libraries.
//
// lib<name>.so is looked for in the folder named by the environment
// variable given with it when that is set (and only there), else next to
// the program (the build tree), one folder above it (the build tree's tests
// and benchmarks), and in the installed library folder (<prefix>/lib/voror).
// A plugin is taken only when its root object has the interface asked for;
// a failed load is tried again at the next use; a loaded plugin stays for
// the whole run.
class OnDemandPlugin {
public:
    // The folders searched, in order.
    static QStringList searchFolders(const char *folderVariable);
    // The plugin's file, or empty with the reason in `reason`.
    static QString locate(const QString &name, const char *folderVariable, QString *reason = nullptr);
    // The plugin in `path` as `Interface`, loading it if need be; null when
    // it cannot be loaded or is not a `kind` plugin, with the reason in
    // `reason`.
    template <class Interface>
    static Interface *load(const QString &path, const char *kind, QString *reason = nullptr)
    {
        return qobject_cast<Interface *>(loadFitting(path, kind, reason, [](QObject *root) {
            return qobject_cast<Interface *>(root) != nullptr;
        }));
    }
    // locate() and load() in one.
    template <class Interface>
    static Interface *instance(const QString &name, const char *folderVariable, const char *kind,
                               QString *reason = nullptr)
    {
        if (QObject *root = loadedRoot(name))
            return qobject_cast<Interface *>(root);
        const QString path = locate(name, folderVariable, reason);
        return path.isEmpty() ? nullptr : load<Interface>(path, kind, reason);
    }
    // True once the plugin `name` is loaded.
    static bool loaded(const QString &name) { return loadedRoot(name) != nullptr; }

private:
    static QObject *loadedRoot(const QString &name);
    static QObject *loadFitting(const QString &path, const char *kind, QString *reason, bool (*fits)(QObject *));
};
