#pragma once

#include "device/IDiscoveryUtil.h"
#include "device/ServiceBases.h"

#include <QObject>

#include <map>
#include <memory>
#include <vector>

// The instruments the loaded plug-ins can reach. Model-B instruments with firmware older than the
// minimum are left out and counted. No lock: use it from one thread.
class DiscoveryUtil : public QObject, public BaseUtil<DebugLogger>, public IDiscoveryUtil {
    Q_OBJECT

public:
    explicit DiscoveryUtil(std::vector<std::shared_ptr<VQX::IDiscovery>> plugins, QObject* parent = nullptr);

    // NoPlugin {9000, 0} without plug-ins (nothing changes); else the last plug-in's search result.
    // A plug-in whose search fails or that is no sensor adds nothing and is logged.
    VQX::RetCode RefreshDeviceList() override;
    // Stable by port number: instruments on one port keep the plug-ins' load order and their order.
    std::vector<App::DeviceInfo> GetDeviceList() override;
    int GetOldFirmwareDeviceCount() override;
    int GetModelBDeviceCount() override;

private:
    const std::vector<std::shared_ptr<VQX::IDiscovery>> plugins;
    std::map<std::shared_ptr<VQX::IDiscovery>, std::vector<App::DeviceInfo>> devices;
    int oldFirmwareCount = 0;
    int modelBCount = 0;
};
