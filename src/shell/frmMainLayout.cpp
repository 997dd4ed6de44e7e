#include "frmMain.h"

#include "FileBrowser.h"
#include "WindowLayout.h"
#include "preview/PreviewCommands.h"
#include "platform/IPlatform.h"
#include "lists/DriveList.h"
#include "lists/FolderList.h"

// Wiring of the window's layout rules and the file browser's lists.
void frmMain::wireLayout()
{
    // The drive and folder lists keep their heights; the file list below
    // them takes whatever height the panel gains or loses.
    Dir1->setFixedHeight(m_platform.twipsToPixelsY(3015));
    m_layout = std::make_unique<WindowLayout>(*this, ui, *m_doc, *Frame1, [this] {
        if (PreWebFra->isVisible())
            m_preview->fitPane();
    });
    m_fileBrowser = std::make_unique<FileBrowser>(*Drive1, *Dir1, *File1, m_prompts, m_platform);

    connect(Drive1, &DriveList::changed, this,
            [this](const QString &root) { m_fileBrowser->Drive1_Change(root); });
    connect(Dir1, &FolderList::changed, this,
            [this](const QString &path) { m_fileBrowser->Dir1_Change(path); });
    // The folder list starts on the process's current folder; the file list
    // shows it from the start.
    m_fileBrowser->Dir1_Change(Dir1->path());
}
