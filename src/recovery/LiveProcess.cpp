#include "LiveProcess.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <cerrno>
#include <csignal>
#include <climits>
#include <unistd.h>

namespace {

QByteArray procFile(qint64 pid, const char *name)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.read(4096);
}

// The boot time in ms since the epoch; -1 when unknown.
qint64 bootMs()
{
    QFile f(QStringLiteral("/proc/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = f.readLine(); !line.isEmpty(); line = f.readLine()) {
        if (line.startsWith("btime ")) {
            bool ok = false;
            const qint64 seconds = line.mid(6).trimmed().toLongLong(&ok);
            return ok ? seconds * 1000 : -1;
        }
    }
    return -1;
}

} // namespace

qint64 LiveProcess::startedMs(qint64 pid)
{
    if (pid <= 0 || pid > INT_MAX)
        return -1;
    // The command name (field 2) may hold blanks and parentheses: the
    // fields that follow start after its last ')'.
    const QByteArray stat = procFile(pid, "stat");
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    // Field 22, the start time in clock ticks after boot, is the 20th
    // after the command name.
    if (fields.size() < 20)
        return -1;
    bool ok = false;
    const qint64 ticks = fields.at(19).toLongLong(&ok);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    const qint64 boot = bootMs();
    if (!ok || perSecond <= 0 || boot < 0)
        return -1;
    return boot + ticks * 1000 / perSecond;
}

QString LiveProcess::programOf(qint64 pid)
{
    if (pid <= 0 || pid > INT_MAX)
        return QString();
    QByteArray target(4096, Qt::Uninitialized);
    const QByteArray link = QFile::encodeName(QStringLiteral("/proc/%1/exe").arg(pid));
    const ssize_t n = ::readlink(link.constData(), target.data(), size_t(target.size()));
    if (n > 0) {
        target.truncate(n);
        // An executable replaced while it runs (an update) shows so.
        const QByteArray deleted(" (deleted)");
        if (target.endsWith(deleted))
            target.chop(deleted.size());
        return QFile::decodeName(target.mid(target.lastIndexOf('/') + 1));
    }
    return QString();
}

bool LiveProcess::runs(qint64 pid, const QString &program, qint64 writtenMs)
{
    if (pid <= 0 || pid > INT_MAX)
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    if (!program.isEmpty()) {
        QString name = programOf(pid);
        if (!name.isEmpty()) {
            if (name != program)
                return false;
        } else {
            // Another user's process hides its executable; its command
            // name (the first 15 bytes of the file name) is readable.
            const QByteArray comm = procFile(pid, "comm").trimmed();
            if (!comm.isEmpty() && QString::fromLocal8Bit(comm) != program.left(comm.size()))
                return false;
        }
    }
    if (writtenMs >= 0) {
        const qint64 started = startedMs(pid);
        if (started >= 0 && started > writtenMs + ClockSlackMs)
            return false;   // a later process that got the same number
    }
    return true;
}
