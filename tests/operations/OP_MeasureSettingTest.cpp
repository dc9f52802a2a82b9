// The measure-setting operation against a fake instrument: opening, edits, closing and Apply.


#include "operations/MeasureSettingFixture.h"

namespace {

// ---- Opening ----------------------------------------------------------------------------------

TEST_F(MeasureSettingTest, OpeningReportsInOrderClearsTheFlagsAndReadsTheAngleOfAKnobSetInstrument)
{
    Connect(false); // the angle is set on the instrument
    sensor->angle = 2;
    // Both flags start as true so that the checks further down can tell a cleared flag from one
    // that was false all along.
    h.data->darkMeasFinished = true;
    h.data->preMeasResultReturned = true;
    h.data->appMeasConditions.measSettings.syncMode = {true, 1};
    // Both valid flags contradict the modes: INT SYNC with a frequency marked as not valid, and
    // NORMAL speed with a time marked as valid. Opening has to derive the flags again before it
    // hands the conditions to the dialog.
    h.data->appMeasConditions.measSettings.frequency = {false, 59.94};
    h.data->appMeasConditions.measSettings.integrationTimeUsec = {true, 5};
    h.Start(op);

    // The angle comes after Open: the dialog is told to open with the stored values, and the
    // reading from the instrument follows as a separate report.
    EXPECT_EQ(recorder.Names(), (QStringList{SupportedMeas, InitMeas, SupportedCalc, InitCalc, Open, Angle}));
    EXPECT_EQ(sensor->Calls(), (std::vector<std::string>{"GetMeasurementAngle(7)"}));
    EXPECT_FALSE(h.data->darkMeasFinished);
    EXPECT_FALSE(h.data->preMeasResultReturned);
    // The stored valid flags follow the modes: a frequency in INT SYNC, no time in NORMAL.
    const auto init = recorder.Last(InitMeas);
    EXPECT_TRUE(init.Arg<App::MeasConditions>(0).frequency.valid);
    EXPECT_FALSE(init.Arg<App::MeasConditions>(0).integrationTimeUsec.valid);
    EXPECT_TRUE(init.Arg<bool>(1));
    // The instrument's number 2 stands for Angle0_1, so number and name do not run in step. The
    // reading also goes into the applied conditions, which is why the same reading has nothing to
    // report later on.
    EXPECT_EQ(recorder.Last(Angle).Arg<App::MeasAngle>(0), App::MeasAngle::Angle0_1);
    EXPECT_EQ(h.data->appMeasConditions.measSettings.angle.value, 2);
    const auto model = recorder.Last(Open).Arg<App::MeasureSettingModel>(0);
    EXPECT_EQ(model.supportedSettings.frequencyRange.max, 200.0);
    EXPECT_EQ(model.calcSettings.cmfList.size(), 3u);
    // No request to leave or switch has been made, so the operation stays on to serve the dialog.
    EXPECT_TRUE(h.RequestTexts().isEmpty());

    // The same angle again: read, nothing to report.
    recorder.Clear();
    // Entering the measurement tab reads the angle again. The call count of 2 proves that the
    // instrument is asked even though an equal value causes no report.
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_MEAS_SETTING_TAB);
    EXPECT_TRUE(recorder.Names().isEmpty());
    EXPECT_EQ(sensor->CallCount("GetMeasurementAngle"), 2);
}

TEST_F(MeasureSettingTest, AnAngleTheApplicationControlsIsNotRead)
{
    // Without Connect(false) the angle belongs to the application, so opening makes no instrument
    // call at all and the Angle report is absent.
    h.Start(op);
    EXPECT_EQ(recorder.Names(), (QStringList{SupportedMeas, InitMeas, SupportedCalc, InitCalc, Open}));
    EXPECT_TRUE(sensor->Calls().empty());
}

TEST_F(MeasureSettingTest, AnAngleThatCannotBeReadOffersARetryAndNoDisconnects)
{
    Connect(false);
    // The results are used up in order, one for each call: the first read fails with 1005, and the
    // repeat after Yes succeeds with 0.
    sensor->Script("GetMeasurementAngle", {{1005, 0}, {0, 0}});
    h.Start(op);
    EXPECT_EQ(LastBox(), CommRetry);
    EXPECT_EQ(h.LogLinesWith("OP_MeasureSetting::do_Substate_90_Updating_MeasAngle_From_Hardware: Failed to get "
                             "measurement angle settings!").size(),
              1);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(sensor->CallCount("GetMeasurementAngle"), 2);
    // This is still the one box from the first failure; a retry that succeeds asks nothing more.
    EXPECT_EQ(recorder.Count(AskUser), 1);

    // Now idle: a further failure and No lead to the disconnection.
    sensor->Script("GetMeasurementAngle", {{1005, 0}});
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_MEAS_SETTING_TAB);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    // No does not leave at once. A second box announces the disconnection, and closing the dialog
    // and the switch request wait for its OK.
    EXPECT_EQ(LastBox(), WillDisconnect);
    recorder.Clear();
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(recorder.Names(), (QStringList{Close}));
    EXPECT_EQ(h.RequestTexts(), (QStringList{"switch 3"}));
}

// ---- Edits ------------------------------------------------------------------------------------

TEST_F(MeasureSettingTest, EditsChangeTheWorkingCopyOnly)
{
    Opened();
    // INT SYNC with an empty frequency: the largest finite double, not valid.
    SelectSync(App::SyncMode::InternalSync, QString());
    EXPECT_EQ(Shown().syncMode.value, 1);
    EXPECT_FALSE(Shown().frequency.valid);
    EXPECT_EQ(Shown().frequency.value, std::numeric_limits<double>::max());
    // The second argument of the update follows completeness: false while INT SYNC has no
    // frequency, true once 59.94 is typed. The apply status is separate and already true, because
    // the sync mode differs from the applied one.
    EXPECT_FALSE(recorder.Last(Updated).Arg<bool>(1));
    EXPECT_TRUE(recorder.Last(ApplyStatus).Arg<bool>(0));

    TypeFrequency(QStringLiteral("59.94"));
    EXPECT_TRUE(Shown().frequency.valid);
    EXPECT_DOUBLE_EQ(Shown().frequency.value, 59.94);
    EXPECT_TRUE(recorder.Last(Updated).Arg<bool>(1));
    // Neither text yields a finite number, so the frequency typed before and its valid flag both
    // survive.
    for (const char* text : {"nan", "1e400"}) {
        TypeFrequency(QString::fromLatin1(text));
        EXPECT_TRUE(Shown().frequency.valid) << text;
        EXPECT_DOUBLE_EQ(Shown().frequency.value, 59.94) << text;
    }

    // Back to NO SYNC: a typed frequency keeps the old value and is not valid.
    SelectSync(App::SyncMode::NoSync, QString());
    TypeFrequency(QStringLiteral("50"));
    EXPECT_FALSE(Shown().frequency.valid);
    // The 59.94 also shows that choosing NO SYNC with an empty text left the frequency alone; had
    // that text been applied, the value would be the largest double by now.
    EXPECT_DOUBLE_EQ(Shown().frequency.value, 59.94);

    // MANUAL needs a time that has not been typed yet, so the flag is off at first. 12.3456789 ms
    // is then rounded to 12.34568 ms and stored as 12346 microseconds.
    SelectSpeed(App::SpeedMode::Manual);
    EXPECT_FALSE(Shown().integrationTimeUsec.valid);
    TypeTime(QStringLiteral("12.3456789"));
    EXPECT_TRUE(Shown().integrationTimeUsec.valid);
    EXPECT_EQ(Shown().integrationTimeUsec.value, 12346);
    for (const char* text : {"nan", "1e400"}) {
        TypeTime(QString::fromLatin1(text));
        EXPECT_EQ(Shown().integrationTimeUsec.value, 12346) << text;
    }

    Send(ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_FRAME_MODE, QVariant::fromValue(App::FrameMode::SingleFrame));
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_ANGLE, QVariant::fromValue(App::MeasAngle::Angle0_2));
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_MEAS_TAB_USER_CAL, QVariant::fromValue(4));
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_DARKLESS_MODE,
         QVariant::fromValue(App::DarklessMode::IntelligentDark));
    // A payload of another type is converted: the built-in ND mode as its number.
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_BUILT_IN_ND_MODE, QVariant::fromValue(1));
    // The copy is read once after five edits in a row, so an edit that reset an earlier one would
    // show. The frame mode lands in intgMode, with SingleFrame as 1.
    const App::MeasConditions shown = Shown();
    EXPECT_EQ(shown.intgMode.value, 1);
    EXPECT_EQ(shown.angle.value, 1);
    EXPECT_EQ(shown.userCalCh.value, 4);
    EXPECT_EQ(shown.darklessMode.value, 1);
    EXPECT_EQ(shown.inNdFilter.value, 1);
    // The applied speed mode is still NORMAL although the working copy is in MANUAL, and the
    // instrument has not been called: both wait for Apply.
    EXPECT_EQ(h.data->appMeasConditions.measSettings.speedMode.value, 0); // nothing applied
    EXPECT_TRUE(sensor->Calls().empty());
}

TEST_F(MeasureSettingTest, ASpeedModeCorrectsTheNdAndDarklessModes)
{
    // These values go into the applied conditions before opening, because the working copy is made
    // from them at that moment. Set afterwards, they would not reach it.
    h.data->appMeasConditions.measSettings.speedMode = {true, 3};
    h.data->appMeasConditions.measSettings.inNdFilter = {true, 2};     // AUTO, allowed in MANUAL
    h.data->appMeasConditions.measSettings.darklessMode = {true, 1};   // allowed in MANUAL
    Opened();
    SelectSpeed(App::SpeedMode::Fast);
    EXPECT_EQ(Shown().inNdFilter.value, 0);   // FAST lacks AUTO: OFF
    EXPECT_EQ(Shown().darklessMode.value, 0); // and INTELLIGENT DARK: STANDARD DARK
    // The correction for FAST left OFF behind, so TWO has to be selected anew for the switch to
    // MANUAL to have something to correct.
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_BUILT_IN_ND_MODE, QVariant::fromValue(App::BuiltInNDMode::Two));
    SelectSpeed(App::SpeedMode::Manual);
    EXPECT_EQ(Shown().inNdFilter.value, 2); // MANUAL lacks TWO but has AUTO
}

TEST_F(MeasureSettingTest, TheInvalidationQuestionComesOnlyForResultsAndARealChange)
{
    Opened();
    // Without results nothing is asked.
    SelectSpeed(App::SpeedMode::Fast);
    // FAST is a real change, yet with neither result flag set there is nothing to invalidate and
    // so no question.
    EXPECT_EQ(recorder.Count(AskUser), 0);
    SelectSpeed(App::SpeedMode::Normal);

    // A dark measurement taken in the dialog: back to the applied value asks nothing.
    h.data->darkMeasFinished = true;
    // The flag is set after Opened() because opening clears it. A result alone does not bring the
    // question; the edited copy must also differ from the applied one.
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_FRAME_MODE, QVariant::fromValue(App::FrameMode::DoubleFrame));
    EXPECT_EQ(recorder.Count(AskUser), 0);

    recorder.Clear();
    SelectSpeed(App::SpeedMode::Fast);
    // The question takes the place of the usual reports: no update and no apply status are sent
    // until the user has answered.
    EXPECT_EQ(recorder.Names(), (QStringList{AskUser}));
    EXPECT_EQ(LastBox(), Invalidate);
    EXPECT_EQ(recorder.Last(AskUser).Arg<QString>(3), QStringLiteral("Confirmation"));
    EXPECT_EQ(recorder.Last(AskUser).Arg<App::UserDialogResponseConfig>(5), App::UserDialogResponseConfig::YesNo);

    // No restores the applied conditions.
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    // The applied speed mode is NORMAL, number 0, so after the restore nothing is left to apply
    // and the dark measurement still counts as finished.
    EXPECT_EQ(Shown().speedMode.value, 0);
    EXPECT_FALSE(recorder.Last(ApplyStatus).Arg<bool>(0));
    EXPECT_TRUE(h.data->darkMeasFinished);

    // Yes keeps the edit and invalidates both results.
    h.data->preMeasResultReturned = true;
    SelectSpeed(App::SpeedMode::Fast);
    // The flags are cleared on this answer and not on the selection. Clearing them earlier would
    // lose the results of a user who then says No.
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(Shown().speedMode.value, 1);
    EXPECT_FALSE(h.data->darkMeasFinished);
    EXPECT_FALSE(h.data->preMeasResultReturned);
    EXPECT_TRUE(recorder.Last(ApplyStatus).Arg<bool>(0));
}

// ---- Closing ----------------------------------------------------------------------------------

TEST_F(MeasureSettingTest, CloseAsksOnlyWithUnappliedChanges)
{
    Opened();
    // Idle: the calculation tab changes nothing, a stray answer is logged and dropped.
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_CALC_SETTING_TAB);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    // The empty list relies on Opened() discarding the reports of the opening itself, so that just
    // the later ones are seen here.
    EXPECT_TRUE(recorder.Names().isEmpty());
    EXPECT_EQ(h.LogLinesWith("OP_MeasureSetting::do_Substate_01_IdleState: unhandled action: "
                             "ActionType::USER_MESSAGE_DIALOG_PRESSED_OK").size(),
              1);
    Send(ActionType::USER_DIALOG_PRESSED_CLOSE);
    EXPECT_EQ(recorder.Names(), (QStringList{Close}));
    // This is a bare pop without an action number, unlike the one sent when the Escape key or a
    // lost instrument ends the dialog.
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop"}));

    Opened();
    SelectSpeed(App::SpeedMode::Fast);
    recorder.Clear();
    Send(ActionType::USER_DIALOG_PRESSED_CLOSE);
    EXPECT_EQ(recorder.Names(), (QStringList{AskUser}));
    EXPECT_EQ(LastBox(), QStringLiteral("Do you want to quit the dialog without applying the setting changes?"));
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    // No goes back to the open dialog with the edit intact, so the next Close has a reason to ask
    // again.
    EXPECT_TRUE(h.RequestTexts().isEmpty());
    Send(ActionType::USER_DIALOG_PRESSED_CLOSE);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(recorder.Last(Close).name, Close);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop"}));
    EXPECT_EQ(h.data->appMeasConditions.measSettings.speedMode.value, 0); // the edit is dropped

    // The next opening starts from the applied conditions.
    h.Start(op);
    EXPECT_EQ(recorder.Last(Open).Arg<App::MeasureSettingModel>(0).appMeasConditions.measSettings.speedMode.value, 0);
}

TEST_F(MeasureSettingTest, TheEscapeKeyOrALostInstrumentClosesBothDialogsAndUnwinds)
{
    for (ActionType unwinding :
         {ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT}) {
        Opened();
        SelectSpeed(App::SpeedMode::Fast);
        recorder.Clear();
        Send(unwinding);
        // No question is asked although FAST is unapplied. The file dialog is hidden first and the
        // measure-setting dialog closed after it, and the pop request carries the action's number,
        // so the reason for leaving travels with it.
        EXPECT_EQ(recorder.Names(), (QStringList{HideFile, Close}));
        EXPECT_EQ(h.RequestTexts(), (QStringList{QStringLiteral("pop %1").arg(static_cast<int>(unwinding))}));
        EXPECT_EQ(h.data->appMeasConditions.measSettings.speedMode.value, 0);
    }
}

// ---- Apply ------------------------------------------------------------------------------------

TEST_F(MeasureSettingTest, ApplyWithoutChangesCallsNoSetterAndWritesNoFile)
{
    Opened();
    Apply();
    // With nothing to do, the controls are locked and released around an empty run: Enable with
    // false, Enable with true, then the done report. There is no busy period, as neither the
    // instrument nor a file is touched.
    EXPECT_EQ(recorder.Names(), (QStringList{Enable, Enable, ApplyDone}));
    EXPECT_FALSE(recorder.Emissions()[0].Arg<bool>(0));
    EXPECT_TRUE(recorder.Emissions()[1].Arg<bool>(0));
    EXPECT_TRUE(sensor->Calls().empty());
    EXPECT_TRUE(UserFiles().isEmpty());
}

TEST_F(MeasureSettingTest, ApplyWritesOnlyTheChangedItemsInTheirOrder)
{
    Opened();
    // The edits come in an order unlike that of the setters expected below, so a match proves that
    // Apply follows its own order. One dependency remains: MANUAL has to precede the typed time,
    // which a speed mode without a time would ignore.
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_DARKLESS_MODE,
         QVariant::fromValue(App::DarklessMode::IntelligentDark));
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_FRAME_MODE, QVariant::fromValue(App::FrameMode::SingleFrame));
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_MEAS_TAB_USER_CAL, QVariant::fromValue(3));
    SelectSpeed(App::SpeedMode::Manual);
    TypeTime(QStringLiteral("50"));
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_BUILT_IN_ND_MODE, QVariant::fromValue(App::BuiltInNDMode::Auto));
    SelectSync(App::SyncMode::InternalSync, QStringLiteral("59.94"));
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_ANGLE, QVariant::fromValue(App::MeasAngle::Angle0_1));
    recorder.Clear();
    Apply();

    // Speed mode, time and ND mode travel in one call: 3 for MANUAL, 50 ms as 50000 microseconds
    // and 2 for AUTO. A change to any of the three therefore concerns the same setter.
    EXPECT_EQ(SetterCalls(), (std::vector<std::string>{"SetMeasurementAngle(7,2)", "SetSyncMode(7,1,59.94)",
                                                       "SetMeasurementSpeed(7,3,50000,2)", "SetUserCalibChannel(7,3)",
                                                       "SetFrameMode(7,1)", "SetDarklessMode(7,1)"}));
    // There are two busy periods, and the apply status turns false between them. The controls are
    // released before the done report, which comes last.
    EXPECT_EQ(recorder.Names(),
              (QStringList{Enable, SetBusy, Unset, ApplyStatus, SetBusy, Unset, Enable, ApplyDone}));
    EXPECT_FALSE(recorder.Last(ApplyStatus).Arg<bool>(0));
    const App::MeasConditions applied = h.data->appMeasConditions.measSettings;
    EXPECT_EQ(applied.speedMode.value, 3);
    EXPECT_EQ(applied.integrationTimeUsec.value, 50000);
    EXPECT_DOUBLE_EQ(applied.frequency.value, 59.94);
    // The done report carries the conditions as they stand after Apply, so the dialog can take
    // them as its new starting point.
    const App::MeasureSettingModel done = recorder.Last(ApplyDone).Arg<App::MeasureSettingModel>(0);
    EXPECT_EQ(done.appMeasConditions.measSettings.darklessMode.value, 1);

    const QJsonObject saved = SavedMeasSettings();
    EXPECT_FALSE(saved.isEmpty());
    EXPECT_EQ(UserFiles(), (QStringList{MeasFile})); // the temporary file is gone, settings untouched

    // Applying again changes nothing.
    sensor->ClearCalls();
    // Apply compares the working copy with the applied one. The two are equal after the first run,
    // so no setter is due.
    Apply();
    EXPECT_TRUE(sensor->Calls().empty());
}

TEST_F(MeasureSettingTest, ATimeLeftBehindInASpeedModeWithoutTimeIsNoChange)
{
    Opened();
    SelectSpeed(App::SpeedMode::Manual);
    TypeTime(QStringLiteral("20"));
    SelectSpeed(App::SpeedMode::Normal);
    // The typed 20 ms stays in the working copy as 20000 and differs from the applied time. NORMAL
    // takes no time, so the difference neither sets the apply status nor leads to a setter or a
    // file.
    EXPECT_EQ(Shown().integrationTimeUsec.value, 20000);
    EXPECT_FALSE(recorder.Last(ApplyStatus).Arg<bool>(0));
    Apply();
    EXPECT_TRUE(sensor->Calls().empty());
    EXPECT_TRUE(UserFiles().isEmpty());
}

TEST_F(MeasureSettingTest, ASettingTheInstrumentLacksIsSkipped)
{
    Opened();
    // The result 9999 is treated as a setting the instrument does not have: the item is passed
    // over and the run goes on. A result such as 1017 stops the run and brings the retry question
    // instead.
    sensor->SetDefaultResult("SetMeasurementAngle", {9999, 0});
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_ANGLE, QVariant::fromValue(App::MeasAngle::Angle0_2));
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_FRAME_MODE, QVariant::fromValue(App::FrameMode::SingleFrame));
    SelectSpeed(App::SpeedMode::Fast);
    recorder.Clear();
    Apply();
    // The angle setter is still called once, since its result is what tells that the item is to be
    // skipped. The speed call carries the stored time of 100000 even though FAST takes none.
    EXPECT_EQ(SetterCalls(), (std::vector<std::string>{"SetMeasurementAngle(7,1)", "SetMeasurementSpeed(7,1,100000,0)",
                                                       "SetFrameMode(7,1)"}));
    EXPECT_EQ(recorder.Count(ApplyDone), 1);
    EXPECT_EQ(recorder.Count(AskUser), 0);
    EXPECT_EQ(h.data->appMeasConditions.measSettings.intgMode.value, 1);
}

TEST_F(MeasureSettingTest, AFailingSyncAfterTheAngleIsRetriedWithBoth)
{
    Opened();
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_ANGLE, QVariant::fromValue(App::MeasAngle::Angle0_2));
    SelectSync(App::SyncMode::InternalSync, QStringLiteral("50"));
    // Two failures are scripted, one for the first Apply and one for the repeat after Yes, so that
    // No below answers a second retry question.
    sensor->Script("SetSyncMode", {{1017, 0}, {1017, 0}});
    recorder.Clear();
    Apply();
    EXPECT_EQ(SetterCalls(), (std::vector<std::string>{"SetMeasurementAngle(7,1)", "SetSyncMode(7,1,50)"}));
    EXPECT_EQ(recorder.Names(), (QStringList{Enable, SetBusy, Unset, AskUser}));
    const auto box = recorder.Last(AskUser);
    // The arguments of the box are the question, the message for the result code and the exchange
    // details, followed by title, kind and buttons.
    EXPECT_EQ(box.Arg<QString>(0), CommRetry);
    EXPECT_EQ(box.Arg<QString>(1), CommonUtil::GetRetCodeMessage(1017));
    EXPECT_FALSE(box.Arg<QString>(2).isEmpty()); // the last exchange with the instrument
    EXPECT_EQ(box.Arg<QString>(3), QStringLiteral("Communication Error"));
    EXPECT_EQ(box.Arg<App::UserDialogType>(4), App::UserDialogType::Error);
    EXPECT_EQ(box.Arg<App::UserDialogResponseConfig>(5), App::UserDialogResponseConfig::YesNo);
    EXPECT_EQ(h.LogLinesWith("OP_MeasureSetting::ApplyMeasConditionsToDevice: Failed to set sync settings!").size(), 1);
    // The applied copy is updated after the setters have succeeded, not one item at a time. The
    // angle therefore still counts as changed, and the retry sends it again together with the sync
    // mode. Taking it over early would drop it from the retry.
    EXPECT_EQ(h.data->appMeasConditions.measSettings.angle.value, 0); // not applied yet

    sensor->ClearCalls();
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(SetterCalls(), (std::vector<std::string>{"SetMeasurementAngle(7,1)", "SetSyncMode(7,1,50)"}));

    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_EQ(LastBox(), WillDisconnect);
    EXPECT_EQ(recorder.Last(AskUser).Arg<App::UserDialogResponseConfig>(5), App::UserDialogResponseConfig::Ok);
    recorder.Clear();
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(recorder.Names(), (QStringList{Close}));
    EXPECT_EQ(h.RequestTexts(), (QStringList{"switch 3"}));
    // The conditions file is written after the setters succeed, so a run given up at this point
    // leaves none behind.
    EXPECT_FALSE(h.UserFileExists(MeasFile));
}

TEST_F(MeasureSettingTest, TheInstrumentsEscKeyDuringApplyClosesAndHandsTheKeyDown)
{
    Opened();
    SelectSpeed(App::SpeedMode::Fast);
    sensor->Script("SetMeasurementSpeed", {{1000, 0}});
    recorder.Clear();
    Apply();
    // The result 1000 brings no retry question. The busy period ends and the dialog closes at
    // once, without the controls being enabled again or a done report; the failed call is still
    // logged.
    EXPECT_EQ(recorder.Names(), (QStringList{Enable, SetBusy, Unset, Close}));
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop 184"}));
    EXPECT_EQ(h.LogLinesWith("Failed to set measurement speed settings!").size(), 1);
}

struct ValidationCase {
    const char* name;
    int syncMode;
    int speedMode;
    // The two support flags decide which hint the message gives, not whether the conditions are
    // refused.
    bool scanSupported;
    bool preMeasSupported;
    const char* message;
};

TEST_F(MeasureSettingTest, IncompleteConditionsAreRefusedWithTheirMessage)
{
    // The second case lacks both frequency and time, and the frequency is the one reported. The
    // pre-measurement hint needs MANUAL as well as support for it: MULTI-NORMAL gets the short
    // text although both flags are true.
    const ValidationCase cases[] = {
        {"frequency, scan", 1, 0, true, false,
         "SYNC frequency is blank. Please enter the SYNC frequency or perform the frequency scan."},
        {"frequency", 1, 3, false, true, "SYNC frequency is blank. Please enter the SYNC frequency."},
        {"time, pre-measurement", 0, 3, true, true,
         "INTEG TIME is blank. Please enter the INTEG TIME or perform the pre-measurement."},
        {"time in MANUAL", 0, 3, false, false, "INTEG TIME is blank. Please enter the INTEG TIME."},
        {"time in MULTI-NORMAL", 0, 2, true, true, "INTEG TIME is blank. Please enter the INTEG TIME."},
    };
    for (const ValidationCase& c : cases) {
        h.data->connectedDevice->dataProfile.emissionFrequency.supported = c.scanSupported;
        h.data->connectedDevice->dataProfile.preMeasurement.supported = c.preMeasSupported;
        Opened();
        if (c.syncMode == 1)
            SelectSync(App::SyncMode::InternalSync, QString());
        SelectSpeed(static_cast<App::SpeedMode>(c.speedMode));
        recorder.Clear();
        Apply();
        // The message is the single report, so the check comes before the controls are locked and
        // before a busy period starts. Nothing has to be undone after OK.
        EXPECT_EQ(recorder.Names(), (QStringList{AskUser})) << c.name;
        EXPECT_EQ(LastBox(), QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(recorder.Last(AskUser).Arg<QString>(3), QStringLiteral("Application Error")) << c.name;
        Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        EXPECT_TRUE(sensor->Calls().empty()) << c.name;
        // The refused edits are still unapplied, so Close asks first and Yes then leaves. Each
        // round ends with the dialog closed and the next one opens it anew.
        Send(ActionType::USER_DIALOG_PRESSED_CLOSE);
        Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES); // idle again: the dialog closes
        EXPECT_EQ(h.RequestTexts(), (QStringList{"pop"})) << c.name;
    }
}

// ---- Calculation settings ---------------------------------------------------------------------

class CalcApplyTest : public MeasureSettingTest {
protected:
    // The dialog opened with the CMF at `selected` while the applied one is the first, as after a
    // selection in the dialog.
    void OpenWithCmfSelected(int selected)
    {
        // The working copy is taken while opening. Selecting the CMF before and putting index 0
        // back afterwards is what makes the two copies differ, so the two assignments must stay on
        // their own sides of Opened().
        h.data->appSetupInfo.calcSettings.selectedCmfIndex = selected;
        Opened();
        h.data->appSetupInfo.calcSettings.selectedCmfIndex = 0;
    }
};

struct CmfCase {
    const char* name;
    // The valid flag comes first and the value second. {false, 1} would count as showing values if
    // the flag were ignored.
    App::ValidPair<int> showData;
    int selected;
    std::vector<std::string> expectedCalls;
};

TEST_F(CalcApplyTest, WithAnEmptyListTheCmfGoesToTheInstrumentOnlyWhereItShowsValues)
{
    // The setters need a display setting that is valid and not 0, and a CMF that is not
    // user-defined. Index 1 then leads to two calls. The selection is applied and saved in all
    // four cases; just the instrument calls differ.
    const CmfCase cases[] = {
        {"shows values", {true, 1}, 1, {"SetIsoColorFunction(7,0)", "SetObserverMode(7,1)"}},
        {"shows no values", {true, 0}, 1, {}},
        {"display setting unknown", {false, 1}, 1, {}},
        {"user-defined", {true, 1}, 2, {}},
    };
    for (const CmfCase& c : cases) {
        h.data->appMeasConditions.showDataOnInstrument = c.showData;
        OpenWithCmfSelected(c.selected);
        // The previous round left a settings file behind. Without removing it, the check after
        // Apply could be met by the old file.
        QDir(h.UserFolder()).remove(SettingsFile);
        Apply();
        EXPECT_EQ(SetterCalls(), c.expectedCalls) << c.name;
        EXPECT_EQ(h.data->appSetupInfo.calcSettings.selectedCmfIndex, c.selected) << c.name;
        EXPECT_EQ(recorder.Count(AskUser), 0) << c.name;
        EXPECT_EQ(recorder.Count(ApplyDone), 1) << c.name;
        // The conditions file is not among the files, because the measurement conditions did not
        // change; each file is written for its own changes.
        EXPECT_EQ(UserFiles(), (QStringList{SettingsFile})) << c.name; // rewritten, no ".tmp" left
        // A separate reader loads the file from disk, so the index compared is the saved one and
        // not the one in memory.
        AppSetupInfoConfig reader(h.UserFolder(), h.ProgramFolder());
        App::AppSetupInfo read;
        ASSERT_TRUE(reader.ReadFromAppSetupInfoFile(read)) << c.name;
        EXPECT_EQ(read.calcSettings.selectedCmfIndex, c.selected) << c.name;
    }
}

TEST_F(CalcApplyTest, AChangeWithResultsAsksAndClearsTheListFirst)
{
    h.data->measurementList.push_back(std::make_shared<App::MeasurementResult>());
    OpenWithCmfSelected(1);
    Apply();
    EXPECT_EQ(LastBox(), EraseData);
    EXPECT_EQ(recorder.Last(AskUser).Arg<App::UserDialogType>(4), App::UserDialogType::Warning);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    // The operation does not clear the list itself. It asks for that with a push request and holds
    // the change back until it is resumed.
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 14"}));

    h.data->measurementList.clear(); // the list operation cleared it
    h.Resume(op);
    // On resuming, the list is empty and the held change goes through: setters first, then the
    // applied index, the file and the done report.
    EXPECT_EQ(SetterCalls(), (std::vector<std::string>{"SetIsoColorFunction(7,0)", "SetObserverMode(7,1)"}));
    EXPECT_EQ(h.data->appSetupInfo.calcSettings.selectedCmfIndex, 1);
    EXPECT_EQ(recorder.Count(ApplyDone), 1);
    EXPECT_TRUE(h.UserFileExists(SettingsFile));
}

TEST_F(CalcApplyTest, AListStillHoldingResultsDropsTheChange)
{
    h.data->measurementList.push_back(std::make_shared<App::MeasurementResult>());
    OpenWithCmfSelected(1);
    Apply();
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    // The operation is resumed with the result still in the list, so the Yes alone is not enough.
    // The working selection goes back to the applied index 0, and the done report shows that to
    // the dialog.
    h.Resume(op);
    EXPECT_TRUE(SetterCalls().empty());
    EXPECT_EQ(h.data->appSetupInfo.calcSettings.selectedCmfIndex, 0);
    EXPECT_EQ(recorder.Last(ApplyDone).Arg<App::MeasureSettingModel>(0).calcSettings.selectedCmfIndex, 0);
}

TEST_F(CalcApplyTest, NoToTheQuestionKeepsTheAppliedConditionsAndLeavesTheChangePending)
{
    h.data->measurementList.push_back(std::make_shared<App::MeasurementResult>());
    OpenWithCmfSelected(1);
    SelectSpeed(App::SpeedMode::Fast);
    Apply();
    recorder.Clear();
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_TRUE(recorder.Names().isEmpty());
    // The measurement conditions reach the instrument before the question about the calculation
    // settings is asked, so No does not take FAST back. Writing the files comes later still, hence
    // there are none.
    EXPECT_EQ(h.data->appMeasConditions.measSettings.speedMode.value, 1); // on the instrument already
    EXPECT_EQ(h.data->appSetupInfo.calcSettings.selectedCmfIndex, 0);
    EXPECT_TRUE(UserFiles().isEmpty());
    EXPECT_TRUE(h.RequestTexts().isEmpty());
    // Still pending: Close asks.
    Send(ActionType::USER_DIALOG_PRESSED_CLOSE);
    EXPECT_EQ(recorder.Count(AskUser), 1);
}

TEST_F(CalcApplyTest, AFailingCmfSetterOffersARetry)
{
    OpenWithCmfSelected(1);
    // One failure is scripted: the first call returns 1010, and the repeat gets the fake's
    // ordinary result.
    sensor->Script("SetIsoColorFunction", {{1010, 0}});
    Apply();
    EXPECT_EQ(LastBox(), CommRetry);
    EXPECT_EQ(h.LogLinesWith("OP_MeasureSetting::ApplyAppCalcSettingsToDevice: Failed to set CMF settings!").size(), 1);
    // The selection is taken over after the setters succeed. Until then index 0 stays applied, so
    // the retry still finds a change to send.
    EXPECT_EQ(h.data->appSetupInfo.calcSettings.selectedCmfIndex, 0);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(sensor->CallCount("SetIsoColorFunction"), 2);
    EXPECT_EQ(h.data->appSetupInfo.calcSettings.selectedCmfIndex, 1);
    EXPECT_EQ(recorder.Count(ApplyDone), 1);
}

// ---- Settings files ---------------------------------------------------------------------------

TEST_F(MeasureSettingTest, AConditionsFileThatCannotBeWrittenCanBeRetriedOrLeftBehind)
{
    // The file is written through a temporary one, and a folder of that name keeps the temporary
    // file from being created.
    ASSERT_TRUE(QDir(h.UserFolder()).mkdir(MeasFile + ".tmp")); // a folder where the file goes
    Opened();
    SelectSpeed(App::SpeedMode::Fast);
    Apply();
    EXPECT_EQ(LastBox(), SaveFailed);
    EXPECT_EQ(recorder.Last(AskUser).Arg<App::UserDialogResponseConfig>(5), App::UserDialogResponseConfig::YesNo);
    EXPECT_EQ(h.LogLinesWith("OP_MeasureSetting::do_Substate_02_05_01_Showing_App_Meas_Cond_File_Write_Failed: "
                             "Failed to write Meas setting file").size(),
              1);
    EXPECT_EQ(h.data->appMeasConditions.measSettings.speedMode.value, 1); // applied in memory

    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    // The folder is still in the way, so the repeated write fails too. The count of 2 tells this
    // new box from the first.
    EXPECT_EQ(recorder.Count(AskUser), 2);
    ASSERT_TRUE(QDir(h.UserFolder()).rmdir(MeasFile + ".tmp"));
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(recorder.Count(ApplyDone), 1);
    EXPECT_EQ(SavedMeasSettings().isEmpty(), false);

    // No goes on without the file.
    ASSERT_TRUE(QDir(h.UserFolder()).remove(MeasFile));
    ASSERT_TRUE(QDir(h.UserFolder()).mkdir(MeasFile + ".tmp"));
    // FAST is the applied mode by now, so NORMAL is a change that makes Apply write again. The
    // file saved before has been removed; finding none at the end therefore means that this run
    // wrote nothing.
    SelectSpeed(App::SpeedMode::Normal);
    Apply();
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_EQ(recorder.Count(ApplyDone), 2);
    EXPECT_FALSE(h.UserFileExists(MeasFile));
}

TEST_F(CalcApplyTest, ASettingsFileThatCannotBeWrittenIsReportedAndTheApplyFinishes)
{
    ASSERT_TRUE(QDir(h.UserFolder()).mkdir(SettingsFile + ".tmp"));
    OpenWithCmfSelected(1);
    Apply();
    EXPECT_EQ(LastBox(), CalcSaveFailed);
    // OK is the one answer here, unlike the Yes and No for the conditions file: a failed write of
    // the settings file is reported and not repeated.
    EXPECT_EQ(recorder.Last(AskUser).Arg<App::UserDialogResponseConfig>(5), App::UserDialogResponseConfig::Ok);
    EXPECT_EQ(h.LogLinesWith("OP_MeasureSetting::do_Substate_02_06_01_Showing_App_Setting_File_Write_Failed: "
                             "Failed to save the calculation settings").size(),
              1);
    recorder.Clear();
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    // After OK the run picks up at its end, with the controls released and the done report sent,
    // just as if the file had been saved.
    EXPECT_EQ(recorder.Names(), (QStringList{Enable, ApplyDone}));
    EXPECT_EQ(h.data->appSetupInfo.calcSettings.selectedCmfIndex, 1); // the program runs with it
    EXPECT_FALSE(h.UserFileExists(SettingsFile));
}

} // namespace
