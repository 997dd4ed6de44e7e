#pragma once
#include <sys/stat.h>

#include "engine/file/FileStamp.h"

// The stamp of a file from what stat() or fstat() said of it.
inline FileStamp stampFromStat(const struct stat &st)
{
    FileStamp s;
    s.valid = true;
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    s.size = qint64(st.st_size);
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}
