#pragma once
#include <QVector>

#include "editor/IEditor.h"

class ColorScheme;
class LazyText;

// The three colouring passes over markup, one stretch ("unit") at a time,
// so that a pass can stop anywhere between units and be resumed later from
// a single search position:
// - Tags: each "<" to its first ">" (a tag), or a comment "<!-" to "->";
// - ServerScript: each "<%" to its "%>";
// - ScriptTags: each "<" to its first ">", coloured only when it is a
//   "<cf"/"</cf" tag (either case).
// Positions are 1-based text positions (offset + 1), as in RangeColourer.
class MarkupScanner {
public:
    enum class Pass { Tags, ServerScript, ScriptTags };
    static constexpr int PassCount = 3;

    struct Unit {
        int first = 0;          // position of its "<"
        int last = 0;           // its last position (inclusive)
        int next = 0;           // where the pass searches on after it
        bool comment = false;   // Tags: a comment
        bool script = false;    // ScriptTags: a script tag
        bool endsPass = false;  // a comment never closed: nothing follows
    };
    enum class Step {
        Found,       // `unit` holds the next unit
        NoneBefore,  // no unit starts before the limit
        PassEnds,    // no further unit in the whole text
    };

    explicit MarkupScanner(const ColorScheme &scheme);
    // Takes the scheme's colours afresh (they are read once, not per unit).
    void readColours();

    // The next unit of `pass` searched from position `from`, provided it
    // starts before position `limit`. Only its closing search may read past
    // the limit. With PassEnds, unit.first is the "<" left without its ">"
    // (0 when the pass found no opener at all).
    Step next(Pass pass, LazyText &text, int from, int limit, Unit &unit) const;
    // Appends the colour spans of a unit found by `next` (later spans win).
    void spans(Pass pass, LazyText &text, const Unit &unit, QVector<ColourSpan> &out) const;

private:
    const ColorScheme &m_scheme;
    quint32 m_tagColour = 0;
    quint32 m_attribColour = 0;
    quint32 m_commentColour = 0;
    quint32 m_scriptColour = 0;
};
