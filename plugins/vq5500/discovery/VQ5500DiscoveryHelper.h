#pragma once

#include "plugins/common/discovery/ModelDiscoveryHelper.h"
#include "plugins/vq5500/device/VQ5500Device.h"
#include "plugins/vq5500/query/VQ5500DeviceQuery.h"

#include <string>

// Name of the mutex of model B's cross-process search lock, inside its own namespace
// (kVQ5500IpcNamespace), so that model-B searches wait only for each other.
inline constexpr const char* kVQ5500IpcMutexName = "globalIPCMutex";

// Model B's part of the device search: the maker's vendor id with model B's product id, and the
// identification by IDDR and VERR (no custom number). A reply counts only when it is "OK00".
class VQ5500DiscoveryHelper : public ModelDiscoveryHelper<VQ5500DiscoveryHelper> {
public:
    using Query = VQ5500DeviceQuery;
    // Two backslashes before VID_5E7A: the pair matches one backslash.
    static constexpr const char* kUsbInstancePattern = "(USB\\\\VID_5E7A&PID_4A17)(.*)";
    static constexpr const char* kIpcNamespace = kVQ5500IpcNamespace;
    static constexpr const char* kIpcMutexName = kVQ5500IpcMutexName;
    // An error reply, even with code 00, and an OK with a warning code do not count.
    static bool Accepted(const CommandStatus& status) { return status.IsOk() && status.code == 0; }

    // The out-parameters are written only by a complete identification; the custom number is
    // always empty.
    bool IdentifyDevice(std::shared_ptr<ConnectionManager> connectionManager, int& handle, std::string& serialNumber,
                        std::string& firmwareVersion, std::string& productName, std::string& customNumber,
                        int& variationCode) override;
};
