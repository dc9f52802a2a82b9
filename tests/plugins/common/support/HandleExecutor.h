#pragma once

#include "plugins/common/command/CommandExecutor.h"
#include "plugins/common/connection/ConnectionManager.h"

#include <memory>

// An object made from the connection, lock and spec registered under a handle, as the device layer
// makes its executor and query object; null when the handle is not registered.
template <class Made>
std::unique_ptr<Made> MakeForHandle(const ConnectionManager& manager, int handle)
{
    std::shared_ptr<AbstractConnection> connection;
    std::shared_ptr<ConnectionMutex> mutex;
    std::shared_ptr<AbstractConnectionSpec> spec;
    manager.GetConnection(handle, connection);
    manager.GetMutex(handle, mutex);
    manager.GetPortSpec(handle, spec);
    if (!connection || !mutex || !spec) return nullptr;
    return std::make_unique<Made>(connection, mutex, spec);
}

inline std::unique_ptr<CommandExecutor> ExecutorForHandle(const ConnectionManager& manager, int handle)
{
    return MakeForHandle<CommandExecutor>(manager, handle);
}
