/*
 * Turns a file's bytes into the UTF-8, '\n'-broken form the text engine stores, and streams a
 * document back into bytes. decode picks the encoding from the byte-order mark, checks the bytes,
 * falls back to Windows-1252, then folds breaks in place while recording their styles in
 * TextFileFormat. load reads the whole file and decodes it before handing it to the document; save
 * pulls the buffer out in slices of about kSlice bytes, writes UTF-8 directly with each break
 * restored, and sends every other case through TextFileCodec. Running out of memory in either
 * becomes an ENOMEM error.
 */
#include "EngineTextFile.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "../FileErrors.h"
#include "../TextFileCodec.h"
#include "../TextFileIo.h"
#include "../Windows1252.h"
#include "TextDocument.h"
#include "Utf8Text.h"

namespace {

using Encoding = TextFileFormat::Encoding;
using Break = TextFileFormat::Break;

constexpr qsizetype kSlice = 1 << 20;   // bytes handed to the writer at a time

// Folds CR LF, lone CR and lone LF to '\n' in p[from..size), in place, and
// records the styles as TextFileCodec does. Returns the new size.
qsizetype foldBreaks(char *p, qsizetype from, qsizetype size, TextFileFormat &format)
{
    // counts is indexed by the three break styles; styles stays empty while every break so far has
    // the first one's style.
    qsizetype counts[3] = {0, 0, 0};
    qsizetype total = 0;
    Break first = Break::CRLF;
    bool mixed = false;
    QByteArray styles;
    qsizetype w = from;
    qsizetype r = from;
    // Where the next CR and the next LF stand, searched again only once
    // passed (a file without CRs must not be scanned for one per line).
    qsizetype nextCr = -1, nextLf = -1;
    // find returns size when the character is absent, so a cached position is never searched again
    // before r reaches it.
    auto find = [p, size](qsizetype from, char c) {
        const void *at = std::memchr(p + from, c, size_t(size - from));
        return at ? qsizetype(static_cast<const char *>(at) - p) : size;
    };
    while (r < size) {
        // Copy up to the next break.
        if (nextCr < r)
            nextCr = find(r, '\r');
        if (nextLf < r)
            nextLf = find(r, '\n');
        const qsizetype next = qMin(nextCr, nextLf);
        if (next > r) {
            // The text only shrinks (CR LF becomes one byte), so w never passes r and memmove
            // copes with the overlap.
            if (w != r)
                std::memmove(p + w, p + r, size_t(next - r));
            w += next - r;
            r = next;
        }
        if (r >= size)
            break;
        Break style = Break::LF;
        if (p[r] == '\r') {
            // A CR at the last byte is a lone CR; a CR LF pair moves r past both bytes, so both
            // cached positions are searched again.
            const bool pair = r + 1 < size && p[r + 1] == '\n';
            style = pair ? Break::CRLF : Break::CR;
            r += pair ? 2 : 1;
        } else {
            ++r;
        }
        p[w++] = '\n';
        // Styles are recorded lazily: for LF, LF, CR LF the third break fills styles with two LF
        // entries and then appends CR LF; a file with one style keeps styles empty.
        if (total == 0) {
            first = style;
        } else if (!mixed && style != first) {
            mixed = true;
            styles = QByteArray(total, char(first));
        }
        if (mixed)
            styles.append(char(style));
        ++counts[int(style)];
        ++total;
    }
    // The most frequent style wins, ties going to CR LF, then LF: two LF and two CR LF breaks give
    // CR LF. A file with no breaks also gets CR LF.
    Break common = Break::CRLF;
    for (Break s : {Break::LF, Break::CR}) {
        if (counts[int(s)] > counts[int(common)])
            common = s;
    }
    format.lineBreak = total ? common : Break::CRLF;
    format.breaks = styles;
    return w;
}

void putUtf8(QByteArray &out, uint cp)
{
    // Standard UTF-8: one to four bytes for values of up to 7, 11, 16 and 21 bits; a surrogate
    // value gets the three-byte form.
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

// UTF-16 with a byte-order mark to UTF-8; false on an odd size or an
// unpaired surrogate (the file is then read as Windows-1252).
bool utf16ToUtf8(const QByteArray &bytes, bool bigEndian, QByteArray &out)
{
    const qsizetype n = bytes.size();
    if (n % 2 != 0)
        return false;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    out.reserve(n);
    // Starts at 2 to skip the byte-order mark decode already identified; each pair of bytes is one
    // UTF-16 unit in the mark's byte order.
    for (qsizetype i = 2; i < n; i += 2) {
        const uint u = bigEndian ? (p[i] << 8) | p[i + 1] : (p[i + 1] << 8) | p[i];
        if ((u & 0xFC00) == 0xDC00)
            return false;
        // A high surrogate needs a low one in the next two bytes: 0xD83D then 0xDE00 give 0x10000
        // + (0x3D << 10) + 0x200 = 0x1F600.
        if ((u & 0xFC00) == 0xD800) {
            if (i + 3 >= n)
                return false;
            const uint v = bigEndian ? (p[i + 2] << 8) | p[i + 3] : (p[i + 3] << 8) | p[i + 2];
            if ((v & 0xFC00) != 0xDC00)
                return false;
            putUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
            i += 2;
            continue;
        }
        putUtf8(out, u);
    }
    return true;
}

QByteArray windows1252ToUtf8(const QByteArray &bytes)
{
    QByteArray out;
    // Room for every byte plus one eighth more; bytes above 0x7F take two or three bytes of UTF-8,
    // so the array may still grow.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes)
        putUtf8(out, Windows1252::toUnicode(uchar(c)));
    return out;
}

// The engine's UTF-8 (which may hold a lone surrogate in three-byte form)
// to UTF-16, '\n' kept.
void toUtf16(const char *bytes, qsizetype n, QString &out)
{
    const auto *u = reinterpret_cast<const uchar *>(bytes);
    const qsizetype start = out.size();
    // n bytes never give more than n UTF-16 units (four bytes give two), so the array is sized
    // once and cut back at the end.
    out.resize(start + n);
    char16_t *o = reinterpret_cast<char16_t *>(out.data()) + start;
    qsizetype i = 0;
    // Expects well-formed input: each lead byte's continuation bytes lie within the n bytes given.
    while (i < n) {
        const uchar b = u[i];
        if (b < 0x80) {
            *o++ = b;
            ++i;
        } else if (b < 0xE0) {
            *o++ = char16_t(((b & 0x1F) << 6) | (u[i + 1] & 0x3F));
            i += 2;
        } else if (b < 0xF0) {
            *o++ = char16_t(((b & 0x0F) << 12) | ((u[i + 1] & 0x3F) << 6) | (u[i + 2] & 0x3F));
            i += 3;
        } else {
            const uint cp = ((b & 0x07) << 18) | ((u[i + 1] & 0x3F) << 12) | ((u[i + 2] & 0x3F) << 6)
                | (u[i + 3] & 0x3F);
            *o++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
            *o++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
            i += 4;
        }
    }
    out.resize(o - reinterpret_cast<char16_t *>(out.data()));
}

// Whether UTF-8 bytes hold a surrogate in three-byte form.
bool holdsSurrogate(const char *p, qsizetype n)
{
    const char *at = p;
    const char *end = p + n;
    // 0xED followed by 0xA0 or above starts the three-byte form of U+D800 to U+DFFF.
    while ((at = static_cast<const char *>(std::memchr(at, '\xED', size_t(end - at))))) {
        if (at + 1 < end && uchar(at[1]) >= 0xA0)
            return true;
        ++at;
    }
    return false;
}

} // namespace

EngineTextFile::Decoded EngineTextFile::decode(QByteArray bytes)
{
    Decoded d;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    Encoding guess = Encoding::Utf8;
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        guess = Encoding::Utf8Bom;
    else if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE)
        guess = Encoding::Utf16LE;
    else if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF)
        guess = Encoding::Utf16BE;

    bool ok = false;
    // The bytes are moved into the result only after they pass the check, so the fallback below
    // still has them.
    if (guess == Encoding::Utf8 || guess == Encoding::Utf8Bom) {
        const qsizetype skip = guess == Encoding::Utf8Bom ? 3 : 0;
        if (Utf8Text::isStrictUtf8(bytes.constData() + skip, n - skip)) {
            d.utf8 = std::move(bytes);
            // With a UTF-8 mark the bytes stay in the buffer and from skips them; the converted
            // paths build a new buffer that starts at 0.
            d.from = skip;
            ok = true;
        }
    } else {
        QByteArray utf8;
        if (utf16ToUtf8(bytes, guess == Encoding::Utf16BE, utf8)) {
            d.utf8 = std::move(utf8);
            ok = true;
        }
    }
    if (!ok) {
        // Bytes that failed the UTF-8 or UTF-16 checks, a byte-order mark included, are converted
        // byte by byte.
        guess = Encoding::Windows1252;
        d.utf8 = windows1252ToUtf8(bytes);
        d.from = 0;
    }
    d.format.encoding = guess;
    // Breaks are folded only from `from` on, so a UTF-8 mark is left as it is.
    const qsizetype size = foldBreaks(d.utf8.data(), d.from, d.utf8.size(), d.format);
    d.utf8.truncate(size);   // keeps the allocation: no copy of a large file
    return d;
}

FileError EngineTextFile::load(const QString &path, TextDocument &doc, TextFileFormat &format)
{
    // An unusable path fails with EINVAL before anything is read.
    if (TextFileIo::unusablePath(path))
        return FileErrors::fromErrno(EINVAL, path);
    try {
        QByteArray bytes;
        const FileError err = TextFileIo::readAll(path, bytes);
        if (!err.ok())
            return err;
        Decoded d = decode(std::move(bytes));
        // The document is touched only after reading and decoding succeeded.
        doc.loadUtf8(d.utf8, d.from);
        format = d.format;
        return FileError::none();
    } catch (const std::bad_alloc &) {
        return FileErrors::fromErrno(ENOMEM, path);
    }
}

FileError EngineTextFile::save(const QString &path, const TextDocument &doc, const TextFileFormat &format)
{
    try {
        const TextBuffer &buffer = doc.buffer();
        // n lines have n - 1 breaks; replay needs exactly one recorded style per break.
        const qint64 breaks = buffer.lineCount() - 1;
        // Recorded per-break styles apply while the number of lines is unchanged.
        const bool replay = !format.breaks.isEmpty() && format.breaks.size() == breaks;
        const bool utf8 = format.encoding == Encoding::Utf8 || format.encoding == Encoding::Utf8Bom;
        // Length of the byte-order mark only the first piece carries: 3 for UTF-8, 2 for UTF-16.
        const qsizetype bomLength = format.encoding == Encoding::Utf8Bom ? 3
            : (format.encoding == Encoding::Utf16LE || format.encoding == Encoding::Utf16BE) ? 2
                                                                                              : 0;

        // Slices of whole pieces, gathered in document order.
        qint64 nextOffset = 0;
        const qint64 total = buffer.length();
        auto nextSlice = [&](QByteArray &slice) {
            slice.resize(0);   // keeps the allocation for the next slice
            buffer.forEachPiece(nextOffset, [&](const char *bytes, qsizetype size, qint64 at) {
                // Whole pieces are gathered until the next one would pass kSlice; a first piece
                // larger than that still goes alone, hence the reserve of kSlice plus MaxPiece.
                if (!slice.isEmpty() && slice.size() + size > kSlice) {
                    nextOffset = at;
                    return false;
                }
                slice.append(bytes, size);
                // nextOffset stays at total when the walk ends without stopping, which marks this
                // slice as the last.
                nextOffset = total;
                return true;
            });
        };

        qint64 breakIndex = 0;
        bool first = true;
        bool unencodable = false;
        QString carry;   // a surrogate pair is never split between two slices
        QByteArray slice;
        slice.reserve(kSlice + TextBuffer::MaxPiece);
        // The bytes out are built in one buffer, kept from slice to slice:
        // the writer drops its share of it before asking for the next one.
        QByteArray out;
        auto source = [&](QByteArray &piece) {
            nextSlice(slice);
            const bool last = nextOffset >= total;
            // With replay, this slice's breaks take the next sliceBreaks recorded styles, starting
            // at breakIndex.
            const qint64 sliceBreaks = qint64(slice.count('\n'));
            TextFileFormat sliceFormat = format;
            sliceFormat.breaks = replay ? format.breaks.mid(breakIndex, sliceBreaks) : QByteArray();
            // Bytes go out as stored only for a UTF-8 target, with no pending half pair and no
            // surrogate in three-byte form in the slice.
            if (utf8 && carry.isEmpty() && !holdsSurrogate(slice.constData(), slice.size())) {
                // UTF-8 out as it is stored, with each break in its style.
                out.resize(slice.size() + sliceBreaks + (first ? bomLength : 0));
                char *o = out.data();
                if (first && bomLength) {
                    std::memcpy(o, "\xEF\xBB\xBF", 3);
                    o += 3;
                }
                const char *p = slice.constData();
                const char *end = p + slice.size();
                qint64 b = 0;
                while (p < end) {
                    const char *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
                    const char *stop = nl ? nl : end;
                    std::memcpy(o, p, size_t(stop - p));
                    o += stop - p;
                    if (!nl)
                        break;
                    // Replayed styles are read in order from sliceFormat.breaks, which begins at
                    // this slice's first break.
                    const Break style = replay ? Break(sliceFormat.breaks.at(b)) : format.lineBreak;
                    ++b;
                    if (style != Break::LF)
                        *o++ = '\r';
                    if (style != Break::CR)
                        *o++ = '\n';
                    p = nl + 1;
                }
                out.resize(o - out.constData());
                piece = out;
            } else {
                // Through the codec, which knows every encoding's rules.
                QString text = carry;
                carry.clear();
                toUtf16(slice.constData(), slice.size(), text);
                // A high surrogate at a slice's end waits in carry for its partner in the next
                // slice; the last slice keeps it.
                if (!last && !text.isEmpty() && text.back().isHighSurrogate()) {
                    carry = text.back();
                    text.chop(1);
                }
                bool lost = false;
                piece = TextFileCodec::encode(text, sliceFormat, &lost);
                // Returning Abort leaves the file as it was; unencodable lets save report the
                // reason.
                if (lost) {
                    unencodable = true;
                    return TextFileCodec::Piece::Abort;
                }
                if (!first)
                    piece.remove(0, bomLength);   // the byte-order mark only once
            }
            // breakIndex moves past this slice's breaks so the next slice replays from the right
            // style.
            breakIndex += sliceBreaks;
            first = false;
            return last ? TextFileCodec::Piece::Last : TextFileCodec::Piece::More;
        };
        const FileError err = TextFileCodec::writeFileAtomic(path, source, buffer.byteCount());
        // Abort is reported as Unencodable in place of the error the writer returned.
        if (unencodable)
            return FileError{FileError::Unencodable,
                             QStringLiteral("The text holds characters that the file's encoding cannot store.")};
        return err;
    } catch (const std::bad_alloc &) {
        return FileErrors::fromErrno(ENOMEM, path);
    }
}
