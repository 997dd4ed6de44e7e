/*
 * Picks the dialogs' start folder. It takes the current file's folder when that folder exists,
 * else lastFolder when it exists as a folder, else the home path.
 */
#include "DialogFolder.h"

#include <QDir>
#include <QFileInfo>

QString DialogFolder::initial(const QString &currentFile, const QString &lastFolder)
{
    if (!currentFile.isEmpty()) {
        const QString folder = QFileInfo(currentFile).absolutePath();
        if (QFileInfo(folder).isDir())
            return folder;
    }
    if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir())
        return lastFolder;
    return QDir::homePath();
}
