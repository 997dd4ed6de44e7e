#include "frmMain.h"

#include <QAction>
#include <QStatusBar>

#include "ClosingProcedure.h"
#include "document/DocumentModes.h"
#include "FileOpener.h"
#include "FileSaver.h"
#include "editing/ClipboardCommands.h"
#include "editing/FindCommands.h"
#include "editing/ReplaceCommands.h"
#include "lists/FileList.h"
#include "engine/view/TextEngineView.h"

// The objects behind the file, clipboard, find and replace commands (their
// menu items and buttons are in CommandTable), and the file list's clicks.
void frmMain::wireDocumentCommands()
{
    m_opener = std::make_unique<FileOpener>(*Text1, *m_doc, ui, *m_modes, m_prompts, m_platform,
                                            *Dir1, *File1, *m_browser);
    m_saver = std::make_unique<FileSaver>(*Text1, *m_doc, *m_modes, m_prompts, *Dir1, *File1);
    m_closing = std::make_unique<ClosingProcedure>(*m_doc, m_prompts, m_platform, *m_view, *m_saver,
                                                   *this);
    m_clipboard = std::make_unique<ClipboardCommands>(*Text1, *m_doc, m_platform);
    m_find = std::make_unique<FindCommands>(*Text1, m_prompts);
    // Replace All shows its progress and its count in the status bar; the
    // bar is painted at once, since the work runs before events are handled.
    m_replace = std::make_unique<ReplaceCommands>(*Text1, m_prompts, [this](const QString &line) {
        statusBar()->showMessage(line, line.isEmpty() ? 0 : 10000);
        statusBar()->repaint();
    });

    m_modes->setSaveAs([this] { return m_saver->SaveAs(); });
    cmdLoad = [this] { m_opener->CMDLOAD(); };

    connect(File1, &FileList::fileClicked, this, [this](const QString &name) {
        if (!commandsRefused())
            m_opener->File1_Click(name);
    });
}
