#pragma once
#include <QString>
#include <QStringView>
#include <QVector>

#include "editor/IEditor.h"

class ColorScheme;

// Decides which characters of one markup tag get which colour. It only
// produces colour spans (editor offsets); applying them is the caller's job.
class TagClassifier {
public:
    explicit TagClassifier(const ColorScheme &scheme);
    TagClassifier(quint32 tagColour, quint32 attribColour)
        : m_tagColour(tagColour), m_attribColour(attribColour)
    {
    }

    // TagText runs from a "<" to its ">" inclusive; TagStart and TagEnd are
    // the 1-based positions of that "<" and ">" in the text. The whole tag is
    // painted ColorTag first, then each attribute value ColorAttrib; later
    // spans win where they overlap.
    QVector<ColourSpan> ColorTagText(const QString &TagText, int TagStart, int TagEnd) const;
    // Same, appending to out (the range passes collect one list per pass).
    void ColorTagText(QStringView TagText, int TagStart, int TagEnd,
                      QVector<ColourSpan> &out) const;

    // A tag candidate (from "<" to the first ">") that is a comment.
    static bool isComment(QStringView candidate);
    // A tag candidate that is a script tag: "<cf", "<CF", "</cf" or "</CF",
    // case-sensitive, so "<Cf" is an ordinary tag.
    static bool isScriptTag(QStringView candidate);

    // Appends a span, joining it to the previous one when they touch and
    // share a colour (as in "</td><td>"): the result is the same, and
    // fewer spans are cheaper for the editor to apply.
    static void append(QVector<ColourSpan> &spans, const ColourSpan &span);

    // The span covering 1-based positions first..last inclusive.
    static ColourSpan span(int first, int last, quint32 colour)
    {
        return ColourSpan{first - 1, last - first + 1, colour};
    }

private:
    quint32 m_tagColour;
    quint32 m_attribColour;
};
