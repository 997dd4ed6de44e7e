/*
 * Stores each stretch of equal colour as one Run in a SumTree whose sums are run lengths, so
 * findKey turns an offset into the run holding it plus the units before that run, and `cut` splits
 * a run where an edit falls inside it. Each writer (insert, set, remove through joinAt, paint)
 * merges a run with a neighbour of the same colour, so the run count stays low. remove returns the
 * runs it took, in the form insertRuns accepts to put the same colours back.
 */
#include "ColourRuns.h"

#include <algorithm>
#include <queue>

void ColourRuns::reset(qint64 length, quint32 colour)
{
    m_tree.clear();
    // A zero or negative length leaves the tree empty, and at then answers 0 everywhere.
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
    // Offsets past either end are clamped, so the new units go at the start or the end.
    offset = qBound<qint64>(0, offset, this->length());
    // Grow a neighbour of the same colour rather than adding a run.
    auto grow = [length](Run &r) { r.length += length; };
    // The left neighbour is tried first: with [5 red][3 blue], inserting 2 red units at 5 gives [7
    // red][3 blue].
    if (offset > 0 && at(offset - 1) == colour) {
        m_tree.modifyAt(offset - 1, grow);
        return;
    }
    if (offset < this->length() && at(offset) == colour) {
        m_tree.modifyAt(offset, grow);
        return;
    }
    // Otherwise the run holding offset is cut there and the new run goes between the two halves.
    m_tree.insertAt(offset, {Run{length, colour}}, cut);
}

void ColourRuns::insertRuns(qint64 offset, const Runs &runs)
{
    qint64 at = offset;
    // Each run goes in right after the one before it, and insert merges it with a neighbour of its
    // colour.
    for (const Run &r : runs) {
        insert(at, r.length, r.colour);
        at += r.length;
    }
}

ColourRuns::Runs ColourRuns::remove(qint64 from, qint64 to)
{
    from = qBound<qint64>(0, from, length());
    to = qBound<qint64>(from, to, length());
    // The runs taken out are returned so the same colours can later be handed to insertRuns.
    Runs out = m_tree.removeRange(from, to, cut);
    // The runs either side may now be of one colour: join them.
    joinAt(from);
    return out;
}

void ColourRuns::joinAt(qint64 at)
{
    // No join is possible at either end of the document.
    if (at <= 0 || at >= length())
        return;
    const auto left = m_tree.findKey(at - 1);
    const auto right = m_tree.findKey(at);
    // Example: [4 red][3 red] meeting at 4 gives start 0 and end 7, replaced by one run of 7 red.
    if (left.node != right.node && m_tree.leaf(left.node).colour == m_tree.leaf(right.node).colour) {
        const qint64 start = left.before.key();
        const qint64 end = right.before.key() + m_tree.leaf(right.node).length;
        const quint32 colour = m_tree.leaf(left.node).colour;
        m_tree.removeRange(start, end, cut);
        m_tree.insertAt(start, {Run{end - start, colour}}, cut);
    }
}

void ColourRuns::paint(const std::vector<Span> &spans)
{
    const qint64 total = length();
    std::vector<Span> valid;
    valid.reserve(spans.size());
    qint64 lo = total, hi = 0;
    for (Span sp : spans) {
        sp.from = qBound<qint64>(0, sp.from, total);
        sp.to = qBound<qint64>(0, sp.to, total);
        if (sp.to <= sp.from)
            continue;
        lo = qMin(lo, sp.from);
        hi = qMax(hi, sp.to);
        valid.push_back(sp);
    }
    // Fewer than four spans are painted one by one with set.
    if (valid.size() < 4) {
        for (const Span &sp : valid)
            set(sp.from, sp.to, sp.colour);
        return;
    }
    // From here the tree lacks [lo, hi); base holds that stretch's old runs for the gaps no span
    // covers.
    const Runs base = m_tree.removeRange(lo, hi, cut);

    // Sweep from lo to hi: the winner at each place is the latest span
    // covering it, else the colour the text had.
    std::vector<int> order(valid.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Stable, so spans with the same start keep their input order.
    std::stable_sort(order.begin(), order.end(),
                     [&valid](int a, int b) { return valid[size_t(a)].from < valid[size_t(b)].from; });
    // The largest index is the latest span in input order, the one that wins. Spans that ended are
    // popped only once they reach the top; a finished span below a live one does no harm, since
    // only the top's colour is used.
    std::priority_queue<int> active;   // span indices; the latest on top
    Runs out;
    out.reserve(base.size() + valid.size() * 2 + 1);
    auto emit = [&out](qint64 len, quint32 colour) {
        if (len <= 0)
            return;
        if (!out.empty() && out.back().colour == colour)
            out.back().length += len;
        else
            out.push_back(Run{len, colour});
    };
    size_t next = 0;       // next span in `order` to start
    size_t baseIndex = 0;
    qint64 baseEnd = lo + (base.empty() ? 0 : base[0].length);
    qint64 pos = lo;
    while (pos < hi) {
        while (next < order.size() && valid[size_t(order[next])].from <= pos)
            active.push(order[next++]);
        while (!active.empty() && valid[size_t(active.top())].to <= pos)
            active.pop();
        // Moves baseIndex to the old run holding pos; baseEnd is where that run ends.
        while (baseIndex + 1 < base.size() && baseEnd <= pos)
            baseEnd += base[++baseIndex].length;
        // The colour holds until the next span starts, the winning span ends or, with no span, the
        // old run ends: spans A [0,10) red then B [3,5) blue sweep to [3 red][2 blue][5 red].
        qint64 stop = hi;
        if (next < order.size())
            stop = qMin(stop, valid[size_t(order[next])].from);
        quint32 colour;
        if (!active.empty()) {
            const Span &top = valid[size_t(active.top())];
            stop = qMin(stop, top.to);
            colour = top.colour;
        } else {
            stop = qMin(stop, baseEnd);
            colour = base.empty() ? 0 : base[baseIndex].colour;
        }
        emit(stop - pos, colour);
        pos = stop;
    }
    // emit already merged equal neighbours inside the stretch; only its two edges can still meet a
    // run of the same colour.
    m_tree.insertAt(lo, out, cut);
    joinAt(hi);
    joinAt(lo);
}

void ColourRuns::set(qint64 from, qint64 to, quint32 colour)
{
    from = qBound<qint64>(0, from, length());
    to = qBound<qint64>(from, to, length());
    if (to <= from)
        return;
    // Take in neighbours of the same colour, so runs never multiply.
    if (from > 0) {
        // Example: [4 red][4 blue][4 red] with set(4, 8, red) widens to [0, 12) and leaves a
        // single run of 12 red.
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
        // before.key() is the length of all runs ahead of this one, that is, this run's start.
        return take(before.key(), r.length, r.colour);
    });
}
