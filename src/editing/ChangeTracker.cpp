#include "ChangeTracker.h"

#include <QAction>
#include <QMenu>
#include <new>

#include "CaretKeyboard.h"
#include "colouring/ColorScheme.h"
#include "shell/DocumentModes.h"
#include "shell/DocumentState.h"
#include "shell/MainUi.h"
#include "engine/file/FileErrors.h"
#include "editor/IEditor.h"
#include "platform/IPrompts.h"

ChangeTracker::ChangeTracker(IEditor &editor, DocumentState &doc, MainUi &ui, DocumentModes &modes,
                             ColorScheme &scheme, IPrompts &prompts, CaretKeyboard &caret)
    : m_editor(editor), m_doc(doc), m_ui(ui), m_modes(modes), m_scheme(scheme),
      m_prompts(prompts), m_caret(caret)
{
}

ChangeTracker::Kind ChangeTracker::classify(const QString &start)
{
    const QString u = start.left(14).toUpper();
    if (u.startsWith(QLatin1String("<HTML")) || u.startsWith(QLatin1String("<!DOCTYPE HTML")))
        return Kind::Html;
    if (u.startsWith(QLatin1String("@ECHO OFF")))
        return Kind::Batch;
    if (u.startsWith(QLatin1String("<?PHP")))
        return Kind::Php;
    return Kind::Plain;
}

void ChangeTracker::Text1_Change()
{
    try {
        m_doc.TextChanged = -1;
        m_editor.setFont(QStringLiteral("Courier New"), 11);
        m_caret.ShowLineNumber();
        // DocText is refreshed lazily: whoever reads it gets the whole text.
        m_doc.markDocTextStale();
        applyKind(classify(m_editor.textRange(0, 14)));
    } catch (const std::bad_alloc &) {
        m_prompts.msgBox(QStringLiteral("Error Code ") + FileErrors::quotedNumber(7) + QLatin1Char(' ')
                             + FileErrors::description(7) + QStringLiteral(" in Text1"),
                         16,
                         QStringLiteral("Voror ERROR"));
        return;
    }
    m_ui.MMSave->setEnabled(true);
    m_modes.ShowFilePanel();
}

void ChangeTracker::applyKind(Kind kind)
{
    switch (kind) {
    case Kind::Html:
        m_doc.PhpModeOn = 0;
        m_doc.HtmlOn = -1;
        m_modes.HTMLMode(-1);
        m_scheme.SetColorScheme(-1);
        break;
    case Kind::Batch:
        m_doc.PhpModeOn = 0;
        m_editor.setSelColor(0u);
        m_scheme.SetColorScheme(0);
        m_modes.HTMLMode(0);
        m_ui.button[17]->setEnabled(true);
        m_ui.MM_Comple->setEnabled(true);
        m_ui.HTMLTOOLBAR->setEnabled(false);
        m_modes.showTextCaseItems(true);
        m_doc.HtmlOn = 0;
        break;
    case Kind::Php:
        m_scheme.SetColorScheme(0);
        m_modes.HTMLMode(0);
        m_ui.HTMLTOOLBAR->setEnabled(false);
        m_ui.MMHTML->menuAction()->setVisible(false);
        m_ui.button[17]->setEnabled(false);
        m_ui.MM_Comple->setEnabled(false);
        m_ui.TextCaseUL[0]->setVisible(true);
        m_ui.TextCaseUL[1]->setVisible(true);
        m_ui.makehltml->setVisible(false);
        m_ui.TextCaseUL[2]->setVisible(true);
        m_ui.LINE5EDIT->setVisible(true);
        m_doc.HtmlOn = 0;
        m_doc.PhpModeOn = -1;
        break;
    case Kind::Plain:
        m_doc.PhpModeOn = 0;
        m_scheme.SetColorScheme(0);
        m_modes.HTMLMode(0);
        m_ui.HTMLTOOLBAR->setEnabled(false);
        m_ui.MMHTML->menuAction()->setVisible(false);
        m_ui.button[17]->setEnabled(false);
        m_ui.MM_Comple->setEnabled(false);
        m_modes.showTextCaseItems(true);
        m_doc.HtmlOn = 0;
        break;
    }
}
