/*
 * Keeps one colour per unit of text as runs of (length, colour), packed into blocks of at most
 * RunsPerBlock runs that live in a tree keyed by units. Colours are stored as indices into a
 * palette that only grows until reset, so encoded blocks keep their meaning across edits. Every
 * edit takes a range out, cutting blocks at its edges with cut, puts new encoded runs in, and then
 * calls joinAt at the edges so neighbouring runs of one colour become one. A Stretch keeps removed
 * blocks with a copy of the palette, so they can be put back later without decoding when the
 * palette still matches.
 */
#include "engine/text/ColourRuns.h"

#include <algorithm>
#include <queue>

namespace {

// Writes `v` seven bits at a time, lowest first, setting the high bit on every byte but the last.
// For example, 300 becomes 0xAC 0x02.
void putNumber(std::vector<quint8> &out, quint64 v)
{
    while (v >= 0x80) {
        out.push_back(quint8(v | 0x80));
        v >>= 7;
    }
    out.push_back(quint8(v));
}

// Reads a number written by putNumber and moves `p` past it, stopping at the first byte whose high
// bit is clear.
quint64 getNumber(const quint8 *&p)
{
    quint64 v = 0;
    int shift = 0;
    for (;;) {
        const quint8 b = *p++;
        v |= quint64(b & 0x7F) << shift;
        if (!(b & 0x80))
            return v;
        shift += 7;
    }
}

// A run is one byte when its colour is among the first fifteen in use and
// it is 1 to 15 units long (most runs of markup are): the colour's index in
// the high half, the length in the low half. Otherwise the byte 0xF0 and
// the index and the length as variable-length numbers.
void putRun(std::vector<quint8> &out, quint32 index, quint64 length)
{
    // Index 15 is kept out of the short form so that a high half of 15 always marks the long form;
    // a length of 0 also takes the long form. For example, index 2 with length 5 becomes the
    // single byte 0x25.
    if (index < 15 && length >= 1 && length <= 15) {
        out.push_back(quint8(index << 4 | length));
        return;
    }
    out.push_back(0xF0);
    putNumber(out, index);
    putNumber(out, length);
}

} // namespace

// Lengthens the last run when it has the same colour and ignores empty or negative lengths, so
// `out` never holds two neighbouring runs of one colour.
void ColourRuns::appendJoined(Runs &out, qint64 length, quint32 colour)
{
    if (length <= 0)
        return;
    if (!out.empty() && out.back().colour == colour)
        out.back().length += length;
    else
        out.push_back(Run{length, colour});
}

// Decodes one run at `p` and moves `p` past it, turning the palette index into a colour. For
// example, 0x25 gives length 5 in palette[2].
ColourRuns::Run ColourRuns::getRun(const quint8 *&p, const std::vector<quint32> &palette)
{
    const quint8 b = *p++;
    if ((b >> 4) != 15)
        return Run{qint64(b & 15), palette[b >> 4]};
    const quint64 index = getNumber(p);
    return Run{qint64(getNumber(p)), palette[size_t(index)]};
}

// Returns the colour's index, appending it when new. m_palette and m_paletteIndex grow together,
// so an index once given keeps its colour until reset.
quint32 ColourRuns::indexOf(quint32 colour)
{
    // A page uses a handful of colours: the first few are found by a plain
    // look through them, which costs far less than hashing for every run.
    const size_t few = qMin<size_t>(m_palette.size(), 8);
    for (size_t i = 0; i < few; ++i) {
        if (m_palette[i] == colour)
            return quint32(i);
    }
    const auto it = m_paletteIndex.constFind(colour);
    if (it != m_paletteIndex.constEnd())
        return it.value();
    const quint32 index = quint32(m_palette.size());
    m_palette.push_back(colour);
    m_paletteIndex.insert(colour, index);
    return index;
}

// The code has no end marker: `b.runs` tells how many runs to read.
ColourRuns::Runs ColourRuns::decode(const Block &b) const
{
    Runs out;
    out.reserve(size_t(b.runs));
    const quint8 *p = b.code.data();
    for (qint64 i = 0; i < b.runs; ++i) {
        out.push_back(getRun(p, m_palette));
    }
    return out;
}

// Packs `count` runs into one block, summing their units into `b.length` and recording their
// number in `b.runs`.
ColourRuns::Block ColourRuns::encode(const Run *runs, size_t count)
{
    Block b;
    b.code.reserve(count + 8);
    // The last few colours met and their indices: a page's runs take turns
    // among a handful of colours.
    quint32 seenColour[4] = {};
    quint32 seenIndex[4] = {};
    int seen = 0;
    for (size_t i = 0; i < count; ++i) {
        const quint32 colour = runs[i].colour;
        int k = 0;
        while (k < seen && seenColour[k] != colour)
            ++k;
        quint32 index;
        if (k < seen) {
            index = seenIndex[k];
        } else {
            index = indexOf(colour);
            // Fills the four slots first, then overwrites slot `i % 4`. A colour pushed out only
            // costs another indexOf call later, never a wrong index.
            k = seen < 4 ? seen++ : int(i % 4);
            seenColour[k] = colour;
            seenIndex[k] = index;
        }
        putRun(b.code, index, quint64(runs[i].length));
        b.length += runs[i].length;
    }
    b.runs = qint64(count);
    // bytesUsed counts capacity, so slack would be reported as use.
    b.code.shrink_to_fit();
    return b;
}

// Splits runs into blocks of RunsPerBlock runs, the last taking what remains. For example, if
// RunsPerBlock were 64, 150 runs would give blocks of 64, 64 and 22.
std::vector<ColourRuns::Block> ColourRuns::encodeAll(const Runs &runs)
{
    std::vector<Block> out;
    out.reserve(runs.size() / RunsPerBlock + 1);
    for (size_t i = 0; i < runs.size(); i += RunsPerBlock)
        out.push_back(encode(runs.data() + i, qMin(runs.size() - i, size_t(RunsPerBlock))));
    return out;
}

// Splits a block `key` units from its start, dividing the run that straddles `key`. For example,
// runs 3 and 4 cut at 5 give left [3, 2] and right [2]. It is passed to the tree's removeRange and
// insertAt to split a block where a boundary falls inside it.
std::pair<ColourRuns::Block, ColourRuns::Block> ColourRuns::cut(const Block &b, qint64 key)
{
    Runs runs = decode(b);
    Runs left, right;
    qint64 at = 0;
    for (const Run &r : runs) {
        if (at + r.length <= key)
            left.push_back(r);
        else if (at >= key)
            right.push_back(r);
        else {
            left.push_back(Run{key - at, r.colour});
            right.push_back(Run{at + r.length - key, r.colour});
        }
        at += r.length;
    }
    return {encode(left.data(), left.size()), encode(right.data(), right.size())};
}

// The tree finds the block holding `offset` and the units before it. Its runs are then walked from
// there until one covers `offset`. Past the end the result is an empty run at length() with colour
// 0.
ColourRuns::Placed ColourRuns::runAt(qint64 offset) const
{
    const auto place = m_tree.findKey(offset);
    if (place.node == m_tree.None)
        return Placed{length(), 0, 0};
    const Block &b = m_tree.leaf(place.node);
    qint64 start = place.before.key();
    const quint8 *p = b.code.data();
    for (qint64 i = 0; i < b.runs; ++i) {
        const Run run = getRun(p, m_palette);
        const quint32 colour = run.colour;
        const qint64 len = run.length;
        if (offset < start + len)
            return Placed{start, len, colour};
        start += len;
    }
    return Placed{length(), 0, 0};
}

// Returns the removed runs with equal neighbours joined, but does not join the runs left on either
// side; callers do that with joinAt or by widening their own put.
ColourRuns::Runs ColourRuns::take(qint64 from, qint64 to)
{
    auto cutter = [this](const Block &b, qint64 key) { return cut(b, key); };
    const std::vector<Block> blocks = m_tree.removeRange(from, to, cutter);
    Runs out;
    for (const Block &b : blocks) {
        const quint8 *p = b.code.data();
        for (qint64 i = 0; i < b.runs; ++i) {
            const Run r = getRun(p, m_palette);
            appendJoined(out, r.length, r.colour);
        }
    }
    return out;
}

// Inserts new blocks without joining them to their neighbours.
void ColourRuns::put(qint64 at, const Runs &runs)
{
    if (runs.empty())
        return;
    auto cutter = [this](const Block &b, qint64 key) { return cut(b, key); };
    m_tree.insertAt(at, encodeAll(runs), cutter);
}

// Gives each colour a palette index ahead of use and returns the palette, so the caller can see
// each index.
std::vector<quint32> ColourRuns::reserveColours(const std::vector<quint32> &colours)
{
    for (quint32 c : colours)
        indexOf(c);
    return m_palette;
}

// The only place the palette shrinks. Afterwards insertStretch decodes older stretches with their
// own palette, unless the new palette begins with the same colours.
void ColourRuns::reset(qint64 length, quint32 colour)
{
    m_tree.clear();
    m_palette.clear();
    m_paletteIndex.clear();
    if (length > 0) {
        const Run r{length, colour};
        m_tree.append(encode(&r, 1));
    }
}

quint32 ColourRuns::at(qint64 offset) const
{
    // Out of range gives colour 0.
    if (offset < 0 || offset >= length())
        return 0;
    return runAt(offset).colour;
}

// When the unit before or at `offset` has `colour`, that run is taken out and put back longer
// instead of adding a run. For example, with [red 4, blue 3], inserting 2 blue at 4 makes a single
// blue 5 from 4.
void ColourRuns::insert(qint64 offset, qint64 length, quint32 colour)
{
    if (length <= 0)
        return;
    offset = qBound<qint64>(0, offset, this->length());
    // Grow a neighbour of the same colour rather than adding a run.
    auto grow = [&](qint64 inside) {
        const Placed r = runAt(inside);
        take(r.start, r.start + r.length);
        put(r.start, {Run{r.length + length, colour}});
    };
    if (offset > 0 && at(offset - 1) == colour) {
        grow(offset - 1);
        return;
    }
    if (offset < this->length() && at(offset) == colour) {
        grow(offset);
        return;
    }
    put(offset, {Run{length, colour}});
}

void ColourRuns::insertRuns(qint64 offset, const Runs &runs)
{
    // Neighbours of one colour made one run, as the blocks keep them.
    Runs joined;
    joined.reserve(runs.size());
    for (const Run &r : runs)
        appendJoined(joined, r.length, r.colour);
    if (joined.empty())
        return;
    // Joints with the old runs are joined by putJoined.
    putJoined(qBound<qint64>(0, offset, length()), encodeAll(joined));
}

// Inserts whole blocks, then checks both joints for neighbouring runs of equal colour.
void ColourRuns::putJoined(qint64 at, const std::vector<Block> &blocks)
{
    qint64 units = 0;
    for (const Block &b : blocks)
        units += b.length;
    if (units <= 0)
        return;
    auto cutter = [this](const Block &b, qint64 key) { return cut(b, key); };
    m_tree.insertAt(at, blocks, cutter);
    joinAt(at + units);
    joinAt(at);
}

// Returns the removed blocks still encoded, with a palette copy to read them by, then joins the
// runs that now meet at `from`.
ColourRuns::Stretch ColourRuns::removeStretch(qint64 from, qint64 to)
{
    from = qBound<qint64>(0, from, length());
    to = qBound<qint64>(from, to, length());
    Stretch out;
    if (to <= from)
        return out;
    auto cutter = [this](const Block &b, qint64 key) { return cut(b, key); };
    out.m_blocks = m_tree.removeRange(from, to, cutter);
    out.m_palette = m_palette;
    out.m_units = to - from;
    joinAt(from);
    return out;
}

void ColourRuns::insertStretch(qint64 offset, const Stretch &stretch)
{
    if (stretch.m_units <= 0)
        return;
    offset = qBound<qint64>(0, offset, length());
    // The palette only grows until reset(), so blocks taken from these
    // runs still mean what they meant; blocks of other runs are decoded
    // with the colours they were taken with.
    const bool samePalette = stretch.m_palette.size() <= m_palette.size()
        && std::equal(stretch.m_palette.begin(), stretch.m_palette.end(), m_palette.begin());
    if (samePalette) {
        putJoined(offset, stretch.m_blocks);
        return;
    }
    // Blocks from another palette are decoded with their own colours and re-encoded against this
    // palette by insertRuns.
    Runs runs;
    for (const Block &b : stretch.m_blocks) {
        const quint8 *p = b.code.data();
        for (qint64 i = 0; i < b.runs; ++i)
            runs.push_back(getRun(p, stretch.m_palette));
    }
    insertRuns(offset, runs);
}

void ColourRuns::insertEdited(qint64 at, const Stretch &old, const std::vector<StretchEdit> &edits)
{
    // A cursor over the old runs, one at a time.
    size_t block = 0;
    qint64 runsLeft = 0;
    const quint8 *p = nullptr;
    Run current;   // what is left of the run under the cursor
    // Loads the next non-empty run, moving through later blocks as each runs out; false once all
    // are used.
    auto advance = [&]() -> bool {
        while (current.length <= 0) {
            while (runsLeft == 0) {
                if (block >= old.m_blocks.size())
                    return false;
                p = old.m_blocks[block].code.data();
                runsLeft = old.m_blocks[block].runs;
                ++block;
            }
            current = getRun(p, old.m_palette);
            --runsLeft;
        }
        return true;
    };
    Runs out;
    auto add = [&out](qint64 len, quint32 colour) { appendJoined(out, len, colour); };
    // Moves the cursor on by `units`, copying the runs passed when `keep`;
    // returns the colour of the last unit passed.
    auto pass = [&](qint64 units, bool keep) {
        quint32 last = 0;
        while (units > 0 && advance()) {
            const qint64 n = qMin(units, current.length);
            if (keep)
                add(n, current.colour);
            last = current.colour;
            current.length -= n;
            units -= n;
        }
        return last;
    };
    qint64 pos = 0;
    for (const StretchEdit &e : edits) {
        pass(e.from - pos, true);
        const quint32 colour = pass(e.to - e.from, false);
        add(e.added, colour);
        pos = e.to;
    }
    // Whatever of old follows the last edit is kept.
    pass(old.length() - pos, true);
    if (!out.empty())
        putJoined(qBound<qint64>(0, at, length()), encodeAll(out));
}

ColourRuns::Runs ColourRuns::remove(qint64 from, qint64 to)
{
    from = qBound<qint64>(0, from, length());
    to = qBound<qint64>(from, to, length());
    // Removes the clamped range and returns its runs.
    Runs out = take(from, to);
    // The runs either side may now be of one colour: join them.
    joinAt(from);
    return out;
}

// Does nothing at either end of the text. `left.start != right.start` means `at` is a run
// boundary, and equal colours there become one run. For example, [red 2][red 3] joined at 2
// becomes red 5.
void ColourRuns::joinAt(qint64 at)
{
    if (at <= 0 || at >= length())
        return;
    const Placed left = runAt(at - 1);
    const Placed right = runAt(at);
    if (left.start != right.start && left.colour == right.colour) {
        const qint64 end = right.start + right.length;
        take(left.start, end);
        put(left.start, {Run{end - left.start, left.colour}});
    }
}

// A later span wins where spans overlap. Fewer than four spans are applied one by one with set;
// otherwise the covered range lo..hi is taken out, recomputed in one sweep and put back.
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
    if (valid.size() < 4) {
        for (const Span &sp : valid)
            set(sp.from, sp.to, sp.colour);
        return;
    }
    const Runs base = take(lo, hi);

    // Sweep from lo to hi: the winner at each place is the latest span
    // covering it, else the colour the text had.
    std::vector<int> order(valid.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(),
                     [&valid](int a, int b) { return valid[size_t(a)].from < valid[size_t(b)].from; });
    // A max-heap of indices, so the latest span given is on top. Ended spans are dropped only when
    // they reach the top.
    std::priority_queue<int> active;   // span indices; the latest on top
    Runs out;
    out.reserve(base.size() + valid.size() * 2 + 1);
    auto add = [&out](qint64 len, quint32 colour) { appendJoined(out, len, colour); };
    size_t next = 0;       // next span in `order` to start
    size_t baseIndex = 0;
    // baseEnd is where the base run under `pos` ends.
    qint64 baseEnd = lo + (base.empty() ? 0 : base[0].length);
    qint64 pos = lo;
    while (pos < hi) {
        while (next < order.size() && valid[size_t(order[next])].from <= pos)
            active.push(order[next++]);
        while (!active.empty() && valid[size_t(active.top())].to <= pos)
            active.pop();
        while (baseIndex + 1 < base.size() && baseEnd <= pos)
            baseEnd += base[++baseIndex].length;
        // Each step runs to the nearest of hi, the next span's start, the top span's end or, with
        // none active, the base run's end. For example, base [red 7] over 2..9 with spans blue
        // 2..5 and green 7..9 gives blue 3, red 2, green 2.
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
        add(stop - pos, colour);
        pos = stop;
    }
    // put does not join, so both edges are checked afterwards.
    put(lo, out);
    joinAt(hi);
    joinAt(lo);
}

// Overwrites `units` units from `from` with `runs`, where `units` is their total. It is refused,
// returning an empty range at `from`, when this reaches past the end. It returns the smallest
// range whose colours changed, found by matching runs from the front and back.
std::pair<qint64, qint64> ColourRuns::replace(qint64 from, const Runs &runs)
{
    qint64 units = 0;
    for (const Run &r : runs)
        units += r.length;
    if (from < 0 || units <= 0 || from + units > length())
        return {from, from};
    const Runs before = take(from, from + units);
    put(from, runs);
    joinAt(from + units);
    joinAt(from);

    // What changed: the stretch between the equal runs at either end.
    auto same = [](const Run &a, const Run &b) { return a.colour == b.colour && a.length == b.length; };
    size_t i = 0;
    qint64 head = 0;
    while (i < before.size() && i < runs.size() && same(before[i], runs[i]))
        head += runs[i++].length;
    if (i == before.size() && i == runs.size())
        return {from, from};
    // A first differing pair of one colour still agrees for the shorter length. For example, old
    // [red 4, blue 2] and new [red 3, green 3] give head 3.
    if (i < before.size() && i < runs.size() && before[i].colour == runs[i].colour)
        head += qMin(before[i].length, runs[i].length);
    size_t a = before.size(), b = runs.size();
    qint64 tail = 0;
    while (a > i && b > i && same(before[a - 1], runs[b - 1])) {
        tail += runs[b - 1].length;
        --a;
        --b;
    }
    if (a > 0 && b > 0 && before[a - 1].colour == runs[b - 1].colour)
        tail += qMin(before[a - 1].length, runs[b - 1].length);
    // Head and tail may count the same units when only boundaries moved; the cap keeps the end
    // from falling before the start.
    tail = qMin(tail, units - head);
    return {from + head, from + units - tail};
}

// Widens the range over neighbouring runs of the same colour so that the one run put absorbs them.
// For example, [red 3, blue 3] with set(3, 4, red) widens to 0 and puts red 4, leaving blue 2.
void ColourRuns::set(qint64 from, qint64 to, quint32 colour)
{
    from = qBound<qint64>(0, from, length());
    to = qBound<qint64>(from, to, length());
    if (to <= from)
        return;
    // Take in neighbours of the same colour, so runs never multiply.
    if (from > 0) {
        const Placed left = runAt(from - 1);
        if (left.colour == colour)
            from = left.start;
    }
    if (to < length()) {
        const Placed right = runAt(to);
        if (right.colour == colour)
            to = right.start + right.length;
    }
    take(from, to);
    put(from, {Run{to - from, colour}});
}

// Calls `take` with the start, length and colour of each run from the one covering `offset` on,
// stopping when it returns false; earlier runs of the first block are skipped.
void ColourRuns::forEachFrom(qint64 offset, const std::function<bool(qint64, qint64, quint32)> &take) const
{
    m_tree.forEachFrom(offset, [&](const Block &b, const Block::Sum &before) {
        qint64 start = before.key();
        const quint8 *p = b.code.data();
        for (qint64 i = 0; i < b.runs; ++i) {
            const Run run = getRun(p, m_palette);
            const quint32 colour = run.colour;
            const qint64 len = run.length;
            if (start + len > offset && !take(start, len, colour))
                return false;
            start += len;
        }
        return true;
    });
}

// Counts each block's code capacity plus a fixed charge per leaf.
qint64 ColourRuns::bytesUsed() const
{
    qint64 bytes = 0;
    m_tree.forEachFrom(0, [&](const Block &b, const Block::Sum &) {
        bytes += qint64(b.code.capacity());
        return true;
    });
    return bytes + qint64(m_tree.leafCount()) * qint64(sizeof(Block) + 4 * sizeof(qint64));
}
