#include "BaseFileHash.h"

#include "engine/file/StatStamp.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

BaseFileHash::Outcome BaseFileHash::compute(const QString &path, const FileStamp &expected, QByteArray &digest,
                                            FileStamp *seen, const std::function<bool()> &stop)
{
    digest.clear();
    // Not blocking: a pipe or a device under the file's name is refused by
    // the check below, not waited on.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return Outcome::Unreadable;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat before;
    if (::fstat(fd, &before) != 0 || !S_ISREG(before.st_mode))
        return Outcome::Unreadable;
    const FileStamp start = stampFromStat(before);
    if (expected.valid && !start.sameAs(expected))
        return Outcome::Changed;

    QCryptographicHash hash(QCryptographicHash::Sha1);
    QByteArray buffer;
    try {
        buffer.resize(1 << 20);
    } catch (const std::bad_alloc &) {
        return Outcome::Unreadable;   // memory is short: the journal does without the file
    }
    for (;;) {
        if (stop && stop())
            return Outcome::Stopped;
        const ssize_t got = ::read(fd, buffer.data(), size_t(buffer.size()));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Outcome::Unreadable;
        }
        if (got == 0)
            break;
        hash.addData(QByteArrayView(buffer.constData(), qsizetype(got)));
    }
    struct stat after;
    if (::fstat(fd, &after) != 0)
        return Outcome::Unreadable;
    // Written to while read: the digest belongs to no one state of it.
    if (!stampFromStat(after).sameAs(start))
        return Outcome::Changed;
    digest = hash.result();
    if (seen)
        *seen = start;
    return Outcome::Done;
}
