#include "network/NetworkAccess.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

// The proxies the system's settings name for each request: the desktop's
// proxy configuration or, without one, the http_proxy, https_proxy and
// no_proxy environment variables. Set on the request's own network access
// manager only, leaving the application-wide setting alone.
class SystemProxies : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        return systemProxyForQuery(query);
    }
};

} // namespace

bool NetworkAccess::connected()
{
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    const QNetworkInformation *info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return true;
    return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

QByteArray NetworkAccess::fetch(const QString &url, const QString &userAgent, int timeoutMs, qint64 maxBytes)
{
    QNetworkAccessManager manager;
    // Through the proxy the system is set to use, so that a request works
    // on networks that reach the outside only through one.
    manager.setProxyFactory(new SystemProxies);
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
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
        if (reply->bytesAvailable() >= maxBytes)
            loop.quit();
    });
    timer.start(timeoutMs);
    // The windows keep painting while the request waits, but take no input:
    // no other command can start in the middle of it.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    QByteArray data;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool failed = timedOut || reply->error() != QNetworkReply::NoError || status >= 400;
    if (!failed)
        data = reply->read(maxBytes);
    reply->disconnect();
    reply->abort();
    delete reply;
    return data;
}
