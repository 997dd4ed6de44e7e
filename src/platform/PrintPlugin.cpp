#include "platform/PrintPlugin.h"

#include "platform/IPrintSupport.h"
#include "platform/OnDemandPlugin.h"

namespace {

const char PluginName[] = "voror_print";
const char FolderVariable[] = "VOROR_PRINT_PLUGIN_DIR";

IPrintSupport *g_support = nullptr;

} // namespace

QStringList PrintPlugin::searchFolders()
{
    return OnDemandPlugin::searchFolders(FolderVariable);
}

bool PrintPlugin::loaded()
{
    return g_support != nullptr;
}

QString PrintPlugin::unavailableMessage(const QString &reason)
{
    return tr("Printing is not available: %1").arg(reason);
}

IPrintSupport *PrintPlugin::support(QString *reason)
{
    if (g_support)
        return g_support;
    QObject *instance = OnDemandPlugin::instance(QLatin1String(PluginName), FolderVariable, reason);
    IPrintSupport *support = qobject_cast<IPrintSupport *>(instance);
    if (!support) {
        if (instance && reason)
            *reason = QStringLiteral("lib%1.so is not a printing plugin of this program.").arg(QLatin1String(PluginName));
        return nullptr;
    }
    g_support = support;
    return g_support;
}
