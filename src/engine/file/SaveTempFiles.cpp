#include "engine/file/SaveTempFiles.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The number that `digits` spells in decimal, without a sign or leading
// zeros (a lone "0" aside) and below `limit`; -1 for anything else.
qint64 decimal(QStringView digits, qint64 limit)
{
    if (digits.isEmpty() || digits.size() > 10 || (digits.size() > 1 && digits.front() == QLatin1Char('0')))
        return -1;
    qint64 value = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value < limit ? value : -1;
}

// Whether a process of that number runs now (one of another user counts).
bool running(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

QString SaveTempFiles::nameFor(const QString &fileName, qint64 pid, quint32 token)
{
    // Joined, not formatted: a "%1" in the file's name stays as it is.
    return QLatin1Char('.') + fileName + QLatin1Char('.') + QString::number(pid) + QLatin1Char('-')
        + QString::number(token) + QLatin1String(".tmp");
}

qint64 SaveTempFiles::pidOf(const QString &name)
{
    const QLatin1String suffix(".tmp");
    if (!name.startsWith(QLatin1Char('.')) || !name.endsWith(suffix))
        return 0;
    const QStringView core = QStringView(name).mid(1, name.size() - 1 - suffix.size());
    const qsizetype dot = core.lastIndexOf(QLatin1Char('.'));
    if (dot < 1)
        return 0;   // no file name before the process number
    const QStringView tail = core.mid(dot + 1);
    const qsizetype dash = tail.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return 0;
    const qint64 pid = decimal(tail.left(dash), qint64(INT_MAX) + 1);
    const qint64 token = decimal(tail.mid(dash + 1), TokenLimit);
    return pid > 0 && token >= 0 ? pid : 0;
}

int SaveTempFiles::removeStale(const QString &folder)
{
    const int savedErrno = errno;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return 0;
    const int fd = ::dirfd(dir);
    const uid_t me = ::geteuid();
    const time_t now = ::time(nullptr);
    int removed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const char *raw = entry->d_name;
        if (raw[0] != '.')
            continue;
        const qint64 pid = pidOf(QFile::decodeName(raw));
        if (pid <= 0)
            continue;
        struct stat st;
        if (::fstatat(fd, raw, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me)
            continue;
        // A time ahead of this clock (another computer's) is not old.
        if (qint64(now) - qint64(st.st_mtime) < StaleAfterSeconds)
            continue;
        if (running(pid))
            continue;
        if (::unlinkat(fd, raw, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    errno = savedErrno;
    return removed;
}
