#pragma once
#include <QCoreApplication>
#include <QString>

#include "engine/file/FileStamp.h"

// A record, beside the journals, of an in-place save under way: the file,
// the private copy of its old bytes, their size and time, and the new
// size. Written (durably) before the file is touched and removed once the
// save is over; one found at start-up, not locked by a running instance,
// means a save was cut short and the file may be part new, part old.
class InPlaceSaveRecord {
    Q_DECLARE_TR_FUNCTIONS(InPlaceSaveRecord)

public:
    QString target;
    QString copy;
    FileStamp old;
    qint64 newSize = 0;
    qint64 pid = 0;
    qint64 startedMs = 0;
    QString recordPath;   // where the record is

    // Makes TextFileIo's in-place writes leave records here.
    static void install();
    // Writes a record and locks it for this process; returns its path
    // (the token), empty when it could not be written.
    static QString begin(const QString &target, const QString &copy, const FileStamp &old, qint64 newSize);
    static void end(const QString &recordPath);

    // Reads a record (never through a link); false when it is not one.
    static bool read(const QString &recordPath, InPlaceSaveRecord &record);
    // Puts the old bytes back from the copy (and the file's old time, so
    // that it is again the file it was); empty or why not. Only into the
    // file the save wrote (the device and inode the record keeps): when
    // another file has taken its name since, nothing is written and
    // `replaced` (if given) is set.
    QString putOldBytesBack(bool *replaced = nullptr) const;
};
