#pragma once
#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

// Lowers this process's address-space limit (ulimit -v) to what it uses now
// plus `headroom` bytes, for as long as the object lives.
struct AddressSpaceLimit {
    explicit AddressSpaceLimit(qint64 headroom)
    {
        ::getrlimit(RLIMIT_AS, &old);
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return;
        const qint64 used = statm.readLine().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
        struct rlimit lim = old;
        lim.rlim_cur = rlim_t(used + headroom);
        active = ::setrlimit(RLIMIT_AS, &lim) == 0;
    }
    ~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &old); }
    struct rlimit old;
    bool active = false;
};

// Whether this build runs under AddressSanitizer, which reserves far more
// address space than a limit leaves room for.
inline bool sanitized()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}
