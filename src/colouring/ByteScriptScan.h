#pragma once
#include <QtGlobal>

#include <vector>

#include "ByteTagSlice.h"
#include "Utf8Cursor.h"

// One of the two script passes over a slice, straight from the text's
// UTF-8 bytes, as MarkupScanner runs them: each "<%" to its "%>"
// (ServerScript), or each "<" to its first ">" coloured only when it is a
// "<cf"/"</cf" tag in either case (ScriptTags). Both paint in the script
// colour, over what the tag pass laid.
class ByteScriptScan {
public:
    enum class Kind { ServerScript, ScriptTags };
    // A stretch [from, to) in the script colour.
    struct Span {
        int from;
        int to;
    };
    using State = ByteTagSlice::State;

    ByteScriptScan(Kind kind, Utf8Window &window, State &state, std::vector<Span> &spans);

    // As ByteTagSlice::take. `near` is a place in the window at or before
    // `end` (the tag pass's), from which the end's byte is counted.
    int take(int end, Utf8Cursor::Place near);
    // As ByteTagSlice::finish, without laying anything.
    void finish(int end, Utf8Cursor::Place near);

    // Paints the spans (in order of start, overlapping or not) over runs
    // that tile [from, ...): the runs come out tiling the same stretch.
    static void overlay(ColourRuns::Runs &runs, int from, std::vector<Span> &spans, quint32 colour);

private:
    Kind m_kind;
    Utf8Cursor m_cursor;
    State &m_state;
    std::vector<Span> &m_spans;
    qsizetype m_at = 0;
    bool m_waiting = false;
    qsizetype m_lastClose = -1;   // the last unit's closing byte
    bool m_lastPainted = false;
};
