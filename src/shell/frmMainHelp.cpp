#include "frmMain.h"

#include "ClosingProcedure.h"
#include "preview/HelpCommands.h"
#include "preview/ShellOpener.h"
#ifdef VOROR_UPDATE_CHECK
#include "update/UpdateChk.h"
#endif

// The objects behind the Help menu: the help file, the maker's pages and
// the update check (the menu's items are in CommandTable).
void frmMain::wireHelp()
{
    m_shell = std::make_unique<ShellOpener>(m_platform, m_prompts);
    m_help = std::make_unique<HelpCommands>(m_platform, *m_shell, this);
#ifdef VOROR_UPDATE_CHECK
    m_update = std::make_unique<UpdateChk>(m_prompts, m_platform, [this] {
        qint16 cancel = 99;
        m_closing->Form_Unload(cancel);
    });
#endif
}
