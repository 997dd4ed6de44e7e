#include "FindCommands.h"

#include "editor/IEditor.h"
#include "platform/IPrompts.h"

FindCommands::FindCommands(IEditor &editor, IPrompts &prompts) : m_editor(editor), m_prompts(prompts) {}

void FindCommands::Find()
{
    FindText = m_prompts.inputBox(tr("Find?"), tr("Find"), QString());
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
        m_prompts.msgBox(tr("Not found."), 0, QStringLiteral("Voror"));
    } else {
        FindPos = p;
        m_editor.setSelStart(p - 1);
        m_editor.setSelLength(int(FindText.size()));
    }
    m_editor.setFocus();
}

qint32 FindCommands::search(qint32 startPos) const
{
    // The editing area searches its own text: case is folded character by
    // character, so a match's position is its offset in the text itself, and
    // no copy of the whole text is made.
    if (startPos < 1 || FindText.isEmpty())
        return 0;
    const int at = m_editor.findText(FindText, startPos - 1);
    return at < 0 ? 0 : at + 1;
}
