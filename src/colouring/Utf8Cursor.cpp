/*
 * Keeps a byte index into a growable Utf8Window together with the text offset it stands for,
 * counting offsets with Utf8Text as the scan moves forward. seek and unitAt move the cursor.
 * byteOf, unitOf and characterEnd count from a given place without moving it. The searches return
 * byte indices and grow the window when the bytes seen run out.
 */
#include "Utf8Cursor.h"

#include <cstring>


Utf8Cursor::Utf8Cursor(Utf8Window &window) : m_window(window), m_unit(window.from()) {}

int Utf8Cursor::countTo(qsizetype index)
{
    const Utf8Text::Counts c = Utf8Text::count(m_window.data() + m_byte, index - m_byte);
    m_unit += int(c.units + c.lines);
    m_byte = index;
    return m_unit;
}

qsizetype Utf8Cursor::seek(int offset)
{
    // An offset at or before the cursor never moves it back: the current byte is returned.
    if (offset <= m_unit)
        return m_byte;
    // Grows until the window holds bytes past `offset` or can grow no more.
    while (m_window.end() <= offset && m_window.grow()) {
    }
    const qsizetype at = m_byte + Utf8Text::byteAtKey(m_window.data() + m_byte, m_window.size() - m_byte,
                                                      offset - m_unit);
    unitAt(at);
    return at;
}

qsizetype Utf8Cursor::byteOf(Place from, int offset) const
{
    while (m_window.end() <= offset && m_window.grow()) {
    }
    if (offset <= from.unit)
        return from.byte;
    return from.byte
        + Utf8Text::byteAtKey(m_window.data() + from.byte, m_window.size() - from.byte, offset - from.unit);
}

int Utf8Cursor::unitOf(Place from, qsizetype index) const
{
    if (index <= from.byte)
        return from.unit;
    const Utf8Text::Counts c = Utf8Text::count(m_window.data() + from.byte, index - from.byte);
    return from.unit + int(c.units + c.lines);
}

qsizetype Utf8Cursor::findFar(char c, qsizetype from, qsizetype before)
{
    for (;;) {
        const qsizetype size = before < 0 ? m_window.size() : qMin(m_window.size(), before);
        if (from < size) {
            const void *hit = std::memchr(m_window.data() + from, c, size_t(size - from));
            if (hit)
                return static_cast<const char *>(hit) - m_window.data();
        }
        // On a miss, `from` moves to the end of the searched bytes, so they are not searched again
        // after the window grows.
        from = qMax(from, size);
        if ((before >= 0 && size >= before) || !m_window.grow())
            return -1;
    }
}

qsizetype Utf8Cursor::findPair(const char ab[2], qsizetype from, qsizetype before)
{
    for (;;) {
        const qsizetype a = find(ab[0], from, before);
        if (a < 0)
            return -1;
        // The second byte may lie just past the window; `before` bounds only the first.
        if (a + 1 >= m_window.size() && !m_window.grow())
            return -1;
        if (m_window.data()[a + 1] == ab[1])
            return a;
        from = a + 1;
    }
}

int Utf8Cursor::characterEnd(qsizetype byte, int unit, int offset) const
{
    if (offset >= m_window.length() || offset <= unit)
        return offset;
    while (m_window.end() <= offset && m_window.grow()) {
    }
    const char *d = m_window.data() + byte;
    const qsizetype b = Utf8Text::byteAtKey(d, m_window.size() - byte, offset - unit);
    const Utf8Text::Counts c = Utf8Text::count(d, b);
    return unit + int(c.units + c.lines);
}
