// The measure-setting dialog's Scan and Acquire Dark through libVQ7700Plugin.so against a
// simulated VQ-7700: the dialog operation and the operations it pushes take turns as on the stack.

#include "operations/OP_DarkMeas.h"
#include "operations/OP_MeasureSetting.h"
#include "operations/OP_SyncScan.h"
#include "operations/MeasureSettingSamples.h"
#include "operations/SimulatedVq7700Fixture.h"

#include "device/DeviceCommSettings.h"

namespace {

// A test plays the stack's part itself: it sends the dialog a user action, reads the recorded
// request to see which operation would be pushed, builds and runs that operation on the same
// h.data, and resumes the dialog after the pop. The two operations share their results through
// h.data.
class MeasureSettingSimulatorTest : public SimulatedVq7700Test {
protected:
    void SetUp() override
    {
        SimulatedVq7700Test::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so without this check the
        // lines below would go on with a fixture that is not set up.
        if (HasFatalFailure())
            return;
        h.measConditionsConfig->SetDeviceInfo(device);
        App::MeasConditions& stored = h.data->appMeasConditions.measSettings;
        stored = SampleMeasConditions();
        // The sample marks the angle as valid; the profile of the simulated instrument has the
        // last word on it.
        stored.angle.valid = device->dataProfile.measurementAngle.supported;
        // The instrument holds the stored conditions, as after the connection.
        ASSERT_EQ(DeviceCommUtil::SetSyncSettings(stored.syncMode, stored.frequency.value, device), (VQX::RetCode{0, 0}));
        ASSERT_EQ(DeviceCommUtil::SetMeasSpeedSettings(stored.speedMode, stored.integrationTimeUsec.value,
                                                       stored.inNdFilter.value, device),
                  (VQX::RetCode{0, 0}));
        ASSERT_EQ(DeviceCommUtil::SetFrameModeSettings(stored.intgMode, device), (VQX::RetCode{0, 0}));
        ASSERT_EQ(DeviceCommUtil::SetDarklessModeSettings(stored.darklessMode, device), (VQX::RetCode{0, 0}));
        // Opened after the instrument and the stored conditions agree, so that a later difference
        // comes from the test's own edit. The check that no SCMS is sent for an unchanged sync
        // setting rests on this.
        h.Start(dialog);
        ASSERT_EQ(dialogSignals.Count("broadcast_OpenMeasureSetting"), 1);
    }

    // The request the dialog operation made last.
    QString LastRequest() const { return h.RequestTexts().value(h.RequestTexts().size() - 1); }

    OP_MeasureSetting dialog{h.data, h.creator, h.measConditionsConfig, h.appSetupConfig};
    SignalRecorder dialogSignals{&dialog};
};

TEST_F(MeasureSettingSimulatorTest, ScanFillsTheDialogsFrequencyFromTheInstrumentsScan)
{
    // Counted in hundredths of a hertz: 5994 must reach the dialog as 59.94.
    sim->UpdateState([](vqsim::InstrumentState& state) { state.structured.externalSyncFrequency = 5994; });
    sim->ClearLog();
    h.Send(dialog, ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_SYNC_SCAN_BUTTON);
    ASSERT_EQ(LastRequest(), "push 15");

    OP_SyncScan scan(h.data, h.creator);
    SignalRecorder scanSignals(&scan);
    h.Start(scan);
    ASSERT_EQ(scanSignals.Last(AskUser).Arg<QString>(0), "Frequency detection will start. Continue?");
    h.Send(scan, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    ASSERT_EQ(scanSignals.Last(AskUser).Arg<QString>(0), "Frequency detection is successful.")
        << scanSignals.Last(AskUser).Arg<QString>(1).toStdString();
    h.Send(scan, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    ASSERT_EQ(LastRequest(), "pop");

    // The harness records the pop but does not act on it. Resume gives the dialog its turn again,
    // and the found frequency is broadcast then.
    h.Resume(dialog);
    const auto found = dialogSignals.Last("broadcast_UpdatedScanResult");
    ASSERT_EQ(found.name, "broadcast_UpdatedScanResult");
    EXPECT_DOUBLE_EQ(found.Arg<double>(0), 59.94);
    const std::vector<std::string> requests = Requests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), "MLSF"), requests.end());
    EXPECT_TRUE(dialogSignals.Last("broadcast_EnableMeasureSettingUi").Arg<bool>(0));
}

// A scan that finds a frequency beyond the instrument's range: the dialog shows what was found, the
// box says which frequency is set, and Apply sets that one, which the instrument takes.
TEST_F(MeasureSettingSimulatorTest, AScannedFrequencyOutOfRangeIsShownAsFoundAndAppliedWithinTheRange)
{
    h.Send(dialog, ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_SYNC_MODE,
           QVariant::fromValue(App::SyncSettingsPayload{App::SyncMode::InternalSync, QStringLiteral("60")}));
    // 25000 stands for 250.00 Hz. The upper limit in the box text is 200.00 Hz, so the dialog
    // shows 250.0 while Apply sends 200.00 Hz, which is 20000 in the simulator's state.
    sim->UpdateState([](vqsim::InstrumentState& state) { state.structured.externalSyncFrequency = 25000; });
    h.Send(dialog, ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_SYNC_SCAN_BUTTON);
    ASSERT_EQ(LastRequest(), "push 15");
    OP_SyncScan scan(h.data, h.creator);
    SignalRecorder scanSignals(&scan);
    h.Start(scan);
    h.Send(scan, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(scanSignals.Last(AskUser).Arg<QString>(0),
              "Frequency detection is successful.\nThe detected 250.00 Hz is outside 0.50 to 200.00 Hz; 200.00 Hz is set.");
    h.Send(scan, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    ASSERT_EQ(LastRequest(), "pop");
    h.Resume(dialog);
    EXPECT_DOUBLE_EQ(dialogSignals.Last("broadcast_UpdatedScanResult").Arg<double>(0), 250.0);

    sim->ClearLog();
    h.Send(dialog, ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_APPLY_BUTTON);
    // Apply may ask before it writes. A question mark in the last box is answered with Yes, as an
    // open question would hold back the SCMS command looked for below.
    if (dialogSignals.Last(AskUser).Arg<QString>(0).contains(u'?'))
        h.Send(dialog, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    const std::vector<vqsim::LogEntry> log = sim->ReceivedCommands();
    const auto sync = std::find_if(log.begin(), log.end(), [](const vqsim::LogEntry& e) {
        return e.request.rfind("SCMS", 0) == 0;
    });
    ASSERT_NE(sync, log.end()) << "no sync setting was sent";
    EXPECT_EQ(sync->reply, "OK00") << sync->request;
    EXPECT_EQ(sim->State().conditions.syncFrequency, 20000);
}

TEST_F(MeasureSettingSimulatorTest, AcquireDarkWritesTheChangedConditionsAndThenMeasuresTheDark)
{
    // The stored speed mode is 0 and Fast is the one edit, so the speed command is the one setting
    // command due.
    h.Send(dialog, ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_SPEED_MODE,
           QVariant::fromValue(App::SpeedMode::Fast));
    sim->ClearLog();
    h.Send(dialog, ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_DARKMEAS_BUTTON);
    h.Send(dialog, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    // By the time the dark operation is requested, the instrument already holds the new speed
    // mode; a dark measurement taken before that would belong to the old conditions.
    ASSERT_EQ(LastRequest(), "push 17") << dialogSignals.Last(AskUser).Arg<QString>(0).toStdString();
    EXPECT_EQ(sim->State().conditions.speedMode, 1);

    OP_DarkMeas dark(service, h.data, h.creator);
    SignalRecorder darkSignals(&dark);
    h.Start(dark);
    // The result box may come after Start has returned, so the operation is pumped until a box is
    // recorded.
    ASSERT_TRUE(Pump(dark, [&] { return darkSignals.Count(AskUser) > 0; }));
    EXPECT_EQ(darkSignals.Last(AskUser).Arg<QString>(0), "Dark measurement is successful.");
    h.Send(dark, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    ASSERT_EQ(LastRequest(), "pop");
    h.Resume(dialog);
    EXPECT_TRUE(dialogSignals.Last("broadcast_EnableMeasureSettingUi").Arg<bool>(0));
    EXPECT_TRUE(h.data->darkMeasFinished);

    // The setting command first, then the dark measurement.
    const std::vector<std::string> requests = Requests();
    const auto speed = std::find_if(requests.begin(), requests.end(),
                                    [](const std::string& r) { return r.rfind("SPMS,1", 0) == 0; });
    const auto measure = std::find(requests.begin(), requests.end(), "DMES");
    // Iterators into one vector compare by position. Both are checked against end() first, since a
    // missing DMES would equal end() and let a found SPMS pass as the earlier one.
    ASSERT_NE(speed, requests.end());
    ASSERT_NE(measure, requests.end());
    EXPECT_LT(speed, measure);
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const std::string& r) { return r.rfind("SCMS", 0) == 0; }),
              0)
        << "only the changed speed is set";
}

} // namespace
