#pragma once
#include <QString>
#include <QtGlobal>

// The hidden files a save writes beside the file it replaces, and the
// clearing of those a save left behind.
//
// A save writes the new bytes to ".NAME.PID-TOKEN.tmp" in the file's
// folder (PID: the saving process, TOKEN: a random number below
// TokenLimit, both decimal without leading zeros) and renames it over
// NAME. A process killed on the way leaves that file, as large as the
// document, behind. removeStale() removes such a file only when all of
// these hold: its name has exactly that form; it is a regular file (not a
// link, not a folder) owned by this user; the process PID is not running
// (a live one, of this program or any other, may still be writing it);
// and it was not modified for StaleAfterSeconds (a save on another
// computer sharing the folder, whose process numbers mean nothing here,
// keeps writing to its file until it renames it).
class SaveTempFiles {
public:
    static constexpr quint32 TokenLimit = 1000000;
    static constexpr qint64 StaleAfterSeconds = 10 * 60;

    // ".NAME.PID-TOKEN.tmp".
    static QString nameFor(const QString &fileName, qint64 pid, quint32 token);
    // The process number of a name of that form; 0 for any other name.
    static qint64 pidOf(const QString &name);

    // Removes the stale temporary files in `folder` (see above); returns
    // how many went. Failures are ignored: the save goes on whatever
    // happens here.
    static int removeStale(const QString &folder);
};
