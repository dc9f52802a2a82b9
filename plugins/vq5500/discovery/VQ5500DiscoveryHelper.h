#pragma once

#include "plugins/common/discovery/AbstractDiscoveryHelper.h"

#include <string>

// Name of the mutex of model B's cross-process search lock, inside its own namespace
// (kVQ5500IpcNamespace), so that model-B searches wait only for each other.
inline constexpr const char* kVQ5500IpcMutexName = "globalIPCMutex";

// Model B's part of the device search: the maker's vendor id with model B's product id, and the
// identification by IDDR and VERR (no custom number). Every exchange counts only when the
// instrument answered "OK00".
class VQ5500DiscoveryHelper : public AbstractDiscoveryHelper {
public:
    // Two backslashes before VID_5E7A: the pair matches one backslash.
    static constexpr const char* kUsbInstancePattern = "(USB\\\\VID_5E7A&PID_4A17)(.*)";

    bool EnterRemoteMode(std::shared_ptr<ConnectionManager> connectionManager, int& handle) override;
    bool LeaveRemoteMode(std::shared_ptr<ConnectionManager> connectionManager, int& handle) override;
    // The custom number is always empty.
    bool IdentifyDevice(std::shared_ptr<ConnectionManager> connectionManager, int& handle, std::string& serialNumber,
                        std::string& firmwareVersion, std::string& productName, std::string& customNumber,
                        int& variationCode) override;
    bool GetUsbInstancePattern(std::string& pattern) override;
    bool GetIpcMutexNames(std::string& namespaceName, std::string& mutexName) override;

private:
    static bool SetRemoteMode(const std::shared_ptr<ConnectionManager>& connectionManager, int handle, int mode);
};
