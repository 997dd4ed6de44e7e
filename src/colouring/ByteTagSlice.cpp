/*
 * Runs the tag pass over one slice from UTF-8 bytes, laying runs that join without gaps from the
 * boundary on. The constructor seeks to where the pass searches on. take() lays each tag or
 * comment that starts before the end. characterEnd() and finish() settle the slice's end and lay
 * the background up to it. The cursor place saved before each search is what near() hands to the
 * script passes.
 */
#include "ByteTagSlice.h"

#include <vector>

#include "TagValues.h"
#include "Utf8Window.h"

ByteTagSlice::ByteTagSlice(Utf8Window &window, const Colours &colours, int boundary, State &state,
                           ColourRuns::Runs &runs)
    : m_cursor(window), m_colours(colours), m_state(state), m_runs(runs), m_laid(boundary)
{
    runs.reserve(runs.size() + 1024);
    if (!state.done)
        m_at = m_cursor.seek(state.next - 1);
    m_restByte = m_cursor.byte();
    m_restUnit = m_cursor.unit();
}

int ByteTagSlice::take(int end)
{
    Utf8Window &window = m_cursor.window();
    const int length = window.length();
    m_waiting = false;
    while (!m_state.done) {
        // Saved before each search, so near() stays at or before the end that take() was given.
        m_restByte = m_cursor.byte();
        m_restUnit = m_cursor.unit();
        const qsizetype lt = m_cursor.find('<', m_at, m_cursor.boundFor(end));
        if (lt < 0 && end >= length) {
            m_state.done = true;
            m_state.next = length + 1;
            m_state.open = 0;
            break;
        }
        if (lt < 0 || m_cursor.unitAt(lt) >= end) {
            m_waiting = true;
            break;   // none before the end
        }
        // The unit comes from the cursor, which relies on unitAt(lt) above having left the cursor
        // at lt.
        const int ltUnit = m_cursor.unit();
        const qsizetype gt = m_cursor.find('>', lt + 1);
        if (gt < 0) {
            // An opener without its closer: nothing after it is a unit.
            m_state.done = true;
            m_state.next = ltUnit + 1;
            m_state.open = ltUnit + 1;
            break;
        }
        const char *d = window.data();
        // "<!-" alone starts a comment. The background is laid up to the '<', then the comment
        // colour runs from it to just past the "->" found from there, and a '>' in between does
        // not end it.
        if (d[lt + 1] == '!' && d[lt + 2] == '-') {
            lay(ltUnit, m_colours.background);
            static const char arrow[2] = {'-', '>'};
            const qsizetype dash = m_cursor.findPair(arrow, lt);
            // Unlike an unclosed tag, an unclosed comment colours to the text's end and ends the
            // pass with no open opener.
            if (dash < 0) {
                // Never closed: a comment to the end of the text.
                lay(length, m_colours.comment);
                end = length;
                m_state.done = true;
                m_state.next = length + 1;
                break;
            }
            const int close = m_cursor.unitAt(dash + 1) + 1;   // past its ">"
            lay(close, m_colours.comment);
            end = qMax(end, close);
            m_state.next = close;
            m_at = dash + 1;
            continue;
        }
        tag(lt, gt);
        const int close = m_cursor.unitAt(gt) + 1;
        end = qMax(end, close);
        m_state.next = close;
        m_at = gt;
    }
    return end;
}

int ByteTagSlice::characterEnd(int end) const
{
    return m_cursor.characterEnd(m_restByte, m_restUnit, end);
}

// A waiting pass resumes at the next slice's start. The background fills from the last unit to
// `end`, so the runs tile [boundary, end).
void ByteTagSlice::finish(int end)
{
    if (m_waiting && !m_state.done)
        m_state.next = qMax(m_state.next, end + 1);
    lay(end, m_colours.background);
}

// TagValues' first callback clears what was gathered whenever it starts over. The first 16 values
// sit in a fixed array and the rest in a vector. The tag is laid as background up to the '<', the
// tag colour up to each value, the attribute colour to the value's end, and the tag colour to just
// past '>'. Value offsets count from `first`.
void ByteTagSlice::tag(qsizetype first, qsizetype last)
{
    // The values that stand when the tag is read to its end: a whole-tag
    // repaint drops those before it.
    struct Value {
        qsizetype from, to;
    };
    Value values[16];
    std::vector<Value> more;
    int count = 0;
    TagValues::find(
        m_cursor.window().data() + first, last - first + 1,
        [&] {
            count = 0;
            more.clear();
        },
        [&](qsizetype from, qsizetype to) {
            if (count < 16)
                values[count] = Value{from, to};
            else
                more.push_back(Value{from, to});
            ++count;
        });
    lay(m_cursor.unitAt(first), m_colours.background);
    for (int i = 0; i < count; ++i) {
        const Value &v = i < 16 ? values[i] : more[size_t(i - 16)];
        lay(m_cursor.unitAt(first + v.from), m_colours.tag);
        lay(m_cursor.unitAt(first + v.to), m_colours.attrib);
    }
    lay(m_cursor.unitAt(last) + 1, m_colours.tag);
}
