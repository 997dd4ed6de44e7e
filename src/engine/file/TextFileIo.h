#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

#include "engine/file/FileError.h"
#include "engine/file/FileStamp.h"

// Whole-file reads and safe writes with exact error numbers: the file
// system side of loading and saving text files.
class TextFileIo {
public:
    // The bytes to write, handed out piece by piece: the source fills
    // `piece` and says whether more follows; Abort stops the write without
    // touching the file.
    enum class Piece { More, Last, Abort };
    using PieceSource = std::function<Piece(QByteArray &piece)>;

    // How a save puts the new bytes in place.
    enum class Strategy {
        // Replace the file with a new one (rename over it) when that keeps
        // everything about it; otherwise write in place, protected by a copy.
        Automatic,
        // Always write in place (protected by a copy of the old bytes).
        InPlace,
    };

    static bool unusablePath(const QString &path);
    // Reads the whole of a regular file; anything else (folder, pipe,
    // device) is refused without reading or waiting. `stamp` (if given)
    // receives the file's identity, size and time as read.
    // `progress` (if given) is called after each slice, from the thread
    // that reads, with the bytes read so far (`data`, valid during the
    // call) and their number. A file larger than the memory
    // at hand can hold once opened (MemoryBudget) is refused before a byte
    // is read, as out of memory. A large file's buffer gets half of its
    // pages from a helper thread while it is filled (PagePrefault).
    using ReadProgress = std::function<void(const char *data, qint64 done)>;
    static FileError readAll(const QString &path, QByteArray &bytes, FileStamp *stamp = nullptr,
                             const ReadProgress &progress = {});

    // On any failure the file keeps its old bytes and the failure is
    // reported. Writes through symbolic links. A file this user owns, with
    // one link, in a writable folder is replaced atomically by a new file
    // that gets its owner, group, permissions and extended attributes
    // (ACLs included). Any other existing file (more links, another owner,
    // a read-only folder, attributes that cannot be copied) is written in
    // place after its old bytes are copied to a private folder, from where
    // they are put back if the write fails. `stamp` (if given) receives the
    // written file's identity, size and time. Stale temporary files of
    // earlier saves into the same folder are removed first (SaveTempFiles).
    static FileError writeAtomic(const QString &path, const PieceSource &source, qint64 sizeHint,
                                 FileStamp *stamp = nullptr, Strategy strategy = Strategy::Automatic);

    // The identity, size and time of the file at `path` now (invalid when
    // there is none).
    static FileStamp stampOf(const QString &path);

    // Told around every in-place write, so that one cut short (the program
    // killed half-way) can be repaired at the next start: `begin` once the
    // copy of the old bytes is durable and before the file is touched
    // (returns a token), `end` with that token once the file is whole again
    // (new bytes, or old ones put back). May be called on any thread.
    struct InPlaceWatch {
        std::function<QString(const QString &target, const QString &copy, const FileStamp &old,
                              qint64 newSize)>
            begin;
        std::function<void(const QString &token)> end;
    };
    static void setInPlaceWatch(InPlaceWatch watch);

    // The private per-user folder (mode 0700) that holds copies of old
    // bytes during an in-place save; empty when none can be made.
    static QString backupFolder();
};
