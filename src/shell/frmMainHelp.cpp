#include "frmMain.h"

#include <QAction>

#include "ClosingProcedure.h"
#include "about/frmAbout.h"
#include "preview/HelpCommands.h"
#include "preview/ShellOpener.h"
#ifdef VOROR_UPDATE_CHECK
#include "update/UpdateChk.h"
#endif

// Wiring of the Help menu: the help file, the maker's pages, the update
// check and the about box.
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

    auto on = [this](QAction *action, std::function<void()> handler) { onCommand(action, std::move(handler)); };
    on(ui.MMHelpFile, [this] { m_help->MMHelpFile_Click(); });
    setToolbarCommand(QStringLiteral("help"), [this] { m_help->MMHelpFile_Click(); });
    on(ui.Homepage, [this] { m_help->Homepage_Click(); });
    on(ui.Homepage_Voror, [this] { m_help->Homepage_Voror_Click(); });
    on(ui.HomepageRired, [this] { m_help->HomepageRired_Click(); });
#ifdef VOROR_UPDATE_CHECK
    on(ui.Chk4update, [this] { m_update->checkupdate(); });
#endif
    on(ui.MMAbout1, [this] { frmAbout::showFor(m_prompts, m_platform, this); });
}
