/*
 * Finds and deletes what interrupted saves left behind: copies of old bytes in the copies folder,
 * found by parsing their names, and hidden temporaries beside a saved file. Both removals go
 * through leftBehind. It accepts only a regular file that belongs to the effective user and whose
 * named process no longer runs, judged against the file's modification time.
 */
#include "SaveLeftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include "LiveProcess.h"
#include "engine/file/SaveTempFiles.h"

namespace {

// valid is true only when both numbers parse and the process number is positive.
struct CopyName {
    bool valid = false;
    QString file;
    quint64 inode = 0;
    qint64 pid = 0;
};

// "NAME-INODE-PID.old"; the name itself may hold dashes.
CopyName parseCopy(const QString &name)
{
    CopyName c;
    const QLatin1String suffix(".old");
    if (!name.endsWith(suffix))
        return c;
    const QString core = name.chopped(suffix.size());
    // Works from the right, so the name part may hold dashes. For example,
    // "my-notes.txt-1234-567.old" gives pid 567, inode 1234 and file "my-notes.txt". "-1-2.old" is
    // rejected because its inode dash sits at position 0.
    const qsizetype pidDash = core.lastIndexOf(QLatin1Char('-'));
    if (pidDash <= 0)
        return c;
    const qsizetype inodeDash = core.lastIndexOf(QLatin1Char('-'), pidDash - 1);
    if (inodeDash <= 0)
        return c;
    bool inodeOk = false;
    bool pidOk = false;
    c.inode = core.mid(inodeDash + 1, pidDash - inodeDash - 1).toULongLong(&inodeOk);
    c.pid = core.mid(pidDash + 1).toLongLong(&pidOk);
    c.file = core.left(inodeDash);
    c.valid = inodeOk && pidOk && c.pid > 0;
    return c;
}

// A regular file of this user whose writer `pid` is gone.
bool leftBehind(const QString &path, qint64 pid)
{
    struct stat st;
    // lstat does not follow symbolic links, so a link never counts as a regular file.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // Converts to milliseconds; for example, 12 s and 345678901 ns give 12345 ms.
    const qint64 writtenMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    // The write time is passed so that a process started after the file was written does not count
    // as its writer.
    return !LiveProcess::runs(pid, QString(), writtenMs);
}

QStringList namesIn(const QString &folder, const QString &pattern)
{
    // Includes Hidden because the temporaries start with a dot. Results are sorted by name.
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

QStringList SaveLeftovers::copiesOf(const QString &folder, const QString &path, quint64 inode)
{
    QStringList found;
    if (folder.isEmpty())
        return found;
    const QString file = QFileInfo(path).fileName();
    // Compares only the file name, not its folder, together with the inode.
    for (const QString &name : namesIn(folder, QStringLiteral("*.old"))) {
        const CopyName c = parseCopy(name);
        if (c.valid && c.file == file && c.inode == inode)
            found << QDir(folder).filePath(name);
    }
    return found;
}

int SaveLeftovers::removeCopies(const QString &folder, const QSet<QString> &needed)
{
    int removed = 0;
    if (folder.isEmpty())
        return removed;
    for (const QString &name : namesIn(folder, QStringLiteral("*.old"))) {
        const CopyName c = parseCopy(name);
        const QString path = QDir(folder).filePath(name);
        // Skips names that do not parse, copies that are still needed, and files whose writer
        // still runs or that fail the owner and type checks.
        if (!c.valid || needed.contains(path) || !leftBehind(path, c.pid))
            continue;
        if (QFile::remove(path))
            ++removed;
    }
    return removed;
}

int SaveLeftovers::removeTemporaries(const QString &path, const QList<qint64> &pids)
{
    int removed = 0;
    if (path.isEmpty())
        return removed;
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    for (const qint64 pid : pids) {
        // Process numbers of 0 or below, such as the 0 used for "none", are skipped.
        if (pid <= 0)
            continue;
        // ".NAME.PID-TOKEN.tmp" of this file and this process only.
        const QString start = QLatin1Char('.') + info.fileName() + QLatin1Char('.') + QString::number(pid)
            + QLatin1Char('-');
        for (const QString &name : namesIn(folder, QStringLiteral(".*.tmp"))) {
            // The dash after the number in the prefix keeps pid 12 from matching
            // ".a.txt.123-x.tmp". SaveTempFiles::pidOf checks the number once more.
            if (!name.startsWith(start) || SaveTempFiles::pidOf(name) != pid)
                continue;
            const QString temp = QDir(folder).filePath(name);
            if (leftBehind(temp, pid) && QFile::remove(temp))
                ++removed;
        }
    }
    return removed;
}
