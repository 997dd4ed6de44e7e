#pragma once
#include <QVector>

#include <array>
#include <vector>

#include "editor/IEditor.h"

// The final colours of one stretch [from, to) of a colouring slice, made
// from the passes' spans (a later span winning where they overlap) over a
// background colour, handed out as spans that tile the stretch in order:
// the form the editor stores fastest.
//
// The spans of one pass come in order, each starting at or after the one
// before (a tag's value spans inside the tag's own span), so they are
// laid down as runs at the end of a list, with no per-unit work. Spans of
// a further pass start over from the top: the stretch is then laid out one
// colour per unit (or, past FlatUnits, handed over as the spans themselves
// after the background).
class SliceRuns {
public:
    static constexpr int FlatUnits = 1 << 20;

    void build(int from, int to, quint32 background, const QVector<ColourSpan> *const *lists, int listCount,
               QVector<ColourSpan> &out);

private:
    struct Run {
        int start;
        quint32 colour;
    };
    // Lays a span over the runs; false when it starts before the last one.
    bool lay(int start, int end, quint32 colour);

    std::vector<Run> m_runs;
    std::vector<Run> m_tail;
    std::vector<quint32> m_flat;
    int m_end = 0;         // the runs cover [from, m_end)
    int m_lastStart = 0;
};
