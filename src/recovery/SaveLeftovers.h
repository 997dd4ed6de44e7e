#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// What saves cut short leave outside the recovery folder, and its removal
// once nothing needs it:
// - the copy of a file's old bytes that an in-place save keeps in the
//   private copies folder (TextFileIo::backupFolder()) as
//   "NAME-INODE-PID.old" (NAME: the file's name, INODE: its inode, PID:
//   the saving process);
// - the hidden ".NAME.PID-TOKEN.tmp" a save that replaces the file writes
//   beside it (SaveTempFiles).
// Only regular files of this user go, and only when their process is gone
// (a running process of that number that started after the file was
// written does not count).
class SaveLeftovers {
public:
    // The copies in `folder` that an in-place save of a file named like
    // `path`, with that inode, left.
    static QStringList copiesOf(const QString &folder, const QString &path, quint64 inode);
    // Removes the copies in `folder` left by processes that are gone,
    // except those in `needed` (paths); returns how many went.
    static int removeCopies(const QString &folder, const QSet<QString> &needed);
    // Removes the temporary files that saves of `path` by the processes
    // `pids` left beside it, once those processes are gone; returns how
    // many went.
    static int removeTemporaries(const QString &path, const QList<qint64> &pids);
};
