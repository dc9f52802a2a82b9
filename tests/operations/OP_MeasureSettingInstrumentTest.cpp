// The measure-setting dialog's instrument actions against a fake instrument: Scan, Pre Meas,
// Acquire Dark and Read from Instrument Setting, with the pushed operations' outcomes set in the
// application data as they leave them.

#include "operations/MeasureSettingFixture.h"

namespace {

// Signal names as the recorder stores them. The tests compare whole lists of these, so both a name
// and its position count.
const QString ScanResult = QStringLiteral("broadcast_UpdatedScanResult");
const QString TabApplyDone = QStringLiteral("broadcast_MeasSettingTabApplyDone");
// Compared with the box's text as a whole, so the line break and the bullet have to match too.
const QString DarkConfirm = QStringLiteral(
    "Dark measurement following settings will be performed.\n・The measurement conditions for dark measurement will "
    "be set on the instrument.");
const QString ReadConfirm = QStringLiteral("Read the measurement conditions from the instrument. Continue?");

// Each test plays both sides of a pushed operation: it presses a button, checks the push request,
// writes the outcome into h.data and calls Returned() to let the dialog's operation go on.
class MeasureSettingInstrumentTest : public MeasureSettingTest {
protected:
    // The pushed operation has popped: the waiting substate goes on.
    void Returned()
    {
        // Signals, instrument calls and requests are dropped before resuming, so later checks see
        // what the return itself caused. Set the outcome in h.data before this call, and check the
        // push before it as well.
        recorder.Clear();
        sensor->ClearCalls();
        h.ClearActions();
        h.Resume(op);
    }
    std::vector<bool> Enables() const
    {
        // Gathers the argument of each Enable signal in order, so a test can tell one lock or
        // unlock from a repeated one. False locks the dialog, true unlocks it.
        std::vector<bool> states;
        for (const SignalRecorder::Emission& e : recorder.Emissions())
            if (e.name == Enable)
                states.push_back(e.Arg<bool>(0));
        return states;
    }
    // Switches Read to its other path: with volatile memory it queries the instrument in remote
    // mode, without it no instrument call is made. Call it before the Read button is pressed.
    void SetVolatile() { h.data->connectedDevice->dataProfile.supportedFeatures.volatileMemory = true; }
};

// ---- Scan -------------------------------------------------------------------------------------

TEST_F(MeasureSettingInstrumentTest, AFoundFrequencyIsShownAsFoundAndTheValueTheScanHeldToTheRangeIsApplied)
{
    // Written to the applied settings before the dialog opens, so the working copy starts in INT
    // SYNC and the scan alone makes the difference to apply.
    h.data->appMeasConditions.measSettings.syncMode = {true, 1};
    Opened();
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_SYNC_SCAN_BUTTON);
    // The scan itself runs in another operation. Here the dialog's part ends with the push request
    // and the lock, and goes on when that operation returns.
    EXPECT_EQ(h.RequestTexts(), QStringList{"push 15"});
    EXPECT_EQ(Enables(), std::vector<bool>{false});

    h.data->syncScanSucceeded = true;
    // Two values come back from one scan: 250 Hz was found and is shown, while 200 Hz, the top of
    // the range, goes into the working copy. Passing the first one on would send a frequency
    // outside the range.
    h.data->syncScanFrequency = 250.0; // above the entry range of 20 to 200 Hz
    h.data->syncScanAppliedFrequency = 200.0;
    Returned();
    // The result and the apply status come before the unlock, so the dialog is up to date when the
    // user can press again.
    EXPECT_EQ(recorder.Names(), (QStringList{ScanResult, ApplyStatus, Enable}));
    const auto scan = recorder.Last(ScanResult);
    EXPECT_EQ(scan.Arg<double>(0), 250.0);
    EXPECT_EQ(scan.Arg<App::SyncMode>(1), App::SyncMode::InternalSync);
    EXPECT_EQ(scan.Arg<App::SpeedMode>(2), App::SpeedMode::Normal);
    EXPECT_EQ(scan.Arg<App::DarklessMode>(3), App::DarklessMode::StandardDark);
    EXPECT_TRUE(scan.Arg<bool>(4));
    EXPECT_TRUE(recorder.Last(ApplyStatus).Arg<bool>(0));
    EXPECT_EQ(Enables(), std::vector<bool>{true});

    // Applied as the scan held it: a value the instrument takes.
    Apply();
    // A single setter call: the speed and the other conditions didn't change, so they aren't sent
    // again. The last argument is the limited 200, not the 250 found.
    EXPECT_EQ(SetterCalls(), std::vector<std::string>{"SetSyncMode(7,1,200)"});
}

TEST_F(MeasureSettingInstrumentTest, AFrequencyFoundInNoSyncIsKeptButChangesNothingToApply)
{
    Opened();
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_SYNC_SCAN_BUTTON);
    h.data->syncScanSucceeded = true;
    h.data->syncScanFrequency = 59.94;
    h.data->syncScanAppliedFrequency = 59.94;
    Returned();
    EXPECT_EQ(recorder.Last(ScanResult).Arg<App::SyncMode>(1), App::SyncMode::NoSync);
    // The working frequency moves from 60 to 59.94, but without synchronisation it has no effect,
    // so it doesn't count as a difference. In INT SYNC the scan result does enable Apply.
    EXPECT_FALSE(recorder.Last(ApplyStatus).Arg<bool>(0));
}

TEST_F(MeasureSettingInstrumentTest, AScanThatFindsNothingGivesTheUnchangedConditionsAndUnlocks)
{
    Opened();
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_SYNC_SCAN_BUTTON);
    h.data->syncScanSucceeded = false;
    // The success flag decides, not the frequency. This value must be ignored, and the check below
    // still finds 60.
    h.data->syncScanFrequency = 120.0; // an earlier scan's
    Returned();
    // A failed scan sends the conditions again instead of a scan result, then unlocks. Without
    // that last signal the dialog would stay locked.
    EXPECT_EQ(recorder.Names(), (QStringList{Updated, Enable}));
    EXPECT_EQ(Shown().frequency.value, 60.0);
    EXPECT_TRUE(recorder.Last(Updated).Arg<bool>(1));
    EXPECT_EQ(Enables(), std::vector<bool>{true});
    EXPECT_TRUE(h.RequestTexts().isEmpty());
}

TEST_F(MeasureSettingInstrumentTest, ScanAndReadAskBeforeDroppingPreAndDarkMeasurementResults)
{
    // Both buttons share the question about the results, but Read puts its own confirmation in
    // front, so it needs one more YES.
    for (const ActionType button : {ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_SYNC_SCAN_BUTTON,
                                    ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_READ_BUTTON}) {
        SCOPED_TRACE(static_cast<int>(button));
        Opened();
        h.data->darkMeasFinished = true;
        Send(button);
        if (button == ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_READ_BUTTON) {
            EXPECT_EQ(LastBox(), ReadConfirm);
            Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
        }
        EXPECT_EQ(LastBox(), Invalidate);
        Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
        EXPECT_TRUE(h.RequestTexts().isEmpty());
        EXPECT_TRUE(h.data->darkMeasFinished);
        EXPECT_EQ(recorder.Count(Updated), 0);

        // Pressing the same button again in the same opening also shows that NO brought the dialog
        // back to a state where it accepts input.
        Send(button);
        if (button == ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_READ_BUTTON)
            Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
        // Answers the question about the results. YES clears darkMeasFinished before the scan is
        // pushed or the read is done.
        Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
        EXPECT_FALSE(h.data->darkMeasFinished);
        if (button == ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_SYNC_SCAN_BUTTON) {
            EXPECT_EQ(h.RequestTexts(), QStringList{"push 15"});
            // The scan leaves the operation waiting for the pushed one, so it has to be resumed
            // before the close below. Read is already finished here, as this instrument has no
            // volatile memory to query.
            h.Resume(op);
        } else {
            EXPECT_EQ(recorder.Count(Updated), 1);
        }
        h.Send(op, ActionType::USER_DIALOG_PRESSED_CLOSE);
    }
}

// ---- Pre Meas ---------------------------------------------------------------------------------

TEST_F(MeasureSettingInstrumentTest, PreMeasHandsOverTheWorkingConditionsAndACancelChangesNothing)
{
    Opened();
    // An edit that hasn't been applied. Finding it in preMeasConditions shows that the
    // pre-measurement gets the working copy and not the applied settings.
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_FRAME_MODE, QVariant::fromValue(App::FrameMode::DoubleFrame));
    recorder.Clear();
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_PREMEAS_BUTTON);
    EXPECT_EQ(h.RequestTexts(), QStringList{"push 16"});
    EXPECT_EQ(Enables(), std::vector<bool>{false});
    EXPECT_EQ(h.data->preMeasConditions.measSettings.intgMode.value, static_cast<int>(App::FrameMode::DoubleFrame));
    EXPECT_EQ(h.data->preMeasConditions.measSettings.speedMode.value, 0);

    // This combination stands for a cancel: go on, no result, nothing written to the instrument.
    // What follows is an unlock alone, with no reading back and no file saved.
    h.data->preMeasContinue = true;
    h.data->preMeasResultReturned = false;
    h.data->preMeasSettingsApplied = false;
    Returned();
    EXPECT_EQ(recorder.Names(), QStringList{Enable});
    EXPECT_EQ(Enables(), std::vector<bool>{true});
    EXPECT_TRUE(sensor->Calls().empty());
    EXPECT_TRUE(UserFiles().isEmpty());
}

TEST_F(MeasureSettingInstrumentTest, APreMeasurementThatWroteReReadsAnnouncesAndSavesTheConditions)
{
    Opened();
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_PREMEAS_BUTTON);
    // What the pre-measurement left: MANUAL with its time and ND, on the instrument and stored.
    App::MeasConditions& stored = h.data->appMeasConditions.measSettings;
    // The pre-measurement changes both the stored conditions and the instrument, so the test sets
    // the same speed, time and filter on both sides.
    stored.speedMode = {true, 3};
    stored.integrationTimeUsec = {true, 20000};
    stored.inNdFilter = {true, 1};
    sensor->speedMode = 3;
    sensor->speedValue = 20000;
    sensor->speedOption = 1;
    // Frame mode and darkless mode are set on the instrument alone. Seeing 1 for both in the
    // dialog proves that the values were read back and not copied from the stored conditions.
    sensor->frameMode = 1;
    sensor->darklessMode = 1;
    h.data->preMeasContinue = true;
    h.data->preMeasResultReturned = true;
    h.data->preMeasSettingsApplied = true;
    Returned();

    // Six reads in this order and no setter: the instrument already has the settings, so they are
    // fetched and not written again.
    EXPECT_EQ(sensor->Calls(), (std::vector<std::string>{"GetSyncMode(7)", "GetFrameMode(7)", "GetMeasurementAngle(7)",
                                                         "GetUserCalibChannel(7)", "GetMeasurementSpeed(7)",
                                                         "GetDarklessMode(7)"}));
    // The dialog is unlocked and updated first, then the change is announced, and the busy pair of
    // the save comes last. A failed save therefore can't hold back the update.
    EXPECT_EQ(recorder.Names(), (QStringList{Enable, Updated, ApplyStatus, TabApplyDone, SetBusy, Unset}));
    EXPECT_EQ(Enables(), std::vector<bool>{true});
    const App::MeasConditions shown = Shown();
    EXPECT_EQ(shown.speedMode.value, 3);
    EXPECT_EQ(shown.integrationTimeUsec.value, 20000);
    EXPECT_TRUE(shown.integrationTimeUsec.valid);
    EXPECT_EQ(shown.inNdFilter.value, 1);
    EXPECT_EQ(shown.intgMode.value, 1);
    EXPECT_EQ(shown.darklessMode.value, 1);
    EXPECT_FALSE(shown.frequency.valid); // NO SYNC
    // Working copy and stored conditions both took over the values read back, so nothing is left
    // to apply.
    EXPECT_FALSE(recorder.Last(ApplyStatus).Arg<bool>(0));
    const auto model = recorder.Last(TabApplyDone).Arg<App::MeasureSettingModel>(0);
    EXPECT_EQ(model.appMeasConditions.measSettings.speedMode.value, 3);
    EXPECT_EQ(h.data->appMeasConditions.measSettings.intgMode.value, 1);
    EXPECT_EQ(SavedMeasSettings().value("speedMode").toInt(), 3)
        << h.ReadUserFile(MeasFile).toStdString();
    // The save goes through a file with this ending, which must be gone once the save has
    // succeeded.
    EXPECT_FALSE(h.UserFileExists(MeasFile + ".tmp"));
    EXPECT_TRUE(h.RequestTexts().isEmpty());
}

TEST_F(MeasureSettingInstrumentTest, AFailedReReadKeepsTheStoredConditionsAndAFailedWriteOffersARetry)
{
    // The save first writes to this name, and a folder there makes that fail until it is removed.
    ASSERT_TRUE(QDir(h.UserFolder()).mkdir(MeasFile + ".tmp")); // a folder where the file goes
    Opened();
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_PREMEAS_BUTTON);
    h.data->appMeasConditions.measSettings.speedMode = {true, 3};
    // The first read fails with code 2010, and the check below finds no further call: one failure
    // ends the whole reading back.
    sensor->Script("GetSyncMode", {{2010, 0}});
    h.data->preMeasContinue = true;
    h.data->preMeasResultReturned = true;
    h.data->preMeasSettingsApplied = true;
    Returned();
    EXPECT_EQ(sensor->Calls(), std::vector<std::string>{"GetSyncMode(7)"});
    EXPECT_EQ(h.LogLinesWith("OP_MeasureSetting::GetMeasConditionsFromDevice: Failed to get application measurement "
                             "conditions from device!").size(),
              1);
    // The fake instrument was never given speed 3, so this value comes from the stored conditions.
    // The change is still announced and the save still tried.
    EXPECT_EQ(Shown().speedMode.value, 3);
    EXPECT_EQ(recorder.Count(TabApplyDone), 1);
    EXPECT_EQ(LastBox(), SaveFailed);
    EXPECT_EQ(h.LogLinesWith("OP_MeasureSetting::do_Substate_04_02_01_Showing_App_Meas_Cond_File_Write_Failed: "
                             "Failed to write Meas setting file").size(),
              1);
    // The folder still blocks the write, so the retry fails and brings a second box. Once the
    // folder is removed, the next YES succeeds and the count stays at two.
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(recorder.Count(AskUser), 2); // still blocked
    ASSERT_TRUE(QDir(h.UserFolder()).rmdir(MeasFile + ".tmp"));
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(recorder.Count(AskUser), 2);
    EXPECT_EQ(SavedMeasSettings().value("speedMode").toInt(), 3);

    // NO leaves the file behind and returns to the dialog.
    ASSERT_TRUE(QDir(h.UserFolder()).mkdir(MeasFile + ".tmp"));
    // The three flags from the first round are still set, so this return tries to save again and
    // meets the blocked file.
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_PREMEAS_BUTTON);
    Returned();
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    Send(ActionType::USER_DIALOG_PRESSED_CLOSE);
    // Close goes straight to the pop without a question: a file that wasn't written doesn't count
    // as an unapplied change.
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

TEST_F(MeasureSettingInstrumentTest, ADeclinedRetryInThePreMeasurementLeadsToTheDisconnectBox)
{
    Opened();
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_PREMEAS_BUTTON);
    // This flag outweighs the next one. Although settings were applied, nothing is read back from
    // the instrument; the disconnect box comes at once, and its OK closes the dialog and switches
    // the operation.
    h.data->preMeasContinue = false;
    h.data->preMeasSettingsApplied = true;
    Returned();
    EXPECT_TRUE(sensor->Calls().empty());
    EXPECT_EQ(LastBox(), WillDisconnect);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(recorder.Last(Close).name, Close);
    EXPECT_EQ(h.RequestTexts(), QStringList{"switch 3"});
}

// ---- Acquire Dark -----------------------------------------------------------------------------

TEST_F(MeasureSettingInstrumentTest, AcquireDarkAppliesTheChangedConditionsWithoutTheCalculationSettingsFirst)
{
    Opened();
    // Changed after the opening, so the working copy keeps the earlier function. An ordinary apply
    // would see a difference here, which lets the test show that the dark measurement leaves the
    // calculation settings alone.
    h.data->appSetupInfo.calcSettings.selectedCmfIndex = 1; // the dialog's CMF now differs
    SelectSpeed(App::SpeedMode::Fast);
    recorder.Clear();
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_DARKMEAS_BUTTON);
    EXPECT_EQ(LastBox(), DarkConfirm);
    EXPECT_EQ(recorder.Last(AskUser).Arg<App::UserDialogType>(4), App::UserDialogType::Warning);
    EXPECT_EQ(recorder.Last(AskUser).Arg<App::UserDialogResponseConfig>(5), App::UserDialogResponseConfig::YesNo);
    // Until the warning is confirmed, nothing reaches the instrument.
    EXPECT_TRUE(SetterCalls().empty());

    recorder.Clear();
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    // The speed is the one condition that changed, so one setter goes out. The conditions are
    // applied before the push, because the dark measurement has to run under them.
    EXPECT_EQ(SetterCalls(), std::vector<std::string>{"SetMeasurementSpeed(7,1,100000,0)"});
    EXPECT_EQ(h.RequestTexts(), QStringList{"push 17"});
    EXPECT_EQ(Enables(), std::vector<bool>{false});
    // The apply is announced through the tab signal, not the one of an ordinary Apply. The
    // conditions file is saved, while the settings file isn't created, which leaves the differing
    // function out of it.
    EXPECT_EQ(recorder.Count(TabApplyDone), 1);
    EXPECT_EQ(recorder.Count(ApplyDone), 0);
    EXPECT_EQ(h.data->appMeasConditions.measSettings.speedMode.value, 1);
    EXPECT_EQ(SavedMeasSettings().value("speedMode").toInt(), 1);
    EXPECT_FALSE(h.UserFileExists(SettingsFile));

    Returned();
    EXPECT_EQ(recorder.Names(), QStringList{Enable});
    EXPECT_EQ(Enables(), std::vector<bool>{true});
}

TEST_F(MeasureSettingInstrumentTest, AcquireDarkWithAnInvalidFrequencyStopsAtTheValidationBox)
{
    Opened();
    // INT SYNC needs a frequency, and an empty text gives none. The conditions are checked after
    // the confirmation, so the test answers YES before the validation box appears.
    SelectSync(App::SyncMode::InternalSync, QString());
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_DARKMEAS_BUTTON);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_TRUE(LastBox().startsWith("SYNC frequency is blank.")) << LastBox().toStdString();
    EXPECT_TRUE(h.RequestTexts().isEmpty());
    // Validation comes before the first setter, so an invalid entry leaves neither a partly
    // changed instrument nor a pushed operation.
    EXPECT_TRUE(SetterCalls().empty());
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);

    // NO at the confirmation does nothing either.
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_DARKMEAS_BUTTON);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_TRUE(h.RequestTexts().isEmpty());
}

// ---- Read from Instrument Setting -------------------------------------------------------------

TEST_F(MeasureSettingInstrumentTest, ReadWithoutVolatileMemoryBuildsTheConditionsFromTheInstrumentsOwnAlone)
{
    // These values differ from the applied ones, for example speed 5 against 0, so the values
    // shown reveal where they came from.
    App::MeasConditions own = SampleMeasConditions(1, 5); // INT SYNC, SUPER-FAST1
    own.frequency = {true, 250.0};
    own.intgMode = {true, 1};
    own.angle = {true, 2};
    own.userCalCh = {true, 3};
    // Marked valid here but expected as invalid in the dialog: speed 5 isn't the manual mode, 3,
    // so the time has no meaning with it.
    own.integrationTimeUsec = {true, 5000};
    own.inNdFilter = {true, 1};
    // The sole source when there is no volatile memory, which is why the list of instrument calls
    // has to stay empty below.
    h.data->deviceMeasConditions = own;
    for (const bool angleControlled : {true, false}) {
        SCOPED_TRACE(angleControlled);
        Connect(angleControlled);
        Opened();
        Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_READ_BUTTON);
        EXPECT_EQ(LastBox(), ReadConfirm);
        recorder.Clear();
        Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
        EXPECT_TRUE(sensor->Calls().empty());
        EXPECT_EQ(recorder.Names(), (QStringList{Updated, ApplyStatus}));
        const App::MeasConditions shown = Shown();
        EXPECT_EQ(shown.syncMode.value, 1);
        EXPECT_TRUE(shown.frequency.valid);
        // The instrument's 250 Hz is limited to 200, the upper end of the entry range, as with a
        // scan.
        EXPECT_EQ(shown.frequency.value, 200.0); // within the entry range
        EXPECT_EQ(shown.intgMode.value, 1);
        // The stored angle 2 is taken when the application controls the angle; without that
        // control the dialog shows 0 instead.
        EXPECT_EQ(shown.angle.value, angleControlled ? 2 : 0);
        EXPECT_EQ(shown.userCalCh.value, 3);
        EXPECT_EQ(shown.speedMode.value, 5);
        EXPECT_FALSE(shown.integrationTimeUsec.valid);
        EXPECT_EQ(shown.inNdFilter.value, 1);
        // The sample conditions don't set this one in the test. It is expected together with speed
        // 5, whereas the read with speed 3 in the next test expects 0.
        EXPECT_EQ(shown.darklessMode.value, static_cast<int>(App::DarklessMode::IntelligentDarkAuto));
        EXPECT_TRUE(recorder.Last(ApplyStatus).Arg<bool>(0));
        // Only shown: the application's conditions are unchanged.
        EXPECT_EQ(h.data->appMeasConditions.measSettings.speedMode.value, 0);
        // What was read differs from the applied settings, so Close asks first. YES answers it and
        // lets the next round connect and open again.
        Send(ActionType::USER_DIALOG_PRESSED_CLOSE);
        Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    }
}

TEST_F(MeasureSettingInstrumentTest, ReadWithVolatileMemoryReadsInRemoteModeOneAndRestoresInTwo)
{
    SetVolatile();
    // The instrument is set differently from these conditions below: INT SYNC at 50 Hz, manual
    // speed with 30000 and frame mode 1. Those are what Read should show, and these differences
    // have to be undone afterwards.
    h.data->deviceMeasConditions = SampleMeasConditions();
    sensor->syncMode = 1;
    sensor->syncFrequency = 50.0;
    sensor->speedMode = 3;
    sensor->speedValue = 30000;
    sensor->frameMode = 1;
    Opened();
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_READ_BUTTON);
    recorder.Clear();
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    // Remote mode 1 frames the five reads. After the change to mode 2 the conditions are written
    // back: sync was read as 1 at 50 Hz and is restored as 0 at 60 Hz. Angle and channel, which
    // the test didn't change, get no setter.
    EXPECT_EQ(sensor->Calls(),
              (std::vector<std::string>{"SetRemoteMode(7,1)", "GetSyncMode(7)", "GetFrameMode(7)",
                                        "GetMeasurementAngle(7)", "GetUserCalibChannel(7)",
                                        "GetMeasurementSpeed(7)", "SetRemoteMode(7,2)", "SetSyncMode(7,0,60)",
                                        "SetMeasurementSpeed(7,0,100000,0)", "SetFrameMode(7,0)"}));
    // Two busy periods come before the update, so the dialog gets the values only after the
    // write-back is done.
    EXPECT_EQ(recorder.Names(), (QStringList{SetBusy, Unset, SetBusy, Unset, Updated, ApplyStatus}));
    const App::MeasConditions shown = Shown();
    EXPECT_EQ(shown.syncMode.value, 1);
    EXPECT_EQ(shown.frequency.value, 50.0);
    EXPECT_EQ(shown.speedMode.value, 3);
    EXPECT_EQ(shown.integrationTimeUsec.value, 30000);
    // Valid here, unlike in the test without volatile memory, because speed 3 is the mode that
    // uses a time.
    EXPECT_TRUE(shown.integrationTimeUsec.valid);
    EXPECT_EQ(shown.intgMode.value, 1);
    EXPECT_EQ(shown.darklessMode.value, 0);
}

TEST_F(MeasureSettingInstrumentTest, AFailedRemoteModeOffersARetryThatRepeatsTheWholeStep)
{
    SetVolatile();
    h.data->deviceMeasConditions = SampleMeasConditions();
    sensor->Script("SetRemoteMode", {{2010, 0}});
    Opened();
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_READ_BUTTON);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    // After the failure nothing else is sent: no read is tried outside remote mode.
    EXPECT_EQ(sensor->Calls(), std::vector<std::string>{"SetRemoteMode(7,1)"});
    EXPECT_EQ(LastBox(), CommRetry);
    EXPECT_EQ(h.LogLinesWith("OP_MeasureSetting::SetRemoteMode: Failed to set remote mode settings!").size(), 1);
    // The box explains the failure with the text for the instrument's return code, here the
    // scripted 2010.
    EXPECT_EQ(recorder.Last(AskUser).Arg<QString>(1), CommonUtil::GetRetCodeMessage(2010));
    sensor->ClearCalls();
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    ASSERT_FALSE(sensor->Calls().empty());
    // The retry starts again at the switch to mode 1 and not at the first read, which needs that
    // mode.
    EXPECT_EQ(sensor->Calls().front(), "SetRemoteMode(7,1)");
    EXPECT_EQ(recorder.Count(Updated), 1);

    // The instrument's ESC key while writing back: the dialog closes and 184 goes down.
    sensor->Script("SetRemoteMode", {{0, 0}, {1000, 0}});
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_READ_BUTTON);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop 184"});
}

} // namespace
