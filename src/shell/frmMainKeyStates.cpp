#include "frmMain.h"

#include "editing/KeyStatePanels.h"
#include "engine/view/TextEngineView.h"

// Wiring of the lock-key and insert-mode panels of the status bar.
void frmMain::wireKeyStates()
{
    m_keyStates = std::make_unique<KeyStatePanels>(ui, [this] { return Text1->overwriteMode(); });
    connect(Text1, &TextEngineView::overwriteModeChanged, m_keyStates.get(),
            [this] { m_keyStates->ShowKeyStates(); });
    m_keyStates->watch(Text1);
    m_keyStates->watch(this);
    m_keyStates->ShowKeyStates();
}
