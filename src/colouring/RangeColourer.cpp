#include "RangeColourer.h"

#include "ColorScheme.h"
#include "LazyText.h"
#include "TagClassifier.h"
#include "ui/EditCommand.h"

namespace {

// Saves the caret and selection and puts them back when the pass is done.
class KeepSelection {
public:
    explicit KeepSelection(IEditor &e) : m_e(e), m_start(e.selStart()), m_length(e.selLength()) {}
    ~KeepSelection()
    {
        m_e.setSelStart(m_start);
        m_e.setSelLength(m_length);
        m_e.setFocus();
    }
    KeepSelection(const KeepSelection &) = delete;
    KeepSelection &operator=(const KeepSelection &) = delete;

private:
    IEditor &m_e;
    int m_start;
    int m_length;
};

// 1-based position of the first needle at or after position from, 0 if none.
int find(LazyText &text, QStringView needle, int from)
{
    return text.indexOf(needle, from - 1) + 1;
}

} // namespace

RangeColourer::RangeColourer(IEditor &editor, const ColorScheme &scheme, const QString &loadedFile)
    : m_editor(editor), m_scheme(scheme), m_loadedFile(loadedFile)
{
}

bool RangeColourer::loadedFileEndsWith(const char *extension) const
{
    // Exactly the last three characters, case-sensitive.
    return m_loadedFile.right(3) == QLatin1String(extension);
}

void RangeColourer::ColorRange(int StartPos, int EndPos, qint16 NoScript)
{
    KeepSelection keep(m_editor);
    LazyText text(m_editor, qMax(1, StartPos) - 1);
    if (EndPos == -1)
        EndPos = text.length();
    if (StartPos < 1)
        StartPos = 1;

    // The passes' spans go to the editor in one list, in pass order, so a
    // server-script block first coloured as a tag ends in ColorScript.
    QVector<ColourSpan> spans;
    tagPass(text, StartPos, EndPos, spans);
    if (NoScript == 0 && (loadedFileEndsWith("asp") || loadedFileEndsWith("asa") || m_loadedFile.isEmpty()))
        aspPass(text, StartPos, EndPos, spans);
    if (loadedFileEndsWith("cfm") || m_loadedFile.isEmpty())
        cfPass(text, StartPos, EndPos, spans);
    m_editor.colourSpans(spans);
}

void RangeColourer::ColorAspBlocks(int StartPos, int EndPos)
{
    KeepSelection keep(m_editor);
    LazyText text(m_editor, StartPos - 1);
    QVector<ColourSpan> spans;
    aspPass(text, StartPos, EndPos, spans);
    m_editor.colourSpans(spans);
}

void RangeColourer::ColorCfTags(int StartPos, int EndPos)
{
    KeepSelection keep(m_editor);
    LazyText text(m_editor, StartPos - 1);
    QVector<ColourSpan> spans;
    cfPass(text, StartPos, EndPos, spans);
    m_editor.colourSpans(spans);
}

void RangeColourer::tagPass(LazyText &text, int startPos, int endPos,
                            QVector<ColourSpan> &spans) const
{
    const TagClassifier classifier(m_scheme);
    const quint32 comment = ColorScheme::value(m_scheme.ColorComment);
    int v = startPos;
    for (;;) {
        const int p = find(text, u"<", v);
        if (p == 0)
            break;
        const int g = find(text, u">", p);
        if (g == 0)
            break;
        if (TagClassifier::isComment(text.view(p - 1, 3))) {
            const int c = find(text, u"->", p);
            if (c == 0) {
                // A comment that is never closed runs to the end of the text.
                TagClassifier::append(spans, TagClassifier::span(p, text.length(), comment));
                break;
            }
            TagClassifier::append(spans, TagClassifier::span(p, c + 1, comment));
            v = c + 1;
        } else {
            classifier.ColorTagText(text.view(p - 1, g - p + 1), p, g, spans);
            v = g;
        }
        // Checked after the span: the first tag found is always coloured,
        // and one that starts inside the stretch is coloured to its end.
        if (v >= endPos)
            break;
    }
}

void RangeColourer::aspPass(LazyText &text, int startPos, int endPos,
                            QVector<ColourSpan> &spans) const
{
    const quint32 script = ColorScheme::value(m_scheme.ColorScript);
    int v = startPos;
    for (;;) {
        const int p = find(text, u"<%", v);
        if (p == 0)
            break;
        const int e = find(text, u"%>", p);
        if (e == 0)
            break;
        TagClassifier::append(spans, TagClassifier::span(p, e + 1, script));
        v = e + 1;
        if (v >= endPos)
            break;
    }
}

void RangeColourer::cfPass(LazyText &text, int startPos, int endPos,
                            QVector<ColourSpan> &spans) const
{
    const quint32 script = ColorScheme::value(m_scheme.ColorScript);
    int v = startPos;
    for (;;) {
        const int p = find(text, u"<", v);
        if (p == 0)
            break;
        const int g = find(text, u">", p);
        if (g == 0)
            break;
        if (TagClassifier::isScriptTag(text.view(p - 1, g - p + 1))) {
            TagClassifier::append(spans, TagClassifier::span(p, g, script));
            v = g + 1;
        } else {
            v = g;
        }
        if (v >= endPos)
            break;
    }
}

void RangeColourer::InsertColored(const QString &Text, qint16 NoScript)
{
    EditCommand command(m_editor);
    const int s = m_editor.selStart();
    if (m_editor.selLength() > 0)
        m_editor.setSelText(QString());
    m_editor.setSelText(Text);
    // The caret offset s used as a position starts the stretch one
    // character before the new text, so a tag just before it is recoloured.
    ColorRange(s, s + int(Text.size()), NoScript == -1 ? qint16(-1) : qint16(0));
}
