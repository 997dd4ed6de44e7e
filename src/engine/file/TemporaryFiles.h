#pragma once
#include <QString>

#include "engine/file/FileError.h"
#include "engine/file/TextFileIo.h"

// Where the preview page and the batch wrapper live, and how they are
// written. On Windows: the program folder when it is writable. Elsewhere
// always a private per-user folder "voror" (mode 0700, ours, no link) in
// the user's runtime folder, else in the cache folder; never the program's
// folder, which is a system folder once the program is installed. A file is always replaced as a
// whole, at once, and never written through a symbolic link planted at its
// name: the link itself is replaced.
class TemporaryFiles {
public:
    // `programFolder` is used on Windows; `privateBase` (default: the
    // user's runtime folder, else the cache folder) holds the private folder.
    explicit TemporaryFiles(const QString &programFolder, const QString &privateBase = QString());

    // The folder to use; empty when neither is usable.
    QString folder() const;
    // The folder joined with a name ("~VororTEMP69.HTM"); empty without a folder.
    QString pathOf(const QString &name) const;

    // Writes `source`'s pieces to a new file that replaces `path` at once.
    static FileError write(const QString &path, const TextFileIo::PieceSource &source);
    static FileError write(const QString &path, const QByteArray &bytes);
    // Removes the file (or a link at its name); true when nothing is left.
    static bool remove(const QString &path);

    // The private folder under `base`, created 0700 when missing; empty when
    // it cannot be made safe (not ours, not a folder, a link).
    static QString privateFolder(const QString &base);

private:
    QString m_programFolder;
    QString m_privateBase;
};
