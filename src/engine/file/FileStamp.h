#pragma once
#include <QtGlobal>

// What a file on disk looked like when the document last read or wrote it:
// its identity (device and inode), size and modification time. A change in
// any of them means another program changed or replaced the file.
struct FileStamp {
    bool valid = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;

    bool sameAs(const FileStamp &o) const
    {
        return valid == o.valid && device == o.device && inode == o.inode && size == o.size
            && mtimeNs == o.mtimeNs;
    }
};
