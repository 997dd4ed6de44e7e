#include "engine/text/Utf8Text.h"

#include <cstring>

namespace Utf8Text {

namespace {

constexpr quint64 kOnes = 0x0101010101010101ULL;
constexpr quint64 kHigh = 0x8080808080808080ULL;
constexpr quint64 kLow7 = 0x7F7F7F7F7F7F7F7FULL;

// How many bytes of a word whose bytes are 0x80 or 0 are 0x80.
inline int marked(quint64 mask)
{
    return int(((mask >> 7) * kOnes) >> 56);
}

} // namespace

Counts count(const char *p, qsizetype n)
{
    // Plain ASCII, the common case, 32 bytes a step; otherwise eight bytes
    // a step without a branch on their content: the units are the bytes
    // that start a character (not 10xxxxxx), a four-byte sequence's lead
    // (11110xxx) counting two; the breaks are the '\n'.
    // For ASCII words, breakBits puts a 1 in the low bit of each '\n' byte
    // (adding 0x7F to a byte below 0x80 sets its top bit unless it is
    // zero); summed over four words a byte holds at most 4.
    auto breakBits = [](quint64 word) {
        const quint64 x = word ^ (kOnes * '\n');
        return (~(x + kLow7) & kHigh) >> 7;
    };
    auto total = [](quint64 bits) { return qint64((bits * kOnes) >> 56); };
    Counts c;
    const auto *u = reinterpret_cast<const uchar *>(p);
    qsizetype i = 0;
    qint64 units = 0, lines = 0;
    while (n - i >= 8) {
        if (n - i >= 32) {
            quint64 w[4];
            std::memcpy(w, u + i, 32);
            if (!((w[0] | w[1] | w[2] | w[3]) & kHigh)) {
                lines += total(breakBits(w[0]) + breakBits(w[1]) + breakBits(w[2]) + breakBits(w[3]));
                units += 32;
                i += 32;
                continue;
            }
        }
        quint64 w;
        std::memcpy(&w, u + i, 8);
        const quint64 x = w ^ (kOnes * '\n');
        const quint64 newline = ~(((x & kLow7) + kLow7) | x | kLow7);
        lines += marked(newline);
        units += 8;
        if (w & kHigh) {
            const quint64 continuation = w & ~(w << 1) & kHigh;
            const quint64 fourByteLead = w & (w << 1) & (w << 2) & (w << 3) & kHigh;
            units += marked(fourByteLead) - marked(continuation);
        }
        i += 8;
    }
    for (; i < n; ++i) {
        const uchar b = u[i];
        if (b < 0x80) {
            ++units;
            if (b == '\n')
                ++lines;
        } else if (b >= 0xC0) {
            units += b < 0xF0 ? 1 : 2;
        }
    }
    c.units = units;
    c.lines = lines;
    return c;
}

qsizetype byteAtKey(const char *p, qsizetype n, qint64 key)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    qsizetype i = 0;
    qint64 k = 0;
    // A word of eight bytes at a time while the key lies past it (a word
    // holds at most 16 units: eight breaks) and it ends on a character
    // boundary; otherwise one character.
    while (i < n && k < key) {
        if (key - k >= 16 && n - i >= 9 && (u[i + 8] & 0xC0) != 0x80) {
            quint64 w;
            std::memcpy(&w, u + i, 8);
            const quint64 x = w ^ (kOnes * '\n');
            const quint64 newline = ~(((x & kLow7) + kLow7) | x | kLow7);
            qint64 units = 8 + marked(newline);
            if (w & kHigh) {
                const quint64 continuation = w & ~(w << 1) & kHigh;
                const quint64 fourByteLead = w & (w << 1) & (w << 2) & (w << 3) & kHigh;
                units += marked(fourByteLead) - marked(continuation);
            }
            k += units;
            i += 8;
            continue;
        }
        k += keyOfLead(u[i]);
        ++i;
        while (i < n && (u[i] & 0xC0) == 0x80)
            ++i;
    }
    return i;
}

void append(QByteArray &out, QStringView text)
{
    const qsizetype n = text.size();
    const auto *s = reinterpret_cast<const char16_t *>(text.data());
    out.reserve(out.size() + n);
    for (qsizetype i = 0; i < n; ++i) {
        uint c = s[i];
        if (c < 0x80) {
            out.append(char(c));
        } else if (c < 0x800) {
            out.append(char(0xC0 | (c >> 6)));
            out.append(char(0x80 | (c & 0x3F)));
        } else if ((c & 0xFC00) == 0xD800 && i + 1 < n && (s[i + 1] & 0xFC00) == 0xDC00) {
            const uint cp = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
            out.append(char(0xF0 | (cp >> 18)));
            out.append(char(0x80 | ((cp >> 12) & 0x3F)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else {
            // Ordinary BMP character, or a lone surrogate kept as it is.
            out.append(char(0xE0 | (c >> 12)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        }
    }
}

QString toSingleBreaks(QStringView text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            out += QLatin1Char('\n');
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

bool isStrictUtf8(const char *p, qsizetype n)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    qsizetype i = 0;
    while (i < n) {
        // Runs of ASCII, 32 bytes a step, else eight.
        if (n - i >= 32) {
            quint64 w[4];
            std::memcpy(w, u + i, 32);
            if (!((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ULL)) {
                i += 32;
                continue;
            }
        }
        if (n - i >= 8) {
            quint64 w;
            std::memcpy(&w, u + i, 8);
            if (!(w & 0x8080808080808080ULL)) {
                i += 8;
                continue;
            }
        }
        const uchar b = u[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (b < 0xC2 || b > 0xF4)
            return false;
        const int len = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // The second byte's range rules out overlong forms, surrogates and
        // values above U+10FFFF.
        const uchar lo = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
        const uchar hi = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
        if (n - i < len || u[i + 1] < lo || u[i + 1] > hi)
            return false;
        for (int k = 2; k < len; ++k) {
            if ((u[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += len;
    }
    return true;
}

void appendUtf16(QString &out, const char *bytes, qsizetype n)
{
    const auto *u = reinterpret_cast<const uchar *>(bytes);
    const qsizetype start = out.size();
    out.resize(start + n);
    char16_t *o = reinterpret_cast<char16_t *>(out.data()) + start;
    qsizetype i = 0;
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

bool holdsSurrogate(const char *p, qsizetype n)
{
    const char *at = p;
    const char *end = p + n;
    while ((at = static_cast<const char *>(std::memchr(at, '\xED', size_t(end - at))))) {
        if (at + 1 < end && uchar(at[1]) >= 0xA0)
            return true;
        ++at;
    }
    return false;
}

} // namespace Utf8Text
