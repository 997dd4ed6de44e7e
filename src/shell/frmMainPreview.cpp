#include "frmMain.h"

#include <QAction>

#include "DocumentState.h"
#include "editing/PrintCommand.h"
#include "preview/LivePreview.h"
#include "preview/PreviewCommands.h"
#include "preview/PreviewPane.h"
#include "lists/FileList.h"
#include "engine/view/TextEngineView.h"

// Wiring of the Run command, the preview pane, the live preview, View >
// Refresh and printing.
void frmMain::wirePreview()
{
    m_preview = std::make_unique<PreviewCommands>(*Text1, *m_doc, ui, previewPane(), *this,
                                                  m_prompts, m_platform);
    m_print = std::make_unique<PrintCommand>(*m_doc, m_prompts);

    onCommand(ui.MM_Comple, [this] { m_preview->MM_Comple_Click(); });
    onCommand(ui.MMPrint, [this] { m_print->MMPrint_Click(); });
    setToolbarCommand(QStringLiteral("run"), [this] { m_preview->MM_Comple_Click(); });
    setToolbarCommand(QStringLiteral("print"), [this] { m_print->MMPrint_Click(); });
    setToolbarCommand(QStringLiteral("undo"), [this] { Text1->undo(); });
    setToolbarCommand(QStringLiteral("redo"), [this] { Text1->redo(); });
    onCommand(ui.MM_Refresh, [this] {
        update();
        Text1->refresh();
        File1->refresh();
    });
    m_livePreview = std::make_unique<LivePreview>(*Text1, *m_doc, *livePreviewView, *ui.livePreview,
                                                  m_settings);
    connect(ui.livePreview, &QAction::triggered, this,
            [this](bool on) { m_livePreview->setShown(on); });
    connect(ui.openInBrowser, &QAction::triggered, this, [this] { m_preview->openInBrowser(); });
    m_livePreview->restore();
    connect(&previewPane(), &PreviewPane::buttonClicked, this,
            [this](const QString &key) { m_preview->tbToolBar_ButtonClick(key); });
    connect(&previewPane(), &PreviewPane::windowClosing, this,
            [this] { m_preview->PreViewWeb_WindowClosing(); });
}

PreviewPane &frmMain::previewPane()
{
    return *static_cast<PreviewPane *>(PreWebFra);
}
