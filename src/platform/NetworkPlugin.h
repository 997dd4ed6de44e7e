#pragma once
#include <QString>

class INetworkAccess;

// Loads the network plugin (libvoror_network.so, which brings Qt's network
// module and the system's TLS, proxy and Kerberos libraries) the first time
// the program goes on the network. It is found and loaded as OnDemandPlugin
// says, with VOROR_NETWORK_PLUGIN_DIR naming the one folder to look in.
class NetworkPlugin {
public:
    // The plugin's network access, loading it if need be; null when it
    // cannot be loaded, with the reason in `reason`.
    static INetworkAccess *access(QString *reason = nullptr);
    // True once the plugin is loaded.
    static bool loaded();
};
