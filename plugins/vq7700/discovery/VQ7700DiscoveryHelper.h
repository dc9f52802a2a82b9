#pragma once

#include "plugins/common/discovery/AbstractDiscoveryHelper.h"

#include <string>

// Names of model A's cross-process search lock, the same in every process of the machine.
inline constexpr const char* kVQ7700IpcNamespace = "VQ7700";
inline constexpr const char* kVQ7700IpcMutexName = "globalIPCMutex";

// Model A's part of the device search: the maker's vendor id with an instance path that goes on
// with "\ADPN", and the identification by IDDR, VERR and CTNR.
class VQ7700DiscoveryHelper : public AbstractDiscoveryHelper {
public:
    // Two backslashes before VID_5E7A and before ADPN: each pair matches one backslash.
    static constexpr const char* kUsbInstancePattern = "(USB\\\\VID_5E7A)(.*)(\\\\ADPN)(.*)";

    bool EnterRemoteMode(std::shared_ptr<ConnectionManager> connectionManager, int& handle) override;
    bool LeaveRemoteMode(std::shared_ptr<ConnectionManager> connectionManager, int& handle) override;
    bool IdentifyDevice(std::shared_ptr<ConnectionManager> connectionManager, int& handle, std::string& serialNumber,
                        std::string& firmwareVersion, std::string& productName, std::string& customNumber,
                        int& variationCode) override;
    bool GetUsbInstancePattern(std::string& pattern) override;
    bool GetIpcMutexNames(std::string& namespaceName, std::string& mutexName) override;

private:
    static bool SetRemoteMode(const std::shared_ptr<ConnectionManager>& connectionManager, int handle, int mode);
};
