#pragma once
#include "engine/file/FileError.h"
#include <QString>

// Turns operating-system error codes into the program's error numbers and
// their user-facing descriptions.
class FileErrors {
public:
    // Maps an errno value. `path` is the file involved; it tells "file not
    // found" (its folder exists) from "path not found" (the folder is missing).
    static FileError fromErrno(int err, const QString &path = {});
    // Plain English text for an error number.
    static QString description(int number);
    // An error number as messages quote it: one leading blank unless negative.
    static QString quotedNumber(int number);

private:
    // Builds the error for one of the program's numbers (0 gives success).
    static FileError make(int number);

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
