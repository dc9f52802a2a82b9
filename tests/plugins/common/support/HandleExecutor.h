#pragma once

#include "plugins/common/command/CommandExecutor.h"
#include "plugins/common/connection/ConnectionManager.h"

#include <memory>

// A command executor on the connection, lock and spec registered under a handle, as the device
// layer builds it; null when the handle is not registered.
inline std::unique_ptr<CommandExecutor> ExecutorForHandle(const ConnectionManager& manager, int handle)
{
    std::shared_ptr<AbstractConnection> connection;
    std::shared_ptr<ConnectionMutex> mutex;
    std::shared_ptr<AbstractConnectionSpec> spec;
    manager.GetConnection(handle, connection);
    manager.GetMutex(handle, mutex);
    manager.GetPortSpec(handle, spec);
    if (!connection || !mutex || !spec) return nullptr;
    return std::make_unique<CommandExecutor>(connection, mutex, spec);
}
