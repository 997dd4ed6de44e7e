#pragma once
#include <QtGlobal>

#include <atomic>
#include <thread>

// Has a second thread take the pages of a large, fresh buffer from the
// system (the kernel clears each one first) while the thread that fills it
// works from the start: the clearing, most of what reading a large file
// into memory costs, is then shared by two cores. The helper takes the
// second half; the pages are the buffer's own and would be taken by the
// filling anyway, so no more memory is used.
//
// Does nothing for a small buffer, where the kernel cannot do it, or when
// no thread can be had.
class PagePrefault {
public:
    static constexpr qsizetype MinimumBytes = qsizetype(64) << 20;

    PagePrefault(char *data, qsizetype size);
    ~PagePrefault();
    PagePrefault(const PagePrefault &) = delete;
    PagePrefault &operator=(const PagePrefault &) = delete;

    // Stops the helper and waits for it: needed before the buffer is
    // resized or freed.
    void stop();

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
