#include "ClosingProcedure.h"

#include <QWidget>

#include "document/DocumentState.h"
#include "FileSaver.h"
#include "ViewSettings.h"
#include "platform/IPlatform.h"
#include "platform/IPrompts.h"

ClosingProcedure::ClosingProcedure(DocumentState &doc, IPrompts &prompts, IPlatform &platform,
                                   ViewSettings &view, FileSaver &saver, QWidget &window)
    : m_doc(doc), m_prompts(prompts), m_platform(platform), m_view(view), m_saver(saver),
      m_window(window)
{
}

void ClosingProcedure::Form_Unload(qint16 &Cancel)
{
    if (m_ending)
        return;
    // Asked again when the text changed once more while it was being saved
    // (through a screen reader's interface): that change is not on disk.
    while (m_doc.TextChanged == -1) {
        const int style = Cancel == 99 ? 36 : 35;
        const int answer = m_prompts.msgBox(
            tr("The document has changed.\r\n\r\nWould you like to save it?"), style,
            tr("Quit?"));
        if (answer == IPrompts::No)
            break;
        if (answer != IPrompts::Yes) {
            Cancel = 1;
            return;
        }
        // Always through the dialog. When nothing gets saved the window
        // stays open, so the work is not lost.
        if (!m_saver.SaveAs()) {
            Cancel = 1;
            return;
        }
    }
    m_ending = true;
    m_view.writeOnExit();
    m_window.showMinimized();
    m_platform.endProgram();
}
