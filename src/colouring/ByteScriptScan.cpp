#include "ByteScriptScan.h"

#include <algorithm>

#include "Utf8Window.h"

ByteScriptScan::ByteScriptScan(Kind kind, Utf8Window &window, State &state, std::vector<Span> &spans)
    : m_kind(kind), m_cursor(window), m_state(state), m_spans(spans)
{
    if (!state.done)
        m_at = m_cursor.seek(state.next - 1);
}

int ByteScriptScan::take(int end)
{
    static const char open[2] = {'<', '%'};
    static const char close[2] = {'%', '>'};
    Utf8Window &window = m_cursor.window();
    const int length = window.length();
    m_waiting = false;
    while (!m_state.done) {
        const qsizetype bound = m_cursor.boundFor(end);
        const qsizetype lt = m_kind == Kind::ServerScript ? m_cursor.findPair(open, m_at, bound)
                                                          : m_cursor.find('<', m_at, bound);
        if (lt < 0 && end >= length) {
            m_state.done = true;
            m_state.next = length + 1;
            m_state.open = 0;
            break;
        }
        if (lt < 0 || m_cursor.unitAt(lt) >= end) {
            m_waiting = true;
            break;
        }
        const int ltUnit = m_cursor.unit();
        const qsizetype last = m_kind == Kind::ServerScript ? m_cursor.findPair(close, lt) + 1
                                                            : m_cursor.find('>', lt + 1);
        if (last <= 0) {
            // An opener without its closer: nothing after it is a unit.
            m_state.done = true;
            m_state.next = ltUnit + 1;
            m_state.open = ltUnit + 1;
            break;
        }
        const int closeUnit = m_cursor.unitAt(last) + 1;
        bool paint = true;
        if (m_kind == Kind::ScriptTags) {
            // "<cf", "<CF", "</cf" or "</CF", case-sensitive.
            const char *t = window.data() + lt;
            const qsizetype n = last - lt + 1;
            const qsizetype at = t[1] == '/' ? 2 : 1;
            paint = n >= at + 2 && ((t[at] == 'c' && t[at + 1] == 'f') || (t[at] == 'C' && t[at + 1] == 'F'));
        }
        if (paint)
            m_spans.push_back(Span{ltUnit, closeUnit});
        end = qMax(end, closeUnit);
        m_state.next = m_kind == Kind::ScriptTags && paint ? closeUnit + 1 : closeUnit;
        m_at = last;
    }
    return end;
}

void ByteScriptScan::finish(int end)
{
    if (m_waiting && !m_state.done)
        m_state.next = qMax(m_state.next, end + 1);
}

void ByteScriptScan::overlay(ColourRuns::Runs &runs, int from, std::vector<Span> &spans, quint32 colour)
{
    if (spans.empty())
        return;
    std::stable_sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.from < b.from; });
    // The spans joined where they overlap or touch.
    std::vector<Span> joined;
    for (const Span &s : spans) {
        if (!joined.empty() && s.from <= joined.back().to)
            joined.back().to = qMax(joined.back().to, s.to);
        else
            joined.push_back(s);
    }
    ColourRuns::Runs out;
    out.reserve(runs.size() + 2 * joined.size());
    auto put = [&out](qint64 length, quint32 c) {
        if (length <= 0)
            return;
        if (!out.empty() && out.back().colour == c)
            out.back().length += length;
        else
            out.push_back(ColourRuns::Run{length, c});
    };
    size_t k = 0;
    qint64 at = from;
    for (const ColourRuns::Run &r : runs) {
        const qint64 runEnd = at + r.length;
        qint64 pos = at;
        while (pos < runEnd) {
            while (k < joined.size() && joined[k].to <= pos)
                ++k;
            if (k < joined.size() && joined[k].from <= pos) {
                const qint64 to = qMin<qint64>(runEnd, joined[k].to);
                put(to - pos, colour);
                pos = to;
            } else {
                const qint64 to = k < joined.size() ? qMin<qint64>(runEnd, joined[k].from) : runEnd;
                put(to - pos, r.colour);
                pos = to;
            }
        }
        at = runEnd;
    }
    runs.swap(out);
}
