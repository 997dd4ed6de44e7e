/*
 * Switches the window between HTML and plain-text menus, shows the current file in status panels,
 * and asks whether to save changes. Its state is shared through DocumentState (HtmlMenusOn,
 * TextChanged, CurrentFile). AskSaveChanges saves through the function given to setSaveAs; when
 * none is set, a Yes stops the command.
 */
#include "DocumentModes.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "DocumentState.h"
#include "MainUi.h"
#include "editor/IEditor.h"
#include "platform/IPrompts.h"

DocumentModes::DocumentModes(MainUi &ui, DocumentState &doc, IEditor &editor, IPrompts &prompts)
    : m_ui(ui), m_doc(doc), m_editor(editor), m_prompts(prompts)
{
}

void DocumentModes::showTextCaseItems(bool visible, bool withMakeHtml)
{
    m_ui.TextCaseUL[0]->setVisible(visible);
    m_ui.TextCaseUL[1]->setVisible(visible);
    m_ui.TextCaseUL[2]->setVisible(visible);
    m_ui.LINE5EDIT->setVisible(visible);
    if (withMakeHtml)
        m_ui.makehltml->setVisible(visible);
}

void DocumentModes::HTMLMode(qint16 onOrOff)
{
    // -1 means on, and any other value means off. Button 17 is enabled only while HTML mode is on.
    m_ui.button[17]->setEnabled(onOrOff == -1);
    if (onOrOff == -1) {
        // The HtmlMenusOn check makes repeated calls to turn the mode on do nothing more, while
        // turning it off resets everything each time.
        if (m_doc.HtmlMenusOn == 0) {
            showTextCaseItems(false);
            m_ui.MM_Comple->setEnabled(true);
            m_ui.button[17]->setEnabled(true);
            m_ui.MMHTML->menuAction()->setVisible(true);
            m_doc.HtmlMenusOn = -1;
        }
        return;
    }
    m_doc.HtmlMenusOn = 0;
    m_ui.HTMLTOOLBAR->setEnabled(false);
    m_editor.setSelColor(0u);
    showTextCaseItems(true);
}

void DocumentModes::ShowCurrentFile()
{
    QLabel *panel = m_ui.panel[2];
    if (m_doc.CurrentFile.isEmpty()) {
        panel->setVisible(false);
        return;
    }
    panel->setVisible(true);
    QString n = m_doc.CurrentFile.toUpper();
    QString p = QStringLiteral("Curent File: ");
    // For example, "/HOME/ME/MYSITE/INDEX.HTML" keeps "YSITE/INDEX.HTML", is cut at its first
    // slash to "/INDEX.HTML", and shows "Curent File: ../INDEX.HTML".
    if (n.size() > 16) {
        n = n.right(16);
        // Either separator counts: paths here use '/', typed names may use '\'.
        int slash = -1;
        for (int i = 0; i < n.size(); ++i) {
            if (n.at(i) == QLatin1Char('/') || n.at(i) == QLatin1Char('\\')) {
                slash = i;
                break;
            }
        }
        if (slash >= 0)
            n = n.mid(slash);
        p = QStringLiteral("Curent File: ..");
    }
    panel->setText(p + n);
    panel->setToolTip(p + n);
}

void DocumentModes::ShowFilePanel()
{
    m_ui.panel[1]->setText(m_doc.CurrentFile.isEmpty()
                               ? QStringLiteral("File: < Untitled >")
                               : QStringLiteral("File: ") + m_doc.CurrentFile);
}

bool DocumentModes::AskSaveChanges()
{
    for (;;) {
        // Only -1 marks unsaved changes; any other value lets the command go on without asking.
        if (m_doc.TextChanged != -1)
            return true;
        const int answer = m_prompts.msgBox(
            QStringLiteral("The Document has changed.\r\n\r\nWould you like to save it?"), 67, QString());
        // No returns true so the command goes on; any answer other than Yes or No returns false
        // and stops it.
        if (answer != IPrompts::Yes)
            return answer == IPrompts::No;
        const quint64 before = m_editor.textRevision();
        // When no save function is set, or the save reports failure, the command stops.
        if (!m_saveAs || !m_saveAs())
            return false;
        // Saved; but a change made while the save's questions and messages
        // were shown (a screen reader edits through its own interface) is
        // not in the file: ask about it again rather than lose it.
        if (m_editor.textRevision() == before)
            return true;
    }
}
