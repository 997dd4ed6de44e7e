#include "engine/text/TextSearch.h"

#include <QChar>
#include <QHash>
#include <QtAlgorithms>

#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/text/SliceSearch.h"
#include "engine/text/TextBuffer.h"
#include "engine/text/Utf8Text.h"

namespace {

// Simple case folding as QStringMatcher applies it (QChar::toCaseFolded,
// character by character, a surrogate pair as one character), and for each
// folded character the others that fold to it.
struct Folding {
    uchar ascii[128];
    QHash<char32_t, std::vector<char32_t>> others;   // folded -> characters other than itself

    // No character past U+1FFFF folds to another (the tests check the
    // planes above).
    static constexpr char32_t Last = 0x1FFFF;

    Folding()
    {
        for (int b = 0; b < 128; ++b)
            ascii[b] = uchar(QChar::toCaseFolded(char32_t(b)));
        for (char32_t c = 0; c <= Last; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            const char32_t f = QChar::toCaseFolded(c);
            if (f != c)
                others[f].push_back(c);
        }
    }

    char32_t fold(char32_t c) const { return c < 0x80 ? ascii[c] : QChar::toCaseFolded(c); }
};

const Folding &folding()
{
    static const Folding f;
    return f;
}

// UTF-8 form of a code point (a surrogate in its three-byte form, as the
// engine stores a lone one); returns its length.
int encode(char32_t c, uchar *out)
{
    if (c < 0x80) {
        out[0] = uchar(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = uchar(0xC0 | (c >> 6));
        out[1] = uchar(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = uchar(0xE0 | (c >> 12));
        out[1] = uchar(0x80 | ((c >> 6) & 0x3F));
        out[2] = uchar(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = uchar(0xF0 | (c >> 18));
    out[1] = uchar(0x80 | ((c >> 12) & 0x3F));
    out[2] = uchar(0x80 | ((c >> 6) & 0x3F));
    out[3] = uchar(0x80 | (c & 0x3F));
    return 4;
}

// The character whose UTF-8 form starts at p[at], and its length in bytes;
// length 0 when p[at] does not start a character wholly inside p[0..n).
inline char32_t decode(const uchar *p, qsizetype n, qsizetype at, int &length)
{
    const uchar b = p[at];
    if (b < 0x80) {
        length = 1;
        return b;
    }
    if (b < 0xC0) {
        length = 0;
        return 0;
    }
    length = Utf8Text::sequenceLength(b);
    if (at + length > n) {
        length = 0;
        return 0;
    }
    switch (length) {
    case 2:
        return char32_t(((b & 0x1F) << 6) | (p[at + 1] & 0x3F));
    case 3:
        return char32_t(((b & 0x0F) << 12) | ((p[at + 1] & 0x3F) << 6) | (p[at + 2] & 0x3F));
    default:
        return char32_t(((b & 0x07) << 18) | ((p[at + 1] & 0x3F) << 12) | ((p[at + 2] & 0x3F) << 6)
                        | (p[at + 3] & 0x3F));
    }
}

// The needle folded, in the engine's form: '\n' stands for a whole line
// break (the CR LF pair, an LF half at the needle's start, a CR half at its
// end).
struct Pattern {
    std::vector<char32_t> chars;
    int lead = 0;          // 1: the needle starts on the LF half of a break
    bool possible = true;  // false: no text the engine holds can contain it
};

// False when the needle holds a lone surrogate, which may match half of a
// pair in the text: that needle is left to the slice search.
bool makePattern(const QString &needle, Pattern &out)
{
    const Folding &fold = folding();
    std::vector<char32_t> folded;
    folded.reserve(size_t(needle.size()));
    for (qsizetype i = 0; i < needle.size(); ++i) {
        const QChar c = needle.at(i);
        if (c.isHighSurrogate() && i + 1 < needle.size() && needle.at(i + 1).isLowSurrogate()) {
            folded.push_back(fold.fold(QChar::surrogateToUcs4(c, needle.at(i + 1))));
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return false;
        folded.push_back(fold.fold(c.unicode()));
    }
    // The engine holds every break as one '\n' (CR LF in editor units) and
    // no other CR or LF: a CR must be followed by LF, and an LF must follow
    // a CR, except at the needle's ends.
    const size_t n = folded.size();
    size_t i = 0;
    if (folded[0] == U'\n') {
        out.chars.push_back(U'\n');
        out.lead = 1;
        i = 1;
    }
    while (i < n) {
        const char32_t c = folded[i];
        if (c == U'\r') {
            if (i + 1 == n || folded[i + 1] == U'\n') {
                out.chars.push_back(U'\n');
                i += 2;
                continue;
            }
            out.possible = false;
            return true;
        }
        if (c == U'\n') {
            out.possible = false;
            return true;
        }
        out.chars.push_back(c);
        ++i;
    }
    return true;
}

// How common a byte is in the texts this program edits (HTML, scripts,
// prose): the search anchors on the pattern's rarest bytes.
int commonness(uchar b, uchar mask)
{
    static const char letters[] = "etaoinsrhldcumfpgwybvkxjqz";   // most common first
    if (b >= 0xC0)
        return 185;   // a lead byte: shared by every letter of a script
    if (b >= 0x80)
        return 90 + 15 * qPopulationCount(uint(mask));
    if (b >= 'a' && b <= 'z')
        return 200 - 7 * int(std::strchr(letters, b) - letters);
    switch (b) {
    case ' ':
        return 255;
    case '<': case '>': case '/': case '"': case '=':
        return 190;
    case '\n':
        return 180;
    case '.': case ',':
        return 150;
    default:
        break;
    }
    if (b >= '0' && b <= '9')
        return 120;
    return b < 0x20 ? 10 : 60;
}

// Search over the UTF-8 bytes. Every character of the needle is matched by
// the characters that fold to the same one. Those whose UTF-8 form is as
// long as the folded character's (all but a few dozen) give the needle a
// fixed length in bytes, each byte with a set of values ORing a mask turns
// into one: a vector scan for two rare bytes finds the candidates. The
// others (U+212A KELVIN SIGN for 'k', U+017F LONG S for 's', U+1E9E for
// U+00DF, ...) are found apart and the match checked around them, as are
// matches that straddle two stretches of the buffer not adjacent in memory.
class Utf8Search {
public:
    Utf8Search(const TextBuffer &buffer, const Pattern &pattern)
        : m_buffer(buffer), m_fold(folding()), m_chars(pattern.chars), m_m(qsizetype(pattern.chars.size()))
    {
        for (const char32_t c : m_chars) {
            uchar own[4];
            const int length = encode(c, own);
            std::vector<uchar> values[4];
            auto add = [&](char32_t form) {
                uchar bytes[4];
                const int n = encode(form, bytes);
                if (n != length) {
                    Odd odd;
                    odd.folded = c;
                    std::memcpy(odd.utf8, bytes, 4);
                    odd.length = n;
                    bool known = false;
                    for (const Odd &o : m_odd)
                        known = known || std::memcmp(o.utf8, odd.utf8, 4) == 0;
                    if (!known)
                        m_odd.push_back(odd);
                    return;
                }
                for (int k = 0; k < n; ++k)
                    values[k].push_back(bytes[k]);
            };
            if (m_fold.fold(c) == c)
                add(c);
            const auto others = m_fold.others.constFind(c);
            if (others != m_fold.others.cend()) {
                for (const char32_t o : *others)
                    add(o);
            }
            for (int k = 0; k < length; ++k) {
                uchar mask = 0;
                const uchar first = values[k].empty() ? own[k] : values[k].front();
                for (const uchar v : values[k])
                    mask |= uchar(v ^ first);
                m_mask.push_back(mask);
                m_value.push_back(uchar(first | mask));
            }
        }
        m_bytes = qsizetype(m_mask.size());
        // Two anchors: the rarest byte and the next rarest elsewhere.
        auto rarity = [this](qsizetype i) { return commonness(m_value[size_t(i)], m_mask[size_t(i)]); };
        m_anchor1 = 0;
        for (qsizetype i = 1; i < m_bytes; ++i) {
            if (rarity(i) < rarity(m_anchor1))
                m_anchor1 = i;
        }
        m_anchor2 = m_anchor1;
        for (qsizetype i = 0; i < m_bytes; ++i) {
            if (i != m_anchor1 && (m_anchor2 == m_anchor1 || rarity(i) < rarity(m_anchor2)))
                m_anchor2 = i;
        }
    }

    // Byte (of the whole text) of the first match whose start is a
    // character starting at or after editor offset `target`; -1 for none.
    qint64 run(qint64 target)
    {
        qint64 startByte = -1;
        const uchar *span = nullptr;   // bytes adjacent in memory, in text order
        qsizetype spanSize = 0;
        qint64 spanAt = 0;             // byte of the whole text where it starts
        bool spanAscii = true;
        qint64 found = -1;
        auto searchSpan = [&] {
            const qsizetype from = qsizetype(qMax<qint64>(0, startByte - spanAt));
            const qsizetype hit = searchIn(span, spanSize, from, spanAt, spanAscii);
            if (hit >= 0)
                found = spanAt + hit;
            return hit >= 0;
        };
        m_buffer.forEachPieceWithSums(target, [&](const TextBuffer::Piece &piece, const TextBuffer::Piece::Sum &before) {
            const auto *bytes = reinterpret_cast<const uchar *>(m_buffer.bytesOf(piece));
            const bool ascii = piece.bytes == quint32(piece.units);
            if (startByte < 0) {
                startByte = before.bytes
                    + Utf8Text::byteAtKey(reinterpret_cast<const char *>(bytes), piece.bytes, target - before.key());
            }
            if (span && bytes == span + spanSize) {
                spanSize += piece.bytes;
                spanAscii = spanAscii && ascii;
                return true;
            }
            if (span && searchSpan())
                return false;
            span = bytes;
            spanSize = piece.bytes;
            spanAt = before.bytes;
            spanAscii = ascii;
            return true;
        });
        if (found < 0 && span)
            searchSpan();
        return found;
    }

private:
    struct Odd {
        char32_t folded = 0;   // the needle's character it stands for
        uchar utf8[4] = {};
        int length = 0;
    };

    // A match is at most four bytes a character long.
    qsizetype longest() const { return 4 * m_m; }

    // First match starting at a character at or after p[from], in the span
    // p[0..n) that starts at byte `at` of the whole text; the match may run
    // on past the span. -1 for none.
    qsizetype searchIn(const uchar *p, qsizetype n, qsizetype from, qint64 at, bool ascii) const
    {
        qsizetype best = scanBytes(p, n, from);
        qsizetype cap = best >= 0 ? best : n;   // only starts before it matter now
        // The odd forms are none of them ASCII.
        if (!ascii && !m_odd.empty()) {
            const qsizetype hit = scanOdd(p, n, from, cap);
            if (hit >= 0)
                best = cap = hit;
        }
        if (at + n < m_buffer.byteCount()) {
            const qsizetype hit = scanStraddling(p, n, from, cap, at);
            if (hit >= 0)
                best = hit;
        }
        return best;
    }

    // Whether the needle matches the characters from p[at] on, within
    // p[0..n).
    bool matchesAt(const uchar *p, qsizetype n, qsizetype at) const
    {
        for (qsizetype i = 0; i < m_m; ++i) {
            if (at >= n)
                return false;
            const uchar b = p[at];
            if (b < 0x80) {
                if (m_fold.ascii[b] != m_chars[size_t(i)])
                    return false;
                ++at;
                continue;
            }
            int length = 0;
            const char32_t c = decode(p, n, at, length);
            if (length == 0 || m_fold.fold(c) != m_chars[size_t(i)])
                return false;
            at += length;
        }
        return true;
    }

    bool bytesFit(const uchar *q, qsizetype i) const { return (q[i] | m_mask[size_t(i)]) == m_value[size_t(i)]; }

    // First start at or after `from` of a match in the usual forms (as long
    // in bytes as the needle folded), wholly inside p[0..n).
    qsizetype scanBytes(const uchar *p, qsizetype n, qsizetype from) const
    {
        const qsizetype last = n - m_bytes;   // the last possible start
        qsizetype start = from;
        if (start > last)
            return -1;
#if defined(__SSE2__)
        // Sixteen starts a step, both anchors compared at once.
        const uchar v1 = m_value[size_t(m_anchor1)], v2 = m_value[size_t(m_anchor2)];
        const __m128i want1 = _mm_set1_epi8(char(v1)), want2 = _mm_set1_epi8(char(v2));
        const __m128i mask1 = _mm_set1_epi8(char(m_mask[size_t(m_anchor1)]));
        const __m128i mask2 = _mm_set1_epi8(char(m_mask[size_t(m_anchor2)]));
        const qsizetype reach = qMax(m_anchor1, m_anchor2) + 16;
        while (start + reach <= n) {
            const __m128i x1 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + start + m_anchor1)), mask1);
            const __m128i x2 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + start + m_anchor2)), mask2);
            uint mask = uint(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x1, want1), _mm_cmpeq_epi8(x2, want2))));
            while (mask) {
                const qsizetype at = start + qCountTrailingZeroBits(mask);
                if (at > last)
                    return -1;
                if (matchesAt(p, n, at))
                    return at;
                mask &= mask - 1;
            }
            start += 16;
        }
#endif
        for (; start <= last; ++start) {
            if (bytesFit(p + start, m_anchor1) && matchesAt(p, n, start))
                return start;
        }
        return -1;
    }

    // First start in [from, cap) of a match holding a character in an odd
    // form, wholly inside p[0..n).
    qsizetype scanOdd(const uchar *p, qsizetype n, qsizetype from, qsizetype cap) const
    {
        qsizetype best = -1;
        for (const Odd &odd : m_odd) {
            qsizetype at = from;
            while (at < n) {
                const void *hit = std::memchr(p + at, odd.utf8[0], size_t(n - at));
                if (!hit)
                    break;
                const qsizetype h = static_cast<const uchar *>(hit) - p;
                // A match holding a character this far on starts too late.
                if (h - longest() >= cap)
                    break;
                at = h + 1;
                if (h + odd.length > n || std::memcmp(p + h, odd.utf8, size_t(odd.length)) != 0)
                    continue;
                // The match starts k characters before it, for each k
                // where the needle holds the character it stands for.
                for (qsizetype k = 0; k < m_m; ++k) {
                    if (m_chars[size_t(k)] != odd.folded)
                        continue;
                    qsizetype first = h;
                    qsizetype back = 0;
                    for (; back < k && first > from; ++back) {
                        do {
                            --first;
                        } while (first > from && (p[first] & 0xC0) == 0x80);
                    }
                    if (back < k || first >= cap)
                        continue;
                    if (matchesAt(p, n, first)) {
                        best = cap = first;
                        break;
                    }
                }
            }
        }
        return best;
    }

    // First start in [from, cap) of a match that runs past the span's end
    // into the text after it (which lies elsewhere in memory).
    qsizetype scanStraddling(const uchar *p, qsizetype n, qsizetype from, qsizetype cap, qint64 at) const
    {
        qsizetype first = qMax(from, n - longest());
        while (first < n && (p[first] & 0xC0) == 0x80)
            ++first;
        if (first >= qMin(n, cap))
            return -1;
        QByteArray joined(reinterpret_cast<const char *>(p + first), n - first);
        joined += m_buffer.bytesAt(at + n, longest());
        const auto *j = reinterpret_cast<const uchar *>(joined.constData());
        for (qsizetype c = first; c < n && c < cap; c += Utf8Text::sequenceLength(p[c])) {
            if (matchesAt(j, joined.size(), c - first))
                return c;
        }
        return -1;
    }

    const TextBuffer &m_buffer;
    const Folding &m_fold;
    const std::vector<char32_t> &m_chars;
    qsizetype m_m;
    std::vector<uchar> m_mask;    // per byte of the usual forms: bits that may differ
    std::vector<uchar> m_value;   // and the byte with them set
    qsizetype m_bytes = 0;
    qsizetype m_anchor1 = 0;
    qsizetype m_anchor2 = 0;
    std::vector<Odd> m_odd;
};

} // namespace

qint64 TextSearch::find(const TextBuffer &buffer, const QString &needle, qint64 from)
{
    if (needle.isEmpty())
        return -1;
    from = qMax<qint64>(from, 0);
    Pattern pattern;
    if (makePattern(needle, pattern)) {
        if (!pattern.possible)
            return -1;
        // A needle starting on a break's LF half matches one unit after the
        // break's own offset: look from one unit earlier.
        const qint64 at = Utf8Search(buffer, pattern).run(qMax<qint64>(0, from - pattern.lead));
        return at < 0 ? -1 : buffer.keyAtByte(at) + pattern.lead;
    }
    return SliceSearch::find(
        buffer.length(), [&buffer](qint64 start, qint64 count) { return buffer.text(start, count); }, needle, from);
}
