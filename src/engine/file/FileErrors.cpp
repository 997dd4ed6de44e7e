/*
 * Turns an errno value and the action under way into a FileError. numberFor picks the program's
 * number, make adds its description, and fromErrno records the system error and, when there is an
 * action, a detail line that detail builds from reason's fixed wording. withDetail puts that line
 * under a message, and quotedNumber formats a number for one. containingFolderExists is what tells
 * a missing file from a missing folder, and a refused create from both.
 */
#include "engine/file/FileErrors.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>

namespace {

// True when the folder that should hold `path` exists.
bool containingFolderExists(const QString &path)
{
    // An empty path has no folder to miss, so ENOENT on it counts as a missing file, or as a
    // refused create, rather than a missing path.
    if (path.isEmpty())
        return true;
    const QFileInfo info(path);
    // absolutePath() drops the last component: for "/tmp/a/b.txt" this checks that "/tmp/a" is a
    // folder, and a plain file standing there gives false.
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

int FileErrors::numberFor(int err, const QString &path, Action action)
{
    // Several errno values share one number; any value not listed, EISDIR, ELOOP and EFBIG among
    // them, ends as the path/file access error.
    switch (err) {
    case ENOMEM:
        return OutOfMemory;
    case ENAMETOOLONG:
    case EINVAL:
        return BadFileName;
    case ENOENT:
        // Example: ENOENT for /nope/x.txt with /nope missing gives PathNotFound (76); for
        // /proc/x.txt, /proc being there, a create gives PathFileAccess (75) and an open gives
        // FileNotFound (53).
        if (!containingFolderExists(path))
            return PathNotFound;
        // The folder is there but took no new file (a virtual file system
        // such as /proc): the file was never "not found".
        return action == Action::Create ? int(PathFileAccess) : int(FileNotFound);
    case ENOTDIR:
        return PathNotFound;
    case EIO:
        return DeviceIo;
    case EEXIST:
        return FileExists;
    case ENOSPC:
    case EDQUOT:
        return DiskFull;
    case ENXIO:
    case ENODEV:
        return DeviceUnavailable;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
        return PermissionDenied;
    case EISDIR:
    default:
        return PathFileAccess;
    }
}

FileError FileErrors::fromErrno(int err, const QString &path, Action action)
{
    FileError e = make(numberFor(err, path, action));
    e.systemError = err;
    // EFBIG has no number of its own: it keeps the path/file access number but reads as "File too
    // large".
    if (err == EFBIG)
        e.description = QCoreApplication::translate("FileErrors", "File too large");
    // Without an action the detail stays empty, so the caller's message stands alone.
    if (action != Action::None) {
        QString why = reason(err);
        // This is the case numberFor turns into a refused create, and the reason says so: "Cannot
        // create /proc/x.txt: the folder does not take new files (No such file or directory)".
        if (err == ENOENT && action == Action::Create && containingFolderExists(path))
            why = QStringLiteral("the folder does not take new files (") + why + QLatin1Char(')');
        e.detail = detail(action, path, why);
    }
    return e;
}

QString FileErrors::detail(Action action, const QString &path, const QString &reason)
{
    QString verb;
    switch (action) {
    case Action::None:
        return QString();
    case Action::Open:
        verb = QStringLiteral("open");
        break;
    case Action::Read:
        verb = QStringLiteral("read");
        break;
    case Action::Create:
        verb = QStringLiteral("create");
        break;
    case Action::Write:
        verb = QStringLiteral("write");
        break;
    case Action::Copy:
        verb = QStringLiteral("keep a copy of the old file as");
        break;
    }
    return QStringLiteral("Cannot ") + verb + QLatin1Char(' ') + path + QStringLiteral(": ") + reason;
}

QString FileErrors::reason(int err)
{
    // The C library's wording, fixed here so that the line reads the same
    // whatever the locale (the messages around it are English).
    switch (err) {
    case ENOENT:
        return QStringLiteral("No such file or directory");
    case ENOTDIR:
        return QStringLiteral("Not a directory");
    case EISDIR:
        return QStringLiteral("Is a directory");
    case EACCES:
        return QCoreApplication::translate("FileErrors", "Permission denied");
    case EPERM:
        return QStringLiteral("Operation not permitted");
    case EROFS:
        return QStringLiteral("Read-only file system");
    case ENOSPC:
        return QStringLiteral("No space left on device");
    case EDQUOT:
        return QStringLiteral("Disk quota exceeded");
    case EIO:
        return QStringLiteral("Input/output error");
    case EEXIST:
        return QStringLiteral("File exists");
    case ENAMETOOLONG:
        return QStringLiteral("File name too long");
    case EINVAL:
        return QStringLiteral("Invalid argument");
    case ENOMEM:
        return QStringLiteral("Cannot allocate memory");
    case ETXTBSY:
        return QStringLiteral("Text file busy");
    case EBUSY:
        return QStringLiteral("Device or resource busy");
    case ENXIO:
        return QStringLiteral("No such device or address");
    case ENODEV:
        return QStringLiteral("No such device");
    case EFBIG:
        return QCoreApplication::translate("FileErrors", "File too large");
    case ELOOP:
        return QStringLiteral("Too many levels of symbolic links");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Too many open files");
    default:
        // Zero or a negative value is no errno, so no system text is asked for.
        if (err <= 0)
            return QStringLiteral("the system gave no reason");
        return qt_error_string(err);
    }
}

QString FileErrors::withDetail(const QString &message, const FileError &error)
{
    if (error.detail.isEmpty())
        return message;
    // The detail goes on its own line after a CR LF.
    return message + QStringLiteral("\r\n") + error.detail;
}

QString FileErrors::description(int number)
{
    switch (number) {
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
    default:
        // A number with no case here, say 42, reads "Error 42".
        return QCoreApplication::translate("FileErrors", "Error %1").arg(number);
    }
}

QString FileErrors::quotedNumber(int number)
{
    // Example: 53 gives " 53" and -5 gives "-5", so the sign takes the blank's place.
    return number < 0 ? QString::number(number) : QLatin1Char(' ') + QString::number(number);
}
