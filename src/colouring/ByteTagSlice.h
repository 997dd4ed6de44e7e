#pragma once
#include <QtGlobal>

#include "Utf8Cursor.h"
#include "engine/text/ColourRuns.h"

class Utf8Window;

// The tag pass (each "<" to its first ">", a comment "<!-" to "->") over
// one slice, coloured straight from the text's UTF-8 bytes: the few bytes
// that matter are found with the C library's vectorised searches, a tag's
// values are picked out as TagClassifier does, and the colours come out as
// runs that tile the slice, ready to be stored. Nothing is converted to
// UTF-16. The result equals MarkupScanner's tag pass laid out by SliceRuns.
class ByteTagSlice {
public:
    struct Colours {
        quint32 tag = 0;
        quint32 attrib = 0;
        quint32 comment = 0;
        quint32 background = 0;
    };
    // A pass's state between slices, as the background colouring keeps
    // it: the 1-based position it searches on from, whether no unit
    // follows, and the opener left without its closer (1-based, 0: none).
    struct State {
        int next = 1;
        bool done = false;
        int open = 0;
    };

    // Colours from `boundary` on (the window starts there or before, at
    // the earliest place a pass searches on from); runs go to `runs`.
    ByteTagSlice(Utf8Window &window, const Colours &colours, int boundary, State &state, ColourRuns::Runs &runs);

    // Takes every unit that starts before `end`; returns the end moved
    // past every unit taken. May be called again with a later end.
    int take(int end);
    // `end`, or the end of the character it falls inside (between CR and
    // LF, inside a surrogate pair), so that the next slice can start there.
    int characterEnd(int end) const;
    // A place at or before the end the last take() was given.
    Utf8Cursor::Place near() const { return Utf8Cursor::Place{m_restByte, m_restUnit}; }
    // Lays the background up to the slice's final end.
    void finish(int end);

private:
    void lay(int to, quint32 colour)
    {
        if (to <= m_laid)
            return;
        if (!m_runs.empty() && m_runs.back().colour == colour) {
            m_runs.back().length += to - m_laid;
        } else {
            // Field by field: a run built aside and copied in whole stalls
            // on reading back what was just written.
            ColourRuns::Run &run = m_runs.emplace_back();
            run.length = to - m_laid;
            run.colour = colour;
        }
        m_laid = to;
    }
    void tag(qsizetype first, qsizetype last);

    Utf8Cursor m_cursor;
    Colours m_colours;
    State &m_state;
    ColourRuns::Runs &m_runs;
    int m_laid;                 // runs cover up to here
    qsizetype m_at = 0;         // where the search goes on
    bool m_waiting = false;     // stopped for want of a unit before the end
    qsizetype m_restByte = 0;   // the cursor before the last search
    int m_restUnit = 0;
};
