#pragma once
#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

// Where recovery journals and records of in-place saves are kept:
// $XDG_STATE_HOME/voror/recovery, else ~/.local/state/voror/recovery. The
// folder is private (0700) and its files are 0600.
class RecoveryFolder {
public:
    static constexpr const char *JournalSuffix = ".vjournal";
    static constexpr const char *SaveRecordSuffix = ".vsave";
    static constexpr const char *BadSuffix = ".bad";

    // The folder's path (whether or not it exists).
    static QString path();
    // Creates it when missing and makes it private; empty when that fails
    // or when something else (a link, another user's folder) is there.
    static QString ensure();
    // Journals / records in the folder, oldest name first.
    static QStringList journals();
    static QStringList saveRecords();
    // The lock of a journal or record whose writer is no longer running,
    // taken for this process; null while its writer runs (its lock names a
    // live process of this machine).
    static std::unique_ptr<QLockFile> lockIfOrphaned(const QString &path);
    // A new name in the folder for this process (unique within it).
    static QString newName(const char *suffix);
};
