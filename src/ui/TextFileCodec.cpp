#include "TextFileCodec.h"
#include "LargeBuffer.h"

#include "FileErrors.h"
#include "TextFileIo.h"
#include "Windows1252.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <new>


namespace {

using Encoding = TextFileFormat::Encoding;
using Break = TextFileFormat::Break;



inline bool isHighSurrogate(char16_t u) { return (u & 0xFC00) == 0xD800; }
inline bool isLowSurrogate(char16_t u) { return (u & 0xFC00) == 0xDC00; }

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
        if (b < 0xC2 || b > 0xF4)
            return -1;
        const int len = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        uint cp = b & (0x7F >> len);
        // The second byte's range rules out overlong forms, surrogates and
        // values above U+10FFFF.
        const uchar lo = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
        const uchar hi = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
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
            const bool pair = r + 1 < n && buf[r + 1] == u'\n';
            style = pair ? Break::CRLF : Break::CR;
            r += pair;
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
    const auto units = [&text] { return reinterpret_cast<char16_t *>(text.data()); };
    if (encoding == Encoding::Utf8 || encoding == Encoding::Utf8Bom) {
        const qsizetype skip = encoding == Encoding::Utf8Bom ? 3 : 0;
        text = newLargeBuffer<QString>(n - skip);
        len = utf8ToUtf16(p + skip, n - skip, units());
        if (len < 0)
            return false;
    } else if (encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE) {
        if (n % 2 != 0)
            return false;
        len = (n - 2) / 2;
        text = newLargeBuffer<QString>(len);
        if (!utf16ToUnits(p + 2, len, encoding == Encoding::Utf16BE, units()))
            return false;
    } else {
        len = n;
        text = newLargeBuffer<QString>(len);
        Windows1252::decode(bytes.constData(), n, units());
    }
    TextFileFormat format;
    format.encoding = encoding;
    len = normalizeBreaks(units(), len, format);
    text.resize(len);
    if (text.capacity() - len > len / 4 + 1024)
        text.squeeze();
    out.text = std::move(text);
    out.format = std::move(format);
    return true;
}

// Hands out the style of each successive break.
// A break written as LF right after one written as CR (no character
// between them) would read back as a single CR LF; it becomes CR LF.
class BreakStyles {
public:
    BreakStyles(QStringView text, const TextFileFormat &format, bool crBreakBefore = false)
        : m_default(format.lineBreak), m_lastAt(crBreakBefore ? -1 : -2)
    {
        if (!format.breaks.isEmpty() && format.breaks.size() == text.count(u'\n'))
            m_styles = format.breaks.constData();
    }
    // The style of the break at text index `at`.
    Break next(qsizetype at)
    {
        Break style = m_default;
        if (m_styles) {
            const char c = m_styles[m_index++];
            style = (c >= 0 && c <= 2) ? Break(c) : m_default;
        }
        if (style == Break::LF && m_lastAt == at - 1 && m_last == Break::CR)
            style = Break::CRLF;
        m_last = style;
        m_lastAt = at;
        return style;
    }
    // Whether the text's last character is a break written as CR.
    bool endsWithCrBreak(qsizetype length) const
    {
        return m_last == Break::CR && m_lastAt == length - 1;
    }

private:
    const char *m_styles = nullptr;
    qsizetype m_index = 0;
    Break m_default;
    Break m_last = Break::CR;
    qsizetype m_lastAt;
};

// Byte sinks: the encoder runs once to count and once to write, so the
// output is allocated exactly once at its final size.
// putAscii takes a run of characters below 0x80, one byte each.
struct CountSink {
    qsizetype size = 0;
    void put(uint) { ++size; }
    void putAscii(const char16_t *, qsizetype n) { size += n; }
};
struct WriteSink {
    uchar *at;
    void put(uint b) { *at++ = uchar(b); }
    void putAscii(const char16_t *u, qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i)
            at[i] = uchar(u[i]);
        at += n;
    }
};
// Checks the output against existing bytes without building it.
struct CompareSink {
    const uchar *at;
    const uchar *end;
    bool same = true;
    void put(uint b) { same = same && at != end && *at++ == uchar(b); }
    void putAscii(const char16_t *u, qsizetype n)
    {
        if (!same || end - at < n) {
            same = false;
            return;
        }
        for (qsizetype i = 0; i < n; ++i)
            same = same && at[i] == uchar(u[i]);
        at += n;
    }
    bool matched() const { return same && at == end; }
};

// Writes one line break through `put`, which takes a CR or LF code.
template <class Put>
void putBreak(Break style, Put put)
{
    if (style != Break::LF)
        put('\r');
    if (style != Break::CR)
        put('\n');
}

template <class Sink>
void putUtf8(Sink &sink, QStringView text, BreakStyles &styles)
{
    const auto *u = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Runs of plain ASCII go through in one call.
        qsizetype run = i;
        while (run < n && u[run] < 0x80 && u[run] != u'\n')
            ++run;
        if (run > i) {
            sink.putAscii(u + i, run - i);
            i = run;
            if (i == n)
                break;
        }
        uint c = u[i];
        if (c < 0x80) {
            if (c == '\n')
                putBreak(styles.next(i), [&sink](uint b) { sink.put(b); });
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
void putUtf16(Sink &sink, QStringView text, BreakStyles &styles, bool bigEndian)
{
    auto unit = [&sink, bigEndian](uint u) {
        sink.put(bigEndian ? u >> 8 : u & 0xFF);
        sink.put(bigEndian ? u & 0xFF : u >> 8);
    };
    const auto *u = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c == u'\n') {
            putBreak(styles.next(i), unit);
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
void putWindows1252(Sink &sink, QStringView text, BreakStyles &styles, bool &lost)
{
    const auto *u = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c == u'\n') {
            putBreak(styles.next(i), [&sink](uint b) { sink.put(b); });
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
void encodeInto(Sink &sink, QStringView text, const TextFileFormat &format,
                BreakStyles &styles, bool &lost)
{
    const Encoding e = format.encoding;
    const char *bom = e == Encoding::Utf8Bom   ? "\xEF\xBB\xBF"
                      : e == Encoding::Utf16LE ? "\xFF\xFE"
                      : e == Encoding::Utf16BE ? "\xFE\xFF"
                                               : "";
    for (; *bom; ++bom)
        sink.put(uchar(*bom));
    if (e == Encoding::Utf16LE || e == Encoding::Utf16BE)
        putUtf16(sink, text, styles, e == Encoding::Utf16BE);
    else if (e == Encoding::Windows1252)
        putWindows1252(sink, text, styles, lost);
    else
        putUtf8(sink, text, styles);
}

bool encodesTo(const DecodedText &decoded, const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    CompareSink sink{p, p + bytes.size()};
    bool lost = false;
    BreakStyles styles(decoded.text, decoded.format);
    encodeInto(sink, decoded.text, decoded.format, styles, lost);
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
    if (decodeAs(guess, bytes, decoded) && encodesTo(decoded, bytes))
        return decoded;
    decoded = DecodedText();
    decodeAs(Encoding::Windows1252, bytes, decoded);
    return decoded;
}

QByteArray TextFileCodec::encode(QStringView text, const TextFileFormat &format,
                                 bool *unencodable, bool *crBreakBefore)
{
    const bool before = crBreakBefore && *crBreakBefore;
    BreakStyles counting(text, format, before);
    bool lost = false;
    CountSink counter;
    encodeInto(counter, text, format, counting, lost);
    auto out = newLargeBuffer<QByteArray>(counter.size);
    WriteSink writer{reinterpret_cast<uchar *>(out.data())};
    BreakStyles writing(text, format, before);
    encodeInto(writer, text, format, writing, lost);
    if (unencodable)
        *unencodable = lost;
    if (crBreakBefore)
        *crBreakBefore = text.isEmpty() ? before : writing.endsWithCrBreak(text.size());
    return out;
}

void TextFileCodec::Windows1252ReadBack::feedUtf16(uchar b)
{
    // The byte order mark itself is the first unit; it checks out.
    if (m_carry < 0) {
        m_carry = b;
        return;
    }
    const char16_t u = m_utf16 == 2 ? char16_t((m_carry << 8) | b) : char16_t((b << 8) | m_carry);
    m_carry = -1;
    if (m_expectLow != isLowSurrogate(u))
        m_validUtf16 = false;
    m_expectLow = isHighSurrogate(u);
}

void TextFileCodec::Windows1252ReadBack::feed(const QByteArray &piece)
{
    if (m_head.size() < 3)
        m_head += piece.left(3 - m_head.size());
    if (m_utf16 == 0 && m_head.size() >= 2) {
        const auto *h = reinterpret_cast<const uchar *>(m_head.constData());
        m_utf16 = h[0] == 0xFF && h[1] == 0xFE ? 1 : h[0] == 0xFE && h[1] == 0xFF ? 2 : -1;
        if (m_utf16 > 0) {
            // The bytes so far (at most the two of the mark) were not fed yet.
            const qint64 seen = m_total;
            for (qint64 i = 0; i < seen; ++i)
                feedUtf16(uchar(m_head.at(int(i))));
        }
    }
    for (const char ch : piece) {
        ++m_total;
        if (m_utf16 > 0 && m_validUtf16)
            feedUtf16(uchar(ch));
        if (!m_validUtf8)
            continue;
        const uchar b = uchar(ch);
        if (m_pending > 0) {
            if (b < m_lo || b > m_hi) {
                m_validUtf8 = false;
                continue;
            }
            m_lo = 0x80;
            m_hi = 0xBF;
            --m_pending;
            continue;
        }
        if (b < 0x80)
            continue;
        m_nonAscii = true;
        // The same rules as the strict decoder: no overlong forms, no
        // surrogates, nothing above U+10FFFF.
        if (b < 0xC2 || b > 0xF4) {
            m_validUtf8 = false;
            continue;
        }
        m_pending = b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        m_lo = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
        m_hi = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
    }
}

bool TextFileCodec::Windows1252ReadBack::readsBackAsWindows1252() const
{
    // After a UTF-16 byte order mark, well-formed UTF-16 is read as such.
    if (m_utf16 > 0)
        return !(m_validUtf16 && m_carry < 0 && !m_expectLow);
    // Valid UTF-8 (with or without its byte order mark) is read as UTF-8:
    // the same text only when it is all ASCII.
    return !(m_validUtf8 && m_pending == 0 && m_nonAscii);
}

FileError TextFileCodec::readFile(const QString &path, DecodedText &out, FileStamp *stamp)
{
    if (TextFileIo::unusablePath(path))
        return FileErrors::fromErrno(EINVAL, path);
    try {
        QByteArray bytes;
        const FileError err = TextFileIo::readAll(path, bytes, stamp);
        if (!err.ok())
            return err;
        out = decode(bytes);   // assigned only once fully decoded
        return FileError::none();
    } catch (const std::bad_alloc &) {
        return FileErrors::fromErrno(ENOMEM, path);
    }
}

FileError TextFileCodec::writeFileAtomic(const QString &path, const QByteArray &bytes,
                                         FileStamp *stamp)
{
    return writeFileAtomic(
        path,
        [&bytes](QByteArray &piece) {
            piece = bytes;
            return Piece::Last;
        },
        bytes.size(), stamp);
}

FileError TextFileCodec::writeFileAtomic(const QString &path, const PieceSource &source,
                                         qint64 sizeHint, FileStamp *stamp)
{
    return TextFileIo::writeAtomic(path, source, sizeHint, stamp);
}
