/*
 * Creates and destroys the plug-in object around its core.
 */
#include "plugins/vq5500/plugin/VQ5500Plugin.h"

#include "plugins/vq5500/plugin/VQ5500EntryPoint.h"

#include <new>

VQ5500Plugin::VQ5500Plugin() : core(new (std::nothrow) VQ5500PluginCore()) {}

VQ5500Plugin::VQ5500Plugin(std::unique_ptr<VQ5500PluginCore> core_) : core(std::move(core_)) {}

VQ5500Plugin::~VQ5500Plugin()
{
    // The entry point drops its reference to this object first, before the core is destroyed.
    VQ5500EntryPoint::Forget(this);
    core.reset();
}
