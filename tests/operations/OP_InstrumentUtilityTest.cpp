/*
 * Drives one instrument utility operation through whole user flows against a fake instrument and
 * checks what it leaves behind: the signals it broadcasts, the calls the sensor receives, the
 * requests it queues, its log lines and its substate. A test usually starts the operation, clears
 * what was recorded, sends an action and compares the exact lists that follow. Reads and writes
 * that a test wants to call directly go through a probe struct, which also hands out references to
 * the edited and device copies of the settings. Failures are scripted per sensor method, so a test
 * decides which step breaks. The progress tasks run on their own thread, so those tests wait for a
 * signal and then stop the task before they compare.
 */
#include "operations/OP_InstrumentUtility.h"

#include "common/CommonUtil.h"
#include "common/UiTexts.h"
#include "operations/support/ConnectFakes.h"
#include "operations/support/OperationHarness.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using FakeVqx::FakeSensor;
using Strings = std::vector<std::string>;

// The helpers of the operation that no action reaches yet.
struct OP_InstrumentUtilityProbe {
    // Decides by itself whether a task is worth starting: an estimate below the operation's
    // threshold starts none, so callers may pass any length of job.
    static void StartWriteProgress(OP_InstrumentUtility& op, double sec) { op.StartWriteProgress(sec); }
    static void StartClearDataProgress(OP_InstrumentUtility& op) { op.StartClearDataProgress(); }
    static void StopProgress(OP_InstrumentUtility& op) { op.StopProgressTask(); }
    // Reads the profile afresh on each call, so a test can change the connected device's profile
    // and ask again. The profile is dereferenced unchecked, which needs an operation with a
    // connected device.
    static App::InstUtilitySupportedSetupSettings SetupOptions(OP_InstrumentUtility& op)
    {
        return OP_InstrumentUtility::SupportedSetupSettings(*op.Profile());
    }
    // Returns false as soon as a read fails and true when the instrument lacks the items
    // altogether, since an absent item counts as invalid rather than as an error.
    static bool ReadSetup(OP_InstrumentUtility& op) { return op.GetInstrumentSetupInfoFromDevice(); }
    static bool WriteSetup(OP_InstrumentUtility& op) { return op.SetInstrumentSetupInfoToDevice(); }
    // With skip set, the sync mode and frequency are left out of the write while the other
    // differing settings are still sent.
    static bool WriteMeas(OP_InstrumentUtility& op, bool skip) { return op.SetInstrumentMeasSettingInfoToDevice(skip); }
    static bool MeasChanged(OP_InstrumentUtility& op) { return op.IsMeasSettingChanged(); }
    // An empty optional means that the settings may be written; otherwise it carries the text to
    // show to the user.
    static std::optional<QString> Check(OP_InstrumentUtility& op) { return op.CheckMeasSettingsBeforeWrite(); }
    // This and the accessors below return references into the operation. A test that writes
    // through them bypasses the action handlers, so no signal and no apply status follows from the
    // change.
    static App::MeasConditions& Edited(OP_InstrumentUtility& op) { return op.measSettingInfo; }
    static App::InstrumentUtilitySetup& EditedSetup(OP_InstrumentUtility& op) { return op.setupInfo; }
    static App::InstrumentUtilitySetup& DeviceSetup(OP_InstrumentUtility& op) { return op.deviceSetupInfo; }
    static App::InstrumentUtilityACCSetting& Accessories(OP_InstrumentUtility& op) { return op.accSettingInfo; }
    static App::InstrumentUtilityUserCalib& UserCalib(OP_InstrumentUtility& op) { return op.userCalibInfo; }
    static App::MeasureSupportedSettings& Supported(OP_InstrumentUtility& op) { return op.measSupportedSettings; }
    static int& StoredDataOperation(OP_InstrumentUtility& op) { return op.storedDataOperation; }
    static int& ExportStage(OP_InstrumentUtility& op) { return op.exportProgressStage; }
    static bool& Unregistered(OP_InstrumentUtility& op) { return op.hasUnregisteredUserCalibData; }
};

namespace {

using Probe = OP_InstrumentUtilityProbe;
using Op = OP_InstrumentUtility;

// Signals are matched by name as text. A name that is misspelt here would not fail to compile; the
// recorder would just never match it, so expectations of zero emissions would pass for the wrong
// reason.
const QString AskUser = QStringLiteral("broadcast_WaitingForUserResponse");
const QString EnableUi = QStringLiteral("broadcast_EnableInstrumentUtilitySettingUi");
const QString ApplyStatus = QStringLiteral("broadcast_UpdatedApplyStatusEnable");
const QString SettingsSignal = QStringLiteral("broadcast_UpdatedMeasSettingInfo");

// An instrument with every measurement setting and every set-up item.
using UtilitySensor =
    FakeSensor<FakeVqx::FakeConnectionPart, FakeVqx::FakeInstrumentInfoPart, FakeVqx::FakeRemoteModePart,
               FakeVqx::FakeComCommandPart, FakeVqx::FakeAnglePart, FakeVqx::FakeSyncModePart, FakeVqx::FakeSpeedPart,
               FakeVqx::FakeFrameModePart, FakeVqx::FakeDarklessPart, FakeVqx::FakeUserCalChannelPart,
               FakeVqx::FakeBrightnessUnitPart, FakeVqx::FakeNegativeValuePart, FakeVqx::FakeIsoColorPart,
               FakeVqx::FakeObserverPart, FakeVqx::FakeBacklightPart, FakeVqx::FakeRs232BaudRatePart,
               FakeVqx::FakeExtInputVoltagePart, FakeVqx::FakeBacklightBrightnessPart, FakeVqx::FakeDisplayFormatPart,
               FakeVqx::FakeRsPowerSupplyPart, FakeVqx::FakeCalReminderPart, FakeVqx::FakeColorSpaceModePart,
               FakeVqx::FakeDateFormatPart>;

// An instrument without any set-up item.
using BareSettingsSensor = FakeSensor<FakeVqx::FakeConnectionPart, FakeVqx::FakeComCommandPart>;

// Starts from the full profile and adds the options that the set-up tab offers. Several values are
// chosen for particular tests, so a change here can shift expected counts elsewhere.
App::DataProfile UtilityProfile()
{
    App::DataProfile p = FullProfile();
    // With the angle not controlled by the program, the start has to ask the instrument for it.
    // Tests that need the angle to be written turn this on again.
    p.supportedFeatures.measurementAngleControlling = false;
    // The middle rate is one the operation does not know, which lets a test see that it is dropped
    // and two of the three remain.
    p.rs232cBaudrate = {true, {9600, 1234, 38400}};
    // From 0.8 to 5.0 in steps of 0.1 with both ends included makes 42 steps and so 43 voltages,
    // the number the options test expects.
    p.externalVoltage = {true, {0.8, 5.0, 0.1, true, true}};
    p.displayBacklight = ProfileOptions({0, 1});
    p.displayBrightnessMode = ProfileOptions({0, 1});
    p.displayBacklightAtMeas = ProfileOptions({0, 1});
    p.displayNumberFormat = ProfileOptions({0, 1});
    p.rsPowerSupply = ProfileOptions({0, 1});
    p.calibrationReminding = ProfileOptions({0, 1});
    // Options 0 to 5 reach up to the spectrum mode, which the idle rows select as value 5.
    p.colorSpaceMode = ProfileOptions({0, 1, 2, 3, 4, 5});
    p.dateFormat = ProfileOptions({0, 1, 2});
    return p;
}

// The method names of the calls, without their arguments.
Strings Methods(const Strings& calls)
{
    // Cuts each entry at its first parenthesis: "SetRemoteMode(7,1)" becomes "SetRemoteMode". An
    // entry without one is kept whole, because find then gives npos and substr takes the rest.
    Strings names;
    for (const std::string& call : calls)
        names.push_back(call.substr(0, call.find('(')));
    return names;
}

// Calls whose method starts with the prefix.
Strings CallsWith(const Strings& calls, const std::string& prefix)
{
    // Searching backwards from position 0 can match only at the very start of the text, so a
    // prefix that occurs later in a call does not count. The found calls keep their arguments and
    // order.
    Strings found;
    for (const std::string& call : calls)
        if (call.rfind(prefix, 0) == 0)
            found.push_back(call);
    return found;
}

// Waits (processing nothing) until the recorder holds the signal, at most 10 s.
bool AwaitSignal(const SignalRecorder& recorder, const QString& name, int count = 1)
{
    // No event loop runs here, so the signal must reach the recorder directly on the thread that
    // emits it. A delivery queued to the test's thread would not arrive while this loop sleeps.
    const QDeadlineTimer deadline(10000);
    while (recorder.Count(name) < count) {
        // The count is tested before the deadline, so a signal that is already recorded succeeds
        // at once. False lets the caller's assertion report a missing signal instead of hanging
        // the test.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

// Holds one connected fake instrument, the operation and the recorder of its signals. The
// constructor only prepares the device; each test starts the operation itself, so it can first
// change the sensor, script a failure or edit the profile.
class InstrumentUtilityTest : public ::testing::Test {
protected:
    InstrumentUtilityTest()
    {
        // The harness gives back the device record, which the tests keep in order to change its
        // profile and memory type later. The sensor is shared, so the fixture can set its values
        // while the operation is using it.
        device = h.ConnectDevice("S42", sensor);
        device->dataProfile = UtilityProfile();
        // Two channels have names. Channel 1 is the one the tests look for by name and switch to,
        // channel 0 the one selected after the start.
        device->userCalChannels = {{0, QStringLiteral("OFF")}, {1, QStringLiteral("LAMP-A")}};
        App::MeasConditions& c = h.data->deviceMeasConditions;
        // Marks the conditions as present on the device while their values stay at the defaults.
        // The integration time is left out: it stays invalid until a manual speed mode supplies
        // one.
        for (App::ValidPair<int>* item : {&c.userCalCh, &c.syncMode, &c.angle, &c.speedMode, &c.intgMode,
                                          &c.inNdFilter, &c.darklessMode, &c.cmf, &c.luminanceUnit})
            item->valid = true;
        c.negativeValue.valid = true;
        c.frequency.valid = true;
    }
    // A progress task still running emits into the recorder, which goes before the operation.
    ~InstrumentUtilityTest() override { Probe::StopProgress(op); }
    void Start()
    {
        // Runs the start to its end within the call, so the substate can be checked straight away.
        // A failed ASSERT_EQ leaves only this helper; the calling test records the failure and
        // carries on.
        h.Start(op);
        ASSERT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
    }
    void Forget()
    {
        // Empties all four records together, so that later expectations cover just what happens
        // from here on. The operation keeps its substate and edited values, and that is why tests
        // can call this in the middle of a flow.
        recorder.Clear();
        h.ClearActions();
        h.log.Clear();
        sensor->ClearCalls();
    }
    // The arguments of the question signal are the text, the message for the return code, the
    // details, the title, the dialog type and the set of answer buttons, numbered from 0.
    QString LastBoxText() const { return recorder.Last(AskUser).Arg<QString>(0); }

    // Declared first because the operation is built from its data and creator. Members are
    // destroyed in reverse order, so the harness also outlives the operation.
    OperationHarness h;
    std::shared_ptr<UtilitySensor> sensor = std::make_shared<UtilitySensor>();
    std::shared_ptr<App::DeviceInfo> device;
    // Must follow the harness and precede the recorder, which connects to it on construction.
    OP_InstrumentUtility op{h.data, h.creator, h.measConditionsConfig};
    SignalRecorder recorder{&op};
};

TEST_F(InstrumentUtilityTest, StartFillsTheTabsInOrderAndOpensTheDialogLast)
{
    Start();
    // The whole list is compared, so an added, lost or moved broadcast fails here. The dialog
    // opens last, when every tab already has its content.
    const QStringList expected{"broadcast_InitInstrumentUtility",
                               "broadcast_UpdatedSupportedMeasSettings",
                               "broadcast_InitMeasSettingInfo",
                               "broadcast_UpdatedSupportedACCSettings",
                               "broadcast_UpdatedUnappliedACCCalibrationData",
                               "broadcast_UpdatedUnappliedACCCalibrationData",
                               "broadcast_UpdatedUnappliedACCCalibrationData",
                               "broadcast_UpdatedACCSettingInfo",
                               "broadcast_UpdatedSelectedAccessory",
                               "broadcast_UpdatedSupportedUserCalibSettings",
                               "broadcast_UpdatedUserCalibInfo",
                               "broadcast_UpdateUserCalibColorWindowButtonColor",
                               "broadcast_UpdatedSupportedSetupSettings",
                               "broadcast_UpdatedSetupInfo",
                               "broadcast_UpdatedDataUtilityInfo",
                               "broadcast_UpdatedDeviceInfo",
                               "broadcast_OpenInstrumentUtility"};
    EXPECT_EQ(recorder.Names(), expected);
    // The list has three channels although the device names two, and entry 2 reads "02". The names
    // travel in a separate signal, where channel 1 is "LAMP-A".
    const auto userCalib = recorder.Last("broadcast_UpdatedSupportedUserCalibSettings")
                               .Arg<App::InstUtilitySupportedUserCalibSettings>(0);
    EXPECT_EQ(userCalib.channels.size(), 3u);
    EXPECT_EQ(userCalib.channels.at(2), QStringLiteral("02"));
    EXPECT_EQ(recorder.Last("broadcast_UpdatedUserCalibInfo").Arg<App::InstrumentUtilityUserCalib>(0).channelIds.at(1),
              QStringLiteral("LAMP-A"));
    // Argument 2 is the text of the luminance unit, which follows from the unit in the device's
    // conditions.
    const auto info = recorder.Last("broadcast_UpdatedDataUtilityInfo");
    EXPECT_EQ(info.Arg<QString>(2), MAIN_LBL_COMMON_UNIT_CDM2);
    // No volatile memory: the instrument's own conditions are not read again.
    EXPECT_TRUE(CallsWith(sensor->Calls(), "SetRemoteMode").empty());
    EXPECT_TRUE(h.RequestTexts().isEmpty());
}

TEST_F(InstrumentUtilityTest, VolatileInstrumentGetsRemoteModeOneThenItsSettingsRead)
{
    // Set before the start, since that is where the operation decides whether to read the
    // conditions from the instrument or to take the ones already known.
    device->volatileMemory = true;
    // These values differ from the stored conditions, so seeing them in the dialog proves that
    // they came from the instrument.
    sensor->syncMode = 1;
    sensor->syncFrequency = 59.94;
    sensor->speedMode = 3;
    // The instrument reports the manual time in microseconds, and 40000 (40 ms) arrives unchanged
    // in the integration time shown below.
    sensor->speedValue = 40000;
    Start();
    const Strings calls = sensor->Calls();
    // Searches for the full call text, so both the remote mode value and the call itself are
    // checked.
    const auto remote = std::find(calls.begin(), calls.end(), "SetRemoteMode(7,1)");
    // Has to stop the test when nothing was found, because the next line steps one past this
    // position and would run beyond the end of the vector.
    ASSERT_NE(remote, calls.end());
    Strings reads = Methods(Strings(remote + 1, calls.end()));
    // Keeps the first eight reads after the remote mode, as the set-up reads follow them. If there
    // were fewer, the resize would add empty names and the comparison would fail.
    reads.resize(8);
    EXPECT_EQ(reads, (Strings{"GetSyncMode", "GetFrameMode", "GetIsoColorFunction", "GetObserverMode",
                              "GetUserCalibChannel", "GetMeasurementSpeed", "GetBrightnessUnit",
                              "GetNegativeValueMode"}));
    const auto shown = recorder.Last("broadcast_InitMeasSettingInfo").Arg<App::MeasConditions>(0);
    EXPECT_TRUE(shown.frequency.valid);
    EXPECT_DOUBLE_EQ(shown.frequency.value, 59.94);
    EXPECT_TRUE(shown.integrationTimeUsec.valid);
    EXPECT_EQ(shown.integrationTimeUsec.value, 40000);
}

TEST_F(InstrumentUtilityTest, AngleIsReadOnlyWhenTheHardwareSelectsItAndSignalledOnlyWhenItChanged)
{
    // Reading and signalling are separate outcomes: the middle two cases read the angle but
    // announce nothing, once because the read fails and once because the value is the same.
    struct Case {
        const char* name;
        bool controlling;
        VQX::RetCode result;
        int instrumentAngle; // what the instrument reports
        bool read;
        bool signalled;
    };
    // The device's stored angle is 0 in each case, so an instrument that reports 2 counts as a
    // change and one that reports 0 does not.
    const Case cases[] = {
        {"controlled by the program", true, {0, 0}, 2, false, false},
        {"no angle interface", false, {9999, 0}, 2, true, false},
        {"unchanged angle", false, {0, 0}, 0, true, false},
        {"changed angle", false, {0, 0}, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own harness, sensor and operation, so call counts and scripted
        // results cannot carry over from the one before.
        OperationHarness harness;
        auto fake = std::make_shared<UtilitySensor>();
        auto connected = harness.ConnectDevice("S1", fake);
        connected->dataProfile = UtilityProfile();
        connected->dataProfile.supportedFeatures.measurementAngleControlling = c.controlling;
        harness.data->deviceMeasConditions.angle = {true, 0};
        fake->angle = c.instrumentAngle;
        // Sets what the read returns. The failing code 9999 is taken as an instrument that cannot
        // tell its angle, not as a communication error, so no question appears.
        fake->Script("GetMeasurementAngle", {c.result});
        OP_InstrumentUtility utility(harness.data, harness.creator, harness.measConditionsConfig);
        SignalRecorder emitted(&utility);
        harness.Start(utility);
        EXPECT_EQ(fake->CallCount("GetMeasurementAngle"), c.read ? 1 : 0);
        EXPECT_EQ(emitted.Count("broadcast_UpdatedMeasAngle"), c.signalled ? 1 : 0);
        // The dialog opens in all four cases, including the one where the angle could not be read.
        EXPECT_EQ(emitted.Count("broadcast_OpenInstrumentUtility"), 1);
    }
}

TEST_F(InstrumentUtilityTest, FailedSetupReadAtStartRetriesOnlyThatStep)
{
    // A scripted result serves one call. The first read of the display format fails, and the retry
    // further down then gets the fake's normal answer.
    sensor->Script("GetDisplayFormat", {{1005, 0}});
    h.Start(op);
    EXPECT_EQ(op.CurrentSubstate(), Op::S91_ShowingCommunicationError);
    // A failed read shows the return code's own message and the command that was sent, so the user
    // can tell what went wrong before answering.
    const auto box = recorder.Last(AskUser);
    EXPECT_EQ(box.Arg<QString>(0), QStringLiteral("Communication error with instrument. Retry?"));
    EXPECT_EQ(box.Arg<QString>(1), CommonUtil::GetRetCodeMessage(1005));
    EXPECT_TRUE(box.Arg<QString>(2).contains(QStringLiteral("Send command: ")));
    EXPECT_EQ(box.Arg<QString>(3), QStringLiteral("Communication Error"));
    EXPECT_EQ(box.Arg<App::UserDialogType>(4), App::UserDialogType::Error);
    EXPECT_EQ(box.Arg<App::UserDialogResponseConfig>(5), App::UserDialogResponseConfig::YesNo);
    // The start stops at the failed step, so the dialog stays shut until a retry succeeds.
    EXPECT_EQ(recorder.Count("broadcast_OpenInstrumentUtility"), 0);
    EXPECT_EQ(h.LogLinesWith("OP_InstrumentUtility::GetInstrumentSetupInfoFromDevice: Failed to get display format!")
                  .size(),
              1);

    Forget();
    // Yes repeats the step from its beginning: the baud rate is read again although it had
    // succeeded, while the measurement settings and the remote mode are not touched.
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(Methods(sensor->Calls()).front(), "GetRs232BaudRate");
    EXPECT_EQ(sensor->CallCount("GetSyncMode") + sensor->CallCount("SetRemoteMode"), 0);
    // After the retry the start goes on from the set-up tab. The broadcasts for the earlier tabs
    // are not repeated, which shows that the operation remembers which step failed.
    EXPECT_EQ(recorder.Names(),
              (QStringList{EnableUi, "broadcast_UpdatedSupportedSetupSettings", "broadcast_UpdatedSetupInfo",
                           "broadcast_UpdatedDataUtilityInfo", "broadcast_UpdatedDeviceInfo",
                           "broadcast_OpenInstrumentUtility"}));
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
}

TEST_F(InstrumentUtilityTest, DecliningTheRetryDisconnectsAfterTheMessage)
{
    // The baud rate is the first set-up item read, so this breaks the step at its very beginning.
    sensor->Script("GetRs232BaudRate", {{1003, 0}});
    h.Start(op);
    Forget();
    // Declining does not end the operation yet. It brings a second box that has just an OK button,
    // and the request "action 92" goes out while that box is still open.
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_EQ(LastBoxText(), MESSAGE_MSG_DISCONNECT_INVALID_MEAS_COND);
    EXPECT_EQ(recorder.Last(AskUser).Arg<App::UserDialogResponseConfig>(5), App::UserDialogResponseConfig::Ok);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"action 92"}));
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    // Requests add up because nothing is cleared between the two answers: the first entry dates
    // from No and the second from OK.
    EXPECT_EQ(h.RequestTexts(), (QStringList{"action 92", "switch 3"}));
    EXPECT_EQ(recorder.Count("broadcast_CloseChDataManagement"), 1);
    EXPECT_EQ(recorder.Count("broadcast_CloseInstrumentUtility"), 1);
    // The operation goes back to its first substate, so a later start runs from the beginning.
    EXPECT_EQ(op.CurrentSubstate(), Op::S00_Start);
}

TEST_F(InstrumentUtilityTest, EscapeOnTheInstrumentClosesWithoutAQuestion)
{
    // Code 1000 is handled apart from the other failures. Codes such as 1003 or 1005 lead to the
    // retry question, while this one closes the dialog and leaves with a pop.
    sensor->Script("GetPeriodicCalibSetting", {{1000, 0}});
    h.Start(op);
    EXPECT_EQ(recorder.Count(AskUser), 0);
    EXPECT_EQ(recorder.Count("broadcast_CloseInstrumentUtility"), 1);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop 184"}));
}

TEST_F(InstrumentUtilityTest, DisconnectionClosesEveryDialogInAnySubstateAndPopsWith185)
{
    // All of these are sent whether or not the dialog in question is open, because the
    // disconnection can arrive in any substate. Their order is part of the expectation.
    const QStringList closing{"broadcast_HideMessageBox",        "broadcast_HideFileSelectDialog",
                              "broadcast_CloseProgressDialog",   "broadcast_CloseChDataManagement",
                              "broadcast_CloseEditUserCalibration", "broadcast_CloseInstrumentUtility"};
    // In the retry question.
    sensor->Script("GetColorSpaceMode", {{1004, 0}});
    h.Start(op);
    ASSERT_EQ(op.CurrentSubstate(), Op::S91_ShowingCommunicationError);
    Forget();
    h.Send(op, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT);
    EXPECT_EQ(recorder.Names(), closing);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop 185"}));
    // The disconnection requests the pop but leaves the substate as it was, so the same operation
    // can be started again below.
    EXPECT_EQ(op.CurrentSubstate(), Op::S91_ShowingCommunicationError);

    // Idle with a progress task running: it stops at once.
    h.Start(op);
    ASSERT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
    // An estimate of 30 s is well above the threshold of 3 s, so a task really starts.
    Probe::StartWriteProgress(op, 30.0);
    ASSERT_TRUE(op.IsProgressTaskRunning());
    // Waits for the first bar, by which time the signals that open the window have been sent.
    // Clearing the recorder earlier could let them land among the closing signals.
    ASSERT_TRUE(AwaitSignal(recorder, "broadcast_UpdateProgressBar"));
    Forget();
    QElapsedTimer clock;
    clock.start();
    h.Send(op, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT);
    // Stopping has to wake the task from its wait. If it waited for the next update or for the 30
    // s to pass, this limit would catch it.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(op.IsProgressTaskRunning());
    // The task may send another bar between the clearing and its stop. How many depends on timing,
    // so they are dropped before the comparison.
    QStringList names;
    for (const auto& emission : recorder.Emissions())
        if (emission.name != "broadcast_UpdateProgressBar")
            names << emission.name;
    // The progress window is closed a second time at the end because a task was running; without
    // one, the list stops at the utility dialog, as in the first half.
    EXPECT_EQ(names, closing + QStringList{"broadcast_CloseProgressDialog"});
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop 185"}));
}

TEST_F(InstrumentUtilityTest, ClosingAsksOnlyWhenSomethingChanged)
{
    Start();
    Forget();
    h.Send(op, ActionType::USER_DIALOG_PRESSED_CLOSE);
    EXPECT_EQ(recorder.Count(AskUser), 0);
    EXPECT_EQ(recorder.Names(), (QStringList{EnableUi, "broadcast_CloseInstrumentUtility"}));
    // Closing asks for the pop and for "action 92" in this order, and the same two requests must
    // come when the user confirms the loss of changes.
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop", "action 92"}));

    // Either reason alone must bring the question: an edited setting that differs from the device,
    // or user calibration data not yet registered.
    for (const bool unregisteredOnly : {false, true}) {
        SCOPED_TRACE(unregisteredOnly ? "unregistered user calibration" : "edited setting");
        Start();
        if (unregisteredOnly)
            Probe::Unregistered(op) = true;
        else
            h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_SELECTED_FRAME_MODE, QVariant::fromValue(App::FrameMode(1)));
        // Clears the signals of the start and the edit, so that the box found below can only come
        // from the close button.
        Forget();
        h.Send(op, ActionType::USER_DIALOG_PRESSED_CLOSE);
        EXPECT_EQ(LastBoxText(), MESSAGE_MSG_INF_CLOSE_WITHOUT_APPLYING_CHANGE);
        EXPECT_EQ(recorder.Last(AskUser).Arg<App::UserDialogType>(4), App::UserDialogType::Warning);
        // The settings are locked while the question is open. No unlocks them again, as checked
        // after the answer, so the user can go on editing.
        EXPECT_FALSE(recorder.Last(EnableUi).Arg<bool>(0));
        h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
        EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
        EXPECT_TRUE(recorder.Last(EnableUi).Arg<bool>(0));
        // No has kept the change, so closing asks once more, and this time Yes goes through to the
        // exit.
        h.Send(op, ActionType::USER_DIALOG_PRESSED_CLOSE);
        h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
        EXPECT_EQ(h.RequestTexts(), (QStringList{"pop", "action 92"}));
        Probe::Unregistered(op) = false;
    }
}

TEST_F(InstrumentUtilityTest, UnexpectedActionsAreLoggedAndChangeNothing)
{
    Start();
    Forget();
    // The idle substate has no handler for this action. It must name the action in the log and
    // otherwise leave signals and substate alone.
    h.Send(op, ActionType::USER_LIST_ITEM_DIALOG_PRESSED_APPLY_BUTTON);
    EXPECT_EQ(h.LogLinesWith("OP_InstrumentUtility::do_SubState_08_IdleState: unhandled action: "
                             "ActionType::USER_LIST_ITEM_DIALOG_PRESSED_APPLY_BUTTON")
                  .size(),
              1);
    EXPECT_TRUE(recorder.Names().isEmpty());
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);

    // The data-utility and info tabs do nothing and log nothing.
    h.log.Clear();
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_DATA_UTILITY_TAB);
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_INFO_TAB);
    EXPECT_TRUE(h.LogLinesWith("OP_InstrumentUtility").isEmpty());
    EXPECT_TRUE(recorder.Names().isEmpty());

    // A stray answer in the retry question is logged there.
    sensor->Script("GetRs232BaudRate", {{1003, 0}});
    // Opening the set-up tab reads the set-up values again, so a failed read can lead to the retry
    // question from the idle state as well as during the start.
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_SETUP_TAB);
    ASSERT_EQ(op.CurrentSubstate(), Op::S91_ShowingCommunicationError);
    // The question offers Yes and No, so OK is no answer to it. The substate stays and the user
    // can still reply.
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(h.LogLinesWith("OP_InstrumentUtility::do_SubState_91_ShowingCommunicationError: unhandled action: "
                             "ActionType::USER_MESSAGE_DIALOG_PRESSED_OK")
                  .size(),
              1);
    EXPECT_EQ(op.CurrentSubstate(), Op::S91_ShowingCommunicationError);
}

TEST_F(InstrumentUtilityTest, ThresholdActionsActOnlyInTheStageTheyExpect)
{
    Start();
    Forget();
    // Stored data operation 2 is the clearing of instrument data, 0 the saving to CSV and 1 the
    // copy to the clipboard, as the idle rows below show. The stage is set by hand because no
    // export is really running.
    Probe::StoredDataOperation(op) = 2;
    Probe::ExportStage(op) = 1;
    h.Send(op, ActionType::SYSTEM_MESSAGE_DIALOG_TIME_THRESHOLD_REACHED);
    // For a clear, the threshold moves the stage from 1 to 2 without any signal.
    EXPECT_EQ(Probe::ExportStage(op), 2);
    h.Send(op, ActionType::SYSTEM_MESSAGE_DIALOG_TIME_THRESHOLD_REACHED); // a second 12
    // At stage 2 the same action is out of turn, so it changes nothing.
    EXPECT_EQ(Probe::ExportStage(op), 2);
    EXPECT_TRUE(recorder.Names().isEmpty());

    Probe::StoredDataOperation(op) = 0;
    // Back to stage 1, but now for a save, where the same threshold opens the progress window.
    Probe::ExportStage(op) = 1;
    h.Send(op, ActionType::SYSTEM_MESSAGE_DIALOG_TIME_THRESHOLD_REACHED);
    EXPECT_EQ(recorder.Names(), (QStringList{"broadcast_UnsetCursor", "broadcast_DisplayProgressDialog",
                                             "broadcast_UpdateProgressBar", "broadcast_SaveToCsvOngoing"}));
    EXPECT_EQ(recorder.Last("broadcast_DisplayProgressDialog").Arg<App::ProgressBarType>(0),
              App::ProgressBarType::StoredDataSave);
    recorder.Clear();
    h.Send(op, ActionType::SYSTEM_PROGRESS_DIALOG_TIME_THRESHOLD_REACHED);
    // The first of the two moves the stage from 2 to 3 and shows the save bar. The second finds
    // stage 3 and is ignored, so one signal is recorded and not two.
    h.Send(op, ActionType::SYSTEM_PROGRESS_DIALOG_TIME_THRESHOLD_REACHED);
    EXPECT_EQ(recorder.Names(), (QStringList{"broadcast_ShowSaveProgressBarInDialog"}));
    EXPECT_EQ(Probe::ExportStage(op), 3);
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
    // Threshold actions that come at the wrong stage are dropped silently, unlike actions that the
    // substate does not know.
    EXPECT_TRUE(h.LogLinesWith("unhandled").isEmpty());
}

// --- progress tasks -------------------------------------------------------------------------

TEST_F(InstrumentUtilityTest, CommunicationTaskStartsFromTheThresholdAndCountsPastItsTotal)
{
    // Just below the threshold: no task and no window, so short writes do not flash a dialog.
    Probe::StartWriteProgress(op, 2.9);
    EXPECT_FALSE(op.IsProgressTaskRunning());
    EXPECT_TRUE(recorder.Names().isEmpty());

    // The threshold itself counts as long enough, which makes the comparison inclusive.
    Probe::StartWriteProgress(op, 3.0);
    EXPECT_TRUE(op.IsProgressTaskRunning());
    ASSERT_TRUE(AwaitSignal(recorder, "broadcast_UpdateProgressBar"));
    // Takes a copy once, as the task may go on adding bars. Just the first two names are compared,
    // because their order is fixed and the number of bars is not.
    const auto names = recorder.Names();
    EXPECT_EQ(names.mid(0, 2), (QStringList{"broadcast_DisplayProgressDialog", "broadcast_CommunicationToInstrumentOngoing"}));
    EXPECT_EQ(recorder.Last("broadcast_DisplayProgressDialog").Arg<App::ProgressBarType>(0),
              App::ProgressBarType::InstrumentWrite);
    const auto bar = recorder.Last("broadcast_UpdateProgressBar").Arg<App::ProgressBarData>(0);
    // The total is the estimate in whole units, here 3 for 3.0. The other two bars hold -1 because
    // this kind of job has nothing to show in them.
    EXPECT_EQ(bar.jobProgress.total, 3);
    EXPECT_EQ(bar.measTime.current, -1);
    EXPECT_EQ(bar.extra.total, -1);
    Probe::StopProgress(op);
    EXPECT_FALSE(op.IsProgressTaskRunning());

    // A job longer than its estimate: the elapsed count passes the total.
    recorder.Clear();
    // A threshold of 0 lets the short estimate of 0.5 start a task, and the 20 ms interval makes
    // it report often enough to keep the test quick.
    op.progressDialogThresholdSec = 0.0;
    op.progressUpdateIntervalMs = 20;
    Probe::StartWriteProgress(op, 0.5);
    const QDeadlineTimer deadline(10000);
    int elapsed = 0;
    // Polls until the count in the latest bar has reached 1. The deadline ends the loop if the
    // count stands still, and the last expectation then fails.
    while (elapsed < 1 && !deadline.hasExpired()) {
        QThread::msleep(20);
        elapsed = recorder.Last("broadcast_UpdateProgressBar").Arg<App::ProgressBarData>(0).jobProgress.current;
    }
    Probe::StopProgress(op);
    // The estimate of 0.5 is cut down to a total of 0, so a count of 1 is already past it. The
    // task must keep counting there and not stop or clamp.
    EXPECT_EQ(recorder.Last("broadcast_UpdateProgressBar").Arg<App::ProgressBarData>(0).jobProgress.total, 0);
    EXPECT_GE(elapsed, 1);
}

TEST_F(InstrumentUtilityTest, ClearDataTaskCancelledEarlyHasOnlyShownTheBusyCursor)
{
    Probe::StartClearDataProgress(op);
    // The cursor signal is the first thing the task sends, before its first pause, so the stop
    // below lands inside that pause.
    ASSERT_TRUE(AwaitSignal(recorder, "broadcast_SetBusyCursor"));
    QElapsedTimer clock;
    clock.start();
    Probe::StopProgress(op);
    EXPECT_LT(clock.elapsed(), 1000);
    // Stopped in the first pause, the task adds nothing more: no window, and no signal that resets
    // the cursor either.
    EXPECT_EQ(recorder.Names(), (QStringList{"broadcast_SetBusyCursor"}));
}

TEST_F(InstrumentUtilityTest, ClearDataTaskOpensTheWindowThenItsBarWithTotalTen)
{
    // Shortens the first pause alone. The second keeps its normal length, so the task can be
    // caught with its window open and the bar not yet shown.
    op.clearDataFirstPauseMs = 10;
    Probe::StartClearDataProgress(op);
    ASSERT_TRUE(AwaitSignal(recorder, "broadcast_CommunicationToInstrumentOngoing"));
    Probe::StopProgress(op);
    EXPECT_EQ(recorder.Names(), (QStringList{"broadcast_SetBusyCursor", "broadcast_UnsetCursor",
                                             "broadcast_DisplayProgressDialog",
                                             "broadcast_CommunicationToInstrumentOngoing"}));
    EXPECT_EQ(recorder.Last("broadcast_DisplayProgressDialog").Arg<App::ProgressBarType>(0),
              App::ProgressBarType::InstrumentCommunication);

    recorder.Clear();
    // With both pauses short, the task gets as far as the bar and its repeated updates.
    op.clearDataSecondPauseMs = 10;
    op.progressUpdateIntervalMs = 10;
    Probe::StartClearDataProgress(op);
    // Two bars show that the updates repeat and are not a single signal sent on opening.
    ASSERT_TRUE(AwaitSignal(recorder, "broadcast_UpdateProgressBar", 2));
    Probe::StopProgress(op);
    const QStringList names = recorder.Names();
    // The first four signals are those of the run above, so the new part begins at index 4.
    EXPECT_EQ(names.mid(4, 2), (QStringList{"broadcast_ShowClearDataProgressBarInDialog",
                                            "broadcast_CommunicationToInstrumentOngoing"}));
    // Clearing has no estimate to take a total from, so the bar runs against a fixed 10.
    EXPECT_EQ(recorder.Last("broadcast_UpdateProgressBar").Arg<App::ProgressBarData>(0).jobProgress.total, 10);
}

TEST(InstrumentUtilityLifetime, DestructionStopsARunningTask)
{
    OperationHarness h;
    // Held by pointer so that the test can destroy the operation while the recorder still exists.
    // Signals sent during the shutdown therefore still have a receiver.
    auto op = std::make_unique<OP_InstrumentUtility>(h.data, h.creator, h.measConditionsConfig);
    SignalRecorder recorder(op.get());
    OP_InstrumentUtilityProbe::StartWriteProgress(*op, 60.0);
    ASSERT_TRUE(AwaitSignal(recorder, "broadcast_UpdateProgressBar"));
    QElapsedTimer clock;
    clock.start();
    // The destructor has to end the task and wait for its thread. Otherwise the thread would go on
    // using a destroyed object, and with 60 s estimated it would have plenty of time to do so.
    op.reset();
    EXPECT_LT(clock.elapsed(), 1000);
}

// --- idle state -----------------------------------------------------------------------------

struct IdleRow {
    // Shown with each failure, as all rows share the same expectations and line numbers could not
    // tell them apart.
    const char* name;
    ActionType action;
    QVariant payload;
    // Empty for rows whose action changes no field worth checking; the loop tests for that before
    // it calls the function.
    std::function<bool(OP_InstrumentUtility&)> changed; // the model field holds the new value
    // The complete list in order, so an empty one asserts that the action is silent.
    QStringList signalNames;
    int applyStatus; // -1 not sent, else its value
    int next;        // substate after the action
    const char* enteredLogName = nullptr; // a feature substate entered (not built yet: logs, back to idle)
};

TEST_F(InstrumentUtilityTest, IdleStateRows)
{
    // The declared reference return type matters. Without it the lambda would return a copy of the
    // conditions, made anew for every comparison.
    const auto edited = [](OP_InstrumentUtility& o) -> App::MeasConditions& { return Probe::Edited(o); };
    const auto setup = [](OP_InstrumentUtility& o) -> App::InstrumentUtilitySetup& { return Probe::EditedSetup(o); };
    const QStringList settingsAndApply{SettingsSignal, ApplyStatus};
    const QStringList applyOnly{ApplyStatus};
    const QStringList back{EnableUi};
    // Registered to channel 0 without a progress window (threshold raised below), then the save dialog.
    const QStringList registered{EnableUi,
                                 ApplyStatus,
                                 "broadcast_UpdatedUserCalibChannelList",
                                 "broadcast_UpdateInstUtilMeasSettingUserCalCmb",
                                 "broadcast_UpdatedSelectedChannelID",
                                 "broadcast_UnsetCursor",
                                 "broadcast_ShowFileSelectDialog"};
    // One row for each action that the idle substate handles, with variants where the payload
    // matters. The apply status says whether the edited values now differ from the device:
    // choosing the sync mode already set sends 0, another one sends 1. Some rows end in another
    // substate, such as a question or a file dialog; these start with the signal that locks the
    // settings.
    const std::vector<IdleRow> rows = {
        {"close", ActionType::USER_DIALOG_PRESSED_CLOSE, {}, nullptr,
         {EnableUi, "broadcast_CloseInstrumentUtility"}, -1, Op::SXX_Exiting},
        {"user calib tab", ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_TAB, {}, nullptr, {}, -1,
         Op::S08_IdleState},
        {"setup tab", ActionType::USER_INST_UTILITY_DIALOG_PRESSED_SETUP_TAB, {}, nullptr,
         {"broadcast_UpdatedSetupInfo"}, -1, Op::S08_IdleState},
        {"meas tab", ActionType::USER_INST_UTILITY_DIALOG_PRESSED_MEAS_SETTING_TAB, {}, nullptr, {}, -1,
         Op::S08_IdleState},
        {"acc tab", ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_SETTING_TAB, {}, nullptr, {}, -1,
         Op::S08_IdleState},
        {"apply", ActionType::USER_INST_UTILITY_DIALOG_PRESSED_APPLY, {}, nullptr,
         {EnableUi, "broadcast_SetBusyCursor", "broadcast_UnsetCursor", SettingsSignal,
          "broadcast_UpdatedACCSettingInfo", ApplyStatus, EnableUi},
         0, Op::S08_IdleState},
        {"sync scan", ActionType::USER_INST_UTILITY_DIALOG_PRESSED_SYNC_SCAN_BUTTON, {}, nullptr, back, -1,
         Op::S22_01_WaitingForSyncScanResult},
        {"read button", ActionType::USER_INST_UTILITY_DIALOG_PRESSED_READ_BUTTON, {}, nullptr, {AskUser, EnableUi}, -1,
         Op::S23_00_ShowingConfirmReadApplicationSettings},
        {"sync mode INT with text", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_SYNC_MODE,
         QVariant::fromValue(App::SyncSettingsPayload{App::SyncMode(1), QStringLiteral("500")}),
         [&](Op& o) { return edited(o).syncMode.value == 1 && edited(o).frequency.valid
                             && edited(o).frequency.value == 200.0; },
         settingsAndApply, 1, Op::S08_IdleState},
        {"same sync mode", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_SYNC_MODE,
         QVariant::fromValue(App::SyncSettingsPayload{App::SyncMode(0), QStringLiteral("50")}),
         [&](Op& o) { return edited(o).syncMode.value == 0 && !edited(o).frequency.valid; }, settingsAndApply, 0,
         Op::S08_IdleState},
        {"frequency under NO SYNC", ActionType::USER_INST_UTILITY_DIALOG_EDITED_SYNC_FREQUENCY,
         QVariant(QStringLiteral("50")), [&](Op& o) { return !edited(o).frequency.valid; }, settingsAndApply, 0,
         Op::S08_IdleState},
        {"frame mode", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_FRAME_MODE, QVariant::fromValue(App::FrameMode(1)),
         [&](Op& o) { return edited(o).intgMode.value == 1; }, settingsAndApply, 1, Op::S08_IdleState},
        {"frame mode as int", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_FRAME_MODE, QVariant(1),
         [&](Op& o) { return edited(o).intgMode.value == 1; }, settingsAndApply, 1, Op::S08_IdleState},
        {"angle", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_ANGLE, QVariant::fromValue(App::MeasAngle(2)),
         [&](Op& o) { return edited(o).angle.value == 2; }, settingsAndApply, 1, Op::S08_IdleState},
        {"cmf", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_CMF, QVariant::fromValue(App::CmfStandard(1)),
         [&](Op& o) { return edited(o).cmf.value == 1; }, settingsAndApply, 1, Op::S08_IdleState},
        {"meas tab user cal", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_MEAS_TAB_USER_CAL, QVariant(1),
         [&](Op& o) { return edited(o).userCalCh.value == 1; }, settingsAndApply, 1, Op::S08_IdleState},
        {"speed mode MANUAL", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_SPEED_MODE,
         QVariant::fromValue(App::SpeedMode(3)),
         [&](Op& o) { return edited(o).speedMode.value == 3 && !edited(o).integrationTimeUsec.valid; },
         settingsAndApply, 1, Op::S08_IdleState},
        {"integration time in NORMAL", ActionType::USER_INST_UTILITY_DIALOG_EDITED_INTEG_TIME,
         QVariant(QStringLiteral("100")), [&](Op& o) { return !edited(o).integrationTimeUsec.valid; },
         settingsAndApply, 0, Op::S08_IdleState},
        {"built-in ND", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_BUILT_IN_ND_MODE,
         QVariant::fromValue(App::BuiltInNDMode(1)), [&](Op& o) { return edited(o).inNdFilter.value == 1; },
         applyOnly, 1, Op::S08_IdleState},
        {"luminance unit", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_LUMINANCE_UNIT,
         QVariant::fromValue(App::LuminanceUnit(0)), [&](Op& o) { return edited(o).luminanceUnit.value == 0; },
         {"broadcast_UpdateDataUtilityLuminanceUnit", ApplyStatus}, 1, Op::S08_IdleState},
        {"negative value 1", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_NEGATIVE_VALUE_MODE,
         QVariant::fromValue(App::NegativeValue(1)), [&](Op& o) { return edited(o).negativeValue.value; },
         applyOnly, 1, Op::S08_IdleState},
        {"negative value 0", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_NEGATIVE_VALUE_MODE,
         QVariant::fromValue(App::NegativeValue(0)), [&](Op& o) { return !edited(o).negativeValue.value; },
         applyOnly, 0, Op::S08_IdleState},
        {"accessory", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_ACCESSORY,
         QVariant::fromValue(App::Accessory::Illuminance),
         [&](Op& o) { return Probe::Accessories(o).selectedAccessory == App::Accessory::Illuminance; },
         {"broadcast_UpdatedSelectedAccessory", "broadcast_UpdateDataUtilityLuminanceUnit", ApplyStatus}, 1,
         Op::S08_IdleState},
        {"accessory ID of NONE", ActionType::USER_INST_UTILITY_DIALOG_EDITED_ACCESSORY_ID,
         QVariant::fromValue(App::AccessoryIDPayload{App::Accessory::None, QStringLiteral("X")}), nullptr, {}, -1,
         Op::S08_IdleState},
        {"accessory ID of CLOSE-UP", ActionType::USER_INST_UTILITY_DIALOG_EDITED_ACCESSORY_ID,
         QVariant::fromValue(App::AccessoryIDPayload{App::Accessory::CloseUpLens, QStringLiteral("CU-1")}),
         [&](Op& o) { return Probe::Accessories(o).accessories[2].data.id == QStringLiteral("CU-1"); }, applyOnly, 1,
         Op::S08_IdleState},
        {"accessory ID of a pupil", ActionType::USER_INST_UTILITY_DIALOG_EDITED_ACCESSORY_ID,
         QVariant::fromValue(App::AccessoryIDPayload{App::Accessory::PupilAperture, QStringLiteral("P-1")}),
         [&](Op& o) { return Probe::Accessories(o).pupilApertures.at(0).data.id == QStringLiteral("P-1"); },
         applyOnly, 1, Op::S08_IdleState},
        {"pupil aperture", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_PUPIL_APERTURE,
         QVariant::fromValue(App::PupilAperture(4)),
         [&](Op& o) { return static_cast<int>(Probe::Accessories(o).pupilAperture) == 4; }, applyOnly, 0,
         Op::S08_IdleState},
        {"acc load", ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_LOAD, QVariant::fromValue(App::Accessory(1)),
         nullptr, {EnableUi, "broadcast_ShowFileSelectDialog"}, -1, Op::S42_GettingAccessoryCalibFile},
        {"acc delete", ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_DELETE, QVariant::fromValue(App::Accessory(3)),
         nullptr, {EnableUi, AskUser}, -1, Op::S45_ConfirmingDeleteAccessoryCalibData},
        {"same user calib channel", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_USER_CALIB_CHANNEL, QVariant(0),
         nullptr, {}, -1, Op::S08_IdleState},
        {"other user calib channel", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_USER_CALIB_CHANNEL, QVariant(1),
         [&](Op& o) { return Probe::UserCalib(o).selectedChannel == 1; }, {EnableUi, AskUser}, -1,
         Op::S32_01_ConfirmingUserCalibOverwrite},
        {"user calib ID", ActionType::USER_INST_UTILITY_DIALOG_EDITED_USER_CALIB_ID,
         QVariant::fromValue(App::UserCalChInfo{1, QStringLiteral("NEW")}),
         [&](Op& o) { return Probe::UserCalib(o).userCalData.id == QStringLiteral("NEW") && Probe::Unregistered(o); },
         {"broadcast_UpdatedSelectedChannelID"}, -1, Op::S08_IdleState},
        {"register", ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_REGISTER, {},
         [&](Op& o) { return !Probe::UserCalib(o).registerAsDecimal; }, registered, 0,
         Op::S38_01_SavingUserCalibFile},
        {"register as decimal", ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_REGISTER_AS_DECIMAL, {},
         [&](Op& o) { return Probe::UserCalib(o).registerAsDecimal; }, registered, 0,
         Op::S38_01_SavingUserCalibFile},
        {"colour window", ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_COLOR_WINDOW, {}, nullptr, {}, -1,
         Op::S08_IdleState},
        {"channel management", ActionType::USER_INST_UTILITY_DIALOG_PRESSED_OPEN_CH_DATA_MANAGEMENT, {}, nullptr,
         {"broadcast_UpdatedUserCalibSelectedChannel", EnableUi, "broadcast_OpenChDataManagement"}, -1,
         Op::S39_ShowingUserCalibManageDialog},
        {"baud rate", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_RS_BAUDRATE,
         QVariant::fromValue(App::Rs232BaudRate::Baud38400),
         [&](Op& o) { return setup(o).rs232BaudRate.value == 38400; }, applyOnly, 1, Op::S08_IdleState},
        {"voltage", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_EXT_VOLTAGE, QVariant(QStringLiteral("2.5V")),
         [&](Op& o) { return setup(o).externalVoltage.value == 2.5; }, applyOnly, 1, Op::S08_IdleState},
        {"backlight LOW", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_BACKLIGHT,
         QVariant::fromValue(App::Backlight::Low),
         [&](Op& o) { return setup(o).backlight.value == 2 && setup(o).backlightBrightness.value == 0; },
         {"broadcast_UpdatedBacklightAtMeasEnable", ApplyStatus}, 1, Op::S08_IdleState},
        {"backlight at meas", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_BACKLIGHT_AT_MEAS,
         QVariant::fromValue(App::BacklightAtMeas::High), [&](Op& o) { return setup(o).backlightAtMeas.value == 1; },
         applyOnly, 1, Op::S08_IdleState},
        {"display format", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_DATA_FORMAT,
         QVariant::fromValue(App::DisplayNumberFormat::Exponent),
         [&](Op& o) { return setup(o).displayFormat.value == 1; }, applyOnly, 1, Op::S08_IdleState},
        {"RS power", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_RS_POWER_SUPPLY,
         QVariant::fromValue(App::RsPowerSupply::On), [&](Op& o) { return setup(o).rsPowerSupply.value == 1; },
         applyOnly, 1, Op::S08_IdleState},
        {"cal reminder", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_CAL_REMINDER,
         QVariant::fromValue(App::PeriodicCalibSetting::Off), [&](Op& o) { return setup(o).calReminder.value == 0; },
         applyOnly, 1, Op::S08_IdleState},
        {"colour space", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_COLOR,
         QVariant::fromValue(App::ColorSpaceMode::Spectrum), [&](Op& o) { return setup(o).colorSpaceMode.value == 5; },
         applyOnly, 1, Op::S08_IdleState},
        {"date format", ActionType::USER_INST_UTILITY_DIALOG_SELECTED_DATE_FORMAT,
         QVariant::fromValue(App::DateFormat::DayMonthYear), [&](Op& o) { return setup(o).dateFormat.value == 2; },
         applyOnly, 1, Op::S08_IdleState},
        // This instrument stores no data (no stored-data interface): each flow ends in "No data".
        {"save to CSV", ActionType::USER_INST_UTILITY_DIALOG_PRESSED_SAVE_TO_CSV, {},
         [&](Op& o) { return Probe::StoredDataOperation(o) == 0; }, {EnableUi, EnableUi, AskUser}, -1,
         Op::S93_ShowingDeviceHasNoData},
        {"copy", ActionType::USER_INST_UTILITY_DIALOG_PRESSED_COPY_TO_CLIPBOARD, {},
         [&](Op& o) { return Probe::StoredDataOperation(o) == 1; },
         {EnableUi, "broadcast_SetBusyCursor", "broadcast_UnsetCursor", EnableUi, AskUser}, -1,
         Op::S93_ShowingDeviceHasNoData},
        {"clear", ActionType::USER_INST_UTILITY_DIALOG_PRESSED_CLEAR_INST_DATA, {},
         [&](Op& o) { return Probe::StoredDataOperation(o) == 2; }, {EnableUi, AskUser}, -1,
         Op::S93_ShowingDeviceHasNoData},
    };
    // The instrument as read: NO SYNC, NORMAL, frame 0, angle 0, CMF 0, channel 0, unit 1, set-up
    // values of the fake (backlight on and HIGH, 9600 bps, 1.5 V, calibration reminder on).
    for (const IdleRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A new start for each row reads the device again, which drops the edits and the substate
        // of the row before.
        Start();
        // Put in after the start, which announces supported settings of its own. The row that
        // selects INT with the text "500" depends on it: the frequency is clamped to 200.
        Probe::Supported(op).frequencyRange = {20.0, 200.0, QStringLiteral("Hz")};
        op.progressDialogThresholdSec = 1e9; // no progress task, whose signals come from its own thread
        Forget();
        h.Send(op, row.action, row.payload);
        // The names are printed in one line on failure, since the order usually explains what went
        // wrong.
        EXPECT_EQ(recorder.Names(), row.signalNames) << recorder.Names().join(u',').toStdString();
        if (row.changed) {
            EXPECT_TRUE(row.changed(op));
        }
        // Rows with -1 need no check here, because their signal list already shows that no status
        // was sent.
        if (row.applyStatus >= 0) {
            EXPECT_EQ(recorder.Last(ApplyStatus).Arg<bool>(0), row.applyStatus == 1);
        }
        EXPECT_EQ(op.CurrentSubstate(), row.next);
        if (row.enteredLogName) {
            EXPECT_EQ(h.LogLinesWith(QStringLiteral("OP_InstrumentUtility::") + row.enteredLogName).size(), 1);
        }
        // Opening the colour window sends no signal and keeps the substate, so the queued push is
        // the one trace it leaves.
        if (row.action == ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_COLOR_WINDOW) {
            EXPECT_EQ(h.RequestTexts(), (QStringList{"push 11"}));
        }
    }
}

TEST_F(InstrumentUtilityTest, IdleNumberEntriesClampAndSpeedModeAdjustsTheBuiltInNd)
{
    Start();
    // A reference into the operation, so the ranges and lists set below apply to the actions that
    // follow.
    App::MeasureSupportedSettings& supported = Probe::Supported(op);
    supported.frequencyRange = {20.0, 200.0, QStringLiteral("Hz")};
    // The manual range is in milliseconds and the multi range in seconds, whereas the edited time
    // is kept in microseconds. The entries below are converted accordingly.
    supported.manualIntegrationTimeRange = {1.0, 120000.0, QStringLiteral("ms")};
    supported.multiIntegrationTimeRange = {1.0, 120.0, QStringLiteral("s")};
    // Speed mode 1 offers Off and Auto but not the filter value 1, and speed mode 4 offers Off
    // alone. Both lists thus force a filter of 1 to move.
    supported.ndModesBySpeedMode[App::SpeedMode(1)] = {App::BuiltInNDMode::Off, App::BuiltInNDMode::Auto};
    supported.ndModesBySpeedMode[App::SpeedMode(4)] = {App::BuiltInNDMode::Off};

    // Selecting INT with an empty text leaves the frequency invalid, which means not entered; no
    // default is filled in.
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_SELECTED_SYNC_MODE,
           QVariant::fromValue(App::SyncSettingsPayload{App::SyncMode(1), QString()}));
    EXPECT_FALSE(Probe::Edited(op).frequency.valid);
    // 10 lies below the range and is raised to its minimum of 20 rather than refused.
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_EDITED_SYNC_FREQUENCY, QVariant(QStringLiteral("10")));
    EXPECT_DOUBLE_EQ(Probe::Edited(op).frequency.value, 20.0);
    // Text that is not a number keeps the last valid entry, here 20. Empty text, in contrast,
    // removes the entry.
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_EDITED_SYNC_FREQUENCY, QVariant(QStringLiteral("abc")));
    EXPECT_TRUE(Probe::Edited(op).frequency.valid);
    EXPECT_DOUBLE_EQ(Probe::Edited(op).frequency.value, 20.0);
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_EDITED_SYNC_FREQUENCY, QVariant(QString()));
    EXPECT_FALSE(Probe::Edited(op).frequency.valid);

    // Integration times are accepted in the manual mode; under NORMAL the same entry is ignored,
    // as an idle row shows.
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_SELECTED_SPEED_MODE, QVariant::fromValue(App::SpeedMode(3)));
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_EDITED_INTEG_TIME, QVariant(QStringLiteral("0.5")));
    EXPECT_TRUE(Probe::Edited(op).integrationTimeUsec.valid);
    EXPECT_EQ(Probe::Edited(op).integrationTimeUsec.value, 1000); // the minimum, in µs
    // Within the range the value is only converted: 20.25 ms times 1000 is 20250 µs, so fractions
    // of a millisecond survive.
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_EDITED_INTEG_TIME, QVariant(QStringLiteral("20.25")));
    EXPECT_EQ(Probe::Edited(op).integrationTimeUsec.value, 20250);

    // Set directly, so that the speed mode is the one thing that can move the filter. Mode 1 does
    // not offer 1, and the filter goes to 2, Auto.
    Probe::Edited(op).inNdFilter.value = 1;
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_SELECTED_SPEED_MODE, QVariant::fromValue(App::SpeedMode(1)));
    EXPECT_EQ(Probe::Edited(op).inNdFilter.value, 2);
    // The signal already carries the adjusted filter, so the dialog does not show a choice that
    // the speed mode lacks.
    EXPECT_EQ(recorder.Last(SettingsSignal).Arg<App::MeasConditions>(0).inNdFilter.value, 2);
    Probe::Edited(op).inNdFilter.value = 1;
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_SELECTED_SPEED_MODE, QVariant::fromValue(App::SpeedMode(4)));
    // Without Auto in the list, the filter falls back to 0, Off.
    EXPECT_EQ(Probe::Edited(op).inNdFilter.value, 0);
    Probe::Edited(op).inNdFilter.value = 1;
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_SELECTED_SPEED_MODE, QVariant::fromValue(App::SpeedMode(0)));
    // The test gives no list for speed mode 0, and there the filter keeps its value.
    EXPECT_EQ(Probe::Edited(op).inNdFilter.value, 1);
}

// --- measurement settings and set-up ----------------------------------------------------------

TEST_F(InstrumentUtilityTest, SetupReadFoldsTheBacklightAndALackingInstrumentReadsNothing)
{
    struct Case {
        int mode;
        int brightness;
        int backlight;
    };
    // The instrument keeps the backlight in two values and the dialog in one: off is 0, on and
    // bright is 1, on and dim is 2. With the light off, the brightness makes no difference, as the
    // last two cases show.
    for (const Case c : {Case{1, 0, 2}, Case{1, 1, 1}, Case{0, 0, 0}, Case{0, 1, 0}}) {
        // Gives each case a readable number: mode 1 with brightness 0 is traced as 10.
        SCOPED_TRACE(c.mode * 10 + c.brightness);
        sensor->backlightMode = c.mode;
        sensor->brightness = c.brightness;
        ASSERT_TRUE(Probe::ReadSetup(op));
        EXPECT_EQ(Probe::DeviceSetup(op).backlight.value, c.backlight);
    }
    EXPECT_EQ(Probe::EditedSetup(op).backlight.value, 0);

    OperationHarness bare;
    auto bareSensor = std::make_shared<BareSettingsSensor>();
    bare.ConnectDevice("S2", bareSensor);
    // The read also works on an operation that was never started; a connected device is enough.
    OP_InstrumentUtility lacking(bare.data, bare.creator, bare.measConditionsConfig);
    ASSERT_TRUE(Probe::ReadSetup(lacking));
    const App::InstrumentUtilitySetup& d = Probe::DeviceSetup(lacking);
    for (const bool valid : {d.rs232BaudRate.valid, d.externalVoltage.valid, d.backlight.valid,
                             d.backlightBrightness.valid, d.backlightAtMeas.valid, d.displayFormat.valid,
                             d.rsPowerSupply.valid, d.calReminder.valid, d.colorSpaceMode.valid, d.dateFormat.valid})
        EXPECT_FALSE(valid);
    // These edits are marked valid on purpose, so that just the lack of an interface can keep them
    // from being sent.
    Probe::EditedSetup(lacking).rs232BaudRate = {true, 9600};
    Probe::EditedSetup(lacking).dateFormat = {true, 1};
    bareSensor->ClearCalls();
    // Items that the instrument cannot take are passed over, and the write still counts as a
    // success. The device copy must stay invalid, or it would claim a value the instrument does
    // not have.
    ASSERT_TRUE(Probe::WriteSetup(lacking));
    EXPECT_TRUE(bareSensor->Calls().empty());
    EXPECT_FALSE(Probe::DeviceSetup(lacking).rs232BaudRate.valid);
}

TEST_F(InstrumentUtilityTest, SetupOptionsFollowTheProfile)
{
    const auto options = Probe::SetupOptions(op);
    EXPECT_EQ(options.rs232BaudRates.size(), 2u); // 1234 is not a rate of the instrument
    EXPECT_EQ(options.rs232BaudRates.at(App::Rs232BaudRate::Baud9600), QStringLiteral("9600bps"));
    EXPECT_EQ(options.externalVoltages.size(), 43u);
    // The texts follow the locale, so the expected ones are built in the same way; with a decimal
    // comma the first is "0,8V". Finding both ends shows that repeated addition of 0.1 loses
    // neither.
    const QString first = QLocale().toString(0.8, 'f', 1) + QStringLiteral("V");
    const QString last = QLocale().toString(5.0, 'f', 1) + QStringLiteral("V");
    EXPECT_EQ(options.externalVoltages.count(first), 1u);
    EXPECT_EQ(options.externalVoltages.count(last), 1u);
    // Two backlight options and two brightness options fold into three choices: off, high and low.
    EXPECT_EQ(options.backlights.size(), 3u);
    EXPECT_EQ(options.colorSpaceModes.at(App::ColorSpaceMode::XYZ).first, 0);
    EXPECT_EQ(options.colorSpaceModes.at(App::ColorSpaceMode::LvXy).first, 1);
    EXPECT_EQ(options.dateFormats.at(1), INSTRUMENT_UTILITY_SETUP_RADIO_MDY);
    EXPECT_EQ(options.dateFormats.at(2), INSTRUMENT_UTILITY_SETUP_RADIO_DMY);

    // A step of 0 would never reach the upper end, and reversed ends hold no value. Both must give
    // an empty list and not an endless loop.
    for (const App::IntervalRange range : {App::IntervalRange{0.8, 5.0, 0.0, true, true},
                                           App::IntervalRange{5.0, 0.8, 0.1, true, true}}) {
        device->dataProfile.externalVoltage.range = range;
        EXPECT_TRUE(Probe::SetupOptions(op).externalVoltages.empty());
    }
}

TEST_F(InstrumentUtilityTest, SetupWriteSendsOnlyWhatDiffersAndARetryResumesAtTheFailedItem)
{
    // Gives the edited values and the device copy a common starting point, so that the write finds
    // just the fields changed below.
    ASSERT_TRUE(Probe::ReadSetup(op));
    App::InstrumentUtilitySetup& e = Probe::EditedSetup(op);
    e.rs232BaudRate.value = 38400;
    e.externalVoltage.value = 2.0;
    // Backlight 2 and brightness 0 belong together as the dim setting. The write turns them back
    // into two calls, mode 1 and brightness 0.
    e.backlight.value = 2;
    e.backlightBrightness.value = 0;
    e.displayFormat.value = 1;
    e.dateFormat.value = 2;
    sensor->ClearCalls();
    sensor->Script("SetDisplayFormat", {{1007, 0}});
    EXPECT_FALSE(Probe::WriteSetup(op));
    // Items go out in a fixed order and the write stops at the first failure. The date format,
    // also changed, is therefore not attempted.
    EXPECT_EQ(sensor->Calls(), (Strings{"SetRs232BaudRate(7,38400)", "SetExtInputVoltage(7,2)",
                                        "SetBacklightMode(7,1,0)", "SetBacklightBrightnessMode(7,0)",
                                        "SetDisplayFormat(7,1)"}));
    EXPECT_EQ(h.LogLinesWith("OP_InstrumentUtility::SetInstrumentSetupInfoToDevice: Failed to set display format "
                             "settings!")
                  .size(),
              1);
    // Every item is copied to the device side as soon as it has been accepted, even though the
    // write as a whole failed. The retry relies on this.
    EXPECT_EQ(Probe::DeviceSetup(op).backlight.value, 2);

    sensor->ClearCalls();
    EXPECT_TRUE(Probe::WriteSetup(op));
    // The retry skips the four calls that succeeded and resumes with the display format, whose
    // scripted failure is used up. The date format is sent together with the date and time.
    EXPECT_EQ(sensor->Calls(), (Strings{"SetDisplayFormat(7,1)", "SetDeviceDateFormat(7,2,2026-12-15 9:30:0,1)"}));
    EXPECT_EQ(Probe::DeviceSetup(op).dateFormat.value, 2);
    sensor->ClearCalls();
    EXPECT_TRUE(Probe::WriteSetup(op));
    // Once both copies agree, a further write has nothing to send.
    EXPECT_TRUE(sensor->Calls().empty());
}

TEST_F(InstrumentUtilityTest, MeasurementWriteSendsOnlyWhatDiffersInOrder)
{
    Start();
    // Turned on after the start, so that the angle counts as controlled by the program and becomes
    // part of the write.
    device->dataProfile.supportedFeatures.measurementAngleControlling = true;
    App::MeasConditions& e = Probe::Edited(op);
    e.intgMode.value = 1;
    e.angle.value = 1;
    e.syncMode.value = 1;
    // The frequency needs its valid flag along with its value, because sync mode 1 has no use
    // without one.
    e.frequency = {true, 60.0};
    e.negativeValue.value = true;
    e.darklessMode.value = 2;
    sensor->ClearCalls();
    sensor->Script("SetNegativeValueMode", {{1007, 0}});
    // The failing item is the last of the four sent, so the three before it have already reached
    // the instrument.
    EXPECT_FALSE(Probe::WriteMeas(op, false));
    const App::MeasConditions before = h.data->deviceMeasConditions;
    EXPECT_EQ(before.intgMode.value, 0); // unchanged after a failure
    // The darkless mode was changed as well but has no call of its own here.
    EXPECT_EQ(Methods(sensor->Calls()),
              (Strings{"SetMeasurementAngle", "SetSyncMode", "SetFrameMode", "SetNegativeValueMode"}));

    sensor->ClearCalls();
    EXPECT_TRUE(Probe::WriteMeas(op, true)); // the sync settings are skipped
    // The angle and the frame mode are sent again although they had succeeded. Unlike the set-up
    // write, this one takes over the conditions as a whole and only after the last call, so a
    // retry repeats them.
    EXPECT_EQ(Methods(sensor->Calls()), (Strings{"SetMeasurementAngle", "SetFrameMode", "SetNegativeValueMode"}));
    EXPECT_EQ(h.data->deviceMeasConditions.intgMode.value, 1);
    // The skipped sync settings are taken over with the rest, and so nothing counts as changed
    // afterwards.
    EXPECT_TRUE(h.data->deviceMeasConditions.frequency.valid);
    EXPECT_FALSE(Probe::MeasChanged(op));

    // A user CMF never reaches the instrument; the darkless mode alone is no change.
    e.cmf.value = 4;
    sensor->ClearCalls();
    EXPECT_TRUE(Probe::WriteMeas(op, false));
    // Success without a call: a write that finds nothing for the instrument is not a failure.
    EXPECT_TRUE(sensor->Calls().empty());
    e.darklessMode.value = 0;
    EXPECT_FALSE(Probe::MeasChanged(op));
}

TEST_F(InstrumentUtilityTest, CheckBeforeWriteAsksForTheMissingEntry)
{
    Start();
    struct Case {
        int sync;
        bool frequency;
        int speed;
        bool time;
        bool scan;
        // A pointer, so that null can stand for the cases where nothing is missing.
        const QString* message;
    };
    // Sync mode 1 needs a frequency, and the text mentions the scan if the instrument supports
    // one. Sync modes 0 and 2 need none. Speed mode 3 needs an integration time, so it is the one
    // where the missing time is reported.
    const Case cases[] = {
        {1, false, 0, true, true, &MESSAGE_MSG_ERR_ENTER_SYNC_FREQ_OR_SCAN},
        {1, false, 0, true, false, &MESSAGE_MSG_ERR_ENTER_SYNC_FREQ},
        {2, false, 0, false, true, nullptr},
        {0, false, 0, false, true, nullptr},
        {0, true, 3, false, true, &MESSAGE_MSG_ERR_ENTER_INTEG_TIME},
        {1, true, 2, true, true, nullptr},
    };
    for (const Case& c : cases) {
        App::MeasConditions& e = Probe::Edited(op);
        // Every field that the check depends on is set in each pass, so the cases share one
        // started operation without affecting one another.
        e.syncMode.value = c.sync;
        e.frequency.valid = c.frequency;
        e.speedMode.value = c.speed;
        e.integrationTimeUsec.valid = c.time;
        Probe::Supported(op).isEmissionFrequencySupported = c.scan;
        const auto message = Probe::Check(op);
        EXPECT_EQ(message.has_value(), c.message != nullptr);
        // Both sides are tested first, since either may be empty. A mismatch has already been
        // reported above, and comparing would dereference nothing.
        if (c.message && message) {
            EXPECT_EQ(*message, *c.message);
        }
    }
}

} // namespace
