#pragma once

#include "plugins/common/discovery/AbstractDiscoveryHelper.h"
#include "plugins/common/protocol/CommandStatus.h"

#include <memory>
#include <string>

// What the discovery helpers of the models share: remote mode in and out over the model's command
// layer, and its USB pattern and lock names. `Model` (the derived helper) supplies
//     using Query = <its command layer>;
//     static constexpr const char* kUsbInstancePattern, kIpcNamespace, kIpcMutexName;
//     static bool Accepted(const CommandStatus&);   // whether a reply counts as success
// and its own IdentifyDevice.
template <class Model>
class ModelDiscoveryHelper : public AbstractDiscoveryHelper {
public:
    bool EnterRemoteMode(std::shared_ptr<ConnectionManager> connectionManager, int& handle) override
    {
        return SetRemoteMode(connectionManager, handle, 1);
    }

    bool LeaveRemoteMode(std::shared_ptr<ConnectionManager> connectionManager, int& handle) override
    {
        return SetRemoteMode(connectionManager, handle, 0);
    }

    bool GetUsbInstancePattern(std::string& pattern) override
    {
        pattern = Model::kUsbInstancePattern;
        return true;
    }

    bool GetIpcMutexNames(std::string& namespaceName, std::string& mutexName) override
    {
        namespaceName = Model::kIpcNamespace;
        mutexName = Model::kIpcMutexName;
        return true;
    }

protected:
    // The model's command layer over the handle's connection; null when the handle has none.
    static auto QueryFor(const std::shared_ptr<ConnectionManager>& connectionManager, int handle)
    {
        return MakeQuery<typename Model::Query>(connectionManager, handle);
    }

private:
    static bool SetRemoteMode(const std::shared_ptr<ConnectionManager>& connectionManager, int handle, int mode)
    {
        const auto query = QueryFor(connectionManager, handle);
        return query && Model::Accepted(query->SetRemoteMode(mode));
    }
};
