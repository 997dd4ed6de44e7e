#pragma once
#include <QVector>

#include <functional>
#include <vector>

#include "engine/text/ColourSpan.h"

class IEditor;

// Where typed text sits in the editor's text while the background colouring
// runs. Typed text is coloured by the live colourer as it is typed, and the
// background passes colour only the text that was there: they read the
// editor's text with the typed stretches left out ("scan offsets"), and
// their colours are put back on the editor's offsets around them.
//
// A stretch is kept as the scan offset it sits before and its length, so an
// edit costs O(number of stretches): typing at one place grows one stretch.
class TypedStretches {
public:
    // What an edit of the editor's text changed in the scanned text.
    struct ScanEdit {
        int at = 0;
        int removed = 0;
        int added = 0;
    };

    void clear() { m_stretches.clear(); }
    bool isEmpty() const { return m_stretches.empty(); }
    // No typed text lies past scan offset `scan`: the editor's text from
    // there on is the scanned text moved by total().
    bool noneAfter(int scan) const { return m_stretches.empty() || m_stretches.back().at <= scan; }
    // Units typed in all.
    int total() const;

    // The editor's text changed at `at` (editor offset): `removed` units
    // out, then `added` in, typed or not.
    ScanEdit edit(int at, int removed, int added, bool typed);

    // The scan offset of editor offset `offset` (inside a typed stretch:
    // the scan offset the stretch sits before).
    int toScan(int offset) const;
    // The editor offset of the scanned character at `scan`, typed text
    // sitting before it counted.
    int toEditor(int scan) const;
    // Calls `take(editorStart, length)` for each stretch of the editor's
    // text that makes up scan offsets [from, to), in order.
    void forEachPiece(int from, int to, const std::function<void(int, int)> &take) const;

    // Hands spans in scan offsets to the editor on its own offsets, around
    // the typed text, which keeps the colours it has.
    void paint(IEditor &editor, const QVector<ColourSpan> &spans) const;

private:
    struct Stretch {
        int at = 0;       // scan offset it sits before
        int length = 0;   // editor units
    };
    std::vector<Stretch> m_stretches;   // by `at`, no two at one place
};
