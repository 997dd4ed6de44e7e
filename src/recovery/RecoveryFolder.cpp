#include "RecoveryFolder.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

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

std::unique_ptr<QLockFile> RecoveryFolder::lockIfOrphaned(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    qint64 pid = 0;
    QString host, app;
    if (lock->getLockInfo(&pid, &host, &app)) {
        // Decided by the process id alone: the lock's application name
        // need not be the executable's.
        const bool here = host.isEmpty() || host == QSysInfo::machineHostName();
        const bool running = pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
        if (!here || running)
            return nullptr;
        lock->removeStaleLockFile();
    }
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}
