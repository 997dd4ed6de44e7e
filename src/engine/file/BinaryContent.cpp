#include "engine/file/BinaryContent.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

bool BinaryContent::looksBinary(const QString &path)
{
    // Only ordinary files are read here; a pipe or device is refused by the
    // load itself, without being read twice.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return looksBinary(file.read(SniffBytes));
}

bool BinaryContent::looksBinary(const QByteArray &head)
{
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return false;
    for (const char c : head) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 0x20 || b == '\t' || b == '\n' || b == '\r' || b == '\f' || b == '\v'
            || b == 0x1B /* escape: coloured log files */ || b == 0x1A /* DOS end-of-file mark */)
            continue;
        return true;
    }
    return false;
}
