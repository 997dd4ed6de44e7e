#pragma once
#include <QString>

// Outcome of a file operation. `number` follows the program's error numbering
// (53 file not found, 61 disk full, 70 permission denied, ...); 0 means success.
struct FileError {
    FileError() = default;
    FileError(int number_, QString description_, QString detail_ = QString())
        : number(number_), description(std::move(description_)), detail(std::move(detail_))
    {
    }

    int number = 0;
    QString description;
    // The file's name and the system's reason, for a line of its own under
    // the message ("Cannot create /proc/x.txt: No such file or directory");
    // empty when the failure concerns no one file.
    QString detail;
    // The system's error number (errno) behind it; 0 when there is none.
    int systemError = 0;

    // The text holds characters that the file's encoding cannot represent.
    // Not a platform error: the caller asks the user how to go on.
    static constexpr int Unencodable = 1001;
    // The writer's source stopped the write; the file was not touched.
    static constexpr int Aborted = 1002;
    // The bytes in the file's encoding (Windows-1252) would be read back in
    // another encoding, as another text. Nothing was written; the caller
    // asks the user how to go on.
    static constexpr int Misread = 1003;

    bool ok() const { return number == 0; }
    static FileError none() { return {}; }
};
