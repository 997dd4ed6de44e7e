/*
 * Holds read-only descriptors on "/dev/null" and closes them all at once.
 */
#include "platform/DescriptorReserve.h"

#include <QtGlobal>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

DescriptorReserve::DescriptorReserve()
{
    take();
}

DescriptorReserve::~DescriptorReserve()
{
    giveBack();
}

void DescriptorReserve::take()
{
#ifndef Q_OS_WIN
    // Tops the reserve up to Size, stopping at the first open that fails.
    while (int(m_held.size()) < Size) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            break;
        m_held.push_back(fd);
    }
#endif
}

void DescriptorReserve::giveBack()
{
#ifndef Q_OS_WIN
    for (const int fd : m_held)
        ::close(fd);
#endif
    // Runs on every system.
    m_held.clear();
}
