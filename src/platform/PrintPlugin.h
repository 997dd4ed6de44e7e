#pragma once
#include <QCoreApplication>
#include <QString>

class IPrintSupport;

// Loads the printing plugin (libvoror_print.so, which brings Qt Print
// Support and, through it, the system's printing libraries) the first time
// the user prints, so that a run that never prints maps none of them.
//
// The plugin is found and loaded as OnDemandPlugin says, with
// VOROR_PRINT_PLUGIN_DIR naming the one folder to look in.
class PrintPlugin {
    Q_DECLARE_TR_FUNCTIONS(PrintPlugin)

public:
    // The plugin's services, loading it if need be; null when it cannot be
    // loaded, with the reason in `reason`.
    static IPrintSupport *support(QString *reason = nullptr);
    // True once the plugin is loaded.
    static bool loaded();
    // The message for the user when nothing can be printed.
    static QString unavailableMessage(const QString &reason);
};
