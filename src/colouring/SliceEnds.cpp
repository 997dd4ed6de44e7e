#include "SliceEnds.h"

void SliceEnds::clear()
{
    m_code.clear();
    m_code.shrink_to_fit();
    m_shiftFrom = 0;
    m_shift = 0;
}

void SliceEnds::shiftFrom(int from)
{
    from = qBound(0, from, size());
    if (m_shift == 0) {
        m_shiftFrom = from;
        return;
    }
    // Ends between the two places take the shift in, or start to be kept
    // without it.
    for (int i = m_shiftFrom; i < from; ++i)
        m_code[size_t(i)] += 2 * m_shift;
    for (int i = from; i < m_shiftFrom; ++i)
        m_code[size_t(i)] -= 2 * m_shift;
    m_shiftFrom = from;
}

void SliceEnds::append(qint64 end)
{
    m_code.push_back(code(end - shiftOf(size()), false));
}

int SliceEnds::lastBefore(qint64 offset) const
{
    int i = firstFrom(offset) - 1;
    while (i >= 0 && stale(i))
        --i;
    return i;
}

int SliceEnds::firstFrom(qint64 offset) const
{
    int lo = 0, hi = size();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (at(mid) < offset)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void SliceEnds::confirm(int i, qint64 end)
{
    m_code[size_t(i)] = code(end - shiftOf(i), false);
}

void SliceEnds::insert(int i, qint64 end)
{
    shiftFrom(i);
    m_code.insert(m_code.begin() + i, code(end - m_shift, false));
}

void SliceEnds::erase(int from, int to)
{
    from = qBound(0, from, size());
    to = qBound(from, to, size());
    if (to == from)
        return;
    shiftFrom(from);
    m_code.erase(m_code.begin() + from, m_code.begin() + to);
}

void SliceEnds::edit(qint64 where, qint64 removed, qint64 added)
{
    const int first = firstFrom(where);
    if (first >= size())
        return;
    shiftFrom(first);
    const qint64 shift = m_shift + added - removed;
    int i = first;
    if (removed > 0) {
        // An end at the edit's start or inside the removed text stands for
        // nothing any more: the colours after it came from the old text.
        for (; i < size() && at(i) < where + removed; ++i)
            m_code[size_t(i)] = code(where + added - shift, true);
    }
    // The rest move with the text after the edit, a slice end right at an
    // insertion included (the text after it is the text it ended before).
    m_shift = shift;
}
