/*
 * Tests how a connection to an instrument ends, once on request and once after a loss. The fixture
 * connects a fake sensor to a harness and can write a file of measuring conditions. Start runs an
 * operation until it finishes or waits at a box, and Send or Resume carries it on. The outcome is
 * then read from four places: the calls the sensor recorded, the signals in the recorder, the
 * push, pop or switch requests in the harness, and its log. The harness only notes those requests,
 * so a test that spans several operations starts each one itself.
 */
#include "operations/OP_AbnormalDisconnect.h"
#include "operations/OP_Disconnect.h"
#include "operations/OP_Idle.h"

#include "common/CommonUtil.h"
#include "operations/support/ConnectFakes.h"
#include "operations/support/OperationHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Signals are compared by name and in order, so these strings have to match the names that
// SignalRecorder reports.
const QString AskUser = QStringLiteral("broadcast_WaitingForUserResponse");
const QString Connected = QStringLiteral("broadcast_UpdateUiForDeviceConnected");
const QString Disconnecting = QStringLiteral("broadcast_UpdateUiForDeviceDisconnecting");
const QString Disconnected = QStringLiteral("broadcast_UpdateUiForDeviceDisconnected");
const QString HideBox = QStringLiteral("broadcast_HideMessageBox");
// WriteInstrumentFile asserts that a file of this name exists after writing. Without that, a wrong
// name here would let the "file is gone" checks pass for nothing.
const QString InstrumentFile = QStringLiteral("VQ-7700_FW1.00.0000_inst.json");

// The calls that the conditions of WriteInstrumentFile lead to, in order. Sync mode 1 and 60.0 Hz
// share one call, as do speed mode 3, 20000 microseconds and filter 0; channel 2 has its own.
const Strings Restore = {"SetSyncMode(7,1,60)", "SetMeasurementSpeed(7,3,20000,0)", "SetUserCalibChannel(7,2)"};

// A connected instrument and, where asked, the file of its own conditions.
class DisconnectionTest : public ::testing::Test {
protected:
    DisconnectionTest()
    {
        // The members below are already built when this body runs. The profile is filled in before
        // the config receives the device, so the config gets a complete one.
        device->dataProfile = FullProfile();
        h.measConditionsConfig->SetDeviceInfo(device);
    }
    // Goes through the temporary file: write it, copy it over the real one, delete it. A failed
    // ASSERT_TRUE leaves only this helper, so the calling test still runs on, with the failure
    // recorded. Passing 9 for the channel makes a file that can be written but is rejected on
    // disconnection.
    void WriteInstrumentFile(int userCalChannel = 2)
    {
        App::MeasConditions c;
        c.syncMode = {true, 1};
        c.frequency = {true, 60.0};
        c.speedMode = {true, 3};
        c.integrationTimeUsec = {true, 20000};
        c.inNdFilter = {true, 0};
        c.userCalCh = {true, userCalChannel};
        ASSERT_TRUE(h.measConditionsConfig->WriteToInstrumentMeasConditionsTempFile(c));
        ASSERT_TRUE(h.measConditionsConfig->OverWriteInstrumentMeasConditionsFile());
        ASSERT_TRUE(h.measConditionsConfig->DeleteInstrumentMeasConditionsTempFile());
        ASSERT_TRUE(h.UserFileExists(InstrumentFile));
    }
    // Keeps the order of the recorded calls but drops those with other prefixes, so the
    // expectations list only what changes the instrument or ends the connection. With a start
    // position of 0, rfind can match only at the beginning, which makes it a prefix test.
    Strings SetCalls() const
    {
        Strings found;
        for (const std::string& call : sensor->Calls())
            if (call.rfind("Set", 0) == 0 || call.rfind("Disconnect", 0) == 0)
                found.push_back(call);
        return found;
    }
    QString LastBox() const { return recorder.Last(AskUser).Arg<QString>(0); }
    // The end state of a completed disconnection. The service must have been stopped exactly once,
    // so this fits a test that disconnects a single time. An empty request list yields an empty
    // string from value() and a plain failure, not an index out of range.
    void ExpectReleased()
    {
        EXPECT_FALSE(h.data->connectedDevice);
        EXPECT_FALSE(h.data->lastConnectedDevice);
        EXPECT_TRUE(h.data->stopPolling.load());
        EXPECT_FALSE(h.UserFileExists(InstrumentFile));
        EXPECT_FALSE(h.UserFileExists(InstrumentFile + ".tmp"));
        EXPECT_EQ(service->stops, 1);
        EXPECT_EQ(h.RequestTexts().value(h.RequestTexts().size() - 1), "pop");
        EXPECT_EQ(recorder.Names().mid(recorder.Names().size() - 2), (QStringList{HideBox, Disconnected}));
    }
    // Compares the whole request list, not just its end: the operation must have left with one pop
    // and asked for nothing else.
    void ExpectStillConnected()
    {
        EXPECT_EQ(h.data->connectedDevice, device);
        EXPECT_FALSE(h.data->stopPolling.load());
        EXPECT_EQ(service->stops, 0);
        EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    }

    // Only Stop matters to these tests, and a count shows a second stop that a flag would hide.
    struct CountingService final : IMeasurementService {
        void SetSensor(std::shared_ptr<App::DeviceInfo>) override {}
        void Stop() override { ++stops; }
        bool StartMeasurement(App::MeasurementType) override { return true; }
        bool CancelMeasurement() override { return true; }
        int stops = 0;
    };

    // Members are built in this order and each needs earlier ones: the device takes h and the
    // sensor, op takes h and the service, and the recorder attaches to op. Reordering them would
    // use objects that do not exist yet.
    OperationHarness h;
    std::shared_ptr<ConnectableSensor> sensor = std::make_shared<ConnectableSensor>();
    std::shared_ptr<App::DeviceInfo> device = h.ConnectDevice("D1", sensor);
    std::shared_ptr<CountingService> service = std::make_shared<CountingService>();
    OP_Disconnect op{h.data, h.creator, h.measConditionsConfig, service};
    SignalRecorder recorder{&op};
};

TEST_F(DisconnectionTest, InstrumentGetsItsOwnConditionsBackBeforeTheConnectionEnds)
{
    WriteInstrumentFile();
    h.Start(op);
    // Disconnect has to come last, because the restoring calls need the connection that it ends.
    EXPECT_EQ(SetCalls(), (Strings{"SetSyncMode(7,1,60)", "SetMeasurementSpeed(7,3,20000,0)",
                                   "SetUserCalibChannel(7,2)", "Disconnect(7)"}));
    EXPECT_EQ(recorder.Names(), (QStringList{Disconnecting, AskUser, HideBox, Disconnected}));
    // Emission 1 is the AskUser box, as the name list above shows. It has no buttons, so no answer
    // is sent here and HideBox takes it down.
    EXPECT_EQ(recorder.Emissions()[1].Arg<QString>(0), "Disconnecting to instrument...");
    EXPECT_EQ(recorder.Emissions()[1].Arg<App::UserDialogResponseConfig>(5), App::UserDialogResponseConfig::NoButtons);
    ExpectReleased();
}

// The signals are the same as with a restore; only the sensor calls differ.
TEST_F(DisconnectionTest, WithoutConditionsFileNothingIsRestored)
{
    h.Start(op);
    EXPECT_EQ(SetCalls(), Strings{"Disconnect(7)"});
    EXPECT_EQ(recorder.Names(), (QStringList{Disconnecting, AskUser, HideBox, Disconnected}));
    ExpectReleased();
}

TEST_F(DisconnectionTest, WithoutInstrumentItOnlyPops)
{
    h.data->connectedDevice = nullptr;
    h.Start(op);
    // Checks the unfiltered calls: without a connected device not even a query may reach the
    // sensor.
    EXPECT_TRUE(sensor->Calls().empty());
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

TEST_F(DisconnectionTest, BusyInstrumentCannotBeDisconnected)
{
    sensor->Script("GetRemoteMode", {{1002, 0}});
    h.Start(op);
    // Disconnecting is missing from the list, so the refusal comes before the user interface is
    // told of a disconnection. That is why no Connected signal is needed to take it back.
    EXPECT_EQ(recorder.Names(), QStringList{AskUser});
    EXPECT_EQ(LastBox(), "Cannot disconnect because the connected instrument is processing data.");
    EXPECT_EQ(h.LogLinesWith("Cannot disconnect Instrument").size(), 1);
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(SetCalls(), Strings{});
    ExpectStillConnected();
}

TEST_F(DisconnectionTest, InvalidConditionsFileOffersToDisconnectWithoutRestoring)
{
    WriteInstrumentFile(9); // a channel the instrument does not have
    h.Start(op);
    EXPECT_EQ(recorder.Names(), (QStringList{Disconnecting, AskUser}));
    EXPECT_TRUE(LastBox().startsWith("The instrument settings could not be restored."));
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    // The file is rejected as a whole. Its sync and speed values are the usual ones, yet no Set
    // call is made for them, before or after the answer.
    EXPECT_EQ(SetCalls(), Strings{"Disconnect(7)"});
    ExpectReleased();
}

TEST_F(DisconnectionTest, DecliningAfterAnUnreadableFileKeepsTheConnection)
{
    WriteInstrumentFile(9);
    h.Start(op);
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    // Disconnecting was already broadcast at the start, so declining has to broadcast Connected to
    // bring the user interface back.
    EXPECT_EQ(recorder.Names().last(), Connected);
    ExpectStillConnected();
}

TEST_F(DisconnectionTest, CommunicationErrorRetriesTheFailedStepOrForcesAfterConfirmation)
{
    struct Case {
        const char* name;
        const char* failing;       // the method whose first call fails
        QList<ActionType> answers; // to the boxes, in order
        Strings calls;
        bool released;
    };
    // A retry repeats the failed step, not the failed call. When SetMeasurementSpeed fails, Yes
    // runs the restore again from SetSyncMode; when Disconnect fails, the finished restore is not
    // repeated. No leads to a second box, where Yes disconnects without further restoring and
    // another No keeps the connection.
    const Case cases[] = {
        {"restore retried", "SetMeasurementSpeed", {ActionType::USER_MESSAGE_DIALOG_PRESSED_YES},
         {Restore[0], Restore[1], Restore[0], Restore[1], Restore[2], "Disconnect(7)"}, true},
        {"disconnection retried", "Disconnect", {ActionType::USER_MESSAGE_DIALOG_PRESSED_YES},
         {Restore[0], Restore[1], Restore[2], "Disconnect(7)", "Disconnect(7)"}, true},
        {"forced", "SetSyncMode", {ActionType::USER_MESSAGE_DIALOG_PRESSED_NO, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES},
         {Restore[0], "Disconnect(7)"}, true},
        {"kept", "SetSyncMode", {ActionType::USER_MESSAGE_DIALOG_PRESSED_NO, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO},
         {Restore[0]}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs fresh objects, and these locals hide the fixture's members of the same
        // names. The fixture's helpers would still work on the members, so the conditions and the
        // call filter are written out again here.
        OperationHarness h;
        auto sensor = std::make_shared<ConnectableSensor>();
        auto device = h.ConnectDevice("D1", sensor);
        device->dataProfile = FullProfile();
        h.measConditionsConfig->SetDeviceInfo(device);
        App::MeasConditions conditions;
        conditions.syncMode = {true, 1};
        conditions.frequency = {true, 60.0};
        conditions.speedMode = {true, 3};
        conditions.integrationTimeUsec = {true, 20000};
        conditions.inNdFilter = {true, 0};
        conditions.userCalCh = {true, 2};
        ASSERT_TRUE(h.measConditionsConfig->WriteToInstrumentMeasConditionsTempFile(conditions));
        ASSERT_TRUE(h.measConditionsConfig->OverWriteInstrumentMeasConditionsFile());
        // One scripted result fails one call, so the same method succeeds when it is retried.
        sensor->Script(c.failing, {{2010, 0}});
        auto service = std::make_shared<CountingService>();
        OP_Disconnect op(h.data, h.creator, h.measConditionsConfig, service);
        SignalRecorder recorder(&op);
        h.Start(op);
        // Taken before the answers are sent, since a No opens another box that would then be the
        // last one.
        const auto box = recorder.Last(AskUser);
        EXPECT_EQ(box.Arg<QString>(0), "Communication error with instrument. Retry?");
        EXPECT_EQ(box.Arg<QString>(1), CommonUtil::GetRetCodeMessage(2010));
        EXPECT_TRUE(box.Arg<QString>(2).startsWith("Send command: ")) << box.Arg<QString>(2).toStdString();
        for (const ActionType answer : c.answers)
            h.Send(op, answer);
        Strings calls;
        for (const std::string& call : sensor->Calls())
            if (call.rfind("Set", 0) == 0 || call.rfind("Disconnect", 0) == 0)
                calls.push_back(call);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(!h.data->connectedDevice, c.released);
        EXPECT_EQ(service->stops, c.released ? 1 : 0);
        EXPECT_EQ(recorder.Names().last(), c.released ? Disconnected : Connected);
        // Released or kept, the operation leaves with a single pop.
        EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    }
}

TEST_F(DisconnectionTest, NoResponseDuringTheRestoreForcesTheDisconnection)
{
    WriteInstrumentFile();
    sensor->Script("SetMeasurementSpeed", {{1000, 0}});
    h.Start(op);
    // Unlike 2010 in the table above, code 1000 opens no retry box: the remaining restore call is
    // skipped and Disconnect follows without an answer.
    EXPECT_EQ(SetCalls(), (Strings{Restore[0], Restore[1], "Disconnect(7)"}));
    ExpectReleased();
}

TEST_F(DisconnectionTest, MissingSettingCountsAsRestored)
{
    // An instrument without the sync and speed settings.
    using PartialSensor = FakeVqx::FakeSensor<FakeVqx::FakeConnectionPart, FakeVqx::FakeRemoteModePart,
                                              FakeVqx::FakeComCommandPart, FakeVqx::FakeUserCalChannelPart>;
    auto partial = std::make_shared<PartialSensor>();
    // Replaces the sensor before the start. The file still holds sync and speed values, which this
    // sensor has no part to receive.
    device->sensor = partial;
    WriteInstrumentFile();
    h.Start(op);
    // All calls are counted here, not only the Set ones. The channel is the middle one of three,
    // so the two absent settings stop neither the rest of the restore nor the disconnection.
    EXPECT_EQ(partial->Calls().size(), 3u);
    EXPECT_EQ(partial->Calls()[1], "SetUserCalibChannel(7,2)");
    ExpectReleased();
}

TEST_F(DisconnectionTest, LostInstrumentWhileABoxWaitsSwitchesToTheAbnormalDisconnection)
{
    for (const ActionType lost :
         {ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT}) {
        // The same operation runs twice, so the requests of the first round are dropped and the
        // busy result, used up by one call, is scripted again.
        h.ClearActions();
        sensor->Script("GetRemoteMode", {{1002, 0}});
        h.Start(op);
        h.Send(op, lost);
        EXPECT_EQ(h.RequestTexts(), QStringList{"switch 4"});
    }
}

// ---- The loss of the instrument ---------------------------------------------------------------------

class AbnormalDisconnectTest : public DisconnectionTest {
protected:
    // Shares h, the device and the sensor with the base fixture, but needs its own recorder
    // because the inherited one listens to op. ExpectReleased does not fit here: it reads that
    // recorder and expects lastConnectedDevice to be empty.
    OP_AbnormalDisconnect lossOp{h.data, h.creator, h.measConditionsConfig};
    SignalRecorder lossRecorder{&lossOp};
};

TEST_F(AbnormalDisconnectTest, LossDropsTheInstrumentAndItsFilesAndTellsTheUser)
{
    WriteInstrumentFile();
    h.Start(lossOp);
    EXPECT_EQ(SetCalls(), Strings{"Disconnect(7)"});
    EXPECT_FALSE(h.data->connectedDevice);
    // The main difference from a requested disconnection: the device is remembered, so that it can
    // be taken back when it returns.
    EXPECT_EQ(h.data->lastConnectedDevice, device);
    EXPECT_TRUE(h.data->stopPolling.load());
    EXPECT_FALSE(h.UserFileExists(InstrumentFile));
    EXPECT_EQ(lossRecorder.Names(), (QStringList{Disconnected, AskUser}));
    EXPECT_EQ(lossRecorder.Last(AskUser).Arg<QString>(0), "No response from instrument");
    EXPECT_EQ(h.LogLinesWith("Disconnected current device"),
              QStringList{"DeviceConnectionLog: OP_AbnormalDisconnect::do_SubState_01_HandleAbnormalDisconnection: "
                          "Disconnected current device"});
    // The box is still open, so the operation must not have left yet.
    EXPECT_TRUE(h.RequestTexts().isEmpty());

    // Further reports of the loss while the box waits are logged and change nothing; only the
    // user's answer pops.
    h.Send(lossOp, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT);
    h.Send(lossOp, ActionType::USER_USB_PORT_REMOVED_INSTRUMENT);
    EXPECT_EQ(h.LogLinesWith("Safely ignored").size(), 2);
    h.Send(lossOp, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(lossRecorder.Names().last(), Disconnected);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    EXPECT_EQ(h.data->lastConnectedDevice, device);
}

TEST_F(AbnormalDisconnectTest, ReturningInstrumentClosesTheBoxAndIsHandedDown)
{
    h.Start(lossOp);
    h.Send(lossOp, ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT);
    EXPECT_EQ(lossRecorder.Names().last(), HideBox);
    // The number after pop is the integer value of the action handed to the operation below, here
    // the reconnection itself.
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop 186"});
    h.Send(lossOp, ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT);
    h.Send(lossOp, ActionType::USER_USB_PORT_INSERTED_INSTRUMENT);
    // The pop has already been requested, so late events must not add a second one.
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop 186"});
    EXPECT_EQ(h.LogLinesWith("OP_AbnormalDisconnect::do_SubState_03_HandleSporadicReconnectionRequests: Safely "
                             "ignored")
                  .size(),
              2);
}

TEST_F(AbnormalDisconnectTest, SecondPushForTheSameLossUnwindsAndTheFirstBoxStillAnswers)
{
    h.Start(lossOp);
    h.ClearActions();
    // The same loss reported again: a second push of this use case runs on this object.
    h.Start(lossOp);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    EXPECT_EQ(h.LogLinesWith("pushed twice").size(), 1);
    EXPECT_TRUE(h.LogLinesWith("pushed twice").value(0).startsWith("ErrorLog: "));
    h.Resume(lossOp); // what the duplicate's pop hands to the first run
    h.Send(lossOp, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    // One pop for each push keeps the operation stack balanced: the first belongs to the
    // duplicate, the second to the run whose box was answered. The duplicate opens no box of its
    // own.
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop", "pop"}));
    EXPECT_EQ(lossRecorder.Count(AskUser), 1);
}

// Plays the dispatcher by hand across two operations: idle asks for the loss handling, that runs
// and pops with the reconnection, and idle then pushes the next use case with it.
TEST_F(AbnormalDisconnectTest, LostInstrumentIsTakenBackWhenItReturns)
{
    OP_Idle idle(h.data, h.creator, h.appSetupConfig);
    h.Start(idle);
    h.Send(idle, ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON);
    ASSERT_EQ(h.RequestTexts(), QStringList{"push 4"});
    h.Start(lossOp);
    h.Send(lossOp, ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT);
    ASSERT_EQ(h.RequestTexts().last(), "pop 186");
    // The pop hands the reconnection to the idle operation.
    h.Send(idle, ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT);
    EXPECT_EQ(h.RequestTexts().last(), "push 2 186");
    // The device that the loss handling remembered is the one selected again.
    EXPECT_EQ(h.data->selectedDevice, device);
}

} // namespace
