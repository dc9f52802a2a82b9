#pragma once

#include "plugins/common/command/CommandExecutor.h"
#include "support/FakeConnection.h"

#include <functional>
#include <gtest/gtest.h>
#include <span>
#include <memory>
#include <string>

// Outcome of one command exchange against a scripted reply.
template <class Result>
struct Exchanged {
    CommandStatus status;
    Result result;
    // The request as the transport received it.
    std::string sent;
    // Read time-out the transport was given.
    int timeoutMs = -1;
};

// Runs `command` through an executor over a fake connection that answers `reply`.
template <class Command>
Exchanged<typename Command::ResultType> RunCommand(Command& command, const std::string& reply, int timeoutFactor = 1)
{
    auto connection = std::make_shared<FakeConnection>();
    CommandExecutor executor(connection, std::make_shared<ConnectionMutex>(),
                             std::make_shared<CommPortSpec>(SerialSpec("COM3")));
    connection->QueueReply(reply);
    Exchanged<typename Command::ResultType> out;
    out.status = executor.Execute(command, out.result, timeoutFactor);
    const auto writes = connection->Writes();
    if (!writes.empty()) out.sent = writes.front();
    const auto timeouts = connection->ReadTimeouts();
    if (!timeouts.empty()) out.timeoutMs = timeouts.front();
    return out;
}

// A golden request: how to build the command, and the exact text it must send.
struct RequestCase {
    const char* name;
    std::function<std::string()> make;
    std::string expected;
};

template <class Command, class... Args>
std::function<std::string()> Request(Args... args)
{
    return [=] { return Command(args...).MakeCommand(); };
}

// Every request of `cases` is exactly its expected text.
inline void ExpectRequestTexts(std::span<const RequestCase> cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.make(), c.expected);
    }
}
