#include "device/DiscoveryUtil.h"

#include <utility>

DiscoveryUtil::DiscoveryUtil(std::vector<std::shared_ptr<VQX::IDiscovery>> plugins)
    : plugins(std::move(plugins))
{
}

DiscoveryUtil::~DiscoveryUtil() = default;

VQX::RetCode DiscoveryUtil::RefreshDeviceList()
{
    return VQX::RetCode{plugins.empty() ? 9000 : 1000, 0};
}

std::vector<App::DeviceInfo> DiscoveryUtil::GetDeviceList()
{
    return {};
}
