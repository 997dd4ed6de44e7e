#pragma once
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include "engine/file/MemoryBudget.h"

// The size of a sparse file larger than anything this machine can open now
// (more than the memory at hand, more than the editing area's offsets).
inline qint64 tooLargeFileSize()
{
    return qMax(MemoryBudget::available(), MemoryBudget::LargestFile) + (qint64(1) << 30);
}

// Makes `path` a sparse file of `size` bytes, taking no room on disk.
// Its first 80 KB are text, so that it is not first questioned as a file
// that does not look like text (a file of NUL bytes would be).
inline bool makeSparseFile(const QString &path, qint64 size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly)
        && f.write(QByteArray("<HTML>a huge page\r\n").repeated(4096)) > 0 && f.resize(size);
}

// Whether `text` is the message refusing `path` as too large for the
// memory at hand: that line, the file's name, what it takes against what
// there is (when the numbers tell why) and how the program goes on.
inline bool saysTooLarge(const QString &text, const QString &path, const QString &goingOn)
{
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.size() < 3 || lines.size() > 4)
        return false;
    if (lines.first() != QStringLiteral("The file is too large for the memory at hand:")
        || QFileInfo(lines.at(1)).absoluteFilePath() != QFileInfo(path).absoluteFilePath() || lines.last() != goingOn)
        return false;
    return lines.size() == 3 || lines.at(2).endsWith(QStringLiteral(" MB now."))
        || lines.at(2).endsWith(QStringLiteral(" MB."));
}
