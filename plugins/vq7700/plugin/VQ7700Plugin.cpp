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

VQX::RetCode VQ7700Plugin::GetPluginTypeName(std::string& typeName)
{
    return core ? core->GetPluginTypeName(typeName) : PluginRetCode::kPluginCoreMissing;
}

VQX::RetCode VQ7700Plugin::GetSupportedInterfaceVersion(VQX::VersionNumber& version)
{
    return core ? core->GetSupportedInterfaceVersion(version) : PluginRetCode::kPluginCoreMissing;
}

VQX::RetCode VQ7700Plugin::GetPluginVersion(VQX::VersionNumber& version)
{
    return core ? core->GetPluginVersion(version) : PluginRetCode::kPluginCoreMissing;
}

VQX::RetCode VQ7700Plugin::SearchAllDevices(std::vector<VQX::DeviceInfo>& devices)
{
    return core ? core->SearchAllDevices(devices) : PluginRetCode::kPluginCoreMissing;
}

VQX::RetCode VQ7700Plugin::Connect(VQX::DeviceInfo device, int remoteMode, int& handle)
{
    return core ? core->Connect(std::move(device), remoteMode, handle) : PluginRetCode::kPluginCoreMissing;
}

VQX::RetCode VQ7700Plugin::Disconnect(int handle)
{
    return core ? core->Disconnect(handle) : PluginRetCode::kPluginCoreMissing;
}

#define VQ7700_PLUGIN_FORWARD(Name, Parameters, Arguments)                          \
    VQX::RetCode VQ7700Plugin::Name Parameters                                      \
    {                                                                               \
        return core ? core->Name Arguments : PluginRetCode::kPluginCoreMissing;     \
    }
VQX_DEVICE_OPERATIONS(VQ7700_PLUGIN_FORWARD)
#undef VQ7700_PLUGIN_FORWARD
