// The instrument lost while connected, and a port that another device object holds.

#include "support/PtyPair.h"
#include "plugins/common/protocol/ProtocolText.h"
#include "plugins/common/support/SimulatedDevice.h"

#include <future>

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

// The test plays the instrument on a pseudo-terminal, so that a completion line can be put on the
// line exactly between the worker's polls and the cancel. The measurement had ended: no cancel is
// sent, and the worker reads the result out and reports it as completed.
TEST(DeviceCancel, ACompletionLineJustBeforeTheCancelIsTheMeasurementsEndNotTheCancelsReply)
{
    testsupport::SysrootTree tree;
    testsupport::PtyPair pty;
    ASSERT_TRUE(tree.Ok() && pty.Ok());
    ASSERT_TRUE(tree.AddSerialNode("ttyACM0", pty.SlavePath()));
    auto manager = std::make_shared<ConnectionManager>();
    auto device = MakeVQ7700Device(manager);
    const auto answer = [&pty](std::string reply) {
        return std::async(std::launch::async, [&pty, reply] {
            const std::string request = pty.ReadUntil('\r');
            pty.Write(reply);
            return request;
        });
    };
    VQX::DeviceInfo info;
    info.portName = "COM1";
    info.portNumber = 1;
    info.serialNumber = "10000001";
    info.productName = "VQ-7700";
    int handle = -1;
    auto remote = answer("OK00\r");
    ASSERT_EQ(device->Connect(info, 1, handle), kOk);
    EXPECT_EQ(remote.get(), "RMTS,1\r");
    CompletionSink sink;
    ASSERT_EQ(device->RegisterMeasurementCompletionCallback(sink.Callback(), nullptr), kOk);
    auto start = answer("OK00,100\r");
    int seconds = 0;
    ASSERT_EQ(device->MeasureAsync(seconds), kOk);
    EXPECT_EQ(start.get(), "MEAS,1\r");

    std::shared_ptr<ConnectionMutex> mutex;
    manager->GetMutex(handle, mutex);
    ASSERT_TRUE(mutex);
    {
        // The worker waits between two polls while the measurement's end arrives.
        ConnectionLock hold(*mutex);
        ASSERT_TRUE(pty.Write("OK00\r"));
        EXPECT_EQ(device->CancelMeasureAsync(), (VQX::RetCode{2006, 0}));
    }
    std::string information = "OK00";
    for (int v = 1; v <= 19; ++v) information += "," + std::to_string(v);
    std::string spectrum = "OK00";
    for (int p = 0; p < 401; ++p) spectrum += "," + FormatFloatHex(0.5F);
    auto conditions = answer(information + "\r");
    EXPECT_EQ(conditions.get(), "MEDR,0,0,1\r") << "no cancel was sent for a measurement that had ended";
    auto values = answer(spectrum + "\r");
    EXPECT_EQ(values.get(), "MEDR,1,1,0\r");
    ASSERT_TRUE(sink.WaitFor(1, std::chrono::seconds(30)));
    const std::vector<Completion> completions = sink.Completions();
    ASSERT_EQ(completions.size(), 1U);
    EXPECT_EQ(completions.front().code, kOk);
    ExpectMeasuredSpectrum(completions.front().result);
    EXPECT_EQ(completions.front().result.spectralData.values.front(), 0.5);
    EXPECT_EQ(pty.ReadAvailable(), "");
    EXPECT_EQ(device->CancelMeasureAsync(), (VQX::RetCode{2006, 0})) << "idle";
    manager->Close(handle);
}

} // namespace
