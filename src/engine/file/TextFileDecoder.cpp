#include "engine/file/TextFileDecoder.h"

#include <cstring>
#include <new>

#include "engine/file/MemoryBudget.h"
#include "engine/file/Windows1252.h"
#include "engine/text/Utf8Text.h"

namespace {

using Encoding = TextFileFormat::Encoding;
using Break = TextFileFormat::Break;


// Folds CR LF, lone CR and lone LF to '\n' in p[from..size), in place, and
// records the styles as TextFileCodec::encode expects them. Returns the new size.
qsizetype foldBreaks(char *p, qsizetype from, qsizetype size, TextFileFormat &format)
{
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
    auto find = [p, size](qsizetype from, char c) {
        const void *at = std::memchr(p + from, c, size_t(size - from));
        return at ? qsizetype(static_cast<const char *>(at) - p) : size;
    };
    // Without a CR nothing moves and every break is an LF: one look for
    // any LF settles the format (a file of many short lines is not walked
    // line by line).
    if (find(from, '\r') == size) {
        format.lineBreak = find(from, '\n') < size ? Break::LF : Break::CRLF;
        format.breaks.clear();
        return size;
    }
    while (r < size) {
        // Copy up to the next break.
        if (nextCr < r)
            nextCr = find(r, '\r');
        if (nextLf < r)
            nextLf = find(r, '\n');
        const qsizetype next = qMin(nextCr, nextLf);
        if (next > r) {
            if (w != r)
                std::memmove(p + w, p + r, size_t(next - r));
            w += next - r;
            r = next;
        }
        if (r >= size)
            break;
        Break style = Break::LF;
        if (p[r] == '\r') {
            const bool pair = r + 1 < size && p[r + 1] == '\n';
            style = pair ? Break::CRLF : Break::CR;
            r += pair ? 2 : 1;
        } else {
            ++r;
        }
        p[w++] = '\n';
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
    for (qsizetype i = 2; i < n; i += 2) {
        const uint u = bigEndian ? (p[i] << 8) | p[i + 1] : (p[i + 1] << 8) | p[i];
        if ((u & 0xFC00) == 0xDC00)
            return false;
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
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes)
        putUtf8(out, Windows1252::toUnicode(uchar(c)));
    return out;
}

// Converting from another encoding keeps the bytes read next to the new
// text: refused, as running out of memory, when the system cannot give
// that much.
void requireRoom(qint64 needed)
{
    if (!MemoryBudget::allows(needed))
        throw std::bad_alloc();
}

} // namespace

TextFileDecoder::Decoded TextFileDecoder::decode(QByteArray bytes)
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
    if (guess == Encoding::Utf8 || guess == Encoding::Utf8Bom) {
        const qsizetype skip = guess == Encoding::Utf8Bom ? 3 : 0;
        if (Utf8Text::isStrictUtf8(bytes.constData() + skip, n - skip)) {
            d.utf8 = std::move(bytes);
            d.from = skip;
            ok = true;
        }
    } else {
        QByteArray utf8;
        // Every two bytes of UTF-16 become at most three of UTF-8.
        requireRoom(MemoryBudget::neededForConversion(n, n + n / 2));
        if (utf16ToUtf8(bytes, guess == Encoding::Utf16BE, utf8)) {
            d.utf8 = std::move(utf8);
            ok = true;
        }
    }
    if (!ok) {
        guess = Encoding::Windows1252;
        requireRoom(MemoryBudget::neededForConversion(n, n + n / 8));
        d.utf8 = windows1252ToUtf8(bytes);
        d.from = 0;
    }
    d.format.encoding = guess;
    const qsizetype size = foldBreaks(d.utf8.data(), d.from, d.utf8.size(), d.format);
    d.utf8.truncate(size);   // keeps the allocation: no copy of a large file
    return d;
}
