#pragma once

#include "plugins/common/command/CommandExecutor.h"

#include <memory>
#include <mutex>

// Per-device command layer: owns the executor of one connection and the reply time-out factor.
class VQ7700DeviceQuery {
public:
    // Reply time-outs are doubled on a serial connection at this rate.
    static constexpr int kSlowBaudRate = 600;

    VQ7700DeviceQuery(std::shared_ptr<AbstractConnection> connection, std::shared_ptr<ConnectionMutex> mutex,
                      std::shared_ptr<AbstractConnectionSpec> portSpec);

    // 2 for a serial connection at 600 baud, else 1; worked out on the first call only.
    int GetTimeoutFactor();

    CommandExecutor& GetExecutor() { return *m_executor; }

private:
    std::once_flag m_timeoutFactorOnce;
    int m_timeoutFactor = 1;
    std::unique_ptr<CommandExecutor> m_executor;
    std::shared_ptr<AbstractConnection> m_connection;
    std::shared_ptr<ConnectionMutex> m_mutex;
    std::shared_ptr<AbstractConnectionSpec> m_portSpec;
};
