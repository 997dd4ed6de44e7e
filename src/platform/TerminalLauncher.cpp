/*
 * Builds the program and arguments that open a batch file in a window of its own, or an error
 * number and a text naming the missing tool; nothing is started here, the caller starts the
 * returned program.
 */
#include "platform/TerminalLauncher.h"

#include <QCoreApplication>
#include <QDir>

#include "platform/IPlatform.h"

TerminalLauncher::Launch TerminalLauncher::forBatchFile(const IPlatform &platform, const QString &file)
{
    Launch launch;
#ifdef Q_OS_WIN
    Q_UNUSED(platform);
    launch.program = QStringLiteral("cmd.exe");
    // The empty argument stands in start's title position, so the following cmd.exe is read as the
    // program to run and not as the window title.
    launch.args = {QStringLiteral("/c"), QStringLiteral("start"), QString(), QStringLiteral("cmd.exe"),
                   QStringLiteral("/c"), QDir::toNativeSeparators(file)};
#else
    QString terminal;
    const QString chosen = platform.environmentValue(QStringLiteral("TERMINAL")).trimmed();
    // $TERMINAL is tried first, trimmed; an empty or unset value is skipped, and the first name
    // that findExecutable resolves is used.
    for (const QString &name : {chosen, QStringLiteral("x-terminal-emulator"), QStringLiteral("xterm")}) {
        if (!name.isEmpty())
            terminal = platform.findExecutable(name);
        if (!terminal.isEmpty())
            break;
    }
    if (terminal.isEmpty()) {
        // Both missing tools use error 53, the number shown with a file-not-found text, so the
        // caller reports them alike.
        launch.error = 53;
        launch.description = QCoreApplication::translate("TerminalLauncher",
            "File not found: no terminal program ($TERMINAL, x-terminal-emulator or xterm)");
        return launch;
    }
    const QString wine = platform.findExecutable(QStringLiteral("wine"));
    if (wine.isEmpty()) {
        launch.error = 53;
        launch.description = QCoreApplication::translate("TerminalLauncher",
            "File not found: no batch interpreter (wine, which provides cmd) is installed");
        return launch;
    }
    // The interpreter sees the file through wine's drive Z:, the root.
    QString windowsPath = QDir::cleanPath(QDir(file).absolutePath());
    windowsPath.replace(QLatin1Char('/'), QLatin1Char('\\'));
    launch.program = terminal;
    launch.args = {QStringLiteral("-e"), wine, QStringLiteral("cmd"), QStringLiteral("/c"),
                   QStringLiteral("Z:") + windowsPath};
#endif
    return launch;
}
