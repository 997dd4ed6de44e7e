/* A preloaded library that makes one chosen file-system call fail.
 *
 * The program under test calls voror_fault_arm() right before the work to
 * check. From then on every intercepted call is counted, and the call
 * numbered VOROR_FAULT_AT (1 = the first) fails with VOROR_FAULT_ERRNO
 * (default EIO) without doing anything, except close(), which releases the
 * descriptor as a real failing close does. voror_fault_fired() names the
 * call that failed (NULL when none did) and voror_fault_calls() tells how
 * many calls were seen. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

/* Wraps libc file calls so that, once armed, each call is counted, and the one whose count equals
   the chosen number fails with the chosen errno instead of running. Every wrapper resolves the
   real function once through RTLD_NEXT and asks shouldFail() with a call name. It then either
   returns -1 with errno set or passes its arguments on. The 64-bit variants report the same name
   as their plain forms. Arming resets the count and the fired name and rereads the settings from
   the environment, so each arm starts a fresh run. */
static int armed;
/* Calls seen since the last arm; the first counted call makes it 1. */
static long counter;
/* Zero when VOROR_FAULT_AT is unset or not a number; the counter is at least 1 when compared, so
   then no call fails, though calls are still counted. */
static long failAt;
static int failErrno = EIO;
/* Set to a string literal given by a wrapper, so it stays valid after that call returns. */
static const char *firedName;

void voror_fault_arm(void)
{
    const char *at = getenv("VOROR_FAULT_AT");
    const char *err = getenv("VOROR_FAULT_ERRNO");
    failAt = at ? atol(at) : 0;
    failErrno = err ? atoi(err) : EIO;
    /* The count and fired name are reset before armed is set, so no call is counted against the
       previous run. */
    counter = 0;
    firedName = NULL;
    armed = 1;
}

/* Disarming keeps counter and firedName, so they can still be read after the work. */
void voror_fault_disarm(void) { armed = 0; }
const char *voror_fault_fired(void) { return firedName; }
long voror_fault_calls(void) { return counter; }

static int shouldFail(const char *name)
{
    if (!armed)
        return 0;
    ++counter;
    /* With VOROR_FAULT_TRACE set, each counted call is listed on standard error with its number,
       which is the value VOROR_FAULT_AT needs to make that call fail. */
    if (getenv("VOROR_FAULT_TRACE"))
        dprintf(2, "call %ld: %s\n", counter, name);
    if (counter != failAt)
        return 0;
    firedName = name;
    return 1;
}

/* Declares a static pointer local to the enclosing wrapper and looks up the next definition of the
   symbol, past this library, only on the first call. */
#define REAL(name) \
    static __typeof__(name) *real = NULL; \
    if (!real) \
        real = (__typeof__(name) *)dlsym(RTLD_NEXT, #name)

/* Returns from the enclosing wrapper before the real call, so a failed call has no effect beyond
   errno. */
#define FAIL_IF(name, value) \
    if (shouldFail(name)) { \
        errno = failErrno; \
        return value; \
    }

static mode_t modeArg(int flags, va_list ap)
{
    /* The mode argument exists only with O_CREAT or O_TMPFILE; it is read as int because variadic
       arguments are promoted. */
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(ap, int) : 0;
}

int open(const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    REAL(open);
    FAIL_IF("open", -1);
    return real(path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    REAL(open64);
    /* Counted under "open", so open and open64 look alike to a test. */
    FAIL_IF("open", -1);
    return real(path, flags, mode);
}

int openat(int dir, const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    REAL(openat);
    FAIL_IF("openat", -1);
    return real(dir, path, flags, mode);
}

int openat64(int dir, const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    REAL(openat64);
    FAIL_IF("openat", -1);
    return real(dir, path, flags, mode);
}

ssize_t read(int fd, void *buf, size_t n)
{
    REAL(read);
    FAIL_IF("read", -1);
    return real(fd, buf, n);
}

ssize_t write(int fd, const void *buf, size_t n)
{
    REAL(write);
    FAIL_IF("write", -1);
    return real(fd, buf, n);
}

int fsync(int fd)
{
    REAL(fsync);
    FAIL_IF("fsync", -1);
    return real(fd);
}

int fdatasync(int fd)
{
    REAL(fdatasync);
    FAIL_IF("fdatasync", -1);
    return real(fd);
}

int ftruncate(int fd, off_t len)
{
    REAL(ftruncate);
    FAIL_IF("ftruncate", -1);
    return real(fd, len);
}

int ftruncate64(int fd, off64_t len)
{
    REAL(ftruncate64);
    FAIL_IF("ftruncate", -1);
    return real(fd, len);
}

int rename(const char *from, const char *to)
{
    REAL(rename);
    FAIL_IF("rename", -1);
    return real(from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    REAL(renameat);
    FAIL_IF("renameat", -1);
    return real(fromDir, from, toDir, to);
}

int link(const char *from, const char *to)
{
    REAL(link);
    FAIL_IF("link", -1);
    return real(from, to);
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags)
{
    REAL(linkat);
    FAIL_IF("linkat", -1);
    return real(fromDir, from, toDir, to, flags);
}

int unlink(const char *path)
{
    REAL(unlink);
    FAIL_IF("unlink", -1);
    return real(path);
}

int mkdir(const char *path, mode_t mode)
{
    REAL(mkdir);
    FAIL_IF("mkdir", -1);
    return real(path, mode);
}

int fchmod(int fd, mode_t mode)
{
    REAL(fchmod);
    FAIL_IF("fchmod", -1);
    return real(fd, mode);
}

int chmod(const char *path, mode_t mode)
{
    REAL(chmod);
    FAIL_IF("chmod", -1);
    return real(path, mode);
}

int fchown(int fd, uid_t uid, gid_t gid)
{
    REAL(fchown);
    FAIL_IF("fchown", -1);
    return real(fd, uid, gid);
}

int fsetxattr(int fd, const char *name, const void *value, size_t size, int flags)
{
    REAL(fsetxattr);
    FAIL_IF("fsetxattr", -1);
    return real(fd, name, value, size, flags);
}

int close(int fd)
{
    REAL(close);
    /* The real close runs first so the descriptor is released, and only then is the failure
       reported. */
    if (shouldFail("close")) {
        real(fd);
        errno = failErrno;
        return -1;
    }
    return real(fd);
}
