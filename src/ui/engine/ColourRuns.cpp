#include "ColourRuns.h"

void ColourRuns::reset(qint64 length, quint32 colour)
{
    m_tree.clear();
    if (length > 0)
        m_tree.append(Run{length, colour});
}

quint32 ColourRuns::at(qint64 offset) const
{
    if (offset < 0)
        return 0;
    const auto place = m_tree.findKey(offset);
    return place.node == m_tree.None ? 0 : m_tree.leaf(place.node).colour;
}

void ColourRuns::insert(qint64 offset, qint64 length, quint32 colour)
{
    if (length <= 0)
        return;
    offset = qBound<qint64>(0, offset, this->length());
    // Grow a neighbour of the same colour rather than adding a run.
    auto grow = [length](Run &r) { r.length += length; };
    if (offset > 0 && at(offset - 1) == colour) {
        m_tree.modifyAt(offset - 1, grow);
        return;
    }
    if (offset < this->length() && at(offset) == colour) {
        m_tree.modifyAt(offset, grow);
        return;
    }
    m_tree.insertAt(offset, {Run{length, colour}}, cut);
}

void ColourRuns::insertRuns(qint64 offset, const Runs &runs)
{
    qint64 at = offset;
    for (const Run &r : runs) {
        insert(at, r.length, r.colour);
        at += r.length;
    }
}

ColourRuns::Runs ColourRuns::remove(qint64 from, qint64 to)
{
    from = qBound<qint64>(0, from, length());
    to = qBound<qint64>(from, to, length());
    Runs out = m_tree.removeRange(from, to, cut);
    // The runs either side may now be of one colour: join them.
    if (from > 0 && from < length()) {
        const auto left = m_tree.findKey(from - 1);
        const auto right = m_tree.findKey(from);
        if (left.node != right.node && m_tree.leaf(left.node).colour == m_tree.leaf(right.node).colour) {
            const qint64 start = left.before.key();
            const qint64 end = right.before.key() + m_tree.leaf(right.node).length;
            const quint32 colour = m_tree.leaf(left.node).colour;
            m_tree.removeRange(start, end, cut);
            m_tree.insertAt(start, {Run{end - start, colour}}, cut);
        }
    }
    return out;
}

void ColourRuns::set(qint64 from, qint64 to, quint32 colour)
{
    from = qBound<qint64>(0, from, length());
    to = qBound<qint64>(from, to, length());
    if (to <= from)
        return;
    // Take in neighbours of the same colour, so runs never multiply.
    if (from > 0) {
        const auto left = m_tree.findKey(from - 1);
        if (m_tree.leaf(left.node).colour == colour)
            from = left.before.key();
    }
    if (to < length()) {
        const auto right = m_tree.findKey(to);
        if (m_tree.leaf(right.node).colour == colour)
            to = right.before.key() + m_tree.leaf(right.node).length;
    }
    m_tree.removeRange(from, to, cut);
    m_tree.insertAt(from, {Run{to - from, colour}}, cut);
}

void ColourRuns::forEachFrom(qint64 offset, const std::function<bool(qint64, qint64, quint32)> &take) const
{
    m_tree.forEachFrom(offset, [&](const Run &r, const Run::Sum &before) {
        return take(before.key(), r.length, r.colour);
    });
}
