#include "LocalAddress.h"

#include <QDir>
#include <QStorageInfo>
#include <QUrl>

QString LocalAddress::storageRoot(const QString &path)
{
    // The file may not exist yet (a page about to be saved): its nearest
    // existing folder decides.
    QString probe = QDir::cleanPath(QDir(path).absolutePath());
    while (!probe.isEmpty() && !QFileInfo::exists(probe)) {
        const QString up = QFileInfo(probe).path();
        if (up == probe)
            break;
        probe = up;
    }
    return QStorageInfo(probe).rootPath();
}

QString LocalAddress::encodePath(const QString &path)
{
    // Kept as they are: the unreserved characters (letters, digits, "-._~")
    // and the sub-delimiters a path segment may hold; '&' and '+' are not
    // among them, so no attribute or form decoding can misread them.
    static const QByteArray keep = QByteArrayLiteral("/!$'()*,;=:@");
    const QString slashes = QDir::fromNativeSeparators(path);
    return QString::fromLatin1(QUrl::toPercentEncoding(slashes, keep));
}

QString LocalAddress::absolute(const QString &path)
{
    QString clean = QDir::fromNativeSeparators(path);
    // "C:/x" becomes "File:///C:/x": a drive letter is the path's first part.
    if (!clean.startsWith(QLatin1Char('/')))
        clean.prepend(QLatin1Char('/'));
    return QStringLiteral("File://") + encodePath(clean);
}

QString LocalAddress::of(const QString &path, const QString &documentFolder, bool relative,
                         const RootOf &rootOf)
{
    if (!relative || documentFolder.isEmpty())
        return absolute(path);
    const QString file = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(documentFolder));
    if (rootOf && rootOf(file) != rootOf(folder))
        return absolute(path);
    const QString rel = QDir(folder).relativeFilePath(file);
    // A path that stays absolute (another drive) cannot be made relative.
    if (QDir::isAbsolutePath(rel))
        return absolute(path);
    return encodePath(rel);
}
