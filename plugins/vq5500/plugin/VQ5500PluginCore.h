#pragma once

#include "plugins/common/plugin/PluginCore.h"
#include "plugins/vq5500/device/VQ5500Device.h"

// Model B's core: type name "VQ-5500", plug-in and interface version 1.0.0.0, model B's device
// search and devices, and the two single-value calibration reads of model B.
class VQ5500PluginCore : public PluginCore<VQ5500Device> {
public:
    static constexpr const char* kTypeName = "VQ-5500";
    static constexpr VQX::VersionNumber kPluginVersion{1, 0, 0, 0};
    static constexpr VQX::VersionNumber kSupportedInterfaceVersion{1, 0, 0, 0};

    VQ5500PluginCore();

    using PluginCore<VQ5500Device>::GetCloseupLensLevelCalibration;
    using PluginCore<VQ5500Device>::GetExternalNdFilterLevelCalibration;
    VQX_INTERFACE_OPERATIONS(ICloseupLensCalibrationWavelength, PLUGIN_CORE_FORWARD)
    VQX_INTERFACE_OPERATIONS(IExternalNdFilterCalibrationWavelength, PLUGIN_CORE_FORWARD)
};
