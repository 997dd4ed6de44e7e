/*
 * Turns the text of one markup tag into colour spans in editor offsets. TagValues::find reads the
 * tag and calls back for the whole tag and for each attribute value. Each callback hands its span
 * to append, which merges it into the span before when they touch and share a colour. The two
 * static tests look only at a candidate's first few characters.
 */
#include "TagClassifier.h"

#include "ColorScheme.h"
#include "TagValues.h"

TagClassifier::TagClassifier(const ColorScheme &scheme)
    : TagClassifier(ColorScheme::value(scheme.ColorTag), ColorScheme::value(scheme.ColorAttrib))
{
}

QVector<ColourSpan> TagClassifier::ColorTagText(const QString &TagText, int TagStart,
                                                int TagEnd) const
{
    QVector<ColourSpan> out;
    ColorTagText(QStringView(TagText), TagStart, TagEnd, out);
    return out;
}

void TagClassifier::ColorTagText(QStringView tagText, int TagStart, int TagEnd,
                                 QVector<ColourSpan> &out) const
{
    // Position r of the tag sits at editor offset TagEnd - (n - r).
    const qsizetype n = tagText.size();
    // With n = 10 and TagEnd = 20, tag position 9 (the ">") maps to 19, the 0-based offset of
    // 1-based position 20.
    TagValues::find(
        tagText.data(), n, [&] { append(out, span(TagStart, TagEnd, m_tagColour)); },
        [&](qsizetype from, qsizetype to) {
            append(out, ColourSpan{int(TagEnd - (n - from)), int(to - from), m_attribColour});
        });
}

void TagClassifier::append(QVector<ColourSpan> &spans, const ColourSpan &span)
{
    if (!spans.isEmpty()) {
        const ColourSpan &last = spans.constLast();
        if (last.colour == span.colour && last.start + last.length == span.start) {
            spans.last().length += span.length;
            return;
        }
    }
    spans.append(span);
}

bool TagClassifier::isComment(QStringView candidate)
{
    return candidate.size() >= 3 && candidate[0] == u'<' && candidate[1] == u'!' && candidate[2] == u'-';
}

bool TagClassifier::isScriptTag(QStringView candidate)
{
    // "<cf", "<CF", "</cf" or "</CF".
    if (candidate.size() < 3 || candidate[0] != u'<')
        return false;
    const qsizetype at = candidate[1] == u'/' ? 2 : 1;
    // at is the index of the first letter after "<" or "</"; "</c" passes the first size check but
    // fails this one.
    if (candidate.size() < at + 2)
        return false;
    const QChar c = candidate[at];
    const QChar f = candidate[at + 1];
    return (c == u'c' && f == u'f') || (c == u'C' && f == u'F');
}
