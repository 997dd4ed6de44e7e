#include "frmMain.h"

#include <QAction>
#include <QMenu>
#include <QShortcut>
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
    wireSaveHint();
    cmdLoad = [this] { m_opener->CMDLOAD(); };

    connect(File1, &FileList::fileClicked, this, [this](const QString &name) {
        if (!commandsRefused())
            m_opener->File1_Click(name);
    });
}

// Save's key on a document that Save does not apply to (an untitled one)
// says how to give it a name. The key is Save's own while Save is on, and
// this one's only while Save is off, so a press never runs both.
void frmMain::wireSaveHint()
{
    QAction *save = ui.MMSaveExistingFile;
    auto *hint = new QShortcut(save->shortcut(), this);
    hint->setObjectName(QStringLiteral("saveAsHint"));
    hint->setEnabled(!save->isEnabled());
    connect(save, &QAction::enabledChanged, hint, [hint](bool saveOn) { hint->setEnabled(!saveOn); });
    connect(hint, &QShortcut::activated, this, [this] {
        // Only where Save As can be reached: not while a page is previewed
        // (its File menu is another) or a file is being read or written.
        if (!ui.MMSave->isEnabled() || !ui.FileMenu1->menuAction()->isVisible() || commandsRefused())
            return;
        statusBar()->showMessage(
            tr("Use Save As (%1) to give the document a name")
                .arg(ui.MMSave->shortcut().toString(QKeySequence::NativeText)),
            10000);
    });
}
