#include "RecoveryFolder.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QList>
#include <QSysInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "LiveProcess.h"

QString RecoveryFolder::path()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // The variable holds an absolute path or is ignored, as the base
    // directory rules say.
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(state + QStringLiteral("/voror/recovery"));
}

QString RecoveryFolder::ensure()
{
    const QString folder = path();
    QDir().mkpath(folder);
    const QByteArray name = QFile::encodeName(folder);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return QString();
    if ((st.st_mode & 0777) != 0700 && ::chmod(name.constData(), 0700) != 0)
        return QString();
    return folder;
}

namespace {

QStringList listed(const char *suffix)
{
    QDir dir(RecoveryFolder::path());
    const QStringList names = dir.entryList({QStringLiteral("*") + QLatin1String(suffix)},
                                            QDir::Files | QDir::Hidden, QDir::Name);
    QStringList paths;
    for (const QString &n : names)
        paths << dir.filePath(n);
    return paths;
}

} // namespace

QStringList RecoveryFolder::journals()
{
    return listed(JournalSuffix);
}

QStringList RecoveryFolder::saveRecords()
{
    return listed(SaveRecordSuffix);
}

QStringList RecoveryFolder::setAsideSaveRecords()
{
    return listed((QByteArray(SaveRecordSuffix) + BadSuffix).constData());
}

QString RecoveryFolder::newName(const char *suffix)
{
    static QAtomicInt counter;
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return QDir(path()).filePath(QStringLiteral("%1-%2-%3%4")
                                     .arg(stamp)
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(counter.fetchAndAddRelaxed(1))
                                     .arg(QLatin1String(suffix)));
}

namespace {

// What a lock file says about its writer (the toolkit's lock files hold
// the process number, the executable's file name, the host name, the
// machine's and the boot's ids, a line each).
struct LockInfo {
    bool valid = false;
    qint64 pid = 0;
    QString program;
    QString host;
    QByteArray boot;
};

LockInfo parseLock(const QByteArray &bytes)
{
    LockInfo info;
    const QList<QByteArray> lines = bytes.split('\n');
    bool ok = false;
    info.pid = lines.value(0).trimmed().toLongLong(&ok);
    if (!ok || info.pid <= 0 || lines.size() < 3)
        return info;
    info.program = QString::fromUtf8(lines.at(1));
    info.host = QString::fromUtf8(lines.at(2));
    info.boot = lines.value(4).trimmed();
    info.valid = true;
    return info;
}

bool writerRuns(const LockInfo &info, const struct stat &st)
{
    // Another machine's process cannot be looked at from here.
    if (!info.host.isEmpty() && info.host != QSysInfo::machineHostName())
        return true;
    // Written before the machine last started: its writer is gone.
    if (!info.boot.isEmpty() && info.boot != QSysInfo::bootUniqueId())
        return false;
    const qint64 writtenMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return LiveProcess::runs(info.pid, info.program, writtenMs);
}

} // namespace

std::unique_ptr<QLockFile> RecoveryFolder::lockIfOrphaned(const QString &path, qint64 *formerPid)
{
    if (formerPid)
        *formerPid = 0;
    const QString lockPath = path + QStringLiteral(".lock");
    const QByteArray name = QFile::encodeName(lockPath);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0 && errno == ELOOP) {
        // A link where a lock belongs locks nothing; the link alone goes.
        ::unlink(name.constData());
    } else if (fd < 0 && errno != ENOENT) {
        return nullptr;   // there, but not to be judged from here
    } else if (fd >= 0) {
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{fd};
        struct stat st;
        if (::fstat(fd, &st) != 0)
            return nullptr;
        if (S_ISREG(st.st_mode)) {
            // Held by a running process (the toolkit's locks are also
            // locked while held): nothing more to ask.
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
                return nullptr;
            QByteArray bytes(4096, Qt::Uninitialized);
            const ssize_t n = ::read(fd, bytes.data(), size_t(bytes.size()));
            bytes.truncate(n > 0 ? qsizetype(n) : 0);
            const LockInfo info = parseLock(bytes);
            if (info.valid && writerRuns(info, st))
                return nullptr;
            if (formerPid && info.valid)
                *formerPid = info.pid;
        }
        // Stale, empty, damaged or foreign: it goes, as long as it is still
        // the file looked at (another instance taking the journal over at
        // the same moment has to hold the same file's lock to remove it).
        struct stat now;
        if (::lstat(name.constData(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino)
            return nullptr;
        ::unlink(name.constData());
    }
    auto lock = std::make_unique<QLockFile>(lockPath);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}
