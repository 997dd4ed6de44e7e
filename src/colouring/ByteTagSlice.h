#pragma once
#include <QtGlobal>

#include "engine/text/ColourRuns.h"

class Utf8Window;

// One slice of the tag pass (each "<" to its first ">", a comment "<!-" to
// "->") coloured straight from the text's UTF-8 bytes: the few bytes that
// matter are found with the C library's vectorised searches, a tag's
// values are picked out as TagClassifier does, and the colours come out as
// runs that tile the slice, ready to be stored. Offsets are counted from
// the bytes as the scan moves forward, so nothing is converted to UTF-16.
// The result equals MarkupScanner's tag pass laid out by SliceRuns.
class ByteTagSlice {
public:
    struct Colours {
        quint32 tag = 0;
        quint32 attrib = 0;
        quint32 comment = 0;
        quint32 background = 0;
    };
    // The pass's state between slices, as the background colouring keeps
    // it: 1-based position it searches on from, whether no unit follows,
    // and the opener left without its closer (1-based, 0: none).
    struct State {
        int next = 1;
        bool done = false;
        int open = 0;
    };

    ByteTagSlice(Utf8Window &window, const Colours &colours);

    // Colours from `boundary` (where the window starts, or after it),
    // taking every unit that starts before `minEnd`; returns the slice's
    // end, past every unit taken and on a character boundary. `runs`
    // tiles [boundary, end).
    int run(int boundary, int minEnd, State &state, ColourRuns::Runs &runs);

private:
    // The offset of byte `index` of the window (moving forward only).
    int unitAt(qsizetype index);
    void countTo(qsizetype index);
    // Index of the first c at or after `from` and before `before` (-1: no
    // bound), growing the window as far as needed; -1 when there is none.
    qsizetype find(char c, qsizetype from, qsizetype before);
    qsizetype findArrow(qsizetype from);   // "->"
    // `offset`, or the end of the character it falls inside, counted from
    // byte `byte` of the window at offset `unit`.
    int characterEnd(qsizetype byte, int unit, int offset);
    // Lays `colour` up to offset `to`.
    void lay(int to, quint32 colour)
    {
        if (to <= m_laid)
            return;
        ColourRuns::Runs &runs = *m_runs;
        if (!runs.empty() && runs.back().colour == colour)
            runs.back().length += to - m_laid;
        else
            runs.push_back(ColourRuns::Run{to - m_laid, colour});
        m_laid = to;
    }
    void tag(qsizetype first, qsizetype last);

    Utf8Window &m_window;
    Colours m_colours;
    ColourRuns::Runs *m_runs = nullptr;
    qsizetype m_byte = 0;   // the counting cursor: a byte index...
    int m_unit = 0;         // ...and its offset
    int m_laid = 0;         // runs cover up to here
};
