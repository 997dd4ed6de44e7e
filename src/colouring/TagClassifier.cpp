#include "TagClassifier.h"

#include "ColorScheme.h"

namespace {

// Index of the first c in tag[from, n), or -1. Tags are short: a plain loop
// beats a vectorised search that has to be set up for each call.
int indexOf(const QChar *tag, int n, int from, char16_t c)
{
    for (int i = from; i < n; ++i) {
        if (tag[i].unicode() == c)
            return i;
    }
    return -1;
}

// Remembers the next occurrence of one character at or after a position.
// Searches only ever move forward through a tag, so a long tag with many
// values is still scanned a bounded number of times.
class NextOf {
public:
    NextOf(const QChar *text, int n, char16_t c) : m_text(text), m_n(n), m_c(c) {}
    int from(int pos)
    {
        if (m_found == kNone)
            return -1;
        if (m_found == kUnknown || m_found < pos) {
            m_found = indexOf(m_text, m_n, pos, m_c);
            if (m_found < 0)
                m_found = kNone;
        }
        return m_found == kNone ? -1 : m_found;
    }

private:
    static constexpr int kUnknown = -2;
    static constexpr int kNone = -1;
    const QChar *m_text;
    int m_n;
    char16_t m_c;
    int m_found = kUnknown;
};

} // namespace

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
    const quint32 tagColour = m_tagColour;
    const quint32 attribColour = m_attribColour;
    const QChar *tag = tagText.data();
    const int n = int(tagText.size());

    // The remainder R is tag[r..n); its first character sits at editor
    // offset TagEnd - length(R).
    NextOf blank(tag, n, u' ');
    NextOf quote(tag, n, u'"');
    int r = 0;
    bool firstCycle = true;
    while (r < n) {
        const int e = indexOf(tag, n, r, u'=');
        if (firstCycle && e < 0) {
            // No attribute at all: the whole tag is one colour.
            append(out, span(TagStart, TagEnd, tagColour));
            return;
        }
        if (e >= 0 && tag[r] == QLatin1Char('<')) {
            append(out, span(TagStart, TagEnd, tagColour));
            r = e + 1;
        }
        firstCycle = false;

        // The value runs to (and includes) the next blank...
        const int s = blank.from(r);
        int valueLen = s < 0 ? 0 : s - r + 1;
        // ...unless it holds a quote: then it runs from quote to quote.
        if (valueLen > 0) {
            const int q = quote.from(r);
            if (q >= 0 && q <= s) {
                const int k = quote.from(r + 1);
                if (k >= 0)
                    valueLen = k - r + 1;
            }
        }
        if (valueLen > 0)
            append(out, ColourSpan{TagEnd - (n - r), valueLen, attribColour});
        r += valueLen;

        const int e2 = indexOf(tag, n, r, u'=');
        if (e2 < 0) {
            // The last value: everything up to, not including, the ">".
            const int restLen = n - r - 1;
            if (restLen > 0)
                append(out, ColourSpan{TagEnd - 1 - restLen, restLen, attribColour});
            return;
        }
        r = e2 + 1;
    }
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
    if (candidate.size() < at + 2)
        return false;
    const QChar c = candidate[at];
    const QChar f = candidate[at + 1];
    return (c == u'c' && f == u'f') || (c == u'C' && f == u'F');
}
