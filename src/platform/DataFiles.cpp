/*
 * Builds the search order for data files and returns the first candidate that exists as a file.
 */
#include "platform/DataFiles.h"

#include <QDir>
#include <QFileInfo>

QStringList DataFiles::installedFolders(const QString &programFolder)
{
    QStringList folders;
    // Relative to the program: a program folder "/opt/voror/bin" gives "/opt/voror/share/voror".
    folders << QDir::cleanPath(programFolder + QStringLiteral("/../share/voror"));
    const QString configured = QDir::cleanPath(QStringLiteral(VOROR_DATADIR));
    // The configured folder is left out when it is the same folder, so no folder is searched
    // twice.
    if (!folders.contains(configured))
        folders << configured;
    return folders;
}

QString DataFiles::locate(const QString &programFolder, const QString &name,
                          const QStringList &dataFolders)
{
    const QString inProgramFolder = QDir(programFolder).filePath(name);
    if (QFileInfo(inProgramFolder).isFile())
        return inProgramFolder;
    for (const QString &folder : dataFolders) {
        const QString candidate = QDir(folder).filePath(name);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    // Reached also when `dataFolders` is empty.
    return inProgramFolder;
}

QString DataFiles::locate(const QString &programFolder, const QString &name)
{
    return locate(programFolder, name, installedFolders(programFolder));
}
