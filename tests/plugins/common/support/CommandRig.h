/*
 * Runs a command through a real CommandExecutor over a fake connection, so tests see the status
 * and parsed result without a device. Run queues the reply, then executes the command.
 */
#pragma once

#include "plugins/common/command/CommandExecutor.h"
#include "plugins/common/support/FakeConnection.h"

#include <memory>
#include <ostream>
#include <string>

inline void PrintTo(const CommandStatus& status, std::ostream* out)
{
    *out << "{" << status.type << ", " << status.code << "}";
}

// One command exchange over a fake connection that answers with a scripted reply.
struct CommandRig {
    template <class Command>
    struct Outcome {
        CommandStatus status;
        typename Command::ResultType result;
    };

    // Executes `command` once against the reply `reply`.
    template <class Command>
    Outcome<Command> Run(Command& command, const std::string& reply, int timeoutFactor = 1)
    {
        // The reply must be waiting before Execute reads.
        connection->QueueReply(reply);
        // Value-initialised, so a failed exchange does not leave indeterminate numbers in the
        // result.
        Outcome<Command> outcome{};
        outcome.status = executor.Execute(command, outcome.result, timeoutFactor);
        return outcome;
    }

    std::shared_ptr<FakeConnection> connection = std::make_shared<FakeConnection>();
    std::shared_ptr<ConnectionMutex> mutex = std::make_shared<ConnectionMutex>();
    std::shared_ptr<AbstractConnectionSpec> spec = std::make_shared<CommPortSpec>(SerialSpec("COM3"));
    // Declared last because members initialise in declaration order and it needs the three above.
    CommandExecutor executor{connection, mutex, spec};
};
