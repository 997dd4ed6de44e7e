/*
 * Colours the far half of a text on a worker thread with the same ByteSlice slicing, recording
 * each slice end with the passes' states. startOnFarHalf() picks the start offset and fetches the
 * bytes, and start() launches run(). Once run() finishes, ready() is published with release
 * ordering. endAt(), endAfter(), take() and meet() read results only when ready. The main
 * colouring takes the runs through meet() when its boundary lands on a recorded end in a matching
 * state. cancel() asks the thread to stop, join() waits for it, and the destructor does both.
 */
#include "ColourAhead.h"

#include <algorithm>
#include <limits>
#include <system_error>

#include "Utf8Window.h"
#include "editor/IEditor.h"
#include "engine/text/Utf8Text.h"

ColourAhead::~ColourAhead()
{
    cancel();
    join();
}

void ColourAhead::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void ColourAhead::cancel()
{
    // The thread polls the flag once per slice and just returns. m_active drops at once, so
    // aimFrom() stops aiming at the far half.
    m_cancel.store(true, std::memory_order_relaxed);
    m_active = false;
}

void ColourAhead::start(const QByteArray &stored, qsizetype fromByte, int from, int length,
                        const ByteSlice::Colours &colours, const std::array<bool, ByteSlice::PassCount> &active,
                        const std::vector<quint32> &palette, int sliceUnits)
{
    // Any earlier thread is stopped and joined before its members are reset, since run() writes
    // m_ends and m_runs.
    cancel();
    join();
    m_cancel.store(false, std::memory_order_relaxed);
    m_ready.store(false, std::memory_order_relaxed);
    m_from = from;
    m_length = length;
    m_ends.clear();
    m_runs = ColourRuns();
    m_runs.reserveColours(palette);
    // The runs start as one background run over the far half, which replace() overwrites slice by
    // slice.
    m_runs.insert(0, length - from, colours.tags.background);
    try {
        // std::thread copies its arguments, so the worker holds its own QByteArray and colour
        // settings.
        m_thread = std::thread(&ColourAhead::run, this, stored, fromByte, colours, active, sliceUnits);
        m_active = true;
    } catch (const std::system_error &) {
        // No thread to be had: the colouring does it all by itself.
        m_active = false;
    }
}

void ColourAhead::run(QByteArray stored, qsizetype fromByte, ByteSlice::Colours colours,
                      std::array<bool, ByteSlice::PassCount> active, int sliceUnits)
{
    ByteSlice slice;
    States states;
    // All passes begin at the far half's start, as if a slice ended there, and that start is the
    // first recorded end.
    for (State &s : states)
        s.next = m_from + 1;
    m_ends.push_back(End{m_from, states});
    int boundary = m_from;
    // Where the last window started, in units and in bytes.
    int windowUnit = m_from;
    qsizetype windowByte = fromByte;
    while (boundary < m_length) {
        if (m_cancel.load(std::memory_order_relaxed))
            return;
        int from = boundary;
        // The window starts at the earliest place an active, unfinished pass searches on, never
        // before the previous window. windowByte is moved on from that window by the units in
        // between.
        for (int i = 0; i < ByteSlice::PassCount; ++i) {
            if (active[size_t(i)] && !states[size_t(i)].done)
                from = qMin(from, states[size_t(i)].next - 1);
        }
        from = qMax(from, windowUnit);
        windowByte += Utf8Text::byteAtKey(stored.constData() + windowByte, stored.size() - windowByte,
                                          from - windowUnit);
        windowUnit = from;
        Utf8Window window(stored, windowByte, from, m_length);
        const int end = slice.colour(window, colours, active, states, boundary, boundary + sliceUnits);
        m_runs.replace(boundary - m_from, slice.runs());
        boundary = end;
        // The text's end is not recorded as an end.
        if (end < m_length)
            m_ends.push_back(End{end, states});
    }
    m_ready.store(true, std::memory_order_release);
}

// Only an exact slice end matches: with ends at 100 and 250, offset 200 gives null.
const ColourAhead::End *ColourAhead::endAt(int offset) const
{
    if (!ready())
        return nullptr;
    const auto it = std::lower_bound(m_ends.begin(), m_ends.end(), offset,
                                     [](const End &e, int o) { return e.offset < o; });
    return it != m_ends.end() && it->offset == offset ? &*it : nullptr;
}

// The first recorded end strictly after `offset`, or -1.
int ColourAhead::endAfter(int offset) const
{
    if (!ready())
        return -1;
    const auto it = std::upper_bound(m_ends.begin(), m_ends.end(), offset,
                                     [](int o, const End &e) { return o < e.offset; });
    return it != m_ends.end() ? it->offset : -1;
}

// Removes the runs from `offset` to the text's end, then cancels the worker whether or not
// anything was taken.
ColourRuns::Stretch ColourAhead::take(int offset)
{
    ColourRuns::Stretch out;
    if (ready() && offset >= m_from && offset < m_length)
        out = m_runs.removeStretch(offset - m_from, m_length - m_from);
    cancel();
    return out;
}

bool ColourAhead::startOnFarHalf(IEditor &editor, int length, int minimum, const ByteSlice::Colours &colours,
                                 const std::array<bool, ByteSlice::PassCount> &active, int sliceUnits)
{
    cancel();
    // Too small a far half starts nothing: a length of 6M with a minimum of 4M gives 3M, below it.
    if (length / 2 < minimum)
        return false;
    // The middle, or the next character boundary after it.
    for (int from = length / 2; from < length / 2 + 4; ++from) {
        // All of the far half in one block, which the thread reads to its end.
        qsizetype byte = -1;
        qsizetype count = 0;
        int end = -1;
        const QByteArray stored = editor.storedRun(from, std::numeric_limits<int>::max(), byte, count, end);
        if (stored.isEmpty() || end != length || byte + count != stored.size())
            continue;
        const std::vector<quint32> palette = editor.reserveColours(
            {colours.tags.background, colours.tags.tag, colours.tags.attrib, colours.tags.comment, colours.script});
        start(stored, byte, from, length, colours, active, palette, sliceUnits);
        return m_active;
    }
    return false;
}

// Before the far half, the aim is cut at its start so that a slice ends there. Inside it, a slice
// aims at the next recorded end when that is within `reach`, so the boundary can land on it for
// meet().
int ColourAhead::aimFrom(int boundary, int aim, int reach) const
{
    if (!m_active)
        return aim;
    if (boundary < m_from)
        return qMin(aim, m_from);
    const int end = endAfter(boundary);
    return end > boundary && end - boundary <= reach ? end : aim;
}

bool ColourAhead::meet(IEditor &editor, int boundary, const States &states,
                       const std::array<bool, ByteSlice::PassCount> &active)
{
    const End *end = endAt(boundary);
    if (!end)
        return false;
    // At a slice end no unit crosses: a pass that has not ended stands the
    // same wherever it last stopped, so the ended passes and their open
    // openers are all there is to compare.
    for (int i = 0; i < ByteSlice::PassCount; ++i) {
        if (!active[size_t(i)])
            continue;
        const State &near = states[size_t(i)];
        const State &far = end->states[size_t(i)];
        if (near.done != far.done || (near.done && near.open != far.open))
            return false;
    }
    // take() cancels the worker even when the editor does not accept the stretch.
    const ColourRuns::Stretch stretch = take(boundary);
    return !stretch.isEmpty() && editor.colourStretch(boundary, stretch);
}
