/*
 * Keeps a record on disk for each in-place save, so that a save cut short can later be undone.
 * install hooks begin and end into TextFileIo; begin writes a record naming the target, the copy
 * of its old bytes, the old stamp, the new size, and the process and start time, then holds a lock
 * beside it until end deletes both. read parses such a record back, and putOldBytesBack writes the
 * copy's bytes into the target file itself and restores its old modification time.
 */
#include "InPlaceSaveRecord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "RecoveryFolder.h"
#include "engine/file/TextFileIo.h"

namespace {

const QByteArray Magic = QByteArrayLiteral("voror-in-place-save 1");

// Guards the map of held locks, which begin adds to and end removes from.
std::mutex &locksMutex()
{
    static std::mutex m;
    return m;
}

// One lock per live record, keyed by record path; erasing an entry destroys its QLockFile and
// releases the lock.
std::map<QString, std::unique_ptr<QLockFile>> &locks()
{
    static std::map<QString, std::unique_ptr<QLockFile>> held;
    return held;
}

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

void InPlaceSaveRecord::install()
{
    TextFileIo::InPlaceWatch watch;
    watch.begin = &InPlaceSaveRecord::begin;
    watch.end = &InPlaceSaveRecord::end;
    TextFileIo::setInPlaceWatch(std::move(watch));
}

QString InPlaceSaveRecord::begin(const QString &target, const QString &copy, const FileStamp &old,
                                 qint64 newSize)
{
    // An empty return means no record exists, which end accepts as a no-op.
    if (RecoveryFolder::ensure().isEmpty())
        return QString();
    const QString path = RecoveryFolder::newName(RecoveryFolder::SaveRecordSuffix);
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);   // stale only when its process is gone
    // A zero timeout means no waiting: a name already locked fails at once.
    if (!lock->tryLock(0))
        return QString();
    // Six lines, each ended by '\n': magic, encoded target, encoded copy, "device inode size
    // mtimeNs", new size, and "pid milliseconds"; read expects this exact order.
    QByteArray text = Magic + '\n';
    text += QUrl::toPercentEncoding(target) + '\n';
    text += QUrl::toPercentEncoding(copy) + '\n';
    text += QByteArray::number(old.device) + ' ' + QByteArray::number(old.inode) + ' '
        + QByteArray::number(old.size) + ' ' + QByteArray::number(old.mtimeNs) + '\n';
    text += QByteArray::number(newSize) + '\n';
    text += QByteArray::number(QCoreApplication::applicationPid()) + ' '
        + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '\n';
    // Written under a scratch name and renamed: a record is there whole or
    // not at all, even when the program is killed while writing it (the
    // file is not touched before the record is in place).
    const QByteArray name = QFile::encodeName(path);
    const QByteArray scratch = name + ".part";
    const int fd = ::open(scratch.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return QString();
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // On any failure the lock goes out of scope here and is released, so no lock outlives a record
    // that was never written.
    if (!ok || ::rename(scratch.constData(), name.constData()) != 0) {
        ::unlink(scratch.constData());
        return QString();
    }
    // The lock is kept only after the rename succeeds, so a held lock always has its record beside
    // it.
    std::lock_guard<std::mutex> guard(locksMutex());
    locks()[path] = std::move(lock);
    return path;
}

void InPlaceSaveRecord::end(const QString &recordPath)
{
    if (recordPath.isEmpty())
        return;
    // The record is removed before its lock is released.
    QFile::remove(recordPath);
    std::lock_guard<std::mutex> guard(locksMutex());
    locks().erase(recordPath);
}

bool InPlaceSaveRecord::read(const QString &recordPath, InPlaceSaveRecord &r)
{
    const int fd = ::open(QFile::encodeName(recordPath).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    // A record is a few lines; a larger file is not one.
    QByteArray bytes(64 * 1024, Qt::Uninitialized);
    struct stat st;
    const ssize_t n = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::read(fd, bytes.data(), size_t(bytes.size())) : -1;
    ::close(fd);
    // An empty file, an unreadable one, or anything that is not an ordinary file is refused.
    if (n <= 0)
        return false;
    bytes.truncate(qsizetype(n));
    const QList<QByteArray> lines = bytes.split('\n');
    // The final '\n' adds one empty field after the sixth line, so a whole record splits into
    // seven parts; fewer than six means it is cut short.
    if (lines.size() < 6 || lines.at(0) != Magic)
        return false;
    r.recordPath = recordPath;
    r.target = QUrl::fromPercentEncoding(lines.at(1));
    r.copy = QUrl::fromPercentEncoding(lines.at(2));
    const QList<QByteArray> stamp = lines.at(3).split(' ');
    const QList<QByteArray> who = lines.at(5).split(' ');
    if (stamp.size() != 4 || who.size() != 2 || r.target.isEmpty() || r.copy.isEmpty())
        return false;
    bool ok[7];
    r.old.device = stamp.at(0).toULongLong(&ok[0]);
    r.old.inode = stamp.at(1).toULongLong(&ok[1]);
    r.old.size = stamp.at(2).toLongLong(&ok[2]);
    r.old.mtimeNs = stamp.at(3).toLongLong(&ok[3]);
    r.old.valid = true;
    r.newSize = lines.at(4).toLongLong(&ok[4]);
    r.pid = who.at(0).toLongLong(&ok[5]);
    r.startedMs = who.at(1).toLongLong(&ok[6]);
    // Every one of the seven numbers must parse, or the whole record is refused.
    for (bool b : ok) {
        if (!b)
            return false;
    }
    return true;
}

QString InPlaceSaveRecord::putOldBytesBack(bool *replaced) const
{
    if (replaced)
        *replaced = false;
    const int copyFd = ::open(QFile::encodeName(copy).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    QFile from;
    if (copyFd < 0 || !from.open(copyFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const QString why = copyFd < 0 ? errnoText(errno) : from.errorString();
        if (copyFd >= 0)
            ::close(copyFd);
        return tr("the copy %1 cannot be read: %2").arg(copy, why);
    }
    // A copy shorter or longer than the old size cannot stand for the old contents.
    if (from.size() != old.size)
        return tr("the copy %1 does not hold all of the old contents").arg(copy);
    const QByteArray name = QFile::encodeName(target);
    // In place again: the file keeps its identity, links and owner. The
    // name was the file's own (links resolved) when the save began; a link
    // there now, or another file, is not the file that save wrote.
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
    struct stat st;
    // ELOOP comes from O_NOFOLLOW meeting a link; ENXIO comes from a non-blocking write-only open
    // of a pipe with no reader. Both, like a different device or inode, set replaced.
    if ((fd < 0 && (errno == ELOOP || errno == ENXIO))
        || (fd >= 0
            && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || quint64(st.st_dev) != old.device
                || quint64(st.st_ino) != old.inode))) {
        if (fd >= 0)
            ::close(fd);
        if (replaced)
            *replaced = true;
        return tr("%1 is no longer the file that was being saved: another file has taken its name since")
            .arg(target);
    }
    if (fd < 0)
        return QStringLiteral("%1: %2").arg(target, errnoText(errno));
    qint64 done = 0;
    bool ok = true;
    // pwrite writes at the running offset `done`, so a partial write resumes exactly where it
    // stopped.
    while (ok && done < old.size) {
        const QByteArray chunk = from.read(1 << 20);
        if (chunk.isEmpty()) {
            ok = false;
            // The copy ended before old.size bytes were read; EIO supplies the reported reason.
            errno = EIO;
            break;
        }
        const char *p = chunk.constData();
        qsizetype left = chunk.size();
        while (ok && left > 0) {
            const ssize_t n = ::pwrite(fd, p, size_t(left), off_t(done));
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            if (ok) {
                p += n;
                left -= n;
                done += n;
            }
        }
    }
    // Cuts away whatever the new save wrote past the old end: a 5000-byte save over a 3000-byte
    // file is cut back to 3000.
    ok = ok && ::ftruncate(fd, off_t(old.size)) == 0;
    if (ok) {
        // The old time too, so that the file is the one a journal built on
        // it expects.
        struct timespec times[2];
        // Access and modification times both become the old mtime; 1500000000123 ns gives 1500 s
        // and 123 ns.
        times[0].tv_sec = time_t(old.mtimeNs / 1000000000);
        times[0].tv_nsec = long(old.mtimeNs % 1000000000);
        times[1] = times[0];
        ::futimens(fd, times);
    }
    ok = ok && ::fsync(fd) == 0;
    // errno is saved before close, which could change it.
    const int err = errno;
    ::close(fd);
    if (!ok)
        return QStringLiteral("%1: %2").arg(target, errnoText(err));
    return QString();
}
