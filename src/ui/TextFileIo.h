#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

#include "FileError.h"

// Whole-file reads and atomic writes with exact error numbers: the file
// system side of loading and saving text files.
class TextFileIo {
public:
    // The bytes to write, handed out piece by piece: the source fills
    // `piece` and says whether more follows; Abort stops the write without
    // touching the file.
    enum class Piece { More, Last, Abort };
    using PieceSource = std::function<Piece(QByteArray &piece)>;

    static bool unusablePath(const QString &path);
    // Reads the whole file (regular file, device or pipe).
    static FileError readAll(const QString &path, QByteArray &bytes);
    // On any failure the old file keeps its bytes; keeps the existing
    // file's owner and permissions and writes through symbolic links.
    static FileError writeAtomic(const QString &path, const PieceSource &source, qint64 sizeHint);
};
