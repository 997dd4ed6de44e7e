#pragma once
#include <array>
#include <vector>

#include "ByteScriptScan.h"
#include "ByteTagSlice.h"

// One slice of the background colouring made straight from the text's
// UTF-8 bytes: the tag pass and, when they run, the two script passes,
// each taking every unit that starts before the slice's end, the end moving
// past any unit that reaches it until none crosses it; then the tag pass's
// runs with the script spans painted over them. The runs tile the slice.
class ByteSlice {
public:
    struct Colours {
        ByteTagSlice::Colours tags;
        quint32 script = 0;
    };
    using State = ByteTagSlice::State;
    static constexpr int PassCount = 3;   // tags, server script, script tags
    using States = std::array<State, PassCount>;

    // Colours [boundary, end) and returns the end: at least `minEnd` (or
    // the text's end), on a character boundary. `states` are the passes'
    // states, moved on; the window starts where the earliest active pass
    // searches on, or at the boundary.
    int colour(Utf8Window &window, const Colours &colours, const std::array<bool, PassCount> &active,
               States &states, int boundary, int minEnd);
    const ColourRuns::Runs &runs() const { return m_runs; }

private:
    ColourRuns::Runs m_runs;
    std::vector<ByteScriptScan::Span> m_scriptSpans;
};
