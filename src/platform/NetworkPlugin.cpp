/*
 * Binds this program's network plugin name and folder variable to OnDemandPlugin.
 */
#include "platform/NetworkPlugin.h"

#include "platform/INetworkAccess.h"
#include "platform/OnDemandPlugin.h"

namespace {
const char PluginName[] = "voror_network";
const char FolderVariable[] = "VOROR_NETWORK_PLUGIN_DIR";
} // namespace

INetworkAccess *NetworkPlugin::access(QString *reason)
{
    // "network" is the kind named in a failure reason.
    return OnDemandPlugin::instance<INetworkAccess>(QLatin1String(PluginName), FolderVariable, "network", reason);
}

bool NetworkPlugin::loaded()
{
    return OnDemandPlugin::loaded(QLatin1String(PluginName));
}
