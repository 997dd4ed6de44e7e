#pragma once
#include <QtGlobal>
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

// A buffer of `size` uninitialised elements. Large ones are offered to the
// kernel for huge pages: filling them then costs far fewer page faults,
// which otherwise dominate copying a large document's text.
template <class Buffer>
Buffer newLargeBuffer(qsizetype size)
{
    Buffer buffer(size, Qt::Uninitialized);
#ifdef Q_OS_LINUX
    const quintptr bytes = quintptr(size) * sizeof(*buffer.data()), page = 4096;
    if (bytes >= (quintptr(8) << 20)) {
        const quintptr begin = (quintptr(buffer.data()) + page - 1) & ~(page - 1);
        const quintptr end = (quintptr(buffer.data()) + bytes) & ~(page - 1);
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    }
#endif
    return buffer;
}
