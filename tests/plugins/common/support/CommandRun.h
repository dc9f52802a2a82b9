#pragma once

#include "plugins/common/support/CommandRig.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

// Outcome of one command exchange against a scripted reply, with what the transport saw.
template <class Result>
struct Exchanged {
    CommandStatus status;
    Result result;
    // The request as the transport received it.
    std::string sent;
    // Read time-out the transport was given.
    int timeoutMs = -1;
};

// Runs `command` once over a fresh rig that answers `reply`.
template <class Command>
Exchanged<typename Command::ResultType> RunCommand(Command& command, const std::string& reply, int timeoutFactor = 1)
{
    CommandRig rig;
    auto outcome = rig.Run(command, reply, timeoutFactor);
    Exchanged<typename Command::ResultType> out;
    out.status = outcome.status;
    out.result = std::move(outcome.result);
    const auto writes = rig.connection->Writes();
    if (!writes.empty()) out.sent = writes.front();
    const auto timeouts = rig.connection->ReadTimeouts();
    if (!timeouts.empty()) out.timeoutMs = timeouts.front();
    return out;
}

// A golden request: the text a command built, and the exact text it must be.
struct RequestCase {
    const char* name;
    std::string sent;
    std::string expected;
};

inline void ExpectRequestTexts(std::span<const RequestCase> cases)
{
    for (const auto& c : cases) EXPECT_EQ(c.sent, c.expected) << c.name;
}
