#pragma once
#include <QString>
#include <QStringList>

#include <memory>

class HelpWindow;
class IPlatform;
class ShellOpener;
class QWidget;

// The Help menu's own commands: the help file and the maker's web pages.
class HelpCommands {
public:
    // The maker's site: home page, product page and donation page.
    static const QString HomePage;
    static const QString ProductPage;
    static const QString DonationPage;
    static const QString HelpFileName;   // "VororHELP.HLP"
    static constexpr int ContentsTopic = 1;

    // `parent` owns the help window (created when first needed).
    HelpCommands(IPlatform &platform, ShellOpener &shell, QWidget *parent);
    ~HelpCommands();

    void MMHelpFile_Click();
    void Homepage_Click();
    void Homepage_Voror_Click();
    void HomepageRired_Click();

    // The help file the Content command shows: the program folder's, else
    // the installed one.
    QString helpFile() const;
    // Folders searched after the program folder; by default the installed
    // data folders.
    void setDataFolders(const QStringList &folders);
    HelpWindow *helpWindow() const { return m_window; }

private:
    IPlatform &m_platform;
    ShellOpener &m_shell;
    QWidget *m_parent;
    HelpWindow *m_window = nullptr;
    bool m_dataFoldersSet = false;
    QStringList m_dataFolders;
};
