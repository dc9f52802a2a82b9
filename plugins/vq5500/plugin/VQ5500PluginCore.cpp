/*
 * Supplies the shared plug-in core with model B's identity, search helper and device factory.
 */
#include "plugins/vq5500/plugin/VQ5500PluginCore.h"

#include "plugins/vq5500/discovery/VQ5500DiscoveryHelper.h"

VQ5500PluginCore::VQ5500PluginCore()
    : PluginCore<VQ5500Device>(PluginIdentity{kPluginVersion, kSupportedInterfaceVersion, kTypeName},
                               std::make_shared<VQ5500DiscoveryHelper>(),
                               [](std::shared_ptr<ConnectionManager> manager) {
                                   // Each call makes a new device, which takes over the manager
                                   // pointer it was given.
                                   return std::make_shared<VQ5500Device>(std::move(manager));
                               })
{
}
