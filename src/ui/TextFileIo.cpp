#include "TextFileIo.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "FileErrors.h"
#include "LargeBuffer.h"

namespace {

// Larger files are refused rather than risking the editor's memory.
constexpr qint64 kMaxFileSize = qint64(512) * 1024 * 1024;
// Writes go out in slices so a failure is noticed (and its errno caught) early.
constexpr qint64 kWriteChunk = qint64(4) * 1024 * 1024;

bool unusablePathImpl(const QString &path)
{
    return path.isEmpty() || path.contains(QChar(0));
}

struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

// Reads the whole file into `bytes`. Works for regular files and for
// devices or pipes whose size is not known up front.
FileError readAllBytes(const QString &path, QByteArray &bytes)
{
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        // Non-blocking so that opening a pipe without a writer cannot hang.
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return FileErrors::fromErrno(errno, path);
    const FdCloser closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return FileErrors::fromErrno(errno, path);
    if (S_ISDIR(st.st_mode))
        return FileErrors::fromErrno(EISDIR, path);
    // Too big to hold: reported as running out of memory.
    if (S_ISREG(st.st_mode) && st.st_size > kMaxFileSize)
        return FileErrors::fromErrno(ENOMEM, path);
    if (!S_ISREG(st.st_mode))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    // One byte more than the size, so the end of the file shows without growing.
    auto buffer = newLargeBuffer<QByteArray>(S_ISREG(st.st_mode) ? qsizetype(st.st_size) + 1 : 65536);
    qsizetype filled = 0;
    for (;;) {
        if (filled == buffer.size()) {
            if (filled > kMaxFileSize)
                return FileErrors::fromErrno(ENOMEM, path);
            buffer.resize(qMin<qint64>(qMax<qint64>(filled * 2, 65536), kMaxFileSize + 1));
        }
        const ssize_t got = ::read(fd, buffer.data() + filled, size_t(buffer.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return FileErrors::fromErrno(errno, path);
        }
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > kMaxFileSize)
        return FileErrors::fromErrno(ENOMEM, path);
    buffer.resize(filled);
    bytes = std::move(buffer);
    return FileError::none();
}

// Follows symbolic links so that saving replaces the file they point to
// and leaves the links in place. A dangling link gives its missing target.
bool resolveLinks(const QString &path, QString &target)
{
    QFileInfo info(path);
    for (int hops = 0; info.isSymLink(); ++hops) {
        if (hops == 40)
            return false;   // a loop of links
        info.setFile(info.symLinkTarget());
    }
    target = info.absoluteFilePath();
    return true;
}

// True when the file system holding `path` has no room for `needed` bytes.
bool looksFull(const QString &path, qint64 needed)
{
    struct statvfs vfs;
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::statvfs(folder.constData(), &vfs) != 0)
        return false;
    return qint64(vfs.f_bavail) * qint64(vfs.f_frsize) < needed;
}

// Builds the error for a failed save step. `err` is the errno captured right
// after the failing call; when it is unknown, the device's own error decides.
FileError saveFailure(int err, const QSaveFile &file, const QString &path, qint64 needed)
{
    if (err != 0)
        return FileErrors::fromErrno(err, path);
    if (file.error() == QFileDevice::PermissionsError)
        return FileErrors::fromErrno(EACCES, path);
    if (file.error() == QFileDevice::WriteError && looksFull(path, needed))
        return FileErrors::fromErrno(ENOSPC, path);
    return FileErrors::fromErrno(-1, path);   // unknown: path/file access error
}

// Gives the new file the old one's owner (when allowed) and permissions.
void copyOwnerAndMode(int fd, const struct stat &old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // A plain user may not give the file away; the group alone may still work.
        [[maybe_unused]] const int groupOnly = ::fchown(fd, uid_t(-1), old.st_gid);
    }
    ::fchmod(fd, old.st_mode & 07777);
}

// Makes the rename itself durable; failure here does not undo the save.
void syncFolder(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

FileError writeThroughSaveFile(const QString &target, const TextFileIo::PieceSource &source,
                               qint64 needed)
{
    const QByteArray native = QFile::encodeName(target);
    struct stat old;
    const bool existed = ::stat(native.constData(), &old) == 0;

    QSaveFile file(target);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return saveFailure(errno, file, target, needed);

    QByteArray piece;
    for (;;) {
        piece.clear();
        const TextFileIo::Piece next = source(piece);
        if (next == TextFileIo::Piece::Abort) {
            file.cancelWriting();
            return FileError{FileError::Aborted, FileErrors::description(FileError::Aborted)};
        }
        const char *data = piece.constData();
        qint64 left = piece.size();
        while (left > 0) {
            errno = 0;
            const qint64 written = file.write(data, qMin(left, kWriteChunk));
            if (written <= 0)
                return saveFailure(errno, file, target, needed);
            data += written;
            left -= written;
        }
        if (next == TextFileIo::Piece::Last)
            break;
    }

    // Make sure every byte is really on the disk before the old file goes:
    // delayed-allocation file systems report a full disk only here.
    const int fd = file.handle();
    if (::fsync(fd) != 0)
        return saveFailure(errno, file, target, needed);
    if (existed)
        copyOwnerAndMode(fd, old);

    errno = 0;
    if (!file.commit())
        return saveFailure(errno, file, target, needed);
    syncFolder(target);
    return FileError::none();
}

} // namespace

bool TextFileIo::unusablePath(const QString &path)
{
    return unusablePathImpl(path);
}

FileError TextFileIo::readAll(const QString &path, QByteArray &bytes)
{
    return readAllBytes(path, bytes);
}

FileError TextFileIo::writeAtomic(const QString &path, const PieceSource &source, qint64 sizeHint)
{
    if (unusablePath(path))
        return FileErrors::fromErrno(EINVAL, path);
    try {
        QString target;
        if (!resolveLinks(path, target))
            return FileErrors::fromErrno(ELOOP, path);
        const QFileInfo info(target);
        if (info.isDir())
            return FileErrors::fromErrno(EISDIR, target);
        if (!QFileInfo(info.absolutePath()).isDir())
            return FileErrors::fromErrno(ENOTDIR, target);
        return writeThroughSaveFile(target, source, sizeHint);
    } catch (const std::bad_alloc &) {
        return FileErrors::fromErrno(ENOMEM, path);
    }
}
