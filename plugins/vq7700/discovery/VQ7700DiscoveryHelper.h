#pragma once

#include "plugins/common/discovery/ModelDiscoveryHelper.h"
#include "plugins/common/query/VQ7700DeviceQuery.h"

#include <string>

// Names of model A's cross-process search lock, the same in every process of the machine.
inline constexpr const char* kVQ7700IpcNamespace = "VQ7700";
inline constexpr const char* kVQ7700IpcMutexName = "globalIPCMutex";

// Model A's part of the device search: the maker's vendor id with an instance path that goes on
// with "\ADPN", and the identification by IDDR, VERR and CTNR; a reply counts when it is an OK.
class VQ7700DiscoveryHelper : public ModelDiscoveryHelper<VQ7700DiscoveryHelper> {
public:
    using Query = VQ7700DeviceQuery;
    // Two backslashes before VID_5E7A and before ADPN: each pair matches one backslash.
    static constexpr const char* kUsbInstancePattern = "(USB\\\\VID_5E7A)(.*)(\\\\ADPN)(.*)";
    static constexpr const char* kIpcNamespace = kVQ7700IpcNamespace;
    static constexpr const char* kIpcMutexName = kVQ7700IpcMutexName;
    static bool Accepted(const CommandStatus& status) { return status.IsOk(); }

    bool IdentifyDevice(std::shared_ptr<ConnectionManager> connectionManager, int& handle, std::string& serialNumber,
                        std::string& firmwareVersion, std::string& productName, std::string& customNumber,
                        int& variationCode) override;
};
