#include "SliceRuns.h"

#include <algorithm>

namespace {

// Appends [start, end) in `colour`, joined to the last span when that has
// the same colour.
void add(QVector<ColourSpan> &out, int start, int end, quint32 colour)
{
    if (end <= start)
        return;
    if (!out.isEmpty() && out.last().colour == colour && out.last().start + out.last().length == start) {
        out.last().length += end - start;
        return;
    }
    out.append(ColourSpan{start, end - start, colour});
}

} // namespace

bool SliceRuns::lay(int start, int end, quint32 colour)
{
    if (start < m_lastStart)
        return false;
    m_lastStart = start;
    if (start >= m_end) {
        // Past what is laid (build has laid the background up to it).
        m_runs.push_back(Run{start, colour});
        m_end = end;
        return true;
    }
    // Over the tail of what is laid: the colour that shows again after it.
    const bool inside = end < m_end;
    quint32 after = 0;
    if (inside) {
        size_t k = m_runs.size();
        while (k > 1 && m_runs[k - 1].start > end)
            --k;
        after = m_runs[k - 1].colour;
    }
    while (!m_runs.empty() && m_runs.back().start >= start)
        m_runs.pop_back();
    m_runs.push_back(Run{start, colour});
    if (inside)
        m_runs.push_back(Run{end, after});
    else
        m_end = end;
    return true;
}

void SliceRuns::build(int from, int to, quint32 background, const QVector<ColourSpan> *const *lists,
                      int listCount, QVector<ColourSpan> &out)
{
    out.clear();
    if (to <= from)
        return;
    // Runs laid in order; a gap between them takes the background.
    m_runs.clear();
    m_runs.push_back(Run{from, background});
    m_end = from;
    m_lastStart = from;
    bool ordered = true;
    for (int l = 0; l < listCount && ordered; ++l) {
        for (const ColourSpan &sp : *lists[l]) {
            const int start = qMax(sp.start, from);
            const int end = qMin(sp.start + sp.length, to);
            if (end <= start)
                continue;
            if (start > m_end) {
                // The background over the gap, then the span.
                m_runs.push_back(Run{m_end, background});
                m_end = start;
            }
            if (!lay(start, end, sp.colour)) {
                ordered = false;
                break;
            }
        }
    }
    if (ordered) {
        out.reserve(qsizetype(m_runs.size()) + 1);
        for (size_t i = 0; i < m_runs.size(); ++i) {
            const int end = i + 1 < m_runs.size() ? m_runs[i + 1].start : m_end;
            add(out, m_runs[i].start, end, m_runs[i].colour);
        }
        add(out, m_end, to, background);
        return;
    }
    const int width = to - from;
    if (width > FlatUnits) {
        // Too wide to lay out: the background, then every span in order.
        out.append(ColourSpan{from, width, background});
        for (int l = 0; l < listCount; ++l)
            out += *lists[l];
        return;
    }
    m_flat.assign(size_t(width), background);
    for (int l = 0; l < listCount; ++l) {
        for (const ColourSpan &sp : *lists[l]) {
            const int start = qMax(sp.start, from) - from;
            const int end = qMin(sp.start + sp.length, to) - from;
            if (end > start)
                std::fill(m_flat.begin() + start, m_flat.begin() + end, sp.colour);
        }
    }
    const quint32 *c = m_flat.data();
    int runStart = 0;
    for (int i = 1; i <= width; ++i) {
        if (i == width || c[i] != c[runStart]) {
            add(out, from + runStart, from + i, c[runStart]);
            runStart = i;
        }
    }
}
