// Connecting and disconnecting the device object against the simulated instrument.

#include "plugins/common/support/SimulatedDevice.h"

#include <nlohmann/json.hpp>

namespace {

constexpr VQX::RetCode kOk{0, 0};

TEST_F(SimulatedDeviceTest, ConnectPutsTheInstrumentInRemoteModeAndDescribesIt)
{
    // The simulator has to be running before Connect, which opens the port and waits for the reply
    // to its RMTS request.
    StartSimulator();
    device = MakeVQ7700Device(manager);
    VQX::DeviceInfo info = Description("VQ-7700HX", 300);
    info.firmwareVersion = "2.03";
    ASSERT_EQ(device->Connect(info, 2, handle), kOk);

    EXPECT_EQ(handle, 0);
    EXPECT_EQ(sim->State().remoteMode, 2);
    // Requests() shows what reached the simulator, without the closing carriage return;
    // LoggedRequests() shows what the device logged, with it.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"RMTS,2"}));
    EXPECT_EQ(LoggedRequests(), (std::vector<std::string>{"RMTS,2\r"}));

    std::string json;
    // Connect sent nothing but RMTS, so the version 2.03 in the profile can only come from the
    // description passed in.
    ASSERT_EQ(device->GetDataProfile(json), kOk);
    // With false as the last argument the parser does not throw on bad JSON but returns a
    // discarded value, which the next line turns into a readable failure.
    const auto profile = nlohmann::json::parse(json, nullptr, false);
    ASSERT_FALSE(profile.is_discarded()) << json;
    EXPECT_EQ(profile.value("model", ""), "VQ-7700HX");
    EXPECT_EQ(profile.value("firmwareVersion", ""), "2.03");
}

TEST_F(SimulatedDeviceTest, ConnectRefusesOtherRemoteModesWithoutOpening)
{
    StartSimulator();
    // Only 1 and 2 are accepted when connecting. 0 is the mode that Disconnect sends to leave
    // remote mode.
    for (int mode : {0, 3, -1}) {
        device = MakeVQ7700Device(manager);
        int out = -7;
        EXPECT_EQ(device->Connect(Description(), mode, out), (VQX::RetCode{2001, 0})) << mode;
        EXPECT_EQ(out, -7);
    }
    // 0 is the first handle a new manager gives out, so this would be true if one of the attempts
    // had opened the port.
    EXPECT_FALSE(manager->IsConnected(0));
    EXPECT_TRUE(Requests().empty());
}

TEST_F(SimulatedDeviceTest, ConnectRefusesARawUsbDescriptionWithoutOpeningAnyPort)
{
    // COM1 exists and answers, but the raw-USB description's number is no serial port of its own.
    StartSimulator();
    device = MakeVQ7700Device(manager);
    VQX::DeviceInfo info = Description();
    info.connectionKind = 1;
    int out = -7;
    EXPECT_EQ(device->Connect(info, 1, out), (VQX::RetCode{2008, 0}));
    EXPECT_EQ(out, -7);
    EXPECT_FALSE(manager->IsConnected(0));
    EXPECT_TRUE(Requests().empty());
}

TEST_F(SimulatedDeviceTest, ConnectToAMissingPortFailsAndOtherPortsStillOpen)
{
    StartSimulator();
    device = MakeVQ7700Device(manager);
    VQX::DeviceInfo missing = Description();
    missing.portName = "COM9";
    missing.portNumber = 9;
    EXPECT_EQ(device->Connect(missing, 1, handle), (VQX::RetCode{2008, 0}));

    // A new device object on the same manager: the failed open must not have left anything behind
    // that blocks COM1.
    device = MakeVQ7700Device(manager);
    EXPECT_EQ(device->Connect(Description(), 1, handle), kOk);
}

TEST_F(SimulatedDeviceTest, ARefusedRemoteModeClosesThePortAgain)
{
    StartSimulator();
    sim->InjectFault("RMTS", vqsim::Fault::ErrorReply(10));
    device = MakeVQ7700Device(manager);
    EXPECT_EQ(device->Connect(Description(), 1, handle), (VQX::RetCode{1010, 32}));
    EXPECT_FALSE(manager->IsConnected(0));
    // Connect has already closed the port after the refusal, so there is nothing left to
    // disconnect and the answer is 2009.
    EXPECT_EQ(device->Disconnect(), (VQX::RetCode{2009, 0}));
}

// Waits out the port's default reply time-out of 15 s.
TEST_F(SimulatedDeviceTest, ASilentInstrumentFailsTheConnectAndThePortOpensAgain)
{
    StartSimulator();
    sim->InjectFault("RMTS", vqsim::Fault::Silence());
    // This device object stays alive while the second one connects. The port must therefore be
    // released by the failed Connect itself and not by the object's destruction.
    auto silent = MakeVQ7700Device(manager);
    int out = -7;
    EXPECT_EQ(silent->Connect(Description(), 1, out), (VQX::RetCode{2015, 0}));
    EXPECT_EQ(out, -7);
    EXPECT_FALSE(manager->IsConnected(0));
    std::string json;
    EXPECT_NE(silent->GetDataProfile(json), kOk);

    device = MakeVQ7700Device(manager);
    ASSERT_EQ(device->Connect(Description(), 1, handle), kOk);
    // The failed attempt had used handle 0, and handles are not given out twice.
    EXPECT_EQ(handle, 1);
    EXPECT_EQ(sim->State().remoteMode, 1);
}

TEST_F(SimulatedDeviceTest, DisconnectLeavesRemoteModeAndForgetsTheConnection)
{
    Connect();
    EXPECT_EQ(device->Disconnect(), kOk);
    // The RMTS request of the fixture's own Connect is not in this list, which holds only what
    // came after it.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"RMTS,0"}));
    EXPECT_EQ(sim->State().remoteMode, 0);
    EXPECT_FALSE(manager->IsConnected(handle));
    EXPECT_EQ(device->Disconnect(), (VQX::RetCode{2009, 0}));
}

TEST_F(SimulatedDeviceTest, DisconnectOfAnUnpluggedInstrumentStillSucceeds)
{
    Connect();
    // The request to leave remote mode can no longer be answered. Disconnect must still drop the
    // connection and report success.
    sim->Stop();
    EXPECT_EQ(device->Disconnect(), kOk);
    EXPECT_FALSE(manager->IsConnected(handle));
}

TEST_F(SimulatedDeviceTest, TheCommandLogHoldsTheLastOperationOnly)
{
    Connect();
    int variation = 0;
    std::string product, serial;
    ASSERT_EQ(device->GetIdentificationDetails(product, variation, serial), kOk);
    EXPECT_EQ(product, "VQ-7700");
    EXPECT_EQ(variation, 200);
    EXPECT_EQ(serial, "10000001");

    ASSERT_EQ(device->SetRemoteMode(1), kOk);
    // The identification request is gone, because SetRemoteMode started the log afresh.
    EXPECT_EQ(LoggedRequests(), (std::vector<std::string>{"RMTS,1\r"}));

    // The raw channel appends to the log instead of clearing it.
    std::string reply;
    // The command is passed without its carriage return and the reply comes back without one. The
    // device adds it when sending, as the log below shows.
    ASSERT_EQ(device->ExecuteComCommand("VERR", reply), kOk);
    EXPECT_EQ(reply, "OK00,1.10");
    ASSERT_EQ(device->ExecuteComCommand("IDDR", reply), kOk);
    EXPECT_EQ(LoggedRequests(), (std::vector<std::string>{"RMTS,1\r", "VERR\r", "IDDR\r"}));

    // Reading the log leaves it as it is and replaces what the caller's vector held.
    std::vector<std::shared_ptr<VQX::AbstractComCommand>> log(5);
    ASSERT_EQ(device->GetComCommandLog(log), kOk);
    EXPECT_EQ(log.size(), 3U);
}

TEST_F(SimulatedDeviceTest, AnErrorReplyIsMappedAndLeavesTheValuesAlone)
{
    Connect();
    // Error 20 comes back as code 1020. The placeholders set below must survive, so values are
    // written only after a good reply.
    sim->InjectFault("IDDR", vqsim::Fault::ErrorReply(20));
    int variation = -1;
    std::string product = "-", serial = "-";
    EXPECT_EQ(device->GetIdentificationDetails(product, variation, serial), (VQX::RetCode{1020, 64}));
    EXPECT_EQ(product, "-");
    EXPECT_EQ(variation, -1);
}

TEST(DeviceWithoutConnection, AnswersWithoutTouchingAnything)
{
    // A device that was never connected has handle -1. Operations that need the instrument answer
    // 2002, while Disconnect answers 2009.
    VQ7700Device device(std::make_shared<ConnectionManager>(), VQ7700DeviceModel());
    EXPECT_EQ(device.GetHandle(), -1);
    int mode = 0;
    EXPECT_EQ(device.GetRemoteMode(mode), (VQX::RetCode{2002, 0}));
    int seconds = 0;
    EXPECT_EQ(device.MeasureAsync(seconds), (VQX::RetCode{2002, 0}));
    EXPECT_EQ(device.Disconnect(), (VQX::RetCode{2009, 0}));
    std::string json;
    EXPECT_EQ(device.GetDataProfile(json), (VQX::RetCode{2002, 0}));
}

}  // namespace
