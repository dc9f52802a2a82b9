#pragma once

#include "plugins/common/connection/ConnectionManager.h"
#include "plugins/common/discovery/AbstractDiscoveryHelper.h"
#include "plugins/common/discovery/PortRecord.h"
#include "plugins/common/ipc/IPCMutex.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

// The device search: lists the model's USB devices, opens each port briefly, identifies the
// instrument on it and closes it again, all under the model's cross-process search lock, so that
// two searches (in any processes) never probe one port at once. Ports of connections open in this
// process are recognised and neither probed nor closed.
class Discovery {
public:
    // Results of SearchAllDevices.
    static constexpr int kDone = 0;
    static constexpr int kPortNumberTooHigh = 402;
    static constexpr int kAlreadyListed = 403;
    static constexpr int kNothingFound = 437;

    // Search modes.
    static constexpr int kProbeAll = 0;     // probe every port and replace the list
    static constexpr int kProbeFirst = 1;   // probe until one instrument answers, append it
    static constexpr int kProbeNumber = 2;  // probe only the given port number, append it

    // `searchLockWait` bounds the wait for the cross-process search lock.
    Discovery(std::shared_ptr<AbstractDiscoveryHelper> helper, std::shared_ptr<ConnectionManager> connectionManager,
              std::chrono::milliseconds searchLockWait = IPCMutex::kDefaultWait);

    // Records come out sorted by port number. `record` receives the record found (modes 1 and 2)
    // or the one already listed under `portNumber` (403). With `keepOpen` the ports opened by the
    // search stay open under their handles.
    int SearchAllDevices(std::vector<PortRecord>& records, PortRecord& record, int mode, std::int64_t portNumber,
                         bool keepOpen);

private:
    int Search(std::vector<PortRecord>& records, PortRecord& record, int mode, std::int64_t portNumber, bool keepOpen);
    std::vector<PortEntry> EnumeratePorts() const;
    // Opens, identifies and (unless kept or already open) closes one port; false when no
    // instrument of the model answered there.
    bool Probe(const PortEntry& entry, bool allAsSerial, bool keepOpen, PortRecord& record);
    void ClosePort(int handle, bool leaveRemoteMode);

    std::shared_ptr<ConnectionManager> connectionManager;
    std::shared_ptr<AbstractDiscoveryHelper> helper;
    std::string usbInstancePattern;
    std::optional<std::regex> compiledPattern;  // none when the pattern is not a valid expression
    std::chrono::milliseconds searchLockWait;
};
