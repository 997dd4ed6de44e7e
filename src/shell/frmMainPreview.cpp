#include "frmMain.h"

#include <QAction>

#include "document/DocumentState.h"
#include "editing/PrintCommand.h"
#include "preview/LivePreview.h"
#include "preview/PreviewCommands.h"
#include "preview/PreviewPane.h"
#include "webview/LivePreviewView.h"
#include "engine/view/TextEngineView.h"

// The objects behind the Run command, the preview pane, the live preview and
// printing (their menu items and buttons are in CommandTable), and the
// preview pane's own buttons.
void frmMain::wirePreview()
{
    m_preview = std::make_unique<PreviewCommands>(*Text1, *m_doc, *m_modes, ui, previewPane(), *this,
                                                  m_prompts, m_platform);
    m_print = std::make_unique<PrintCommand>(*m_doc, m_prompts);
    m_livePreview = std::make_unique<LivePreview>(*Text1, *m_doc, *livePreviewView, *ui.livePreview,
                                                  m_settings);
    previewPane().setPrompts(&m_prompts);
    livePreviewView->setPrompts(&m_prompts);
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
