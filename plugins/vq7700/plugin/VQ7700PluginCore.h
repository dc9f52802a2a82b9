#pragma once

#include "plugins/common/device/VQ7700Device.h"
#include "plugins/common/plugin/PluginCore.h"

// Model A's core: type name "VQ-7700", plug-in and interface version 1.0.0.0, model A's device
// search and devices.
class VQ7700PluginCore : public PluginCore<VQ7700Device> {
public:
    static constexpr const char* kTypeName = "VQ-7700";
    static constexpr VQX::VersionNumber kPluginVersion{1, 0, 0, 0};
    static constexpr VQX::VersionNumber kSupportedInterfaceVersion{1, 0, 0, 0};

    VQ7700PluginCore();
};
