#pragma once
#include <QtGlobal>

#include "Utf8Window.h"
#include "engine/text/Utf8Text.h"

// A scan's place in a Utf8Window: a byte index and the text offset it
// stands for, moved forward only, so that offsets are counted from the
// bytes once as the scan goes. Searches grow the window as they need.
class Utf8Cursor {
public:
    // A byte index and the offset it stands for.
    struct Place {
        qsizetype byte = 0;
        int unit = 0;
    };

    explicit Utf8Cursor(Utf8Window &window);

    Utf8Window &window() const { return m_window; }
    Place place() const { return Place{m_byte, m_unit}; }
    qsizetype byte() const { return m_byte; }
    int unit() const { return m_unit; }

    // The offset of byte `index` (at or after the cursor), moving there.
    int unitAt(qsizetype index)
    {
        if (index - m_byte > 32)
            return countTo(index);
        const auto *p = reinterpret_cast<const uchar *>(m_window.data());
        int unit = m_unit;
        for (qsizetype i = m_byte; i < index; ++i)
            unit += Utf8Text::keyOfLead(p[i]);
        m_unit = unit;
        m_byte = qMax(m_byte, index);
        return m_unit;
    }
    // The byte index of offset `offset` (at or after the cursor; inside a
    // character: the byte after it), moving there.
    qsizetype seek(int offset);
    // The byte index of offset `offset` (inside a character: the byte
    // after it; past the text: its end), counted from `from` (at or before
    // it), which may be another scan's place in the same window; the
    // cursor stays where it is.
    qsizetype byteOf(Place from, int offset) const;
    // The offset of byte `index`, counted from `from` (at or before it).
    int unitOf(Place from, qsizetype index) const;
    // Index of the first c at or after `from` and before `before` (-1: no
    // bound), growing the window as far as needed; -1 when there is none.
    qsizetype find(char c, qsizetype from, qsizetype before = -1)
    {
        // Most hits are a few bytes on (markup is dense): looked for here
        // before the library's search is set up.
        const qsizetype size = m_window.size();
        const qsizetype stop = qMin(from + 16, before < 0 ? size : qMin(size, before));
        const char *d = m_window.data();
        for (qsizetype i = from; i < stop; ++i) {
            if (d[i] == c)
                return i;
        }
        return findFar(c, qMax(from, stop), before);
    }
    // Index of the first of the two bytes `ab` at or after `from`, the
    // first of them before `before` (-1: no bound); -1 when none.
    qsizetype findPair(const char ab[2], qsizetype from, qsizetype before = -1);
    // A bound on the bytes holding the text up to offset `end`: a
    // character takes at most three bytes a unit.
    qsizetype boundFor(int end) const { return m_byte + 3 * qsizetype(qMax(0, end - m_unit)) + 1; }
    // `offset`, or the end of the character it falls inside, counted from
    // byte `byte` at offset `unit` (both at or before it).
    int characterEnd(qsizetype byte, int unit, int offset) const;

private:
    qsizetype findFar(char c, qsizetype from, qsizetype before);
    int countTo(qsizetype index);

    Utf8Window &m_window;
    qsizetype m_byte = 0;
    int m_unit = 0;
};
