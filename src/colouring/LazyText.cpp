#include "LazyText.h"

#include <QtAlgorithms>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "editor/IEditor.h"

LazyText::LazyText(const IEditor &editor, int from, int firstChunk)
    : LazyText(editor.length(), [&editor](int start, int count) { return editor.textRange(start, count); },
               from, firstChunk)
{
}

LazyText::LazyText(int length, Reader read, int from, int firstChunk)
    : m_read(std::move(read)),
      m_length(qMax(0, length)),
      m_base(qBound(0, from, m_length)),
      m_chunk(qMax(1, firstChunk))
{
}

bool LazyText::grow()
{
    const int end = bufferEnd();
    if (end >= m_length)
        return false;
    m_buf.append(m_read(end, qMin(m_chunk, m_length - end)));
    if (m_chunk < (1 << 29))
        m_chunk *= 2;
    return true;
}

void LazyText::cover(int from, int to)
{
    if (from >= m_base && to <= bufferEnd() && from <= to)
        return;
    from = qBound(0, from, m_length);
    to = qBound(from, to, m_length);
    if (from < m_base) {
        // Rarely needed: the passes read forward from where they start.
        m_buf.prepend(m_read(from, m_base - from));
        m_base = from;
    }
    while (bufferEnd() < to) {
        if (to - bufferEnd() > m_chunk)
            m_chunk = to - bufferEnd();
        if (!grow())
            break;
    }
}

// Eight units at a time where the processor compares them at once: the
// unit searched for is most often a few units away, so there is no set-up
// to pay for.
qsizetype LazyText::findUnit(const char16_t *p, qsizetype from, qsizetype to, char16_t c)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i needle = _mm_set1_epi16(short(c));
    for (; i + 8 <= to; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(units, needle));
        if (mask != 0)
            return i + qCountTrailingZeroBits(uint(mask)) / 2;
    }
#endif
    for (; i < to; ++i) {
        if (p[i] == c)
            return i;
    }
    return -1;
}

namespace {

qsizetype findChar(const QString &buf, QChar c, qsizetype from)
{
    const qsizetype at = LazyText::findUnit(reinterpret_cast<const char16_t *>(buf.constData()),
                                            qMax<qsizetype>(0, from), buf.size(), c.unicode());
    return at;
}

// Offset of the first needle (one or two units) in buf at or after from,
// or -1. A two-unit needle is found by its first unit: far cheaper than a
// general string search for the short closers the passes look for.
qsizetype find(const QString &buf, QStringView needle, qsizetype from)
{
    if (needle.size() == 1)
        return findChar(buf, needle.front(), from);
    if (needle.size() != 2)
        return buf.indexOf(needle, from);
    const QChar first = needle.front();
    const QChar second = needle.back();
    const qsizetype n = buf.size();
    for (;;) {
        const qsizetype i = findChar(buf, first, from);
        if (i < 0 || i + 1 >= n)
            return -1;
        if (buf.at(i + 1) == second)
            return i;
        from = i + 1;
    }
}

} // namespace

int LazyText::indexOf(QChar needle, int from)
{
    return indexOf(QStringView(&needle, 1), from);
}

int LazyText::indexOf(QStringView needle, int from)
{
    from = qMax(0, from);
    if (needle.isEmpty() || from >= m_length)
        return -1;
    cover(from, from);
    int searchFrom = from;
    for (;;) {
        const qsizetype at = find(m_buf, needle, searchFrom - m_base);
        if (at >= 0)
            return m_base + int(at);
        // A match may straddle the end of what has been read so far.
        searchFrom = qMax(from, bufferEnd() - int(needle.size()) + 1);
        if (!grow())
            return -1;
    }
}

int LazyText::indexOf(QStringView needle, int from, int before)
{
    from = qMax(0, from);
    before = qMin(before, m_length);
    const int n = int(needle.size());
    if (n == 0 || from >= before)
        return -1;
    // The last unit a match starting before `before` can touch.
    const int reach = int(qMin<qint64>(m_length, qint64(before) + n - 1));
    cover(from, from);
    int searchFrom = from;
    for (;;) {
        const qsizetype at = find(m_buf, needle, searchFrom - m_base);
        if (at >= 0)
            return m_base + int(at) < before ? m_base + int(at) : -1;
        if (bufferEnd() >= reach)
            return -1;
        searchFrom = qMax(from, bufferEnd() - n + 1);
        if (!grow())
            return -1;
    }
}

QStringView LazyText::viewSlow(int pos, int len)
{
    pos = qBound(0, pos, m_length);
    len = qBound(0, len, m_length - pos);
    cover(pos, pos + len);
    return QStringView(m_buf).mid(pos - m_base, len);
}

QString LazyText::mid(int pos, int len)
{
    return view(pos, len).toString();
}
