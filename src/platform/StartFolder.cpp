/*
 * Picks the start folder: on Windows the current drive's root, elsewhere the home folder when it
 * is a folder, else the file system root.
 */
#include "platform/StartFolder.h"

#include <QDir>
#include <QFileInfo>

QString StartFolder::path()
{
#ifdef Q_OS_WIN
    const QString current = QDir::currentPath();
    if (current.size() >= 2 && current.at(1) == QLatin1Char(':'))
        return current.left(2) + QLatin1Char('/');
    return QDir::rootPath();
#else
    const QString home = QDir::homePath();
    return QFileInfo(home).isDir() ? home : QDir::rootPath();
#endif
}
