/*
 * Carries out the Help menu commands: the web pages go to ShellOpen, and the help file is shown in
 * one HelpWindow, created at the first Contents command and reused after.
 */
#include "HelpCommands.h"

#include "HelpWindow.h"
#include "ShellOpener.h"
#include "platform/DataFiles.h"
#include "platform/IPlatform.h"

const QString HelpCommands::HomePage = QStringLiteral("https://www.riredsoftware.com/");
const QString HelpCommands::ProductPage = QStringLiteral("https://www.riredsoftware.com/voror.html");
const QString HelpCommands::DonationPage = QStringLiteral("https://www.riredsoftware.com/donate.html");
const QString HelpCommands::HelpFileName = QStringLiteral("VororHELP.HLP");

HelpCommands::HelpCommands(IPlatform &platform, ShellOpener &shell, QWidget *parent)
    : m_platform(platform), m_shell(shell), m_parent(parent)
{
}

HelpCommands::~HelpCommands() = default;

void HelpCommands::setDataFolders(const QStringList &folders)
{
    m_dataFolders = folders;
    m_dataFoldersSet = true;
}

QString HelpCommands::helpFile() const
{
    // Once setDataFolders has been called, its list is searched, even when empty; until then the
    // installed folders for the program folder are.
    const QString folder = m_platform.programFolder();
    return DataFiles::locate(folder, HelpFileName,
                             m_dataFoldersSet ? m_dataFolders : DataFiles::installedFolders(folder));
}

void HelpCommands::MMHelpFile_Click()
{
    // Created with m_parent as its Qt parent, so a set parent deletes it; later calls show the
    // topic in the same window.
    if (!m_window)
        m_window = new HelpWindow(m_platform, m_parent);
    m_window->showTopic(helpFile(), ContentsTopic);
}

void HelpCommands::Homepage_Click()
{
    m_shell.ShellOpen(HomePage);
}

void HelpCommands::Homepage_Voror_Click()
{
    m_shell.ShellOpen(ProductPage);
}

void HelpCommands::HomepageRired_Click()
{
    m_shell.ShellOpen(DonationPage);
}
