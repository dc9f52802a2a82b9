// The instrument lost while connected, and a port that another device object holds.

#include "support/SimulatedDevice.h"

namespace {

constexpr VQX::RetCode kOk{0, 0};
constexpr VQX::RetCode kNoResponse{1000, 16};

std::shared_ptr<AbstractConnection> ConnectionOf(ConnectionManager& manager, int handle)
{
    std::shared_ptr<AbstractConnection> connection;
    manager.GetConnection(handle, connection);
    return connection;
}

TEST_F(SimulatedDeviceTest, AHungUpLineIsNoResponseAndItsConnectionIsPurged)
{
    Connect();
    sim->InjectFault("MKPR", vqsim::Fault::HangUp());
    bool pressed = true;
    EXPECT_EQ(device->GetHardwareMeasureButtonPressedState(pressed), kNoResponse);
    const auto connection = ConnectionOf(*manager, handle);
    ASSERT_TRUE(connection);
    EXPECT_TRUE(connection->IsStale());
    // Every later request fails at once, as no response, without waiting out a reply time-out.
    const auto start = std::chrono::steady_clock::now();
    int mode = 0;
    EXPECT_EQ(device->GetRemoteMode(mode), kNoResponse);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    EXPECT_TRUE(manager->PurgeConnections());
    EXPECT_FALSE(ConnectionOf(*manager, handle));
    EXPECT_TRUE(connection->IsClosed());

    // The instrument comes back on the same node: a new device object connects under a new handle.
    StartSimulator();
    auto again = MakeVQ7700Device(manager);
    int newHandle = -1;
    ASSERT_EQ(again->Connect(Description(), 1, newHandle), kOk);
    EXPECT_NE(newHandle, handle);
    EXPECT_EQ(again->GetHardwareMeasureButtonPressedState(pressed), kOk);
    EXPECT_EQ(again->Disconnect(), kOk);
}

TEST_F(SimulatedDeviceTest, ASecondDeviceObjectOnAnOpenPortIsRefusedAndTheFirstKeepsIt)
{
    Connect();
    auto second = MakeVQ7700Device(manager);
    int secondHandle = -7;
    EXPECT_EQ(second->Connect(Description(), 1, secondHandle), (VQX::RetCode{2008, 0}));
    EXPECT_EQ(secondHandle, -7);
    EXPECT_TRUE(Requests().empty()) << "nothing sent over the other device's line";
    // The first device's connection is untouched.
    EXPECT_TRUE(manager->IsConnected(handle));
    bool pressed = true;
    EXPECT_EQ(device->GetHardwareMeasureButtonPressedState(pressed), kOk);
}

} // namespace
