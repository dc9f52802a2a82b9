#pragma once

#include "plugins/common/command/BaseCommand.h"
#include "plugins/common/connection/ConnectionSpec.h"
#include "plugins/vqx/VQXComCommand.h"

#include <memory>
#include <mutex>
#include <vector>

// Runs command objects over one open connection and logs the exchanges of the current device
// operation, oldest first. A failed exchange is not logged.
//
// The log is reached from the calling thread and a measurement worker at once, so it has a lock of
// its own, held only while the log is read or changed, never across an exchange.
class CommandExecutor {
public:
    CommandExecutor(std::shared_ptr<AbstractConnection> connection, std::shared_ptr<ConnectionMutex> mutex,
                    std::shared_ptr<AbstractConnectionSpec> portSpec);

    // Sends the request and reads its reply. The status of the parsed reply, or {kFailed, code} when
    // the transport failed or the reply was unparsable; `result` is then left unchanged.
    template <class Command>
    CommandStatus Execute(Command& command, typename Command::ResultType& result, int timeoutFactor)
    {
        return Finish(command, result, Exchange(command, true, timeoutFactor));
    }

    // Reads one more reply of a request sent earlier, without sending; logged with an empty sent text.
    template <class Command>
    CommandStatus ExecuteReceiveOnly(Command& command, typename Command::ResultType& result, int timeoutFactor)
    {
        return Finish(command, result, Exchange(command, false, timeoutFactor));
    }

    std::vector<VQX::ComCommand> GetLog() const;
    void ClearLog();

private:
    // Send (when asked) and Receive; logs the completed exchange. 0 or the failing step's code.
    int Exchange(AbstractCommand& command, bool send, int timeoutFactor);

    template <class Command>
    static CommandStatus Finish(Command& command, typename Command::ResultType& result, int exchangeResult)
    {
        if (exchangeResult != 0) return CommandStatus{CommandStatus::kFailed, exchangeResult};
        command.GetParsedResult(result);
        return result.status;
    }

    mutable std::mutex m_logMutex;
    std::vector<VQX::ComCommand> m_log;
    std::shared_ptr<AbstractConnection> m_connection;
    std::shared_ptr<ConnectionMutex> m_mutex;
    std::shared_ptr<AbstractConnectionSpec> m_portSpec;
};
