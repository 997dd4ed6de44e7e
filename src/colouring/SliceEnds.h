#pragma once
#include <QtGlobal>

#include <vector>

// The ends of the background colouring's slices, ascending, as scan offsets
// (see TypedStretches): places where no unit of any pass crosses, so that
// the colouring can go on from there with every pass searching on from it,
// and where a run over changed text that ends a slice at the same place
// continues exactly as the run before it did.
//
// An edit moves the ends after it by its length. Ends in the text it
// removed (or right at its start) are marked stale: they keep their place
// in the order but stand for no slice end until a later slice confirms or
// replaces them. The move is kept as one pending shift of every end from
// an index on, so edits at one place cost O(1) however many ends there
// are; an edit elsewhere costs the ends between the two places.
class SliceEnds {
public:
    int size() const { return int(m_code.size()); }
    bool isEmpty() const { return m_code.empty(); }
    qint64 at(int i) const { return (m_code[size_t(i)] >> 1) + shiftOf(i); }
    bool stale(int i) const { return (m_code[size_t(i)] & 1) != 0; }

    void clear();
    // A slice end past every other.
    void append(qint64 end);
    // Index of the last end before `offset` that is not stale, -1 if none.
    int lastBefore(qint64 offset) const;
    // Index of the first end at or after `offset`, size() if none.
    int firstFrom(qint64 offset) const;
    // End i confirmed (no longer stale) at `end`, which keeps the order.
    void confirm(int i, qint64 end);
    void insert(int i, qint64 end);
    void erase(int from, int to);
    void truncate(int count) { erase(count, size()); }
    // The text changed at `where`: `removed` units out, then `added` in.
    void edit(qint64 where, qint64 removed, qint64 added);

private:
    qint64 shiftOf(int i) const { return i >= m_shiftFrom ? m_shift : 0; }
    // Moves the pending shift to start at index `from`.
    void shiftFrom(int from);
    static qint64 code(qint64 offset, bool stale) { return offset * 2 + (stale ? 1 : 0); }

    std::vector<qint64> m_code;   // offset * 2 + stale, before the pending shift
    int m_shiftFrom = 0;
    qint64 m_shift = 0;
};
