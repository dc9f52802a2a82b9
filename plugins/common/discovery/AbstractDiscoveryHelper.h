#pragma once

#include "plugins/common/connection/ConnectionManager.h"

#include <memory>
#include <string>

// What the device search needs of one instrument model: the exchanges with a probed port, the
// USB instance-id pattern of its devices and the names of its cross-process search lock.
class AbstractDiscoveryHelper {
public:
    virtual ~AbstractDiscoveryHelper() = default;

    // Remote mode 1 on the handle's connection; true when the instrument answered OK.
    virtual bool EnterRemoteMode(std::shared_ptr<ConnectionManager> connectionManager, int& handle) = 0;
    // Remote mode 0; true when the instrument answered OK.
    virtual bool LeaveRemoteMode(std::shared_ptr<ConnectionManager> connectionManager, int& handle) = 0;
    // Identification, firmware version and the model's further identity texts, each asked only
    // after the previous one answered OK; true when all did.
    virtual bool IdentifyDevice(std::shared_ptr<ConnectionManager> connectionManager, int& handle,
                                std::string& serialNumber, std::string& firmwareVersion, std::string& productName,
                                std::string& customNumber, int& variationCode) = 0;
    // ECMAScript pattern that a whole USB instance id ("USB\VID_5E7A&PID_4A10\<serial>") must match.
    virtual bool GetUsbInstancePattern(std::string& pattern) = 0;
    virtual bool GetIpcMutexNames(std::string& namespaceName, std::string& mutexName) = 0;

protected:
    // A command layer of type Query over a registered connection; null when the handle has none.
    template <class Query>
    static std::shared_ptr<Query> MakeQuery(const std::shared_ptr<ConnectionManager>& connectionManager, int handle)
    {
        ConnectionEntry entry;
        if (!connectionManager || !connectionManager->GetCompleteEntry(handle, entry)) return nullptr;
        return std::make_shared<Query>(std::move(entry.connection), std::move(entry.mutex), std::move(entry.spec));
    }
};
