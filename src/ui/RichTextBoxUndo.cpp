// Undo grouping of the editing area, the caret placed by undo and redo,
// and positions kept off the inside of surrogate pairs.
#include "RichTextBox.h"

#include <QTextDocument>

// ---- undo grouping -------------------------------------------------------

void RichTextBox::beginCommand()
{
    if (m_commandDepth++ == 0) {
        m_commandUndoBase = document()->availableUndoSteps();
        m_commandBefore = caretSpot();
    }
}

void RichTextBox::endCommand()
{
    if (m_commandDepth == 0 || --m_commandDepth > 0)
        return;
    rememberStepCaret();
}

void RichTextBox::openEdit(QTextCursor &c)
{
    if (m_commandDepth > 0 && document()->availableUndoSteps() > m_commandUndoBase)
        c.joinPreviousEditBlock();
    else
        c.beginEditBlock();
}

RichTextBox::CaretSpot RichTextBox::caretSpot() const
{
    const QTextCursor c = textCursor();
    return CaretSpot{c.anchor(), c.position()};
}

void RichTextBox::forgetStepCaret()
{
    // A new edit drops what could have been redone, and an edit the editor
    // did not make leaves its step to the widget's own caret placement.
    const int n = document()->availableUndoSteps();
    m_stepCarets.erase(m_stepCarets.upperBound(qMin(m_undoPosition, n)), m_stepCarets.end());
    m_stepCarets.remove(n);
    m_undoPosition = n;
}

void RichTextBox::rememberStepCaret()
{
    // A command that recorded nothing (it only moved the caret, say) leaves
    // what can be redone as it was.
    const int n = document()->availableUndoSteps();
    if (n <= m_commandUndoBase)
        return;
    m_stepCarets.erase(m_stepCarets.upperBound(m_commandUndoBase), m_stepCarets.end());
    m_stepCarets.insert(n, StepCaret{m_commandBefore, caretSpot()});
    m_undoPosition = n;
}

void RichTextBox::placeCaret(const CaretSpot &spot)
{
    const int last = document()->characterCount() - 1;
    QTextCursor c = textCursor();
    c.setPosition(snapped(qBound(0, spot.anchor, last), spot.anchor > spot.position));
    c.setPosition(snapped(qBound(0, spot.position, last), spot.position > spot.anchor),
                  QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void RichTextBox::undo()
{
    const int n = document()->availableUndoSteps();
    if (n == 0)
        return;
    const auto step = m_stepCarets.constFind(n);
    const bool known = step != m_stepCarets.cend();
    const CaretSpot before = known ? step->before : CaretSpot();
    {
        Suppress replay(m_replaying);
        QPlainTextEdit::undo();
    }
    m_undoPosition = document()->availableUndoSteps();
    if (known && m_undoPosition < n)
        placeCaret(before);
    else
        snapCursor();
}

void RichTextBox::redo()
{
    if (!document()->isRedoAvailable())
        return;
    {
        Suppress replay(m_replaying);
        QPlainTextEdit::redo();
    }
    m_undoPosition = document()->availableUndoSteps();
    const auto step = m_stepCarets.constFind(m_undoPosition);
    if (step != m_stepCarets.cend())
        placeCaret(step->after);
    else
        snapCursor();
}

// ---- characters ----------------------------------------------------------

int RichTextBox::snapped(int docPos, bool forward) const
{
    const QTextDocument *doc = document();
    if (docPos <= 0 || docPos >= doc->characterCount() - 1)
        return docPos;
    if (doc->characterAt(docPos).isLowSurrogate() && doc->characterAt(docPos - 1).isHighSurrogate())
        return forward ? docPos + 1 : docPos - 1;
    return docPos;
}

void RichTextBox::snapCursor()
{
    QTextCursor c = textCursor();
    const int anchor = snapped(c.anchor(), c.anchor() > c.position());
    const int position = snapped(c.position(), c.position() > c.anchor());
    if (anchor == c.anchor() && position == c.position())
        return;
    c.setPosition(anchor);
    c.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(c);
}
