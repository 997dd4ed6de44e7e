/*
 * Start folder: the current drive's root on Windows, otherwise home, or the root if home is
 * missing.
 */
#include "StartFolder.h"

#include <QDir>
#include <QFileInfo>

QString StartFolder::path()
{
#ifdef Q_OS_WIN
    return QDir(QDir::currentPath()).rootPath();
#else
    const QString home = QDir::homePath();
    return QFileInfo(home).isDir() ? home : QDir::rootPath();
#endif
}
