#pragma once

#include "device/IDiscoveryUtil.h"
#include "plugins/vqx/VQXInterfaces.h"

#include <QObject>

#include <memory>
#include <vector>

// Placeholder until the device list is built: keeps the plug-ins it is given and lists no device.
class DiscoveryUtil : public QObject, public IDiscoveryUtil {
    Q_OBJECT

public:
    explicit DiscoveryUtil(std::vector<std::shared_ptr<VQX::IDiscovery>> plugins);
    ~DiscoveryUtil() override;

    // 9000 without plug-ins; otherwise a failure (1000): no search is made yet.
    VQX::RetCode RefreshDeviceList() override;
    std::vector<App::DeviceInfo> GetDeviceList() override;

private:
    std::vector<std::shared_ptr<VQX::IDiscovery>> plugins;
};
