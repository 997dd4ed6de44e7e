/*
 * Runs the document as a batch program in three steps, stopping at the first failure and showing
 * it through showError: write the text plus Trailer to the temporary wrapper, build the terminal
 * launch, then start it.
 */
#include "BatchRunner.h"

#include "engine/file/FileErrors.h"
#include "platform/IPlatform.h"
#include "platform/IPrompts.h"
#include "engine/view/TextEngineView.h"
#include "engine/file/TemporaryFiles.h"
#include "platform/TerminalLauncher.h"

const QString BatchRunner::WrapperName = QStringLiteral("TEMP.BAT");
const QString BatchRunner::Trailer =
    QStringLiteral("\nEcho.\nECHO Please Press any key to Exit\nPause >NUL\nCLS\n");

BatchRunner::BatchRunner(TextEngineView &editor, IPrompts &prompts, IPlatform &platform)
    : m_editor(editor), m_prompts(prompts), m_platform(platform)
{
}

void BatchRunner::showError(int number, const QString &description)
{
    // The message is "ERROR CODE: " with the quoted number, then the description, under the title
    // "ERROR!" with message box style 48.
    m_prompts.msgBox(tr("ERROR CODE: ") + FileErrors::quotedNumber(number)
                         + QLatin1Char(' ') + description,
                     48, tr("ERROR!"));
}

void BatchRunner::run()
{
    const TemporaryFiles files(m_platform.programFolder());
    const QString path = files.pathOf(WrapperName);
    // An empty path means there is no folder for the wrapper, so nothing is written or started.
    if (path.isEmpty()) {
        showError(75, tr("Path/File access error: no folder to write the batch program to"));
        return;
    }
    const FileError err = m_editor.saveCopy(Trailer, [&](const TextFileIo::PieceSource &source) {
        return TemporaryFiles::write(path, source);
    });
    if (!err.ok()) {
        // The wrapper's path is added so the message names the file that could not be written.
        showError(err.number, err.description + QStringLiteral(" (") + path + QLatin1Char(')'));
        return;
    }
    const TerminalLauncher::Launch launch = TerminalLauncher::forBatchFile(m_platform, path);
    if (launch.error != 0) {
        showError(launch.error, launch.description);
        return;
    }
    if (!m_platform.startProgram(launch.program, launch.args))
        showError(53, tr("File not found: ") + launch.program + tr(" could not be started"));
}
