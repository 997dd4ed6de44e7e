#include "engine/file/PagePrefault.h"

#include <system_error>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

constexpr quintptr kPage = 4096;
// A huge page a step: the helper holds the address space's lock only that
// long, so the window's own allocations (painting the first page) are not
// kept waiting behind it.
constexpr quintptr kStep = quintptr(2) << 20;

} // namespace

PagePrefault::PagePrefault(char *data, qsizetype size)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    if (size < MinimumBytes)
        return;
    const quintptr begin = (quintptr(data) + quintptr(size) / 2 + kPage - 1) & ~(kPage - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(kPage - 1);
    try {
        m_thread = std::thread([this, begin, end] {
            for (quintptr at = begin; at < end && !m_stop.load(std::memory_order_relaxed); at += kStep) {
                // Fails on a kernel without it, or short of memory: the
                // filling then takes the pages itself, as without a helper.
                if (::madvise(reinterpret_cast<void *>(at), qMin(kStep, end - at), MADV_POPULATE_WRITE) != 0)
                    return;
            }
        });
    } catch (const std::system_error &) {
    }
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

PagePrefault::~PagePrefault()
{
    stop();
}

void PagePrefault::stop()
{
    m_stop.store(true);
    if (m_thread.joinable())
        m_thread.join();
}
