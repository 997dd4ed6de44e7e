/*
 * Chooses a folder for the program's temporary files and writes or removes files there. folder()
 * tries the writable program folder (Windows only), then the given private base, the runtime
 * folder and the cache folder, each of the last three through privateFolder, which makes or checks
 * a 0700 folder owned by this user. write() takes pieces from a source until the last one or an
 * abort, and only then puts the whole file at its path.
 */
#include "engine/file/TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

#include "engine/file/FileErrors.h"

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

TemporaryFiles::TemporaryFiles(const QString &programFolder, const QString &privateBase)
    : m_programFolder(programFolder), m_privateBase(privateBase)
{
}

QString TemporaryFiles::folder() const
{
#ifdef Q_OS_WIN
    const QFileInfo program(m_programFolder);
    if (!m_programFolder.isEmpty() && program.isDir() && program.isWritable())
        return QDir::cleanPath(program.absoluteFilePath());
#endif
    // Elsewhere the program's folder is a system folder shared by every
    // user: the files go into the user's own private folder, always.
    if (!m_privateBase.isEmpty())
        return privateFolder(m_privateBase);
    // A relative runtime folder is not used; if the private folder cannot be made safe there, the
    // cache folder is tried next.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        const QString inRuntime = privateFolder(runtime);
        if (!inRuntime.isEmpty())
            return inRuntime;
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return QString();
    return privateFolder(cache);
}

QString TemporaryFiles::pathOf(const QString &name) const
{
    const QString dir = folder();
    if (dir.isEmpty())
        return QString();
    // Example: "/run/user/1000/voror" and "a.htm" give "/run/user/1000/voror/a.htm"; a folder
    // already ending in '/' gets no second one.
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

QString TemporaryFiles::privateFolder(const QString &base)
{
    if (base.isEmpty())
        return QString();
    const QString path = QDir::cleanPath(base + QStringLiteral("/voror"));
#ifdef Q_OS_WIN
    if (!QDir().mkpath(path))
        return QString();
    return path;
#else
    const QByteArray native = QFile::encodeName(path);
    // EEXIST is accepted because the folder may remain from an earlier run; whatever stands there
    // is checked next.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat st;
    // lstat does not follow a link, so a link at the name fails S_ISDIR; the owner must also be
    // this user's real uid.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return QString();
    // Group or other bits on a folder that is ours are cleared back to 0700 rather than refused.
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return QString();
    return path;
#endif
}

bool TemporaryFiles::remove(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows a link, so a link to nothing reads as absent; isSymLink keeps such a link
    // from counting as already gone.
    if (!info.exists() && !info.isSymLink())
        return true;
    // A link is removed itself; what it points at is left alone.
    return QFile::remove(path);
}

FileError TemporaryFiles::write(const QString &path, const QByteArray &bytes)
{
    bool given = false;
    // The source hands over all the bytes on its first call and answers Last, so the loop writes
    // them as one piece.
    return write(path, [&](QByteArray &piece) {
        if (!given)
            piece = bytes;
        given = true;
        return TextFileIo::Piece::Last;
    });
}

FileError TemporaryFiles::write(const QString &path, const TextFileIo::PieceSource &source)
{
    if (path.isEmpty())
        return FileErrors::fromErrno(ENOENT, path);
#ifdef Q_OS_WIN
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
#else
    // A new file of a fresh name (created exclusively, mode 0600) is
    // renamed over the old name: the rename replaces whatever stands there,
    // a planted link included, and never follows it.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
#endif
    // errno is cleared first so that a value left by earlier calls is not reported; when open sets
    // none, the error is given as EACCES.
    errno = 0;
    if (!file.open())
        return FileErrors::fromErrno(errno ? errno : EACCES, path);
    QByteArray piece;
    for (;;) {
        piece.clear();
        const TextFileIo::Piece next = source(piece);
        if (next == TextFileIo::Piece::Abort) {
#ifdef Q_OS_WIN
            file.cancelWriting();
#endif
            // Nothing has reached path; the partly written file is dropped along with `file`.
            return FileError{FileError::Aborted, FileErrors::description(FileError::Aborted)};
        }
        errno = 0;
        // A short write counts as a failure; if no errno is set, it is reported as EIO.
        if (file.write(piece) != piece.size()) {
            const int err = errno ? errno : EIO;
#ifdef Q_OS_WIN
            file.cancelWriting();
#endif
            return FileErrors::fromErrno(err, path);
        }
        if (next == TextFileIo::Piece::Last)
            break;
    }
    errno = 0;
#ifdef Q_OS_WIN
    if (!file.commit())
        return FileErrors::fromErrno(errno ? errno : EIO, path);
#else
    if (!file.flush())
        return FileErrors::fromErrno(errno ? errno : EIO, path);
    const QByteArray from = QFile::encodeName(file.fileName());
    const QByteArray to = QFile::encodeName(path);
    // The new file lies in path's own folder, so the rename stays on one file system and swaps the
    // name in one step.
    if (::rename(from.constData(), to.constData()) != 0)
        return FileErrors::fromErrno(errno, path);   // the new file is removed with `file`
    // Keeps file's destructor from removing anything under its temporary name, which no longer
    // exists after the rename.
    file.setAutoRemove(false);
#endif
    return FileError::none();
}
