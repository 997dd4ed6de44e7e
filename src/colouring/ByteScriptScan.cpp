/*
 * Runs one script pass over a slice straight from UTF-8 bytes. The constructor seeks the cursor to
 * where the pass searches on. take() collects a script span for every unit that starts before the
 * end, and it moves the end past any unit that crosses it; ByteSlice may call it again with a
 * later end. finish() then records where the pass searches on in the next slice. overlay() paints
 * the collected spans, joined, over the tag pass's runs, and the runs still tile the same stretch.
 */
#include "ByteScriptScan.h"

#include <algorithm>

#include "Utf8Window.h"

ByteScriptScan::ByteScriptScan(Kind kind, Utf8Window &window, State &state, std::vector<Span> &spans)
    : m_kind(kind), m_cursor(window), m_state(state), m_spans(spans)
{
    if (!state.done)
        m_at = m_cursor.seek(state.next - 1);
}

int ByteScriptScan::take(int end, Utf8Cursor::Place near)
{
    static const char close[2] = {'%', '>'};
    Utf8Window &window = m_cursor.window();
    const int length = window.length();
    m_waiting = false;
    // Units are told apart by bytes alone: offsets are counted only for
    // what is painted, a unit that crosses the end, and the last unit.
    if (near.unit < m_cursor.unit())
        near = m_cursor.place();
    qsizetype endByte = m_state.done ? 0 : m_cursor.byteOf(near, end);
    while (!m_state.done) {
        qsizetype lt;
        if (m_kind == Kind::ServerScript) {
            // '%' is rare in markup, '<' is everywhere: looked for by its '%'.
            lt = -1;
            // Each '%' found is checked for a '<' just before it. Starting at m_at + 1 keeps that
            // '<' at or after m_at. The bound endByte + 1 still finds a "<%" whose '<' is the last
            // byte before the end.
            for (qsizetype pct = m_at + 1;; ++pct) {
                pct = m_cursor.find('%', pct, endByte + 1);
                if (pct < 0)
                    break;
                if (window.data()[pct - 1] == '<') {
                    lt = pct - 1;
                    break;
                }
            }
        } else {
            lt = m_cursor.find('<', m_at, endByte);
        }
        // With no opener before the end, the pass is done only at the text's end, with no open
        // opener. Otherwise it waits, and finish() moves `next` up to the next slice's start.
        if (lt < 0) {
            if (end >= length) {
                m_state.done = true;
                m_state.next = length + 1;
                m_state.open = 0;
                m_lastClose = -1;
            } else {
                m_waiting = true;
            }
            break;
        }
        // A missing closer comes back as 0 for the server kind (a negative findPair plus one) and
        // as a negative number for the other kind; the test below catches both.
        const qsizetype last = m_kind == Kind::ServerScript ? m_cursor.findPair(close, lt) + 1
                                                            : m_cursor.find('>', lt + 1);
        if (last <= 0) {
            // An opener without its closer: nothing after it is a unit.
            const int ltUnit = m_cursor.unitAt(lt);
            // `next` and `open` both point at the opener (1-based), so the state records an opener
            // whose closer the text lacks.
            m_state.done = true;
            m_state.next = ltUnit + 1;
            m_state.open = ltUnit + 1;
            m_lastClose = -1;
            break;
        }
        bool paint = true;
        // For "<cf>", n is 4 and at is 1, so t[1] and t[2] are tested; for "</CF>", n is 5 and at
        // is 2. Mixed case such as "cF" is not painted, but the tag still moves the search on.
        if (m_kind == Kind::ScriptTags) {
            // "<cf", "<CF", "</cf" or "</CF", case-sensitive.
            const char *t = window.data() + lt;
            const qsizetype n = last - lt + 1;
            const qsizetype at = t[1] == '/' ? 2 : 1;
            paint = n >= at + 2 && ((t[at] == 'c' && t[at + 1] == 'f') || (t[at] == 'C' && t[at + 1] == 'F'));
        }
        if (paint) {
            const int ltUnit = m_cursor.unitAt(lt);
            m_spans.push_back(Span{ltUnit, m_cursor.unitAt(last) + 1});
        }
        // The closer lies at or past endByte: the end grows to just past its '>' and endByte
        // follows. ByteSlice then sees a grown end and runs the passes again.
        if (last >= endByte) {
            // Crosses the end: the end moves past it.
            end = qMax(end, m_cursor.unitAt(last) + 1);
            endByte = last + 1;
        }
        m_lastClose = last;
        m_lastPainted = paint;
        m_at = last;
    }
    return end;
}

void ByteScriptScan::finish(int end, Utf8Cursor::Place near)
{
    // Only a pass that took a unit and has not ended moves `next`. The close byte's unit is
    // counted from `near` when `near` lies between the cursor and that byte.
    if (m_lastClose >= 0 && !m_state.done) {
        // Where the pass searches on after its last unit, counted from
        // the nearer of the two places before it.
        const int closeUnit = (near.byte <= m_lastClose && near.byte > m_cursor.byte()
                                   ? m_cursor.unitOf(near, m_lastClose)
                                   : m_cursor.unitAt(m_lastClose))
            + 1;
        // `next` becomes the 1-based position of the last '>', where the search resumes, or after
        // a painted script tag the position just past it.
        m_state.next = m_kind == Kind::ScriptTags && m_lastPainted ? closeUnit + 1 : closeUnit;
    }
    if (m_waiting && !m_state.done)
        m_state.next = qMax(m_state.next, end + 1);
}

// The spans are stable-sorted by start and joined, so [2,5) and [5,8) become [2,8). Each run is
// split where a joined span begins or ends: inside a span it takes `colour`, outside it keeps its
// own. appendJoined merges neighbours of the same colour. Spans reaching past the runs are cut
// there, because pos never passes runEnd.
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
    auto put = [&out](qint64 length, quint32 c) { ColourRuns::appendJoined(out, length, c); };
    size_t k = 0;
    qint64 at = from;
    for (const ColourRuns::Run &r : runs) {
        const qint64 runEnd = at + r.length;
        qint64 pos = at;
        while (pos < runEnd) {
            // Spans are sorted and disjoint, so k only moves forward across all the runs.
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
