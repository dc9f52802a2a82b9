#include "plugins/vq5500/discovery/VQ5500DiscoveryHelper.h"

#include "plugins/vq5500/device/VQ5500Device.h"
#include "plugins/vq5500/query/VQ5500DeviceQuery.h"

namespace {

// Only "OK00" succeeds: an error reply with code 0 and an OK reply with a warning do not.
bool IsOk00(const CommandStatus& status)
{
    return status.IsOk() && status.code == 0;
}

} // namespace

bool VQ5500DiscoveryHelper::SetRemoteMode(const std::shared_ptr<ConnectionManager>& connectionManager, int handle,
                                          int mode)
{
    const auto query = MakeQuery<VQ5500DeviceQuery>(connectionManager, handle);
    return query && IsOk00(query->SetRemoteMode(mode));
}

bool VQ5500DiscoveryHelper::EnterRemoteMode(std::shared_ptr<ConnectionManager> connectionManager, int& handle)
{
    return SetRemoteMode(connectionManager, handle, 1);
}

bool VQ5500DiscoveryHelper::LeaveRemoteMode(std::shared_ptr<ConnectionManager> connectionManager, int& handle)
{
    return SetRemoteMode(connectionManager, handle, 0);
}

bool VQ5500DiscoveryHelper::IdentifyDevice(std::shared_ptr<ConnectionManager> connectionManager, int& handle,
                                           std::string& serialNumber, std::string& firmwareVersion,
                                           std::string& productName, std::string& customNumber, int& variationCode)
{
    const auto query = MakeQuery<VQ5500DeviceQuery>(connectionManager, handle);
    if (!query) return false;
    std::string product;
    std::string serial;
    int variation = 0;
    if (!IsOk00(query->GetIdentificationDetails(product, variation, serial))) return false;
    productName = product;
    variationCode = variation;
    serialNumber = serial;
    std::string firmware;
    if (!IsOk00(query->GetVersion(firmware))) return false;
    firmwareVersion = firmware;
    customNumber.clear();
    return true;
}

bool VQ5500DiscoveryHelper::GetUsbInstancePattern(std::string& pattern)
{
    pattern = kUsbInstancePattern;
    return true;
}

bool VQ5500DiscoveryHelper::GetIpcMutexNames(std::string& namespaceName, std::string& mutexName)
{
    namespaceName = kVQ5500IpcNamespace;
    mutexName = kVQ5500IpcMutexName;
    return true;
}
