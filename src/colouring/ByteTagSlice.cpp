#include "ByteTagSlice.h"

#include <cstring>
#include <vector>

#include "Utf8Window.h"
#include "engine/text/Utf8Text.h"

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

ByteTagSlice::ByteTagSlice(Utf8Window &window, const Colours &colours)
    : m_window(window), m_colours(colours)
{
    m_unit = window.from();
}

int ByteTagSlice::unitAt(qsizetype index)
{
    // Most steps are a few bytes of a tag: counted here, byte by byte.
    if (index - m_byte > 32) {
        countTo(index);
        return m_unit;
    }
    const auto *p = reinterpret_cast<const uchar *>(m_window.data());
    int unit = m_unit;
    for (qsizetype i = m_byte; i < index; ++i)
        unit += Utf8Text::keyOfLead(p[i]);
    m_unit = unit;
    m_byte = qMax(m_byte, index);
    return m_unit;
}

void ByteTagSlice::countTo(qsizetype index)
{
    const Utf8Text::Counts c = Utf8Text::count(m_window.data() + m_byte, index - m_byte);
    m_unit += int(c.units + c.lines);
    m_byte = index;
}

qsizetype ByteTagSlice::find(char c, qsizetype from, qsizetype before)
{
    for (;;) {
        const qsizetype size = before < 0 ? m_window.size() : qMin(m_window.size(), before);
        if (from < size) {
            const void *hit = std::memchr(m_window.data() + from, c, size_t(size - from));
            if (hit)
                return static_cast<const char *>(hit) - m_window.data();
        }
        from = qMax(from, size);
        if ((before >= 0 && size >= before) || !m_window.grow())
            return -1;
    }
}

qsizetype ByteTagSlice::findArrow(qsizetype from)
{
    for (;;) {
        const qsizetype dash = find('-', from, -1);
        if (dash < 0)
            return -1;
        if (dash + 1 >= m_window.size() && !m_window.grow())
            return -1;
        if (m_window.data()[dash + 1] == '>')
            return dash;
        from = dash + 1;
    }
}

void ByteTagSlice::tag(qsizetype first, qsizetype last)
{
    // The whole tag in the tag colour, then each value in the attribute
    // colour; a "<" met where a name would start paints the whole tag
    // again over the values before it.
    const char *t = m_window.data() + first;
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
    lay(unitAt(first), m_colours.background);
    for (int i = 0; i < count; ++i) {
        const Value &v = i < 16 ? values[i] : more[size_t(i - 16)];
        lay(unitAt(first + v.from), m_colours.tag);
        lay(unitAt(first + v.to), m_colours.attrib);
    }
    lay(unitAt(last) + 1, m_colours.tag);
}

int ByteTagSlice::characterEnd(qsizetype byte, int unit, int offset)
{
    // Ends on a character boundary, never between CR and LF, so that the
    // next slice can start there.
    if (offset >= m_window.length() || offset <= unit)
        return offset;
    while (m_window.end() <= offset && m_window.grow()) {
    }
    const char *d = m_window.data() + byte;
    const qsizetype b = Utf8Text::byteAtKey(d, m_window.size() - byte, offset - unit);
    const Utf8Text::Counts c = Utf8Text::count(d, b);
    return unit + int(c.units + c.lines);
}

int ByteTagSlice::run(int boundary, int minEnd, State &state, ColourRuns::Runs &runs)
{
    m_runs = &runs;
    m_laid = boundary;
    runs.reserve(size_t(qMax(0, minEnd - boundary) / 4 + 16));
    const int length = m_window.length();
    int end = qMin(minEnd, length);
    qsizetype at = 0;
    if (state.done)
        end = characterEnd(0, m_window.from(), end);
    while (!state.done) {
        // An opener must start before `end`: a character takes at most
        // three bytes a unit, so it lies within that many bytes of the
        // cursor, and the search reads no further.
        const qsizetype before = m_byte + 3 * qsizetype(qMax(0, end - m_unit)) + 1;
        const qsizetype lt = find('<', at, before);
        const qsizetype cursorByte = m_byte;
        const int cursorUnit = m_unit;
        const int ltUnit = lt < 0 ? length : unitAt(lt);
        if (ltUnit >= end) {
            if (end >= length && lt < 0) {
                state.done = true;
                state.next = length + 1;
                state.open = 0;
            } else {
                end = characterEnd(cursorByte, cursorUnit, end);
                state.next = qMax(state.next, end + 1);
            }
            break;
        }
        const qsizetype gt = find('>', lt + 1, -1);
        if (gt < 0) {
            // An opener without its closer: nothing after it is a unit.
            state.done = true;
            state.next = ltUnit + 1;
            state.open = ltUnit + 1;
            break;
        }
        const char *d = m_window.data();
        if (d[lt + 1] == '!' && d[lt + 2] == '-') {
            lay(ltUnit, m_colours.background);
            const qsizetype dash = findArrow(lt);
            if (dash < 0) {
                // Never closed: a comment to the end of the text.
                lay(length, m_colours.comment);
                end = length;
                state.done = true;
                state.next = length + 1;
                break;
            }
            const int close = unitAt(dash + 1) + 1;   // past its ">"
            lay(close, m_colours.comment);
            end = qMax(end, close);
            state.next = close;
            at = dash + 1;
            continue;
        }
        tag(lt, gt);
        const int close = unitAt(gt) + 1;
        end = qMax(end, close);
        state.next = close;
        at = gt;
    }
    lay(end, m_colours.background);
    return end;
}
