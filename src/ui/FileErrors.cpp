/*
 * Turns file failures into FileError values. fromErrno maps a POSIX errno, and for one case the
 * path, to one of the FileErrors numbers, and make pairs that number with its translated text from
 * description. quotedNumber prints a number with a leading space unless it is negative.
 */
#include "FileErrors.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>

namespace {

// True when the folder that should hold `path` exists.
bool containingFolderExists(const QString &path)
{
    // An empty path counts as having its folder, so ENOENT on it reports FileNotFound.
    if (path.isEmpty())
        return true;
    const QFileInfo info(path);
    // absolutePath resolves a relative path against the current folder; for /a/b/c.txt this checks
    // that /a/b is a folder.
    return QFileInfo(info.absolutePath()).isDir();
}

} // namespace

FileError FileErrors::make(int number)
{
    FileError e;
    e.number = number;
    e.description = description(number);
    return e;
}

FileError FileErrors::fromErrno(int err, const QString &path)
{
    switch (err) {
    case ENOMEM:
        return make(OutOfMemory);
    case ENAMETOOLONG:
    case EINVAL:
        return make(BadFileName);
    case ENOENT:
        // One errno splits in two: for /a/b/c.txt, if /a/b exists only the file is missing
        // (FileNotFound), otherwise PathNotFound.
        return make(containingFolderExists(path) ? FileNotFound : PathNotFound);
    case ENOTDIR:
        return make(PathNotFound);
    case EIO:
        return make(DeviceIo);
    case EEXIST:
        return make(FileExists);
    case ENOSPC:
    case EDQUOT:
        return make(DiskFull);
    case ENXIO:
    case ENODEV:
        return make(DeviceUnavailable);
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
        return make(PermissionDenied);
    // Keeps PathFileAccess's number but gives its own text, so callers that go by the number treat
    // it as any other access error.
    case EFBIG: {
        FileError e = make(PathFileAccess);
        e.description = QCoreApplication::translate("FileErrors", "File too large");
        return e;
    }
    // EISDIR and every errno not listed above fall to PathFileAccess.
    case EISDIR:
    default:
        return make(PathFileAccess);
    }
}

QString FileErrors::description(int number)
{
    switch (number) {
    // Zero yields an empty description.
    case 0:
        return QString();
    case OutOfMemory:
        return QCoreApplication::translate("FileErrors", "Out of memory");
    case BadFileName:
        return QCoreApplication::translate("FileErrors", "Bad file name or number");
    case FileNotFound:
        return QCoreApplication::translate("FileErrors", "File not found");
    case DeviceIo:
        return QCoreApplication::translate("FileErrors", "Device I/O error");
    case FileExists:
        return QCoreApplication::translate("FileErrors", "File already exists");
    case DiskFull:
        return QCoreApplication::translate("FileErrors", "Disk full");
    case DeviceUnavailable:
        return QCoreApplication::translate("FileErrors", "Device unavailable");
    case PermissionDenied:
        return QCoreApplication::translate("FileErrors", "Permission denied");
    case PathFileAccess:
        return QCoreApplication::translate("FileErrors", "Path/File access error");
    case PathNotFound:
        return QCoreApplication::translate("FileErrors", "Path not found");
    case FileError::Unencodable:
        return QCoreApplication::translate("FileErrors", "The text holds characters that the file's encoding cannot represent");
    case FileError::Aborted:
        return QCoreApplication::translate("FileErrors", "The write was stopped before anything was written.");
    // A number without its own text reads as, for example, "Error 1234".
    default:
        return QCoreApplication::translate("FileErrors", "Error %1").arg(number);
    }
}

QString FileErrors::quotedNumber(int number)
{
    // 53 gives " 53" and 0 gives " 0", but -5 gives "-5", with no space.
    return number < 0 ? QString::number(number) : QLatin1Char(' ') + QString::number(number);
}
