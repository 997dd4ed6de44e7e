/*
 * Finds the colouring units of each pass one at a time in 1-based positions and turns a found unit
 * into colour spans. next searches through a LazyText, which reads the text only as far as each
 * search needs. Its returned Step tells the caller whether to colour the unit, stop at the limit
 * or end the pass. spans then uses the colours cached by readColours.
 */
#include "MarkupScanner.h"

#include "ColorScheme.h"
#include "LazyText.h"
#include "TagClassifier.h"

namespace {

// 1-based position of the first needle at or after position from, 0 if none.
int find(LazyText &text, QStringView needle, int from)
{
    // indexOf's -1 becomes 0, and a position becomes an offset by subtracting one.
    return text.indexOf(needle, from - 1) + 1;
}

// The same, for a needle starting before position limit.
int findBefore(LazyText &text, QStringView needle, int from, int limit)
{
    return text.indexOf(needle, from - 1, limit - 1) + 1;
}

} // namespace

MarkupScanner::MarkupScanner(const ColorScheme &scheme) : m_scheme(scheme)
{
    readColours();
}

void MarkupScanner::readColours()
{
    m_tagColour = ColorScheme::value(m_scheme.ColorTag);
    m_attribColour = ColorScheme::value(m_scheme.ColorAttrib);
    m_commentColour = ColorScheme::value(m_scheme.ColorComment);
    m_scriptColour = ColorScheme::value(m_scheme.ColorScript);
}

MarkupScanner::Step MarkupScanner::next(Pass pass, LazyText &text, int from, int limit,
                                        Unit &unit) const
{
    unit = Unit();
    // Only a limit past the text's end makes a missing opener mean the pass is over; otherwise an
    // opener may still lie beyond the limit.
    const bool wholeText = limit > text.length();
    const int p = pass == Pass::ServerScript ? findBefore(text, u"<%", from, limit)
                                             : text.indexOf(u'<', from - 1, limit - 1) + 1;
    if (p == 0)
        return wholeText ? Step::PassEnds : Step::NoneBefore;
    unit.first = p;
    if (pass == Pass::ServerScript) {
        const int e = find(text, u"%>", p);
        if (e == 0)
            return Step::PassEnds;
        // e is the '%' of "%>", so the block ends on its '>': "<%x%>" at position 1 gives e 4 and
        // last 5.
        unit.last = e + 1;
        unit.next = e + 1;
        return Step::Found;
    }
    // Even a comment needs some '>' after its '<', or the pass ends here.
    const int g = text.indexOf(u'>', p - 1) + 1;
    if (g == 0)
        return Step::PassEnds;
    if (pass == Pass::Tags) {
        if (TagClassifier::isComment(text.view(p - 1, 3))) {
            unit.comment = true;
            // c is the '-' of "->"; for "<!-- a -->" at position 1 it is 9, so the comment ends at
            // 10.
            const int c = find(text, u"->", p);
            if (c == 0) {
                // A comment that is never closed runs to the end of the text.
                unit.last = text.length();
                unit.endsPass = true;
                return Step::Found;
            }
            unit.last = c + 1;
            unit.next = c + 1;
            return Step::Found;
        }
        unit.last = g;
        unit.next = g;
        return Step::Found;
    }
    unit.last = g;
    unit.script = TagClassifier::isScriptTag(text.view(p - 1, g - p + 1));
    // Resuming at g finds the same next '<' as resuming past it, since the unit at g is a '>'.
    unit.next = unit.script ? g + 1 : g;
    return Step::Found;
}

void MarkupScanner::spans(Pass pass, LazyText &text, const Unit &unit,
                          QVector<ColourSpan> &out) const
{
    switch (pass) {
    case Pass::Tags:
        if (unit.comment) {
            TagClassifier::append(out, TagClassifier::span(unit.first, unit.last, m_commentColour));
        } else {
            // A plain tag is split into tag and attribute spans over its text, from its '<' to its
            // '>'.
            TagClassifier(m_tagColour, m_attribColour).ColorTagText(text.view(unit.first - 1, unit.last - unit.first + 1),
                                                 unit.first, unit.last, out);
        }
        break;
    case Pass::ServerScript:
        TagClassifier::append(out, TagClassifier::span(unit.first, unit.last, m_scriptColour));
        break;
    case Pass::ScriptTags:
        if (unit.script)
            TagClassifier::append(out, TagClassifier::span(unit.first, unit.last, m_scriptColour));
        break;
    }
}
