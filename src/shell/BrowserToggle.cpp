/*
 * Toggles the file browser. The click flips FileBrowserHidden and FRM_status together in
 * DocumentState. apply() then derives the panel's visibility, the Open item, the menu caption and
 * toolbar button 19 from FRM_status alone.
 */
#include "BrowserToggle.h"

#include <QAction>
#include <QWidget>

#include "document/DocumentState.h"
#include "document/MainUi.h"

BrowserToggle::BrowserToggle(DocumentState &doc, MainUi &ui, QWidget &frame1)
    : m_doc(doc), m_ui(ui), m_frame1(frame1)
{
}

void BrowserToggle::MMAXMIN_TXTEDITOR_Click()
{
    if (m_doc.FileBrowserHidden == 0) {
        m_doc.FRM_status = 1;
        m_doc.FileBrowserHidden = 1;
    } else {
        m_doc.FRM_status = 0;
        m_doc.FileBrowserHidden = 0;
    }
    apply();
}

void BrowserToggle::apply()
{
    // A nonzero FRM_status means the browser is hidden. The Open menu item shows only in that
    // case.
    const bool hidden = m_doc.FRM_status != 0;
    m_ui.button[19]->setChecked(!hidden);
    m_ui.MMOpen->setVisible(hidden);
    m_frame1.setVisible(!hidden);
    m_ui.MMAXMIN_TXTEDITOR->setText(hidden ? tr("&Show File Browser")
                                           : tr("&Hide File Browser"));
}
