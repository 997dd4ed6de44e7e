#include "FindCommands.h"

#include <QStringMatcher>

#include "ui/IEditor.h"
#include "ui/IPrompts.h"

FindCommands::FindCommands(IEditor &editor, IPrompts &prompts) : m_editor(editor), m_prompts(prompts) {}

void FindCommands::Find()
{
    FindText = m_prompts.inputBox(QStringLiteral("Find?"), QStringLiteral("Find"), QString());
    if (FindText.isEmpty())
        return;
    FindFrom(1);
}

void FindCommands::FindNext()
{
    if (FindText.isEmpty())
        return;
    FindFrom(FindPos + 1);
}

void FindCommands::FindFrom(qint32 startPos)
{
    const qint32 p = search(startPos);
    if (p <= 0) {
        m_prompts.msgBox(QStringLiteral("Not found."), 0, QStringLiteral("Voror"));
    } else {
        FindPos = p;
        m_editor.setSelStart(p - 1);
        m_editor.setSelLength(int(FindText.size()));
    }
    m_editor.setFocus();
}

qint32 FindCommands::search(qint32 startPos) const
{
    // Case is folded character by character, so a match's position is its
    // offset in the text itself (upper-casing a whole string may change its
    // length, as with "\u00df"). The text is read in slices from the start
    // position on, each overlapping the next by the length of the search
    // text less one, so no match is cut and no copy of the whole text is
    // made.
    const qint32 total = m_editor.length();
    const qint32 needle = qint32(FindText.size());
    if (startPos < 1 || needle == 0)
        return 0;
    const QStringMatcher matcher(FindText, Qt::CaseInsensitive);
    for (qint32 from = startPos - 1; from <= total - needle; from += kSlice) {
        const QString slice = m_editor.textRange(from, qMin(total - from, kSlice + needle - 1));
        const qsizetype at = matcher.indexIn(slice);
        if (at >= 0)
            return from + qint32(at) + 1;
    }
    return 0;
}
