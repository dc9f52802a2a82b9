#pragma once

// A simulated instrument on a pseudo-terminal under a VQX_SYSROOT tree, opened through the real
// serial stack (ConnectionManager, CommPort, Communication) with a CommandExecutor on top.

#include "simulator/VqSim.h"

#include "plugins/common/command/CommandExecutor.h"
#include "plugins/common/connection/ConnectionManager.h"

#include "plugins/common/support/FakeConnection.h"
#include "plugins/common/support/HandleExecutor.h"
#include "support/SysrootTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

namespace testsupport {

// In remote mode, with instrument times at 1/20 (one announced second is 50 ms).
inline vqsim::SimulatorOptions FastRemote()
{
    vqsim::SimulatorOptions options;
    options.timeFactor = 0.05;
    options.startInRemote = true;
    return options;
}

class SimulatorFixture : public ::testing::Test {
protected:
    void Start(vqsim::SimulatorOptions options = FastRemote())
    {
        sim = std::make_unique<vqsim::Simulator>(options);
        std::string error;
        ASSERT_TRUE(sim->Start(&error)) << error;
        ASSERT_TRUE(tree.Ok());
        ASSERT_TRUE(tree.AddSerialNode("ttyACM0", sim->SlavePath()));
        ASSERT_TRUE(manager.OpenCommPort(SerialSpec("COM1"), handle));
        executor = ExecutorForHandle(manager, handle);
        ASSERT_TRUE(executor);
    }

    // One exchange of a real command class.
    template <typename Command>
    CommandStatus Execute(Command&& command, typename std::decay_t<Command>::ResultType& result)
    {
        return executor->Execute(command, result, 1);
    }

    template <typename Command>
    CommandStatus Execute(Command&& command)
    {
        typename std::decay_t<Command>::ResultType result;
        return executor->Execute(command, result, 1);
    }

    SysrootTree tree;
    std::unique_ptr<vqsim::Simulator> sim;
    ConnectionManager manager;
    int handle = -1;
    std::unique_ptr<CommandExecutor> executor;
};

} // namespace testsupport
