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
    // Records of interrupted saves set aside (BadSuffix), oldest name first.
    static QStringList setAsideSaveRecords();
    // The lock of a journal or record whose writer is no longer running,
    // taken for this process; null while its writer runs. A lock counts as
    // held while a process keeps it locked, or while the process it names
    // runs on this machine, is the program that wrote it and started before
    // it was written (a lock of another machine counts as held). An empty,
    // damaged or foreign lock file holds nothing. `formerPid` (if given)
    // receives the process number an orphaned lock named (0: none).
    static std::unique_ptr<QLockFile> lockIfOrphaned(const QString &path, qint64 *formerPid = nullptr);
    // A new name in the folder for this process (unique within it).
    static QString newName(const char *suffix);
};
