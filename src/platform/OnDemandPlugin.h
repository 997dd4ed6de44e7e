#pragma once
#include <QString>
#include <QStringList>

class QObject;

// Loads one of the program's own plugins (a library built with it that holds
// what only some commands need, with the Qt modules it links) the first
// time one of those commands runs, so that a run that never uses them maps
// neither the plugin nor its libraries.
//
// lib<name>.so is looked for in the folder named by the environment
// variable given with it when that is set (and only there), else next to
// the program (the build tree), one folder above it (the build tree's tests
// and benchmarks), and in the installed library folder (<prefix>/lib/voror).
// A failed load is tried again at the next use; a loaded plugin stays for
// the whole run.
class OnDemandPlugin {
public:
    // The folders searched, in order.
    static QStringList searchFolders(const char *folderVariable);
    // The plugin's file, or empty with the reason in `reason`.
    static QString locate(const QString &name, const char *folderVariable, QString *reason = nullptr);
    // The root object of the plugin in `path`, loading it if need be; null
    // when it cannot be loaded, with the reason in `reason`.
    static QObject *load(const QString &path, QString *reason = nullptr);
    // locate() and load() in one.
    static QObject *instance(const QString &name, const char *folderVariable, QString *reason = nullptr);
    // True once the plugin `name` is loaded.
    static bool loaded(const QString &name);
};
