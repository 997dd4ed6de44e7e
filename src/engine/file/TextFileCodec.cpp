#include "engine/file/TextFileCodec.h"
#include "engine/text/LargeBuffer.h"

#include "engine/file/FileErrors.h"
#include "engine/file/TextFileIo.h"
#include "engine/file/Windows1252.h"
#include "engine/file/TextFileDecoder.h"
#include "engine/text/Utf8Text.h"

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


} // namespace

DecodedText TextFileCodec::decode(const QByteArray &bytes)
{
    // The editing area reads through the same decoder, so that there is one
    // set of rules for telling encodings and line breaks apart.
    const TextFileDecoder::Decoded engine = TextFileDecoder::decode(bytes);
    DecodedText decoded;
    Utf8Text::appendUtf16(decoded.text, engine.utf8.constData() + engine.from, engine.utf8.size() - engine.from);
    decoded.format = engine.format;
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
