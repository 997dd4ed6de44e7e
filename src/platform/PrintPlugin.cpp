/*
 * Hands the printing plugin's name, its folder variable and the kind "printing" to OnDemandPlugin,
 * which finds, loads and keeps it; loaded() only asks and never loads.
 */
#include "platform/PrintPlugin.h"

#include "platform/IPrintSupport.h"
#include "platform/OnDemandPlugin.h"

namespace {

const char PluginName[] = "voror_print";
const char FolderVariable[] = "VOROR_PRINT_PLUGIN_DIR";

} // namespace

bool PrintPlugin::loaded()
{
    return OnDemandPlugin::loaded(QLatin1String(PluginName));
}

QString PrintPlugin::unavailableMessage(const QString &reason)
{
    return tr("Printing is not available: %1").arg(reason);
}

IPrintSupport *PrintPlugin::support(QString *reason)
{
    return OnDemandPlugin::instance<IPrintSupport>(QLatin1String(PluginName), FolderVariable, "printing", reason);
}
