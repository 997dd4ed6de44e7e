#include "UpdateChk.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "StripTrim.h"
#include "UpdateDataFile.h"
#include "VersionText.h"
#include "platform/DataFiles.h"
#include "engine/file/FileErrors.h"
#include "platform/IPlatform.h"
#include "platform/IPrompts.h"
#include "platform/VersionInfo.h"

namespace {

const QString AppTitle = QStringLiteral("Voror");

constexpr int PermissionDenied = 70;
constexpr int PathFileAccess = 75;

// Shows the busy cursor while the check waits for the server.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// The proxies the system's settings name for each request: the desktop's
// proxy configuration or, without one, the http_proxy, https_proxy and
// no_proxy environment variables. Set on the check's own network access
// manager only, leaving the application-wide setting alone.
class SystemProxies : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        return systemProxyForQuery(query);
    }
};

} // namespace

UpdateChk::UpdateChk(IPrompts &prompts, IPlatform &platform, std::function<void()> closeProgram)
    : m_prompts(prompts), m_platform(platform), m_closeProgram(std::move(closeProgram))
{
}

void UpdateChk::setDataFolders(const QStringList &folders)
{
    m_dataFolders = folders;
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

QByteArray UpdateChk::fetch(const QString &url) const
{
    QNetworkAccessManager manager;
    // Through the proxy the system is set to use, so that the check works
    // on networks that reach the outside only through one.
    manager.setProxyFactory(new SystemProxies);
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Rired Update checker"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");

    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QIODevice::readyRead, &loop, [&] {
        if (reply->bytesAvailable() >= ReplySize)
            loop.quit();
    });
    timer.start(m_timeoutMs);
    // The window keeps painting while the check waits, but takes no input:
    // no other command can start in the middle of it.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    QByteArray data;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool failed = timedOut || reply->error() != QNetworkReply::NoError || status >= 400;
    if (!failed)
        data = reply->read(ReplySize);
    reply->disconnect();
    reply->abort();
    delete reply;
    return data;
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

    QByteArray buffer(ReplySize, ' ');
    {
        BusyCursor busy;
        const QByteArray received = fetch(versionAddress);
        buffer.replace(0, received.size(), received);
    }
    // Each byte as the character of the same code, so that StripText sees
    // the bytes 127 to 255 as received.
    const QString reply = StripText(QString::fromLatin1(buffer), true, false);
    const QString own = VersionInfo::versionNumber();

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
    if (m_closeProgram)
        m_closeProgram();
}
