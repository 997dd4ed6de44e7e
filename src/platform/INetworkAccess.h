#pragma once
#include <QByteArray>
#include <QString>
#include <QtPlugin>

// What the network plugin (src/network, loaded by NetworkPlugin the first
// time the program goes on the network) does for the program. The program
// links no network module: a run that never checks for updates maps none.
class INetworkAccess {
public:
    virtual ~INetworkAccess() = default;

    // False only when the system reports no network connection at all; a
    // local network counts as one (a server may stand on it), and a system
    // that cannot tell says true.
    virtual bool connected() = 0;
    // The first `maxBytes` bytes of the answer to one GET of `url`, sent
    // with `userAgent` through the proxy the system names and never
    // answered from a cache; empty when the server cannot be reached,
    // answers with an error, or does not answer within `timeoutMs`. The
    // windows keep painting meanwhile but take no input.
    virtual QByteArray fetch(const QString &url, const QString &userAgent, int timeoutMs,
                             qint64 maxBytes) = 0;
};

#define VOROR_NETWORK_ACCESS_IID "com.riredsoftware.voror.INetworkAccess/1"
Q_DECLARE_INTERFACE(INetworkAccess, VOROR_NETWORK_ACCESS_IID)
