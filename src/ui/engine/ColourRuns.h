#pragma once
#include <QtGlobal>

#include <functional>
#include <vector>

#include "SumTree.h"

// The colours of a document's characters as runs beside the text: one entry
// per stretch of equal colour, in editor units (a line break counting two),
// held in a balanced tree so that edits and look-ups take O(log n).
class ColourRuns {
public:
    struct Run {
        qint64 length = 0;
        quint32 colour = 0;   // 0x00BBGGRR
        struct Sum {
            qint64 units = 0;
            qint64 key() const { return units; }
            Sum operator+(const Sum &o) const { return {units + o.units}; }
        };
        Sum sum() const { return {length}; }
    };
    using Runs = std::vector<Run>;

    // Everything in one colour.
    void reset(qint64 length, quint32 colour = 0);
    qint64 length() const { return m_tree.total().units; }
    int runCount() const { return m_tree.leafCount(); }

    quint32 at(qint64 offset) const;   // 0 outside
    // New text of `length` units at `offset`, all in `colour`.
    void insert(qint64 offset, qint64 length, quint32 colour);
    // Text put back with the colours it had.
    void insertRuns(qint64 offset, const Runs &runs);
    Runs remove(qint64 from, qint64 to);
    void set(qint64 from, qint64 to, quint32 colour);

    struct Span {
        qint64 from = 0;
        qint64 to = 0;
        quint32 colour = 0;
    };
    // Colours many stretches at once, a later span winning where they
    // overlap: the runs of the whole stretch are taken out once, painted in
    // one sweep and put back, so thousands of spans cost O(n log n).
    void paint(const std::vector<Span> &spans);

    // Calls `take(start, length, colour)` for each run from the one holding
    // `offset` on, until it returns false.
    void forEachFrom(qint64 offset, const std::function<bool(qint64, qint64, quint32)> &take) const;

private:
    // Joins the run ending at `at` with the one starting there when they
    // have the same colour.
    void joinAt(qint64 at);
    static std::pair<Run, Run> cut(const Run &r, qint64 key)
    {
        return {Run{key, r.colour}, Run{r.length - key, r.colour}};
    }
    SumTree<Run, Run::Sum> m_tree;
};
