#pragma once

#include "app/records/DeviceRecords.h"
#include "plugins/vqx/VQXRecords.h"

#include <vector>

// The device list of the loaded plug-ins. Owned through a shared pointer to the implementing
// class, never deleted through the interface.
class IDiscoveryUtil {
public:
    // Asks every plug-in to search again and rebuilds the list.
    virtual VQX::RetCode RefreshDeviceList() = 0;
    // Copies of the devices of the last refresh, sorted by port number.
    virtual std::vector<App::DeviceInfo> GetDeviceList() = 0;
    // Model-B instruments the last refresh left out for firmware below its minimum.
    virtual int GetOldFirmwareDeviceCount() = 0;
    // Model-B instruments the last refresh listed.
    virtual int GetModelBDeviceCount() = 0;

protected:
    IDiscoveryUtil() = default;
    IDiscoveryUtil(const IDiscoveryUtil&) = default;
    IDiscoveryUtil& operator=(const IDiscoveryUtil&) = default;
    ~IDiscoveryUtil() = default;
};
