#pragma once
#include <QCoreApplication>

class DocumentState;
class IEditor;
class QWidget;
struct MainUi;

// Shows or hides the file browser panel beside the editing area.
class BrowserToggle {
    Q_DECLARE_TR_FUNCTIONS(BrowserToggle)

public:
    BrowserToggle(DocumentState &doc, MainUi &ui, QWidget &frame1);
    void MMAXMIN_TXTEDITOR_Click();
    // Brings the panel, menu caption and toolbar button in line with FRM_status.
    void apply();

private:
    DocumentState &m_doc;
    MainUi &m_ui;
    QWidget &m_frame1;
};
