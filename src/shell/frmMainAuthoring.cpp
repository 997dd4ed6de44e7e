#include "frmMain.h"

#include "authoring/AuthoringCommands.h"
#include "engine/view/TextEngineView.h"

// The object behind the Html menu's markup commands and dialogs and the
// text to HTML conversion (their menu items are in CommandTable).
void frmMain::wireAuthoring()
{
    m_authoring = std::make_unique<AuthoringCommands>(*Text1, *m_doc, *m_modes, m_prompts, m_platform, m_settings, *this);
}
