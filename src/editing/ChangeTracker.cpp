/*
 * Handles each text change of the editing area by updating the shared DocumentState, the line
 * panel through CaretKeyboard, and the document kind and colour scheme through DocumentModes and
 * ColorScheme. If memory runs out during these steps, error 7 is shown in a message box and the
 * handler stops before Save As is enabled and the file panel is shown.
 */
#include "ChangeTracker.h"

#include <new>

#include "CaretKeyboard.h"
#include "colouring/ColorScheme.h"
#include "document/DocumentModes.h"
#include "document/DocumentState.h"
#include "engine/file/FileErrors.h"
#include "editor/IEditor.h"
#include "platform/IPrompts.h"

ChangeTracker::ChangeTracker(IEditor &editor, DocumentState &doc, DocumentModes &modes,
                             ColorScheme &scheme, IPrompts &prompts, CaretKeyboard &caret)
    : m_editor(editor), m_doc(doc), m_modes(modes), m_scheme(scheme), m_prompts(prompts),
      m_caret(caret)
{
}

void ChangeTracker::Text1_Change()
{
    try {
        m_doc.TextChanged = -1;
        m_editor.setFont(QStringLiteral("Courier New"), 11);
        m_caret.ShowLineNumber();
        // DocText is refreshed lazily: whoever reads it gets the whole text.
        m_doc.markDocTextStale();
        const DocumentKind kind = DocumentKinds::ofText(m_editor.textRange(0, 14));
        m_modes.applyKind(kind);
        // The scheme follows the kind just found: -1 for an HTML document, 0 for every other kind.
        m_scheme.SetColorScheme(kind == DocumentKind::Html ? -1 : 0);
    } catch (const std::bad_alloc &) {
        m_prompts.msgBox(tr("Error Code ") + FileErrors::quotedNumber(7) + QLatin1Char(' ')
                             + FileErrors::description(7) + tr(" in Text1"),
                         16,
                         tr("Voror ERROR"));
        return;
    }
    m_modes.setSaveAsEnabled(true);
    m_modes.ShowFilePanel();
}
