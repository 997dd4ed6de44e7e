#include "BatchRunner.h"

#include <QDir>

#include "ui/FileErrors.h"
#include "ui/IPlatform.h"
#include "ui/IPrompts.h"
#include "ui/RichTextBox.h"
#include "ui/TemporaryFiles.h"

const QString BatchRunner::WrapperName = QStringLiteral("TEMP.BAT");
const QString BatchRunner::Trailer =
    QStringLiteral("\nEcho.\nECHO Please Press any key to Exit\nPause >NUL\nCLS\n");

BatchRunner::BatchRunner(RichTextBox &editor, IPrompts &prompts, IPlatform &platform)
    : m_editor(editor), m_prompts(prompts), m_platform(platform)
{
}

BatchRunner::Launch BatchRunner::launchFor(const QString &wrapper) const
{
    Launch launch;
#ifdef Q_OS_WIN
    // A new console window of the command interpreter.
    launch.program = QStringLiteral("cmd.exe");
    launch.args = {QStringLiteral("/c"), QStringLiteral("start"), QString(), QStringLiteral("cmd.exe"),
                   QStringLiteral("/c"), QDir::toNativeSeparators(wrapper)};
#else
    QString terminal;
    const QString chosen = m_platform.environmentValue(QStringLiteral("TERMINAL")).trimmed();
    for (const QString &name : {chosen, QStringLiteral("x-terminal-emulator"), QStringLiteral("xterm")}) {
        if (!name.isEmpty())
            terminal = m_platform.findProgram(name);
        if (!terminal.isEmpty())
            break;
    }
    if (terminal.isEmpty()) {
        launch.error = 53;
        launch.description = QStringLiteral(
            "File not found: no terminal program ($TERMINAL, x-terminal-emulator or xterm)");
        return launch;
    }
    const QString wine = m_platform.findProgram(QStringLiteral("wine"));
    if (wine.isEmpty()) {
        launch.error = 53;
        launch.description = QStringLiteral(
            "File not found: no batch interpreter (wine, which provides cmd) is installed");
        return launch;
    }
    // The interpreter sees the file through wine's drive Z:, the root.
    QString windowsPath = QDir::cleanPath(QDir(wrapper).absolutePath());
    windowsPath.replace(QLatin1Char('/'), QLatin1Char('\\'));
    launch.program = terminal;
    launch.args = {QStringLiteral("-e"), wine, QStringLiteral("cmd"), QStringLiteral("/c"),
                   QStringLiteral("Z:") + windowsPath};
#endif
    return launch;
}

void BatchRunner::showError(int number, const QString &description)
{
    m_prompts.msgBox(QStringLiteral("ERROR CODE: ") + FileErrors::quotedNumber(number)
                         + QLatin1Char(' ') + description,
                     48, QStringLiteral("ERROR!"));
}

void BatchRunner::run()
{
    const TemporaryFiles files(m_platform.programFolder());
    const QString path = files.pathOf(WrapperName);
    if (path.isEmpty()) {
        showError(75, QStringLiteral("Path/File access error: no folder to write the batch program to"));
        return;
    }
    const FileError err = m_editor.saveCopy(Trailer, [&](const TextFileIo::PieceSource &source) {
        return TemporaryFiles::write(path, source);
    });
    if (!err.ok()) {
        showError(err.number, err.description + QStringLiteral(" (") + path + QLatin1Char(')'));
        return;
    }
    const Launch launch = launchFor(path);
    if (launch.error != 0) {
        showError(launch.error, launch.description);
        return;
    }
    if (!m_platform.startProgram(launch.program, launch.args))
        showError(53, QStringLiteral("File not found: ") + launch.program + QStringLiteral(" could not be started"));
}
