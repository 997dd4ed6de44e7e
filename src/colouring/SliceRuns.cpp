#include "SliceRuns.h"

#include <algorithm>

namespace {

// Writes spans to a list sized beforehand, joining neighbours of one colour.
class SpanWriter {
public:
    SpanWriter(QVector<ColourSpan> &out, qsizetype most) : m_out(out)
    {
        m_out.resize(most);
        m_first = m_next = m_out.data();
    }
    ~SpanWriter() { m_out.resize(m_next - m_first); }
    SpanWriter(const SpanWriter &) = delete;
    SpanWriter &operator=(const SpanWriter &) = delete;
    void add(int start, int end, quint32 colour)
    {
        if (end <= start)
            return;
        if (m_next != m_first) {
            ColourSpan &last = m_next[-1];
            if (last.colour == colour && last.start + last.length == start) {
                last.length += end - start;
                return;
            }
        }
        *m_next++ = ColourSpan{start, end - start, colour};
    }

private:
    QVector<ColourSpan> &m_out;
    ColourSpan *m_first;
    ColourSpan *m_next;
};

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
    // Over the tail of what is laid: runs that start past the span stay, and
    // the colour under the span's end shows again after it.
    const bool inside = end < m_end;
    size_t keep = m_runs.size();
    while (keep > 1 && m_runs[keep - 1].start > end)
        --keep;
    const quint32 after = m_runs[keep - 1].colour;
    m_tail.assign(m_runs.begin() + qsizetype(keep), m_runs.end());
    m_runs.resize(keep);
    while (!m_runs.empty() && m_runs.back().start >= start)
        m_runs.pop_back();
    m_runs.push_back(Run{start, colour});
    if (inside) {
        m_runs.push_back(Run{end, after});
        m_runs.insert(m_runs.end(), m_tail.begin(), m_tail.end());
    } else {
        m_end = end;
    }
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
        SpanWriter w(out, qsizetype(m_runs.size()) + 1);
        for (size_t i = 0; i < m_runs.size(); ++i) {
            const int end = i + 1 < m_runs.size() ? m_runs[i + 1].start : m_end;
            w.add(m_runs[i].start, end, m_runs[i].colour);
        }
        w.add(m_end, to, background);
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
    qsizetype changes = 1;
    for (int i = 1; i < width; ++i)
        changes += c[i] != c[i - 1];
    SpanWriter w(out, changes);
    int runStart = 0;
    for (int i = 1; i <= width; ++i) {
        if (i == width || c[i] != c[runStart]) {
            w.add(from + runStart, from + i, c[runStart]);
            runStart = i;
        }
    }
}
