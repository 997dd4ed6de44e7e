#include "frmMain.h"

#include "authoring/AuthoringCommands.h"
#include "colouring/RangeColourer.h"
#include "engine/view/TextEngineView.h"

// The object behind the Html menu's markup commands and dialogs and the
// text to HTML conversion (their menu items are in CommandTable). The
// markup the dialogs put in is coloured as a paste is: from the character
// before it to its end.
void frmMain::wireAuthoring()
{
    m_authoring = std::make_unique<AuthoringCommands>(*Text1, *m_doc, *m_modes, m_prompts, m_platform, m_settings, *this);
    m_authoring->inserted = [this](int start, int end) { m_range->ColorRange(start, end, 0); };
}
