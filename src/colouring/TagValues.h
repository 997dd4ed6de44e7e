#pragma once
#include <QChar>
#include <QtGlobal>

// Where the values of one markup tag lie: the one reading of a tag that
// the colourers share, over UTF-16 (TagClassifier) or UTF-8 bytes
// (ByteTagSlice). The characters that matter are all ASCII, so positions
// are indices into whatever units the tag is held in.
//
// The whole tag takes the tag colour, then each value the attribute colour.
// A value runs from after an "=" to and including the next blank, unless a
// quote comes first (then from quote to quote); the last one runs up to the
// ">". A "<" met where a name would start paints the whole tag again, over
// the values before it.
class TagValues {
public:
    // Calls whole() where the whole tag is painted in the tag colour and
    // value(from, to) for each value [from, to), in order, for the tag
    // tag[0, n) from its "<" to its ">".
    template <typename Char, typename Whole, typename Value>
    static void find(const Char *tag, qsizetype n, Whole &&whole, Value &&value)
    {
        NextOf<Char> blank(tag, n, u' ');
        NextOf<Char> quote(tag, n, u'"');
        qsizetype r = 0;
        bool firstCycle = true;
        while (r < n) {
            const qsizetype e = indexOf(tag, n, r, u'=');
            if (firstCycle && e < 0) {
                // No attribute at all: the whole tag is one colour.
                whole();
                return;
            }
            if (e >= 0 && unit(tag[r]) == u'<') {
                whole();
                r = e + 1;
            }
            firstCycle = false;
            const qsizetype s = blank.from(r);
            qsizetype valueLen = s < 0 ? 0 : s - r + 1;
            if (valueLen > 0) {
                const qsizetype q = quote.from(r);
                if (q >= 0 && q <= s) {
                    const qsizetype k = quote.from(r + 1);
                    if (k >= 0)
                        valueLen = k - r + 1;
                }
            }
            if (valueLen > 0)
                value(r, r + valueLen);
            r += valueLen;
            const qsizetype e2 = indexOf(tag, n, r, u'=');
            if (e2 < 0) {
                // The last value: everything up to, not including, the ">".
                if (n - r - 1 > 0)
                    value(r, n - 1);
                return;
            }
            r = e2 + 1;
        }
    }

private:
    static char16_t unit(QChar c) { return c.unicode(); }
    static char16_t unit(char c) { return char16_t(uchar(c)); }

    // Index of the first c in tag[from, n), or -1. Tags are short: a plain
    // loop beats a vectorised search that has to be set up for each call.
    template <typename Char>
    static qsizetype indexOf(const Char *tag, qsizetype n, qsizetype from, char16_t c)
    {
        for (qsizetype i = from; i < n; ++i) {
            if (unit(tag[i]) == c)
                return i;
        }
        return -1;
    }

    // Remembers the next occurrence of one character at or after a
    // position. Searches only ever move forward through a tag, so a long
    // tag with many values is still scanned a bounded number of times.
    template <typename Char>
    class NextOf {
    public:
        NextOf(const Char *tag, qsizetype n, char16_t c) : m_tag(tag), m_n(n), m_c(c) {}
        qsizetype from(qsizetype pos)
        {
            if (m_found == kNone)
                return -1;
            if (m_found == kUnknown || m_found < pos) {
                m_found = indexOf(m_tag, m_n, pos, m_c);
                if (m_found < 0)
                    m_found = kNone;
            }
            return m_found == kNone ? -1 : m_found;
        }

    private:
        static constexpr qsizetype kUnknown = -2;
        static constexpr qsizetype kNone = -1;
        const Char *m_tag;
        qsizetype m_n;
        char16_t m_c;
        qsizetype m_found = kUnknown;
    };
};
