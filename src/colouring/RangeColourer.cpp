#include "RangeColourer.h"

#include "ColorScheme.h"
#include "LazyText.h"
#include "MarkupScanner.h"
#include "editor/EditCommand.h"

#include <limits>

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

void RangeColourer::runPass(int pass, LazyText &text, int startPos, int endPos,
                            QVector<ColourSpan> &spans) const
{
    const MarkupScanner scanner(m_scheme);
    const auto which = MarkupScanner::Pass(pass);
    MarkupScanner::Unit unit;
    int v = startPos;
    while (scanner.next(which, text, v, std::numeric_limits<int>::max(), unit)
           == MarkupScanner::Step::Found) {
        scanner.spans(which, text, unit, spans);
        if (unit.endsPass)
            break;
        v = unit.next;
        // Checked after the span: the first unit found is always coloured,
        // and one that starts inside the stretch is coloured to its end.
        if (v >= endPos)
            break;
    }
}

void RangeColourer::tagPass(LazyText &text, int startPos, int endPos,
                            QVector<ColourSpan> &spans) const
{
    runPass(int(MarkupScanner::Pass::Tags), text, startPos, endPos, spans);
}

void RangeColourer::aspPass(LazyText &text, int startPos, int endPos,
                            QVector<ColourSpan> &spans) const
{
    runPass(int(MarkupScanner::Pass::ServerScript), text, startPos, endPos, spans);
}

void RangeColourer::cfPass(LazyText &text, int startPos, int endPos,
                           QVector<ColourSpan> &spans) const
{
    runPass(int(MarkupScanner::Pass::ScriptTags), text, startPos, endPos, spans);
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
