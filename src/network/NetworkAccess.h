#pragma once
#include <QObject>

#include "platform/INetworkAccess.h"

// The network plugin's entry: Qt's network module behind INetworkAccess.
// Loaded by NetworkPlugin at the program's first use of the network.
class NetworkAccess : public QObject, public INetworkAccess {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VOROR_NETWORK_ACCESS_IID)
    Q_INTERFACES(INetworkAccess)
public:
    bool connected() override;
    QByteArray fetch(const QString &url, const QString &userAgent, int timeoutMs, qint64 maxBytes) override;
};
