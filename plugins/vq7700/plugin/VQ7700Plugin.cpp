/*
 * The destructor withdraws the object from GetRootObject before it releases the core, so no later
 * call returns it half destroyed.
 */
#include "plugins/vq7700/plugin/VQ7700Plugin.h"

#include "plugins/vq7700/plugin/VQ7700EntryPoint.h"

#include <new>

VQ7700Plugin::VQ7700Plugin() : core(new (std::nothrow) VQ7700PluginCore()) {}

VQ7700Plugin::VQ7700Plugin(std::unique_ptr<VQ7700PluginCore> core_) : core(std::move(core_)) {}

VQ7700Plugin::~VQ7700Plugin()
{
    VQ7700EntryPoint::Forget(this);
    core.reset();
}
