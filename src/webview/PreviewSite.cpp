#include "webview/PreviewSite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString canonicalFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? QDir(folder).absolutePath() : canonical);
}

// The part of `path` below `folder`; null when it is not below it.
QString below(const QString &folder, const QString &path)
{
    if (folder.isEmpty())
        return QString();
    if (path.size() <= folder.size() + 1 || !path.startsWith(folder)
        || path.at(folder.size()) != QLatin1Char('/'))
        return QString();
    return path.mid(folder.size() + 1);
}

bool namesHidden(const QString &relative)
{
    for (const QStringView part : QStringView(relative).split(QLatin1Char('/'))) {
        if (part.startsWith(QLatin1Char('.')))
            return true;
    }
    return false;
}

// A folder that must not widen a site: another user's, world-writable or
// hidden (a site never reaches into ~/.config and the like).
bool stopsSite(const QString &folder)
{
    if (QFileInfo(folder).fileName().startsWith(QLatin1Char('.')))
        return true;
#ifndef Q_OS_WIN
    struct stat st;
    const QByteArray native = QFile::encodeName(folder);
    if (::stat(native.constData(), &st) != 0)
        return true;
    return st.st_uid != ::getuid() || (st.st_mode & S_IWOTH) != 0;
#else
    return false;
#endif
}

// True when the file has more than one name (a hard link).
bool hasOtherNames(const QString &file)
{
#ifndef Q_OS_WIN
    struct stat st;
    const QByteArray native = QFile::encodeName(file);
    return ::stat(native.constData(), &st) != 0 || st.st_nlink > 1;
#else
    Q_UNUSED(file);
    return false;
#endif
}

} // namespace

QString PreviewSite::siteFolder(const QString &folder, const QString &home)
{
    QString site = canonicalFolder(folder);
    const QString homeFolder = canonicalFolder(home);
    // A page in the root folder gets no site: it would be the whole disk.
    if (site == QLatin1String("/") || QDir(site).isRoot())
        return QString();
    while (site != QLatin1String("/")) {
        const QString parent = QFileInfo(site).path();
        if (parent == site || parent == QLatin1String("/") || parent == homeFolder
            || QDir(parent).isRoot() || stopsSite(parent))
            break;
        site = parent;
    }
    return site;
}

QString PreviewSite::servableFile(const QString &site, const QString &path)
{
    if (site.isEmpty())
        return QString();
    const QString relative = below(site, QDir::cleanPath(path));
    if (relative.isEmpty() || namesHidden(relative))
        return QString();
    // A link inside the site may not lead out of it, nor to a hidden name.
    const QFileInfo info(site + QLatin1Char('/') + relative);
    const QString canonical = info.canonicalFilePath();
    const QString real = below(site, canonical);
    if (real.isEmpty() || namesHidden(real) || !QFileInfo(canonical).isFile())
        return QString();
    // A hard link is a name for a file that may stand anywhere else (and
    // be another user's file on the same disk): a file with more than one
    // name is not served.
    if (hasOtherNames(canonical))
        return QString();
    return canonical;
}
