#include "frmMain.h"

#include <QAction>
#include <QStatusBar>

#include "ClosingProcedure.h"
#include "DocumentModes.h"
#include "FileOpener.h"
#include "FileSaver.h"
#include "editing/ClipboardCommands.h"
#include "editing/FindCommands.h"
#include "editing/ReplaceCommands.h"
#include "editing/ReplaceDialog.h"
#include "lists/FileList.h"
#include "engine/view/TextEngineView.h"

// Wiring of the file, clipboard and find commands.
void frmMain::wireDocumentCommands()
{
    m_opener = std::make_unique<FileOpener>(*Text1, *m_doc, ui, *m_modes, m_prompts, m_platform,
                                            *Dir1, *File1, *m_browser);
    m_saver = std::make_unique<FileSaver>(*Text1, *m_doc, ui, *m_modes, m_prompts, *Dir1, *File1);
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

    auto on = [this](QAction *action, std::function<void()> handler) { onCommand(action, std::move(handler)); };
    on(ui.MMOpen, [this] { m_opener->MMOpen_Click(); });
    on(ui.MMSave, [this] { m_saver->SaveAs(); });
    on(ui.MMSaveExistingFile, [this] { m_saver->Save(); });
    for (QAction *exit : {ui.MMEXIT, ui.MMEXIT2}) {
        on(exit, [this] {
            qint16 cancel = 1;
            m_closing->Form_Unload(cancel);
        });
    }
    on(ui.EditCut, [this] { m_clipboard->Cut(); });
    on(ui.EditCopy, [this] { m_clipboard->Copy(); });
    on(ui.EditPaste, [this] { m_clipboard->Paste(); });
    on(ui.EditDelete, [this] { m_clipboard->Delete(); });
    on(ui.Selectall, [this] { m_clipboard->SelectAll(); });
    on(ui.TextCaseUL[0], [this] { m_clipboard->LowerCase(); });
    on(ui.TextCaseUL[1], [this] { m_clipboard->UpperCase(); });
    on(ui.MMTIME, [this] { m_clipboard->InsertTime(); });
    on(ui.MMDATE, [this] { m_clipboard->InsertDate(); });
    on(ui.MMFind, [this] { m_find->Find(); });
    on(ui.MMFindNext, [this] { m_find->FindNext(); });
    on(ui.MMReplace, [this] {
        if (!m_replaceDialog)
            m_replaceDialog = new ReplaceDialog(*m_replace, m_platform, this);
        m_replaceDialog->showFor(Text1->selText());
    });

    setToolbarCommand(QStringLiteral("open"), [this] { m_opener->MMOpen_Click(); });
    setToolbarCommand(QStringLiteral("save"), [this] { m_saver->Save(); });
    setToolbarCommand(QStringLiteral("saveas"), [this] { m_saver->SaveAs(); });
    setToolbarCommand(QStringLiteral("cut"), [this] { m_clipboard->Cut(); });
    setToolbarCommand(QStringLiteral("copy"), [this] { m_clipboard->Copy(); });
    setToolbarCommand(QStringLiteral("past"), [this] { m_clipboard->Paste(); });
    setToolbarCommand(QStringLiteral("delete"), [this] { m_clipboard->Delete(); });
    setToolbarCommand(QStringLiteral("find"), [this] { m_find->Find(); });

    connect(File1, &FileList::fileClicked, this, [this](const QString &name) {
        if (!commandsRefused())
            m_opener->File1_Click(name);
    });
}
