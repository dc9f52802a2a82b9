#pragma once

#include "plugins/common/connection/ConnectionManager.h"
#include "plugins/common/device/VQ7700Device.h"

#include <memory>

// Name of the private namespace of model B's cross-process search lock (the lock's own name is
// shared with model A).
inline constexpr const char* kVQ5500IpcNamespace = "VQ5500";

// One connected VQ-5500: the shared device object over the model's command layer, status maps,
// profile and setter ranges, with the model's single-wavelength calibration reads.
class VQ5500Device : public VQ7700Device {
public:
    explicit VQ5500Device(std::shared_ptr<ConnectionManager> connectionManager);

    using VQ7700Device::GetCloseupLensLevelCalibration;
    using VQ7700Device::GetExternalNdFilterLevelCalibration;
    // One value of a level table: level 0 to 2, wavelength index 0 to 400 (380 to 780 nm).
    VQX::RetCode GetCloseupLensLevelCalibration(int level, int wavelengthIndex, double& value);
    // The same for external ND filter 1 or 2.
    VQX::RetCode GetExternalNdFilterLevelCalibration(int level, int filter, int wavelengthIndex, double& value);
};
