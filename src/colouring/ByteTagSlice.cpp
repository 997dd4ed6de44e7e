#include "ByteTagSlice.h"

#include <cstring>
#include <vector>

#include "Utf8Window.h"

namespace {

// The next occurrence of one byte in a tag at or after a position,
// remembered: searches only move forward through a tag, so a long tag with
// many values is still scanned a bounded number of times.
class NextOf {
public:
    NextOf(const char *tag, qsizetype n, char c) : m_tag(tag), m_n(n), m_c(c) {}
    qsizetype from(qsizetype pos)
    {
        if (m_found == kNone)
            return -1;
        if (m_found == kUnknown || m_found < pos) {
            const void *hit = pos < m_n ? std::memchr(m_tag + pos, m_c, size_t(m_n - pos)) : nullptr;
            m_found = hit ? static_cast<const char *>(hit) - m_tag : kNone;
        }
        return m_found == kNone ? -1 : m_found;
    }

private:
    static constexpr qsizetype kUnknown = -2;
    static constexpr qsizetype kNone = -1;
    const char *m_tag;
    qsizetype m_n;
    char m_c;
    qsizetype m_found = kUnknown;
};

qsizetype indexIn(const char *tag, qsizetype n, qsizetype from, char c)
{
    for (qsizetype i = from; i < n; ++i) {
        if (tag[i] == c)
            return i;
    }
    return -1;
}

} // namespace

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
        if (d[lt + 1] == '!' && d[lt + 2] == '-') {
            lay(ltUnit, m_colours.background);
            static const char arrow[2] = {'-', '>'};
            const qsizetype dash = m_cursor.findPair(arrow, lt);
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

void ByteTagSlice::finish(int end)
{
    if (m_waiting && !m_state.done)
        m_state.next = qMax(m_state.next, end + 1);
    lay(end, m_colours.background);
}

void ByteTagSlice::tag(qsizetype first, qsizetype last)
{
    // The whole tag in the tag colour, then each value in the attribute
    // colour; a "<" met where a name would start paints the whole tag
    // again over the values before it.
    const char *t = m_cursor.window().data() + first;
    const qsizetype n = last - first + 1;
    struct Value {
        qsizetype from, to;
    };
    Value values[16];
    std::vector<Value> more;
    int count = 0;
    auto add = [&](qsizetype from, qsizetype to) {
        if (count < 16)
            values[count] = Value{from, to};
        else
            more.push_back(Value{from, to});
        ++count;
    };
    NextOf blank(t, n, ' ');
    NextOf quote(t, n, '"');
    qsizetype r = 0;
    bool firstCycle = true;
    while (r < n) {
        const qsizetype e = indexIn(t, n, r, '=');
        if (firstCycle && e < 0)
            break;
        if (e >= 0 && t[r] == '<') {
            count = 0;
            more.clear();
            r = e + 1;
        }
        firstCycle = false;
        const qsizetype s = blank.from(r);
        qsizetype valueLen = s < 0 ? 0 : s - r + 1;
        if (valueLen > 0) {
            const qsizetype q = quote.from(r);
            if (q >= 0 && q <= s) {
                const qsizetype k = quote.from(r + 1);
                if (k >= 0)
                    valueLen = k - r + 1;
            }
        }
        if (valueLen > 0)
            add(r, r + valueLen);
        r += valueLen;
        const qsizetype e2 = indexIn(t, n, r, '=');
        if (e2 < 0) {
            if (n - r - 1 > 0)
                add(r, n - 1);
            break;
        }
        r = e2 + 1;
    }
    lay(m_cursor.unitAt(first), m_colours.background);
    for (int i = 0; i < count; ++i) {
        const Value &v = i < 16 ? values[i] : more[size_t(i - 16)];
        lay(m_cursor.unitAt(first + v.from), m_colours.tag);
        lay(m_cursor.unitAt(first + v.to), m_colours.attrib);
    }
    lay(m_cursor.unitAt(last) + 1, m_colours.tag);
}

