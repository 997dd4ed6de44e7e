/*
 * Fetches the editor's text only after a change has marked the cached copy stale.
 */
#include "DocumentState.h"

#include "editor/IEditor.h"

QString DocumentState::docText() const
{
    if (m_docTextStale) {
        m_docText = m_editor.text();
        m_docTextStale = false;
    }
    return m_docText;
}

void DocumentState::setDocText(const QString &text)
{
    m_docText = text;
    m_docTextStale = false;
}
