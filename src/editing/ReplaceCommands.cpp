/*
 * Runs the Replace dialog's commands on the editing area with the settings held in model; each
 * command first checks model.problem() through usable(). findNext searches on from the selection's
 * end and then once from the top. replace writes over the selection only when it is the match
 * found at its start, then moves on with findNext. replaceAll lets the model compute every change
 * over one copy of the text and applies them all at once inside one EditCommand.
 */
#include "ReplaceCommands.h"

#include "editor/EditCommand.h"
#include "editor/IEditor.h"
#include "platform/IPrompts.h"

namespace {
const char *const kTitle = QT_TRANSLATE_NOOP("ReplaceCommands", "Replace");
}

ReplaceCommands::ReplaceCommands(IEditor &editor, IPrompts &prompts,
                                 std::function<void(const QString &)> status)
    : m_editor(editor), m_prompts(prompts), m_status(std::move(status))
{
}

QString ReplaceCommands::countText(qsizetype count)
{
    return count == 1 ? tr("Replaced 1 occurrence.")
                      : tr("Replaced %1 occurrences.").arg(count);
}

bool ReplaceCommands::usable()
{
    const QString problem = model.problem();
    if (problem.isEmpty())
        return true;
    m_prompts.msgBox(problem, 48, tr(kTitle));
    return false;
}

void ReplaceCommands::notFound()
{
    m_prompts.msgBox(tr("Cannot find \"%1\".").arg(model.findWhat), 64, tr(kTitle));
}

bool ReplaceCommands::findNext()
{
    if (!usable())
        return false;
    const QString text = m_editor.text();
    const qsizetype from = m_editor.selStart() + m_editor.selLength();
    ReplaceModel::Match m = model.findIn(text, from);
    // The search from the top runs only when the first did not already start there; with the caret
    // at 0 and no match, the text is searched once.
    if (!m.found() && from > 0)
        m = model.findIn(text, 0);
    if (!m.found()) {
        notFound();
        return false;
    }
    m_editor.setSelStart(int(m.start));
    m_editor.setSelLength(int(m.length));
    return true;
}

void ReplaceCommands::replace()
{
    if (!usable())
        return;
    const int start = m_editor.selStart();
    const int length = m_editor.selLength();
    if (length > 0) {
        // The selection is replaced only when it is exactly the match found
        // there, in the context of the whole text (whole word, look-arounds).
        const ReplaceModel::Match m = model.findIn(m_editor.text(), start);
        if (m.found() && m.start == start && m.length == length) {
            EditCommand command(m_editor);
            m_editor.setSelText(m.replacement);
        }
    }
    findNext();
}

qsizetype ReplaceCommands::replaceAll()
{
    if (!usable())
        return 0;
    const auto progress = [this](int percent) {
        if (m_status)
            m_status(tr("Replacing... %1%").arg(percent));
    };
    ReplaceModel::Outcome out;
    {
        // The copy of the text lives in its own block, so it is released before the stretches are
        // written.
        const QString text = m_editor.text();
        out = model.replaceAllIn(text, progress);
    }
    if (out.count == 0) {
        // The status line is cleared so no progress percentage stays shown after a search that
        // found nothing.
        if (m_status)
            m_status(QString());
        notFound();
        return 0;
    }
    {
        EditCommand command(m_editor);
        m_editor.replaceStretches(out.stretches);
    }
    const QString report = countText(out.count);
    if (m_status)
        m_status(report);
    m_prompts.msgBox(report, 64, tr(kTitle));
    return out.count;
}
