#include "TextSearch.h"

#include <QChar>
#include <QtAlgorithms>

#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "../SliceSearch.h"
#include "TextBuffer.h"
#include "Utf8Text.h"

namespace {

// Case folding as QStringMatcher applies it (QChar::toCaseFolded, character
// by character), reduced to what a needle folding to ASCII needs.
struct Folding {
    struct Special {
        char32_t code = 0;
        uchar folded = 0;   // the ASCII character it folds to
        uchar utf8[3] = {};
        int length = 0;
    };

    uchar byte[256];                // folded form of each ASCII byte; others stay
    std::vector<Special> specials;  // the non-ASCII characters folding to ASCII

    Folding()
    {
        for (int b = 0; b < 256; ++b)
            byte[b] = b < 0x80 ? uchar(QChar::toCaseFolded(char32_t(b))) : uchar(b);
        // Only BMP characters fold to ASCII (the tests check the planes
        // above); surrogates fold to themselves.
        for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            const char32_t f = QChar::toCaseFolded(c);
            if (f >= 0x80)
                continue;
            Special s;
            s.code = c;
            s.folded = uchar(f);
            if (c < 0x800) {
                s.utf8[0] = uchar(0xC0 | (c >> 6));
                s.utf8[1] = uchar(0x80 | (c & 0x3F));
                s.length = 2;
            } else {
                s.utf8[0] = uchar(0xE0 | (c >> 12));
                s.utf8[1] = uchar(0x80 | ((c >> 6) & 0x3F));
                s.utf8[2] = uchar(0x80 | (c & 0x3F));
                s.length = 3;
            }
            specials.push_back(s);
        }
    }

    // The ASCII character a non-ASCII BMP character folds to; -1 when it
    // folds outside ASCII.
    int foldedSpecial(char32_t code) const
    {
        for (const Special &s : specials) {
            if (s.code == code)
                return s.folded;
        }
        return -1;
    }
};

const Folding &folding()
{
    static const Folding f;
    return f;
}

// The needle folded to ASCII, in the engine's byte form: '\n' stands for a
// whole line break (the CR LF pair, an LF half at the needle's start, a CR
// half at its end).
struct Pattern {
    QByteArray bytes;
    int lead = 0;          // 1: the needle starts on the LF half of a break
    bool possible = true;  // false: no text the engine holds can contain it
};

// False when the needle does not fold to ASCII throughout. A low surrogate
// is folded together with the high half before it, as QStringMatcher does.
bool makePattern(const QString &needle, Pattern &out)
{
    const qsizetype n = needle.size();
    std::vector<char32_t> folded(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = needle.at(i).unicode();
        if (QChar::isLowSurrogate(c) && i > 0 && needle.at(i - 1).isHighSurrogate())
            c = QChar::surrogateToUcs4(needle.at(i - 1), needle.at(i));
        folded[size_t(i)] = QChar::toCaseFolded(c);
        if (folded[size_t(i)] >= 0x80)
            return false;
    }
    // The engine holds every break as one '\n' (CR LF in editor units) and
    // no other CR or LF: a CR must be followed by LF, and an LF must follow
    // a CR, except at the needle's ends.
    qsizetype i = 0;
    if (folded[0] == U'\n') {
        out.bytes += '\n';
        out.lead = 1;
        i = 1;
    }
    while (i < n) {
        const char32_t c = folded[size_t(i)];
        if (c == U'\r') {
            if (i + 1 == n || folded[size_t(i + 1)] == U'\n') {
                out.bytes += '\n';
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
        out.bytes += char(c);
        ++i;
    }
    return true;
}

// How common a byte is in the texts this program edits (HTML, scripts,
// prose): the search anchors on the pattern's rarest bytes.
int commonness(uchar b)
{
    static const char letters[] = "etaoinsrhldcumfpgwybvkxjqz";   // most common first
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

class AsciiSearch {
public:
    AsciiSearch(const TextBuffer &buffer, const Pattern &pattern)
        : m_buffer(buffer), m_fold(folding()), m_pat(reinterpret_cast<const uchar *>(pattern.bytes.constData())),
          m_m(pattern.bytes.size())
    {
        // Two anchors: the rarest byte and the next rarest elsewhere.
        m_anchor1 = 0;
        for (qsizetype i = 1; i < m_m; ++i) {
            if (commonness(m_pat[i]) < commonness(m_pat[m_anchor1]))
                m_anchor1 = i;
        }
        m_anchor2 = m_anchor1;
        for (qsizetype i = 0; i < m_m; ++i) {
            if (i != m_anchor1 && (m_anchor2 == m_anchor1 || commonness(m_pat[i]) < commonness(m_pat[m_anchor2])))
                m_anchor2 = i;
        }
        for (const Folding::Special &s : m_fold.specials) {
            if (std::memchr(m_pat, s.folded, size_t(m_m)))
                m_specials.push_back(&s);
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
    // First match starting at a character at or after p[from], in the span
    // p[0..n) that starts at byte `at` of the whole text; the match may run
    // on past the span. -1 for none.
    qsizetype searchIn(const uchar *p, qsizetype n, qsizetype from, qint64 at, bool ascii) const
    {
        qsizetype best = scanAscii(p, n, from);
        qsizetype cap = best >= 0 ? best : n;   // only starts before it matter now
        if (!ascii && !m_specials.empty()) {
            const qsizetype hit = scanSpecials(p, n, from, cap);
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

    bool equalsAscii(const uchar *q) const
    {
        for (qsizetype i = 0; i < m_m; ++i) {
            if (m_fold.byte[q[i]] != m_pat[i])
                return false;
        }
        return true;
    }

    // Whether the pattern matches the characters from p[at] on, within
    // p[0..n), non-ASCII characters that fold to ASCII included.
    bool matchesAt(const uchar *p, qsizetype n, qsizetype at) const
    {
        for (qsizetype i = 0; i < m_m; ++i) {
            if (at >= n)
                return false;
            const uchar b = p[at];
            if (b < 0x80) {
                if (m_fold.byte[b] != m_pat[i])
                    return false;
                ++at;
                continue;
            }
            // Only a two- or three-byte character can fold to ASCII.
            if (b < 0xC0 || b >= 0xF0)
                return false;
            const int len = b < 0xE0 ? 2 : 3;
            if (at + len > n)
                return false;
            const char32_t code = len == 2 ? char32_t(((b & 0x1F) << 6) | (p[at + 1] & 0x3F))
                                           : char32_t(((b & 0x0F) << 12) | ((p[at + 1] & 0x3F) << 6) | (p[at + 2] & 0x3F));
            if (m_fold.foldedSpecial(code) != m_pat[i])
                return false;
            at += len;
        }
        return true;
    }

    // First start at or after `from` of a match of ASCII characters only,
    // wholly inside p[0..n).
    qsizetype scanAscii(const uchar *p, qsizetype n, qsizetype from) const
    {
        const qsizetype last = n - m_m;   // the last possible start
        qsizetype start = from;
        if (start > last)
            return -1;
#if defined(__SSE2__)
        // Sixteen starts a step: both anchors compared at once, a letter in
        // either case (ORing 0x20 turns only 'A'-'Z' into 'a'-'z').
        const uchar a1 = m_pat[m_anchor1], a2 = m_pat[m_anchor2];
        const __m128i want1 = _mm_set1_epi8(char(a1)), want2 = _mm_set1_epi8(char(a2));
        const __m128i case1 = _mm_set1_epi8(a1 >= 'a' && a1 <= 'z' ? 0x20 : 0);
        const __m128i case2 = _mm_set1_epi8(a2 >= 'a' && a2 <= 'z' ? 0x20 : 0);
        const qsizetype reach = qMax(m_anchor1, m_anchor2) + 16;
        while (start + reach <= n) {
            const __m128i x1 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + start + m_anchor1)), case1);
            const __m128i x2 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + start + m_anchor2)), case2);
            uint mask = uint(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x1, want1), _mm_cmpeq_epi8(x2, want2))));
            while (mask) {
                const qsizetype at = start + qCountTrailingZeroBits(mask);
                if (at > last)
                    return -1;
                if (equalsAscii(p + at))
                    return at;
                mask &= mask - 1;
            }
            start += 16;
        }
#endif
        const uchar a = m_pat[m_anchor1];
        for (; start <= last; ++start) {
            if (m_fold.byte[p[start + m_anchor1]] == a && equalsAscii(p + start))
                return start;
        }
        return -1;
    }

    // First start in [from, cap) of a match holding a non-ASCII character
    // that folds to ASCII, wholly inside p[0..n).
    qsizetype scanSpecials(const uchar *p, qsizetype n, qsizetype from, qsizetype cap) const
    {
        qsizetype best = -1;
        for (const Folding::Special *s : m_specials) {
            qsizetype at = from;
            while (at < n) {
                const void *hit = std::memchr(p + at, s->utf8[0], size_t(n - at));
                if (!hit)
                    break;
                const qsizetype h = static_cast<const uchar *>(hit) - p;
                // A match is at most three bytes a character long: one
                // holding a character this far on starts too late.
                if (h - 3 * m_m >= cap)
                    break;
                at = h + 1;
                if (h + s->length > n || std::memcmp(p + h, s->utf8, size_t(s->length)) != 0)
                    continue;
                // The match may start on this character or up to m-1
                // characters before it.
                qsizetype first = h;
                for (qsizetype k = 1; k < m_m && first > from; ++k) {
                    do {
                        --first;
                    } while (first > from && (p[first] & 0xC0) == 0x80);
                }
                for (qsizetype c = first; c <= h && c < cap; c += Utf8Text::sequenceLength(p[c])) {
                    if (matchesAt(p, n, c)) {
                        best = cap = c;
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
        qsizetype first = qMax(from, n - 3 * m_m);
        while (first < n && (p[first] & 0xC0) == 0x80)
            ++first;
        if (first >= qMin(n, cap))
            return -1;
        QByteArray joined(reinterpret_cast<const char *>(p + first), n - first);
        joined += m_buffer.bytesAt(at + n, 3 * m_m);
        const auto *j = reinterpret_cast<const uchar *>(joined.constData());
        for (qsizetype c = first; c < n && c < cap; c += Utf8Text::sequenceLength(p[c])) {
            if (matchesAt(j, joined.size(), c - first))
                return c;
        }
        return -1;
    }

    const TextBuffer &m_buffer;
    const Folding &m_fold;
    const uchar *m_pat;
    qsizetype m_m;
    qsizetype m_anchor1 = 0;
    qsizetype m_anchor2 = 0;
    std::vector<const Folding::Special *> m_specials;   // those folding to a byte of the pattern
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
        const qint64 at = AsciiSearch(buffer, pattern).run(qMax<qint64>(0, from - pattern.lead));
        return at < 0 ? -1 : buffer.keyAtByte(at) + pattern.lead;
    }
    return SliceSearch::find(
        buffer.length(), [&buffer](qint64 start, qint64 count) { return buffer.text(start, count); }, needle, from);
}
