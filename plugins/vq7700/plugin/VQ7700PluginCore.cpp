/*
 * Supplies the shared core with what is specific to model A: its identity, device search and
 * device factory.
 */
#include "plugins/vq7700/plugin/VQ7700PluginCore.h"

#include "plugins/vq7700/device/VQ7700DeviceModel.h"
#include "plugins/vq7700/discovery/VQ7700DiscoveryHelper.h"

VQ7700PluginCore::VQ7700PluginCore()
    : PluginCore<VQ7700Device>(PluginIdentity{kPluginVersion, kSupportedInterfaceVersion, kTypeName},
                               std::make_shared<VQ7700DiscoveryHelper>(), &MakeVQ7700Device)
{
}
