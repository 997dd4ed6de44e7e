#include "TextFileCodec.h"

#include "FileErrors.h"
#include "Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <new>
#include <ctime>
#include <cstdio>
static double cpuMs() { timespec t; clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t); return t.tv_sec * 1e3 + t.tv_nsec / 1e6; }

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

using Encoding = TextFileFormat::Encoding;
using Break = TextFileFormat::Break;

// Larger files are refused rather than risking the editor's memory.
constexpr qint64 kMaxFileSize = qint64(512) * 1024 * 1024;
// Writes go out in slices so a failure is noticed (and its errno caught) early.
constexpr qint64 kWriteChunk = qint64(4) * 1024 * 1024;

inline bool isHighSurrogate(char16_t u) { return (u & 0xFC00) == 0xD800; }
inline bool isLowSurrogate(char16_t u) { return (u & 0xFC00) == 0xDC00; }

// ---------------------------------------------------------------- decoding

// Strict UTF-8 to UTF-16: rejects overlong forms, encoded surrogates, values
// above U+10FFFF and cut-off sequences, so accepted input re-encodes to the
// same bytes. Returns the number of code units written, or -1.
qsizetype utf8ToUtf16(const uchar *p, qsizetype n, char16_t *out)
{
    char16_t *o = out;
    qsizetype i = 0;
    while (i < n) {
        // Plain ASCII runs are by far the common case: eight bytes at a time.
        while (n - i >= 8) {
            quint64 chunk;
            std::memcpy(&chunk, p + i, 8);
            if (chunk & 0x8080808080808080ULL)
                break;
            for (int k = 0; k < 8; ++k)
                o[k] = p[i + k];
            o += 8;
            i += 8;
        }
        if (i >= n)
            break;
        const uchar b = p[i];
        if (b < 0x80) {
            *o++ = b;
            ++i;
            continue;
        }
        uint cp;
        int len;
        uchar lo = 0x80, hi = 0xBF;   // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            cp = b & 0x0F;
            if (b == 0xE0)
                lo = 0xA0;
            else if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            cp = b & 0x07;
            if (b == 0xF0)
                lo = 0x90;
            else if (b == 0xF4)
                hi = 0x8F;
        } else {
            return -1;
        }
        if (n - i < len || p[i + 1] < lo || p[i + 1] > hi)
            return -1;
        cp = (cp << 6) | (p[i + 1] & 0x3F);
        for (int k = 2; k < len; ++k) {
            const uchar c = p[i + k];
            if ((c & 0xC0) != 0x80)
                return -1;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *o++ = char16_t(0xD800 + (cp >> 10));
            *o++ = char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            *o++ = char16_t(cp);
        }
        i += len;
    }
    return o - out;
}

// Copies UTF-16 code units, in either byte order. Returns false on an
// unpaired surrogate, which could not be shown or saved faithfully.
bool utf16ToUnits(const uchar *p, qsizetype units, bool bigEndian, char16_t *out)
{
    bool expectLow = false;
    for (qsizetype i = 0; i < units; ++i) {
        const uchar a = p[2 * i], b = p[2 * i + 1];
        const char16_t u = bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a);
        if (expectLow != isLowSurrogate(u))
            return false;
        expectLow = isHighSurrogate(u);
        out[i] = u;
    }
    return !expectLow;
}

// Collapses CR LF, lone LF and lone CR into '\n' in place and records the
// styles in `format`. Returns the new length.
qsizetype normalizeBreaks(char16_t *buf, qsizetype n, TextFileFormat &format)
{
    qsizetype counts[3] = {0, 0, 0};
    qsizetype total = 0;
    Break first = Break::CRLF;
    bool mixed = false;
    QByteArray styles;
    qsizetype w = 0;
    for (qsizetype r = 0; r < n; ++r) {
        const char16_t c = buf[r];
        if (c > u'\r' || (c != u'\n' && c != u'\r')) {
            buf[w++] = c;
            continue;
        }
        Break style = Break::LF;
        if (c == u'\r') {
            if (r + 1 < n && buf[r + 1] == u'\n') {
                style = Break::CRLF;
                ++r;
            } else {
                style = Break::CR;
            }
        }
        buf[w++] = u'\n';
        if (total == 0) {
            first = style;
        } else if (!mixed && style != first) {
            // Only now do the styles need remembering one by one.
            mixed = true;
            styles = QByteArray(total, char(first));
        }
        if (mixed)
            styles.append(char(style));
        ++counts[int(style)];
        ++total;
    }
    // Most common style; ties favour CRLF, then LF.
    Break common = Break::CRLF;
    for (Break s : {Break::LF, Break::CR}) {
        if (counts[int(s)] > counts[int(common)])
            common = s;
    }
    format.lineBreak = total ? common : Break::CRLF;
    format.breaks = styles;
    return w;
}

Encoding guessEncoding(const uchar *p, qsizetype n)
{
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return Encoding::Utf8Bom;
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE)
        return Encoding::Utf16LE;
    if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF)
        return Encoding::Utf16BE;
    return Encoding::Utf8;
}

// Decodes `bytes` as `encoding`; false when they are not valid in it.
bool decodeAs(Encoding encoding, const QByteArray &bytes, DecodedText &out)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    QString text;
    qsizetype len = 0;
    double t0 = cpuMs();
    switch (encoding) {
    case Encoding::Utf8:
    case Encoding::Utf8Bom: {
        const qsizetype skip = encoding == Encoding::Utf8Bom ? 3 : 0;
        text = QString(n - skip, Qt::Uninitialized);
        len = utf8ToUtf16(p + skip, n - skip, reinterpret_cast<char16_t *>(text.data()));
        if (len < 0)
            return false;
        break;
    }
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        if (n % 2 != 0)
            return false;
        len = (n - 2) / 2;
        text = QString(len, Qt::Uninitialized);
        if (!utf16ToUnits(p + 2, len, encoding == Encoding::Utf16BE,
                          reinterpret_cast<char16_t *>(text.data())))
            return false;
        break;
    case Encoding::Windows1252:
        len = n;
        text = QString(len, Qt::Uninitialized);
        Windows1252::decode(bytes.constData(), n, reinterpret_cast<char16_t *>(text.data()));
        break;
    }
    TextFileFormat format;
    format.encoding = encoding;
    double t1 = cpuMs();
    len = normalizeBreaks(reinterpret_cast<char16_t *>(text.data()), len, format);
    fprintf(stderr, "  convert %.0f normalize %.0f\n", t1 - t0, cpuMs() - t1);
    text.resize(len);
    if (text.capacity() - len > len / 4 + 1024)
        text.squeeze();
    out.text = std::move(text);
    out.format = std::move(format);
    return true;
}

// ---------------------------------------------------------------- encoding

// Hands out the style of each successive break.
class BreakStyles {
public:
    BreakStyles(const QString &text, const TextFileFormat &format)
        : m_default(format.lineBreak)
    {
        if (!format.breaks.isEmpty() && format.breaks.size() == text.count(u'\n'))
            m_styles = format.breaks.constData();
    }
    Break next()
    {
        if (!m_styles)
            return m_default;
        const char c = m_styles[m_index++];
        return (c >= 0 && c <= 2) ? Break(c) : m_default;
    }

private:
    const char *m_styles = nullptr;
    qsizetype m_index = 0;
    Break m_default;
};

// Byte sinks: the encoder runs once to count and once to write, so the
// output is allocated exactly once at its final size.
struct CountSink {
    qsizetype size = 0;
    void put(uint) { ++size; }
};
struct WriteSink {
    uchar *at;
    void put(uint b) { *at++ = uchar(b); }
};
// Checks the output against existing bytes without building it.
struct CompareSink {
    const uchar *at;
    const uchar *end;
    bool same = true;
    void put(uint b)
    {
        if (at == end || *at++ != uchar(b))
            same = false;
    }
    bool matched() const { return same && at == end; }
};

template <class Sink>
void putBreakBytes(Sink &sink, Break style)
{
    if (style != Break::LF)
        sink.put('\r');
    if (style != Break::CR)
        sink.put('\n');
}

template <class Sink>
void putUtf8(Sink &sink, const QString &text, BreakStyles styles)
{
    const auto *u = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        uint c = u[i];
        if (c < 0x80) {
            if (c == '\n')
                putBreakBytes(sink, styles.next());
            else
                sink.put(c);
        } else if (c < 0x800) {
            sink.put(0xC0 | (c >> 6));
            sink.put(0x80 | (c & 0x3F));
        } else if (isHighSurrogate(c) && i + 1 < n && isLowSurrogate(u[i + 1])) {
            const uint cp = 0x10000 + ((c - 0xD800) << 10) + (u[++i] - 0xDC00);
            sink.put(0xF0 | (cp >> 18));
            sink.put(0x80 | ((cp >> 12) & 0x3F));
            sink.put(0x80 | ((cp >> 6) & 0x3F));
            sink.put(0x80 | (cp & 0x3F));
        } else {
            if (isHighSurrogate(c) || isLowSurrogate(c))
                c = 0xFFFD;   // a stray half of a pair has no UTF-8 form
            sink.put(0xE0 | (c >> 12));
            sink.put(0x80 | ((c >> 6) & 0x3F));
            sink.put(0x80 | (c & 0x3F));
        }
    }
}

template <class Sink>
void putUtf16(Sink &sink, const QString &text, BreakStyles styles, bool bigEndian)
{
    auto unit = [&sink, bigEndian](uint u) {
        if (bigEndian) {
            sink.put(u >> 8);
            sink.put(u & 0xFF);
        } else {
            sink.put(u & 0xFF);
            sink.put(u >> 8);
        }
    };
    const auto *u = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c == u'\n') {
            const Break style = styles.next();
            if (style != Break::LF)
                unit('\r');
            if (style != Break::CR)
                unit('\n');
        } else if (isHighSurrogate(c) && i + 1 < n && isLowSurrogate(u[i + 1])) {
            unit(c);
            unit(u[++i]);
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            unit(0xFFFD);   // keep the written file well-formed
        } else {
            unit(c);
        }
    }
}

template <class Sink>
void putWindows1252(Sink &sink, const QString &text, BreakStyles styles, bool &lost)
{
    const auto *u = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c == u'\n') {
            putBreakBytes(sink, styles.next());
            continue;
        }
        const int b = c < 0x80 ? int(c) : Windows1252::fromUnicode(c);
        if (b >= 0) {
            sink.put(uint(b));
            continue;
        }
        lost = true;
        sink.put('?');
        if (isHighSurrogate(c) && i + 1 < n && isLowSurrogate(u[i + 1]))
            ++i;   // one character, one question mark
    }
}

template <class Sink>
void encodeInto(Sink &sink, const QString &text, const TextFileFormat &format,
                const BreakStyles &styles, bool &lost)
{
    switch (format.encoding) {
    case Encoding::Utf8Bom:
        sink.put(0xEF);
        sink.put(0xBB);
        sink.put(0xBF);
        putUtf8(sink, text, styles);
        break;
    case Encoding::Utf16LE:
        sink.put(0xFF);
        sink.put(0xFE);
        putUtf16(sink, text, styles, false);
        break;
    case Encoding::Utf16BE:
        sink.put(0xFE);
        sink.put(0xFF);
        putUtf16(sink, text, styles, true);
        break;
    case Encoding::Windows1252:
        putWindows1252(sink, text, styles, lost);
        break;
    case Encoding::Utf8:
    default:
        putUtf8(sink, text, styles);
        break;
    }
}

// ------------------------------------------------------------- file access

bool unusablePath(const QString &path)
{
    return path.isEmpty() || path.contains(QChar(0));
}

class FdCloser {
public:
    explicit FdCloser(int fd) : m_fd(fd) {}
    ~FdCloser() { ::close(m_fd); }
    FdCloser(const FdCloser &) = delete;
    FdCloser &operator=(const FdCloser &) = delete;

private:
    int m_fd;
};

// Reads the whole file into `bytes`. Works for regular files and for
// devices or pipes whose size is not known up front.
FileError readAllBytes(const QString &path, QByteArray &bytes)
{
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        // Non-blocking so that opening a pipe without a writer cannot hang.
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return FileErrors::fromErrno(errno, path);
    const FdCloser closer(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return FileErrors::fromErrno(errno, path);
    if (S_ISDIR(st.st_mode))
        return FileErrors::fromErrno(EISDIR, path);
    // Too big to hold: reported as running out of memory.
    if (S_ISREG(st.st_mode) && st.st_size > kMaxFileSize)
        return FileErrors::fromErrno(ENOMEM, path);
    if (!S_ISREG(st.st_mode))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    // One byte more than the size, so the end of the file shows without growing.
    QByteArray buffer(S_ISREG(st.st_mode) ? qsizetype(st.st_size) + 1 : 64 * 1024,
                      Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == buffer.size()) {
            if (filled > kMaxFileSize)
                return FileErrors::fromErrno(ENOMEM, path);
            buffer.resize(qMin<qint64>(qint64(filled) * 2, kMaxFileSize + 1));
        }
        const ssize_t got = ::read(fd, buffer.data() + filled, size_t(buffer.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return FileErrors::fromErrno(errno, path);
        }
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > kMaxFileSize)
        return FileErrors::fromErrno(ENOMEM, path);
    buffer.resize(filled);
    bytes = std::move(buffer);
    return FileError::none();
}

// Follows symbolic links so that saving replaces the file they point to
// and leaves the links in place. A dangling link gives its missing target.
bool resolveLinks(const QString &path, QString &target)
{
    QFileInfo info(path);
    for (int hops = 0; info.isSymLink(); ++hops) {
        if (hops == 40)
            return false;   // a loop of links
        info.setFile(info.symLinkTarget());
    }
    target = info.absoluteFilePath();
    return true;
}

// True when the file system holding `path` has no room for `needed` bytes.
bool looksFull(const QString &path, qint64 needed)
{
    struct statvfs vfs;
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::statvfs(folder.constData(), &vfs) != 0)
        return false;
    return qint64(vfs.f_bavail) * qint64(vfs.f_frsize) < needed;
}

// Builds the error for a failed save step. `err` is the errno captured right
// after the failing call; when it is unknown, the device's own error decides.
FileError saveFailure(int err, const QSaveFile &file, const QString &path, qint64 needed)
{
    if (err != 0)
        return FileErrors::fromErrno(err, path);
    switch (file.error()) {
    case QFileDevice::PermissionsError:
        return FileErrors::fromErrno(EACCES, path);
    case QFileDevice::WriteError:
        if (looksFull(path, needed))
            return FileErrors::fromErrno(ENOSPC, path);
        return FileErrors::fromErrno(-1, path);
    default:
        return FileErrors::fromErrno(-1, path);   // unknown: path/file access error
    }
}

// Gives the new file the old one's owner (when allowed) and permissions.
void copyOwnerAndMode(int fd, const struct stat &old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Not permitted for a plain user; the group alone may still work.
        [[maybe_unused]] const int ignored = ::fchown(fd, uid_t(-1), old.st_gid);
    }
    ::fchmod(fd, old.st_mode & 07777);
}

// Makes the rename itself durable; failure here does not undo the save.
void syncFolder(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

FileError writeThroughSaveFile(const QString &target, const QByteArray &bytes)
{
    const QByteArray native = QFile::encodeName(target);
    struct stat old;
    const bool existed = ::stat(native.constData(), &old) == 0;
    const qint64 needed = bytes.size();

    QSaveFile file(target);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return saveFailure(errno, file, target, needed);

    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        errno = 0;
        const qint64 written = file.write(data, qMin(left, kWriteChunk));
        if (written <= 0)
            return saveFailure(errno, file, target, needed);
        data += written;
        left -= written;
    }

    // Make sure every byte is really on the disk before the old file goes:
    // delayed-allocation file systems report a full disk only here.
    const int fd = file.handle();
    if (::fsync(fd) != 0)
        return saveFailure(errno, file, target, needed);
    struct stat now;
    if (::fstat(fd, &now) != 0)
        return saveFailure(errno, file, target, needed);
    if (now.st_size != needed)
        return FileErrors::fromErrno(EIO, target);
    if (existed)
        copyOwnerAndMode(fd, old);

    errno = 0;
    if (!file.commit())
        return saveFailure(errno, file, target, needed);
    syncFolder(target);
    return FileError::none();
}

bool encodesTo(const DecodedText &decoded, const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    CompareSink sink{p, p + bytes.size()};
    bool lost = false;
    encodeInto(sink, decoded.text, decoded.format, BreakStyles(decoded.text, decoded.format), lost);
    return sink.matched() && !lost;
}

} // namespace

DecodedText TextFileCodec::decode(const QByteArray &bytes)
{
    DecodedText decoded;
    const Encoding guess =
        guessEncoding(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size());
    // The round-trip check guards the promise that saving an unchanged file
    // gives back the same bytes; Windows-1252 keeps every byte, so it is the
    // fallback for anything else.
    double t = cpuMs();
    bool ok = decodeAs(guess, bytes, decoded);
    double t2 = cpuMs();
    ok = ok && encodesTo(decoded, bytes);
    fprintf(stderr, "  decodeAs %.0f verify %.0f\n", t2 - t, cpuMs() - t2);
    if (ok)
        return decoded;
    decoded = DecodedText();
    decodeAs(Encoding::Windows1252, bytes, decoded);
    return decoded;
}

QByteArray TextFileCodec::encode(const QString &text, const TextFileFormat &format,
                                 bool *unencodable)
{
    const BreakStyles styles(text, format);
    bool lost = false;
    CountSink counter;
    encodeInto(counter, text, format, styles, lost);
    QByteArray out(counter.size, Qt::Uninitialized);
    WriteSink writer{reinterpret_cast<uchar *>(out.data())};
    encodeInto(writer, text, format, styles, lost);
    if (unencodable)
        *unencodable = lost;
    return out;
}

FileError TextFileCodec::readFile(const QString &path, DecodedText &out)
{
    if (unusablePath(path))
        return FileErrors::fromErrno(EINVAL, path);
    try {
        QByteArray bytes;
        const FileError err = readAllBytes(path, bytes);
        if (!err.ok())
            return err;
        DecodedText decoded = decode(bytes);
        out = std::move(decoded);
        return FileError::none();
    } catch (const std::bad_alloc &) {
        return FileErrors::fromErrno(ENOMEM, path);
    }
}

FileError TextFileCodec::writeFileAtomic(const QString &path, const QByteArray &bytes)
{
    if (unusablePath(path))
        return FileErrors::fromErrno(EINVAL, path);
    try {
        QString target;
        if (!resolveLinks(path, target))
            return FileErrors::fromErrno(ELOOP, path);
        const QFileInfo info(target);
        if (info.isDir())
            return FileErrors::fromErrno(EISDIR, target);
        if (!QFileInfo(info.absolutePath()).isDir())
            return FileErrors::fromErrno(ENOTDIR, target);
        return writeThroughSaveFile(target, bytes);
    } catch (const std::bad_alloc &) {
        return FileErrors::fromErrno(ENOMEM, path);
    }
}
