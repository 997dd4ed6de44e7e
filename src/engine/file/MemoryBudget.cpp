#include "engine/file/MemoryBudget.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace MemoryBudget {

namespace {

// A field of /proc/meminfo in bytes; -1 when missing.
qint64 meminfo(const char *field)
{
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (QByteArray line = f.readLine(); !line.isEmpty(); line = f.readLine()) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Room left under the address-space limit; -1 when there is none.
qint64 addressSpaceRoom()
{
#ifdef Q_OS_LINUX
    struct rlimit lim;
    if (::getrlimit(RLIMIT_AS, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY)
        return -1;
    QFile statm(QStringLiteral("/proc/self/statm"));
    qint64 used = 0;
    if (statm.open(QIODevice::ReadOnly))
        used = statm.readLine().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
    return qMax<qint64>(0, qint64(lim.rlim_cur) - used);
#else
    return -1;
#endif
}

} // namespace

qint64 available()
{
    const qint64 system = meminfo("MemAvailable");
    const qint64 room = addressSpaceRoom();
    if (system < 0)
        return room;
    if (room < 0)
        return system;
    return qMin(system, room);
}

qint64 neededForFile(qint64 fileBytes)
{
    // Measured: the text's bytes as read, plus about 5 % for the pieces,
    // the line index and the first colours; 16 MiB for the work of opening
    // (the window's painting, the worker's own stack and buffers).
    return fileBytes + fileBytes / 16 + (qint64(16) << 20);
}

qint64 neededForConversion(qint64 fileBytes, qint64 utf8Bytes)
{
    return fileBytes + neededForFile(utf8Bytes);
}

bool allows(qint64 needed)
{
    const qint64 room = available();
    return room < 0 || needed <= room;
}

} // namespace MemoryBudget
