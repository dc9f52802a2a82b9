#include "plugins/vq7700/discovery/VQ7700DiscoveryHelper.h"

#include "plugins/common/query/VQ7700DeviceQuery.h"

bool VQ7700DiscoveryHelper::SetRemoteMode(const std::shared_ptr<ConnectionManager>& connectionManager, int handle,
                                          int mode)
{
    const auto query = MakeQuery<VQ7700DeviceQuery>(connectionManager, handle);
    return query && query->SetRemoteMode(mode).IsOk();
}

bool VQ7700DiscoveryHelper::EnterRemoteMode(std::shared_ptr<ConnectionManager> connectionManager, int& handle)
{
    return SetRemoteMode(connectionManager, handle, 1);
}

bool VQ7700DiscoveryHelper::LeaveRemoteMode(std::shared_ptr<ConnectionManager> connectionManager, int& handle)
{
    return SetRemoteMode(connectionManager, handle, 0);
}

bool VQ7700DiscoveryHelper::IdentifyDevice(std::shared_ptr<ConnectionManager> connectionManager, int& handle,
                                           std::string& serialNumber, std::string& firmwareVersion,
                                           std::string& productName, std::string& customNumber, int& variationCode)
{
    const auto query = MakeQuery<VQ7700DeviceQuery>(connectionManager, handle);
    return query && query->GetIdentificationDetails(productName, variationCode, serialNumber).IsOk()
        && query->GetVersion(firmwareVersion).IsOk() && query->GetCustomNumber(customNumber).IsOk();
}

bool VQ7700DiscoveryHelper::GetUsbInstancePattern(std::string& pattern)
{
    pattern = kUsbInstancePattern;
    return true;
}

bool VQ7700DiscoveryHelper::GetIpcMutexNames(std::string& namespaceName, std::string& mutexName)
{
    namespaceName = kVQ7700IpcNamespace;
    mutexName = kVQ7700IpcMutexName;
    return true;
}
