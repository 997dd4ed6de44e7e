#include "engine/file/TextFileIo.h"

#include "engine/file/StatStamp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "engine/file/FileErrors.h"
#include "engine/text/LargeBuffer.h"
#include "engine/file/SaveTempFiles.h"
#include "engine/file/MemoryBudget.h"
#include "engine/file/PagePrefault.h"

namespace {

// Writes go out in slices so a failure is noticed (and its errno caught) early.
constexpr qint64 kWriteChunk = qint64(4) * 1024 * 1024;
constexpr qsizetype kReadSlice = qsizetype(1) << 20;

// Repeats a system call that was interrupted by a signal.
template <class Call>
auto retry(Call call) -> decltype(call())
{
    decltype(call()) r;
    do {
        r = call();
    } while (r == -1 && errno == EINTR);
    return r;
}

// Closes a descriptor once. A close interrupted by a signal has still
// released the descriptor on Linux, so EINTR counts as done.
int closeFd(int &fd)
{
    if (fd < 0)
        return 0;
    const int r = ::close(fd);
    fd = -1;
    return (r == 0 || errno == EINTR) ? 0 : -1;
}

struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0) {
            const int saved = errno;
            closeFd(fd);
            errno = saved;
        }
    }
};

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

using Action = FileErrors::Action;

FileError notRegular(const QString &path, Action action)
{
    return FileError{75,
                     QCoreApplication::translate("TextFileIo", "Only ordinary files can be opened or saved; this name is a "
                                                 "pipe, a device or another special file."),
                     FileErrors::detail(action, path, QStringLiteral("not an ordinary file"))};
}

// Writes all of `data`, going on after short writes and interruptions.
bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = retry([&] { return ::write(fd, data, size_t(qMin(size, kWriteChunk))); });
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Reads the whole file into `bytes`: only regular files, never waiting on a
// pipe or device.
FileError readAllBytes(const QString &path, QByteArray &bytes, FileStamp *stamp,
                       const TextFileIo::ReadProgress &progress)
{
    Fd f;
    // Non-blocking so that opening a pipe or a device cannot hang; such
    // names are then refused below without a single read.
    f.fd = retry([&] { return ::open(native(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); });
    if (f.fd < 0)
        return FileErrors::fromErrno(errno, path, Action::Open);
    struct stat st;
    if (::fstat(f.fd, &st) != 0)
        return FileErrors::fromErrno(errno, path, Action::Open);
    if (S_ISDIR(st.st_mode))
        return FileErrors::fromErrno(EISDIR, path, Action::Open);
    if (!S_ISREG(st.st_mode))
        return notRegular(path, Action::Open);
    // Too big to hold: reported as running out of memory.
    if (st.st_size > MemoryBudget::LargestFile || !MemoryBudget::allows(MemoryBudget::neededForFile(st.st_size)))
        return FileErrors::fromErrno(ENOMEM, path);

    // One byte more than the size, so the end of the file shows without growing.
    auto buffer = newLargeBuffer<QByteArray>(qsizetype(st.st_size) + 1);
    PagePrefault prefault(buffer.data(), buffer.size());
    qsizetype filled = 0;
    for (;;) {
        if (filled == buffer.size()) {
            prefault.stop();
            // The file grew while being read.
            if (filled > MemoryBudget::LargestFile || !MemoryBudget::allows(MemoryBudget::neededForFile(filled)))
                return FileErrors::fromErrno(ENOMEM, path);
            buffer.resize(qMin<qint64>(qMax<qint64>(filled * 2, 65536), MemoryBudget::LargestFile + 1));
        }
        // With someone to tell, a slice at a time; else in one go.
        const qsizetype want = progress ? qMin<qsizetype>(buffer.size() - filled, kReadSlice)
                                        : buffer.size() - filled;
        const ssize_t got = retry([&] { return ::read(f.fd, buffer.data() + filled, size_t(want)); });
        if (got < 0) {
            if (errno == EAGAIN)
                continue;
            return FileErrors::fromErrno(errno, path, Action::Read);
        }
        if (got == 0)
            break;
        filled += got;
        if (progress)
            progress(buffer.constData(), filled);
    }
    if (filled > MemoryBudget::LargestFile)
        return FileErrors::fromErrno(ENOMEM, path);
    if (stamp) {
        struct stat after;
        *stamp = ::fstat(f.fd, &after) == 0 ? stampFromStat(after) : FileStamp();
    }
    prefault.stop();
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
    if (::statvfs(native(QFileInfo(path).absolutePath()).constData(), &vfs) != 0)
        return false;
    return qint64(vfs.f_bavail) * qint64(vfs.f_frsize) < needed;
}

// The error for a failed save step, from the errno of the failing call.
FileError failure(int err, const QString &path, qint64 needed, Action action = Action::Write)
{
    if (err == 0 && looksFull(path, needed))
        err = ENOSPC;
    return FileErrors::fromErrno(err == 0 ? -1 : err, path, action);
}

// Streams the source's pieces into `fd`. Returns false with errno set on a
// write failure; `aborted` tells a stop asked for by the source.
bool writePieces(int fd, const TextFileIo::PieceSource &source, qint64 &written, bool &aborted)
{
    QByteArray piece;
    written = 0;
    aborted = false;
    for (;;) {
        piece.clear();
        const TextFileIo::Piece next = source(piece);
        if (next == TextFileIo::Piece::Abort) {
            aborted = true;
            return false;
        }
        if (!writeAll(fd, piece.constData(), piece.size()))
            return false;
        written += piece.size();
        if (next == TextFileIo::Piece::Last)
            return true;
    }
}

FileError abortedError()
{
    return FileError{FileError::Aborted, FileErrors::description(FileError::Aborted)};
}

// Copies every extended attribute (user ones, ACLs as
// system.posix_acl_access, security labels) of `from` onto `fd`. False when
// one could not be copied; a file system without attributes has none to copy.
bool copyAttributes(const QByteArray &from, int fd)
{
    ssize_t size = retry([&] { return ::listxattr(from.constData(), nullptr, 0); });
    if (size < 0)
        return errno == ENOTSUP;
    if (size == 0)
        return true;
    QByteArray names(size, '\0');
    size = retry([&] { return ::listxattr(from.constData(), names.data(), size_t(names.size())); });
    if (size < 0)
        return false;
    names.truncate(size);
    for (const QByteArray &name : names.split('\0')) {
        if (name.isEmpty())
            continue;
        ssize_t len = retry([&] { return ::getxattr(from.constData(), name.constData(), nullptr, 0); });
        if (len < 0)
            return false;
        QByteArray value(len, '\0');
        len = retry([&] {
            return ::getxattr(from.constData(), name.constData(), value.data(), size_t(value.size()));
        });
        if (len < 0)
            return false;
        if (retry([&] { return ::fsetxattr(fd, name.constData(), value.constData(), size_t(len), 0); }) != 0)
            return false;
    }
    return true;
}

// Makes the rename itself durable.
bool syncFolder(const QString &path)
{
    Fd dir;
    dir.fd = retry([&] {
        return ::open(native(QFileInfo(path).absolutePath()).constData(),
                      O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    });
    if (dir.fd < 0)
        return false;
    if (retry([&] { return ::fsync(dir.fd); }) != 0 && errno != EINVAL)
        return false;
    return closeFd(dir.fd) == 0;
}

// A private folder of this user: exists (or is made) with mode 0700, is a
// real folder and belongs to this user.
bool privateFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QByteArray parent = native(QFileInfo(path).absolutePath());
    if (::mkdir(parent.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    const QByteArray n = native(path);
    if (::mkdir(n.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    if (::lstat(n.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(n.constData(), 0700) != 0)
        return false;
    return true;
}

// Why a replacement by a new file would lose something of `old`, so the
// file has to be written in place instead.
bool mustWriteInPlace(const struct stat &old, const QString &target)
{
    if (old.st_nlink > 1)
        return true;   // a new file would split the links
    if (old.st_uid != ::geteuid())
        return true;   // a new file would belong to this user
    // Renaming needs a writable folder.
    return ::access(native(QFileInfo(target).absolutePath()).constData(), W_OK | X_OK) != 0;
}

// Copies the bytes of one open file to another, both from the start.
bool copyFd(int from, int to, qint64 &copied)
{
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    copied = 0;
    if (::lseek(from, 0, SEEK_SET) < 0 || ::lseek(to, 0, SEEK_SET) < 0)
        return false;
    for (;;) {
        const ssize_t got = retry([&] { return ::read(from, buffer.data(), size_t(buffer.size())); });
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!writeAll(to, buffer.constData(), got))
            return false;
        copied += got;
    }
}

TextFileIo::InPlaceWatch &inPlaceWatch()
{
    static TextFileIo::InPlaceWatch watch;
    return watch;
}

// Writes `target` in place. Its old bytes go to a private copy first; if
// writing the new ones fails, the copy is put back.
FileError writeInPlace(const QString &target, const TextFileIo::PieceSource &source,
                       qint64 needed, FileStamp *stamp)
{
    const QByteArray path = native(target);
    const QString folder = TextFileIo::backupFolder();
    if (folder.isEmpty())
        return FileError{75,
                         QCoreApplication::translate("TextFileIo", "No private folder could be made to keep a copy of the old "
                                                     "file while it is written."),
                         FileErrors::detail(Action::Write, target,
                                            QStringLiteral("no private folder for a copy of its old bytes "
                                                           "(looked in the cache, runtime and temporary "
                                                           "folders)"))};

    // The copy of the old bytes.
    Fd old;
    old.fd = retry([&] { return ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
    if (old.fd < 0)
        return FileErrors::fromErrno(errno, target, Action::Write);
    struct stat oldSt;
    if (::fstat(old.fd, &oldSt) != 0)
        return FileErrors::fromErrno(errno, target, Action::Write);
    if (!S_ISREG(oldSt.st_mode))
        return notRegular(target, Action::Write);
    // Opening for writing before anything else: a file that cannot be
    // written is refused with nothing done.
    Fd out;
    out.fd = retry([&] { return ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY); });
    if (out.fd < 0)
        return FileErrors::fromErrno(errno, target, Action::Write);

    const QString backupPath = folder + QStringLiteral("/%1-%2-%3.old")
                                            .arg(QFileInfo(target).fileName())
                                            .arg(quint64(oldSt.st_ino))
                                            .arg(::getpid());
    const QByteArray bpath = native(backupPath);
    ::unlink(bpath.constData());
    Fd backup;
    backup.fd = retry([&] {
        return ::open(bpath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    });
    if (backup.fd < 0)
        return failure(errno, backupPath, oldSt.st_size, Action::Copy);
    qint64 oldSize = 0;
    if (!copyFd(old.fd, backup.fd, oldSize) || retry([&] { return ::fsync(backup.fd); }) != 0) {
        const FileError e = failure(errno, backupPath, oldSt.st_size, Action::Copy);
        ::unlink(bpath.constData());
        return e;
    }
    if (closeFd(old.fd) != 0 || closeFd(backup.fd) != 0) {
        const FileError e = failure(errno, target, needed);
        ::unlink(bpath.constData());
        return e;
    }

    const TextFileIo::InPlaceWatch &watch = inPlaceWatch();
    const QString watchToken = watch.begin ? watch.begin(target, backupPath, stampFromStat(oldSt), needed) : QString();
    const auto watchEnd = [&] {
        if (watch.end)
            watch.end(watchToken);
    };

    // The new bytes over the old ones, then cut to their length.
    qint64 written = 0;
    bool aborted = false;
    bool ok = writePieces(out.fd, source, written, aborted)
        && retry([&] { return ::ftruncate(out.fd, written); }) == 0
        && retry([&] { return ::fsync(out.fd); }) == 0;
    int err = ok ? 0 : errno;
    if (ok && stamp) {
        struct stat st;
        *stamp = ::fstat(out.fd, &st) == 0 ? stampFromStat(st) : FileStamp();
    }
    if (closeFd(out.fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok) {
        ::unlink(bpath.constData());
        watchEnd();
        return FileError::none();
    }

    // Put the old bytes back.
    FileError e = aborted ? abortedError() : failure(err, target, needed);
    Fd back, copy;
    copy.fd = retry([&] { return ::open(bpath.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); });
    back.fd = retry([&] { return ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY); });
    qint64 copied = 0;
    const bool restored = copy.fd >= 0 && back.fd >= 0 && copyFd(copy.fd, back.fd, copied)
        && copied == oldSize
        && retry([&] { return ::ftruncate(back.fd, oldSize); }) == 0
        && retry([&] { return ::fsync(back.fd); }) == 0 && closeFd(back.fd) == 0;
    if (restored) {
        ::unlink(bpath.constData());
        watchEnd();
    } else
        e.description += QCoreApplication::translate("TextFileIo", "\r\nThe file's old contents are kept in %1").arg(backupPath);
    return e;
}

// Replaces `target` by a new file in the same folder holding the new bytes.
// Sets `inPlaceInstead` (and writes nothing) when the new file could not be
// given everything the old one had.
FileError replaceByNewFile(const QString &target, const TextFileIo::PieceSource &source,
                           qint64 needed, const struct stat *old, FileStamp *stamp,
                           bool &inPlaceInstead)
{
    inPlaceInstead = false;
    const QFileInfo info(target);
    const QByteArray folder = native(info.absolutePath());
    QByteArray tempPath;
    Fd f;
    for (int attempt = 0; attempt < 100 && f.fd < 0; ++attempt) {
        tempPath = folder + '/'
            + native(SaveTempFiles::nameFor(info.fileName(), ::getpid(),
                                            QRandomGenerator::global()->bounded(SaveTempFiles::TokenLimit)));
        // A new file gets the usual permissions (the umask applies); a
        // replacement starts private and takes the old mode below.
        f.fd = retry([&] {
            return ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          old ? 0600 : 0666);
        });
        if (f.fd < 0 && errno != EEXIST)
            break;
    }
    if (f.fd < 0) {
        const int err = errno;
        if (old && (err == EACCES || err == EPERM)) {
            inPlaceInstead = true;   // the folder does not take new files
            return FileError::none();
        }
        return failure(err, target, needed, old ? Action::Write : Action::Create);
    }
    bool removeTemp = true;
    struct Cleanup {
        const QByteArray &path;
        bool &active;
        ~Cleanup()
        {
            if (active) {
                const int saved = errno;
                ::unlink(path.constData());
                errno = saved;
            }
        }
    } cleanup{tempPath, removeTemp};

    if (old) {
        // Owner, group and attributes first: when they cannot be given to
        // the new file, writing in place keeps them instead.
        struct stat now;
        if (::fstat(f.fd, &now) != 0)
            return failure(errno, target, needed);
        if ((now.st_uid != old->st_uid || now.st_gid != old->st_gid)
            && retry([&] { return ::fchown(f.fd, old->st_uid, old->st_gid); }) != 0) {
            inPlaceInstead = true;
            return FileError::none();
        }
        if (!copyAttributes(native(target), f.fd)) {
            inPlaceInstead = true;
            return FileError::none();
        }
        // The mode after the attributes: an ACL copy also sets the group bits.
        if (retry([&] { return ::fchmod(f.fd, old->st_mode & 07777); }) != 0)
            return failure(errno, target, needed);
    }

    qint64 written = 0;
    bool aborted = false;
    if (!writePieces(f.fd, source, written, aborted))
        return aborted ? abortedError() : failure(errno, target, needed);
    // Every byte on the disk before the old file goes: delayed-allocation
    // file systems report a full disk only here.
    if (retry([&] { return ::fsync(f.fd); }) != 0)
        return failure(errno, target, needed);
    struct stat st;
    if (::fstat(f.fd, &st) != 0)
        return failure(errno, target, needed);
    if (closeFd(f.fd) != 0)
        return failure(errno, target, needed);
    if (retry([&] { return ::rename(tempPath.constData(), native(target).constData()); }) != 0)
        return failure(errno, target, needed);
    removeTemp = false;
    if (stamp)
        *stamp = stampFromStat(st);
    if (!syncFolder(target))
        return failure(errno, target, needed);
    return FileError::none();
}

FileError writeFile(const QString &target, const TextFileIo::PieceSource &source, qint64 needed,
                    FileStamp *stamp, TextFileIo::Strategy strategy)
{
    struct stat old;
    const bool existed = ::stat(native(target).constData(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode))
        return FileErrors::fromErrno(EISDIR, target, Action::Write);
    if (existed && !S_ISREG(old.st_mode))
        return notRegular(target, Action::Write);
    if (!existed && errno != ENOENT)
        return failure(errno, target, needed, Action::Create);
    // A file this user may not write stays as it is, even where the folder
    // would let a new file take its place.
    if (existed && ::access(native(target).constData(), W_OK) != 0)
        return FileErrors::fromErrno(errno, target, Action::Write);
    if (existed && (strategy == TextFileIo::Strategy::InPlace || mustWriteInPlace(old, target)))
        return writeInPlace(target, source, needed, stamp);
    bool inPlaceInstead = false;
    const FileError e = replaceByNewFile(target, source, needed, existed ? &old : nullptr, stamp,
                                         inPlaceInstead);
    if (inPlaceInstead)
        return writeInPlace(target, source, needed, stamp);
    return e;
}

} // namespace

bool TextFileIo::unusablePath(const QString &path)
{
    return path.isEmpty() || path.contains(QChar(0));
}

FileError TextFileIo::readAll(const QString &path, QByteArray &bytes, FileStamp *stamp,
                              const ReadProgress &progress)
{
    if (unusablePath(path))
        return FileErrors::fromErrno(EINVAL, path);
    try {
        return readAllBytes(path, bytes, stamp, progress);
    } catch (const std::bad_alloc &) {
        return FileErrors::fromErrno(ENOMEM, path);
    }
}

FileStamp TextFileIo::stampOf(const QString &path)
{
    struct stat st;
    if (unusablePath(path) || ::stat(native(path).constData(), &st) != 0)
        return FileStamp();
    return stampFromStat(st);
}

void TextFileIo::setInPlaceWatch(InPlaceWatch watch)
{
    inPlaceWatch() = std::move(watch);
}

QString TextFileIo::backupFolder()
{
    // Where to look is decided once; whether the folder is sound, each time.
    static const QStringList candidates = [] {
        const QString name = QStringLiteral("voror-save-copies");
        QStringList list;
        for (const QString &base :
             {QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
              QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)}) {
            if (!base.isEmpty())
                list << base + QLatin1Char('/') + name;
        }
        list << QDir::tempPath() + QStringLiteral("/%1-%2").arg(name).arg(::geteuid());
        return list;
    }();
    for (const QString &folder : candidates) {
        if (privateFolder(folder))
            return folder;
    }
    return QString();
}

FileError TextFileIo::writeAtomic(const QString &path, const PieceSource &source, qint64 sizeHint,
                                  FileStamp *stamp, Strategy strategy)
{
    if (unusablePath(path))
        return FileErrors::fromErrno(EINVAL, path);
    try {
        QString target;
        if (!resolveLinks(path, target))
            return FileErrors::fromErrno(ELOOP, path, Action::Write);
        const QFileInfo info(target);
        const QFileInfo folder(info.absolutePath());
        // A missing folder, or a name in it that is no folder: the path is not found.
        if (!folder.isDir())
            return FileErrors::fromErrno(folder.exists() ? ENOTDIR : ENOENT, target, Action::Create);
        // What a save killed on the way left in this folder goes first.
        SaveTempFiles::removeStale(info.absolutePath());
        return writeFile(target, source, sizeHint, stamp, strategy);
    } catch (const std::bad_alloc &) {
        return FileErrors::fromErrno(ENOMEM, path);
    }
}
