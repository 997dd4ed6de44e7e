#pragma once
#include <QCoreApplication>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class INetworkAccess;
class IPlatform;
class IPrompts;

// The update check: reads the two addresses of "update.dat", fetches the
// published version from the first, and offers the download page at the
// second when that version is newer than the program's own.
class UpdateChk {
    Q_DECLARE_TR_FUNCTIONS(UpdateChk)

public:
    static constexpr int DefaultTimeoutMs = 10000;
    static constexpr int ReplySize = 1000;

    // `closeProgram` runs the main window's closing procedure in the form
    // that offers only Yes and No (Cancel 99).
    UpdateChk(IPrompts &prompts, IPlatform &platform, std::function<void()> closeProgram);

    void checkupdate();

    // How long the request may take before the server counts as unreachable.
    void setTimeout(int ms) { m_timeoutMs = ms; }
    // Folders searched for "update.dat" after the program folder; by default
    // the installed data folders.
    void setDataFolders(const QStringList &folders);

    static bool isHttpAddress(const QString &item);

private:
    // The first ReplySize bytes of the answer to one GET of `url`, sent with
    // the checker's agent name (INetworkAccess::fetch).
    QByteArray fetch(INetworkAccess &network, const QString &url) const;
    void unexpectedError(int number);

    IPrompts &m_prompts;
    IPlatform &m_platform;
    std::function<void()> m_closeProgram;
    int m_timeoutMs = DefaultTimeoutMs;
    bool m_dataFoldersSet = false;
    QStringList m_dataFolders;
};
