// Data-carrying commands (calibration tables, targets, stored measurements, clock, structured
// settings) between the real command classes and the simulated instrument, through
// CommandExecutor, ConnectionManager, CommPort and Communication on a pseudo-terminal.

#include "simulator/VqSim.h"

#include "plugins/common/command/CommandCommon.h"
#include "plugins/common/command/CommandExecutor.h"
#include "plugins/common/commands/UserCalibrationCommands.h"
#include "plugins/common/connection/ConnectionManager.h"

#include "support/FakeConnection.h"
#include "support/HandleExecutor.h"
#include "support/SysrootTree.h"

#include <gtest/gtest.h>

namespace {

class DataCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vqsim::SimulatorOptions options;
        options.startInRemote = true;
        sim = std::make_unique<vqsim::Simulator>(options);
        std::string error;
        ASSERT_TRUE(sim->Start(&error)) << error;
        ASSERT_TRUE(tree.Ok());
        ASSERT_TRUE(tree.AddSerialNode("ttyACM0", sim->SlavePath()));
        ASSERT_TRUE(manager.OpenCommPort(SerialSpec("COM1"), handle));
        executor = ExecutorForHandle(manager, handle);
        ASSERT_TRUE(executor);
    }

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

    testsupport::SysrootTree tree;
    std::unique_ptr<vqsim::Simulator> sim;
    ConnectionManager manager;
    int handle = -1;
    std::unique_ptr<CommandExecutor> executor;
};

constexpr CommandStatus kOk {0, 0};

float LevelValue(int point) { return 0.5f + static_cast<float>(point) / 1000.0f; }

TEST_F(DataCommandsTest, StagedUserLevelTableIsReadBackOnlyAfterItsCommit)
{
    constexpr int channel = 3;
    for (int point = 0; point < 401; ++point)
        ASSERT_EQ(Execute(CommandUCPS(1, channel, point, LevelValue(point))), kOk) << point;

    UserCalibReadResult read;
    EXPECT_EQ(Execute(CommandUCPR(CommandUCPR::kLevel, channel, 0), read), (CommandStatus {1, 20}))
        << "staged points are not data before the commit";

    ASSERT_EQ(Execute(CommandUCPS(3)), kOk);
    for (int point = 0; point < 401; ++point) {
        ASSERT_EQ(Execute(CommandUCPR(CommandUCPR::kLevel, channel, point), read), kOk) << point;
        EXPECT_EQ(read.value, LevelValue(point)) << point;
    }
    EXPECT_EQ(Execute(CommandUCPR(CommandUCPR::kId, channel, 0), read), (CommandStatus {1, 5}))
        << "a channel without an ID";
}

} // namespace
