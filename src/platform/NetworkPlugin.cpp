#include "platform/NetworkPlugin.h"

#include <QObject>

#include "platform/INetworkAccess.h"
#include "platform/OnDemandPlugin.h"

namespace {
const char PluginName[] = "voror_network";
const char FolderVariable[] = "VOROR_NETWORK_PLUGIN_DIR";
} // namespace

INetworkAccess *NetworkPlugin::access(QString *reason)
{
    QObject *instance = OnDemandPlugin::instance(QLatin1String(PluginName), FolderVariable, reason);
    INetworkAccess *access = qobject_cast<INetworkAccess *>(instance);
    if (instance && !access && reason)
        *reason = QStringLiteral("lib%1.so is not a network plugin of this program.").arg(QLatin1String(PluginName));
    return access;
}

bool NetworkPlugin::loaded()
{
    return OnDemandPlugin::loaded(QLatin1String(PluginName));
}
