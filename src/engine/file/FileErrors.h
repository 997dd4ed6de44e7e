#pragma once
#include "engine/file/FileError.h"
#include <QString>

// Turns operating-system error codes into the program's error numbers and
// their user-facing descriptions.
class FileErrors {
public:
    // What was being done to the file when the system refused; it words the
    // error's detail line and tells a refused create from a missing file.
    enum class Action {
        None,     // no detail line
        Open,     // opening an existing file to read it
        Read,     // reading its bytes
        Create,   // making a new file
        Write,    // writing over or replacing an existing file
        Copy,     // keeping a copy of the old bytes during a save
    };

    // Maps an errno value. `path` is the file involved; it tells "file not
    // found" (its folder exists) from "path not found" (the folder is missing).
    // A create refused in a folder that exists is a path/file access error,
    // not a missing file. With an action, `detail` names the file and the
    // system's reason.
    static FileError fromErrno(int err, const QString &path = {}, Action action = Action::None);
    // Plain English text for an error number.
    static QString description(int number);
    // An error number as messages quote it: one leading blank unless negative.
    static QString quotedNumber(int number);
    // The line that names the file and why the system refused:
    // "Cannot create /proc/x.txt: <reason>".
    static QString detail(Action action, const QString &path, const QString &reason);
    // The system's reason for an errno value in plain English words.
    static QString reason(int err);
    // `message` with the error's detail line under it (when it has one).
    static QString withDetail(const QString &message, const FileError &error);

private:
    // Builds the error for one of the program's numbers (0 gives success).
    static FileError make(int number);
    static int numberFor(int err, const QString &path, Action action);

    enum : int {
        OutOfMemory = 7,
        BadFileName = 52,
        FileNotFound = 53,
        DeviceIo = 57,
        FileExists = 58,
        DiskFull = 61,
        DeviceUnavailable = 68,
        PermissionDenied = 70,
        PathFileAccess = 75,
        PathNotFound = 76,
    };
};
