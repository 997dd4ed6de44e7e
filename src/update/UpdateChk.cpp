/*
 * Runs the update check in one pass through checkupdate. It needs an internet connection, reads
 * two items from "update.dat" found in the program folder or the chosen data folders, fetches the
 * first address under a busy cursor and cleans the reply with StripText. VersionText::isNewer then
 * picks between a no-update message and an offer to open the second address, after which the
 * program is closed through the callback. The timeout and data folders take effect only when set
 * before checkupdate.
 */
#include "UpdateChk.h"

#include <QApplication>
#include <QFile>

#include "StripTrim.h"
#include "UpdateDataFile.h"
#include "VersionText.h"
#include "platform/DataFiles.h"
#include "engine/file/FileErrors.h"
#include "platform/INetworkAccess.h"
#include "platform/IPlatform.h"
#include "platform/IPrompts.h"
#include "platform/NetworkPlugin.h"
#include "platform/VersionInfo.h"

namespace {

const QString AppTitle = QStringLiteral("Voror");

constexpr int PermissionDenied = 70;
constexpr int PathFileAccess = 75;

// Shows the busy cursor while the check waits for the server.
class BusyCursor {
public:
    // Restored by the destructor when the scope ends, so the cursor comes back however fetch
    // returns; copying is deleted so it is never restored twice.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

UpdateChk::UpdateChk(IPrompts &prompts, IPlatform &platform, std::function<void()> closeProgram)
    : m_prompts(prompts), m_platform(platform), m_closeProgram(std::move(closeProgram))
{
}

void UpdateChk::setDataFolders(const QStringList &folders)
{
    m_dataFolders = folders;
    // The flag, not an empty list, marks a choice: an empty list set here still replaces the
    // installed folders.
    m_dataFoldersSet = true;
}

bool UpdateChk::isHttpAddress(const QString &item)
{
    return item.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || item.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

void UpdateChk::unexpectedError(int number)
{
    m_prompts.msgBox(tr("Unexpected error in procedure: checkupdate\r\nError #")
                         + FileErrors::quotedNumber(number) + QStringLiteral(": ")
                         + FileErrors::description(number),
                     16, AppTitle);
}

QByteArray UpdateChk::fetch(INetworkAccess &network, const QString &url) const
{
    return network.fetch(url, QStringLiteral("Rired Update checker"), m_timeoutMs, ReplySize);
}

void UpdateChk::checkupdate()
{
    if (!m_platform.internetConnected()) {
        m_prompts.msgBox(tr("You are not connected to internet"), 64, AppTitle);
        return;
    }

    const QString folder = m_platform.programFolder();
    const QString path = DataFiles::locate(
        folder, QStringLiteral("update.dat"),
        m_dataFoldersSet ? m_dataFolders : DataFiles::installedFolders(folder));
    QFile file(path);
    // A missing file ends the check silently; only a file that exists but cannot be opened is
    // reported.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        unexpectedError(file.error() == QFileDevice::PermissionsError ? PermissionDenied : PathFileAccess);
        return;
    }
    const QStringList items = UpdateDataFile::readItems(file.readAll(), 2);
    file.close();

    // A file with fewer than two items is as incomplete as one with an empty
    // item: nothing to check against.
    if (items.size() < 2)
        return;
    const QString versionAddress = items.at(0);
    const QString downloadPage = items.at(1);
    if (versionAddress.isEmpty() || downloadPage.isEmpty())
        return;
    if (!isHttpAddress(versionAddress) || !isHttpAddress(downloadPage))
        return;

    QString unavailable;
    INetworkAccess *network = NetworkPlugin::access(&unavailable);
    if (!network) {
        m_prompts.msgBox(tr("The update check is not available: %1").arg(unavailable), 16, AppTitle);
        return;
    }
    // A reply shorter than ReplySize leaves trailing spaces: "1.3.19" fills 6 bytes and leaves 994
    // spaces, which the stripping shrinks so that isVersion, which trims, still sees a version.
    QByteArray buffer(ReplySize, ' ');
    {
        BusyCursor busy;
        const QByteArray received = fetch(*network, versionAddress);
        buffer.replace(0, received.size(), received);
    }
    // Each byte as the character of the same code, so that StripText sees
    // the bytes 127 to 255 as received.
    const QString reply = StripText(QString::fromLatin1(buffer), true, false);
    const QString own = VersionInfo::versionNumber();

    // An empty or unreadable reply is not a version, so it also ends here with the no-update
    // message.
    if (!VersionText::isNewer(reply, own)) {
        m_prompts.msgBox(tr("There is no updated version of the %1 is avaiblable at this time. ").arg(AppTitle),
                         48, tr("Sorry no update avaiblable."));
        return;
    }

    const int answer = m_prompts.msgBox(
        tr("We have detected a new version of %1! ").arg(AppTitle)
            + QStringLiteral("\n\r\n\r")
            + tr("Would you like to visit the program's website to download the new version now?")
            + QStringLiteral("\n\r"),
        36, tr("New version avaiblable! "));
    if (answer != IPrompts::Yes)
        return;
    m_platform.openWithDefault(downloadPage);
    // Called only when set, and only after the download page is opened.
    if (m_closeProgram)
        m_closeProgram();
}
