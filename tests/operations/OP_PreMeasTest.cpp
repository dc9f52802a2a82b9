/*
 * Drives OP_PreMeas against a fake sensor and checks four traces of it: the signals it broadcasts,
 * the calls the sensor receives, the requests collected by the harness and the flags in the shared
 * data. The main path runs from Start, which opens the dialog, through OK and a confirmation to
 * YES, which writes the conditions and runs the pre-measurement. OK on the success box then
 * applies the result in MANUAL and ends the operation. Signals, calls and requests accumulate, so
 * the tests clear them between phases to see what a single answer caused. The remaining tests
 * leave this path by cancel, refusal, error codes, escape or disconnection, and two check the
 * delayed progress window.
 */
#include "operations/OP_PreMeas.h"

#include "common/CommonUtil.h"
#include "common/UiTexts.h"
#include "device/DeviceCommUtil.h"
#include "operations/support/OperationHarness.h"
#include "support/FakeSettingParts.h"
#include "support/QtPrinters.h"
#include "support/BoundedWait.h"


#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// These strings are compared with the recorded signal names at run time, so renaming a signal
// makes expectations fail without any compile error here.
const QString AskUser = QStringLiteral("broadcast_WaitingForUserResponse");
const QString OpenProgress = QStringLiteral("broadcast_DisplayProgressDialog");
const QString CloseProgress = QStringLiteral("broadcast_CloseProgressDialog");
const QString Ongoing = QStringLiteral("broadcast_PreMeasurementOngoing");
const QString ClosePreMeas = QStringLiteral("broadcast_ClosePreMeas");
const QString Reload = QStringLiteral("broadcast_ReloadPreMeas");
const QString CloseButton = QStringLiteral("broadcast_ColorWindowUpdateCloseButtonEnabled");

using PreMeasSensor =
    FakeVqx::FakeSensor<FakeVqx::FakeComCommandPart, FakeVqx::FakeSpeedPart, FakeVqx::FakeSyncModePart,
                        FakeVqx::FakeFrameModePart, FakeVqx::FakeAnglePart, FakeVqx::FakeUserCalChannelPart,
                        FakeVqx::FakeDarklessPart, FakeVqx::FakePreliminaryPart>;

// An instrument whose pre-measurement offers some of its speed modes.
App::DataProfile Profile(bool angleControlling)
{
    App::DataProfile p;
    p.speedMode.supported = true;
    // The ids deliberately differ from the list positions: SUPER-FAST1 is the fifth entry but has
    // id 5, not 4. MANUAL has id 3, the mode expected when the result is applied, as in
    // SetMeasurementSpeed(7,3,22,11).
    for (const auto& [name, id] : std::vector<std::pair<QString, int>>{
             {"NORMAL", 0}, {"FAST", 1}, {"MULTI-NORMAL", 2}, {"MANUAL", 3}, {"SUPER-FAST1", 5}, {"ODD", 9}})
        p.speedMode.options.push_back({name, id, {}, {}, {}});
    // Covers three kinds of name: the first three are offered by the dialog, ODD has an option
    // above but is not offered, and MISSING has no option at all. MULTI-NORMAL and MANUAL are
    // options that this list leaves out, so they must not be offered either.
    p.preMeasurement = {true, {"NORMAL", "FAST", "SUPER-FAST1", "ODD", "MISSING"}};
    // EXTRA plays the part of ODD for the ND modes: the profile lists it, yet the dialog is
    // expected to drop it.
    p.builtinNDMode = {true, {{"OFF", 0}, {"ONE", 1}, {"AUTO", 2}, {"TWO", 3}, {"EXTRA", 7}}};
    p.supportedFeatures.measurementAngleControlling = angleControlling;
    return p;
}

using Box = OperationHarness::Box;

// Fixture that connects one fake instrument and fills the conditions under edit, so that a test
// only has to start the operation and answer its dialogs.
class PreMeasTest : public ::testing::Test {
protected:
    PreMeasTest()
    {
        device = h.ConnectDevice("S42", sensor);
        device->dataProfile = Profile(true);
        App::MeasConditions& edited = h.data->preMeasConditions.measSettings;
        // Speed mode 2 and ND 1 are replaced by the dialog's defaults, 0 and 2, when it opens. The
        // other values pass through and reappear in the expected calls, for example 250000 in
        // SetMeasurementSpeed and 1 with 59.5 in SetSyncMode(7,1,59.5).
        edited.speedMode = {true, 2};
        edited.integrationTimeUsec = {true, 250000};
        edited.inNdFilter = {true, 1};
        edited.syncMode = {true, 1};
        edited.frequency = {true, 59.5};
        edited.intgMode = {true, 1};
        edited.angle = {true, 2};
        edited.userCalCh = {true, 4};
        edited.darklessMode = {true, 1};
        op.ProgressJob().SetDelay(1h); // no progress window unless a test asks for it
    }

    // A destructor body runs before the members are destroyed, so the progress job is finished
    // while the operation, the recorder and the harness still exist.
    ~PreMeasTest() override { op.ProgressJob().Finish(); }

    // Looks only at what the recorder holds: after a Clear() with no new box, the message is an
    // empty string.
    Box LastBox() const { return OperationHarness::LastBox(recorder); }

    // Reads the model from the last opening broadcast, so the operation must have been started
    // since the recorder was last cleared.
    App::PreMeasModel OpenedModel() const
    {
        return recorder.Last("broadcast_OpenPreMeas").Arg<App::PreMeasModel>(0);
    }

    // The dialog's OK with the speed mode and ND chosen, and YES to the confirmation.
    void Choose(int speedMode, int inNd)
    {
        // Starts from the model the dialog was opened with and changes two values, so the other
        // conditions go back just as they were received.
        App::PreMeasModel model = OpenedModel();
        model.conditions.measSettings.speedMode.value = speedMode;
        model.conditions.measSettings.inNdFilter.value = inNd;
        h.Send(op, ActionType::USER_PREMEAS_DIALOG_PRESSED_OK_BUTTON, QVariant::fromValue(model));
    }

    // The defaults are the ids of FAST and AUTO. Sensor calls are cleared just before YES, so
    // Calls() afterwards holds only what the confirmation triggered. Replies scripted earlier
    // survive that clearing, which is how the failure tests make a step of this run fail.
    void StartAndConfirm(int speedMode = 1, int inNd = 2)
    {
        h.Start(op);
        Choose(speedMode, inNd);
        sensor->ClearCalls();
        h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    }

    std::vector<std::string> Calls() const { return sensor->Calls(); }

    // Lets one test run several cases on the same operation. It empties the recorded traces only;
    // the flags in h.data and the state of the operation carry over to the next case.
    void Forget()
    {
        recorder.Clear();
        h.ClearActions();
        sensor->ClearCalls();
    }

    // The order of these members matters. The operation is built from the harness's data and
    // creator, and the recorder from the operation's address; destruction runs in reverse, so the
    // recorder goes first and the harness last.
    OperationHarness h;
    std::shared_ptr<PreMeasSensor> sensor = std::make_shared<PreMeasSensor>();
    std::shared_ptr<App::DeviceInfo> device;
    OP_PreMeas op{h.data, h.creator};
    SignalRecorder recorder{&op};
};

TEST_F(PreMeasTest, TheDialogOffersThePreMeasurementSpeedModesAndTheBuiltInNdModes)
{
    // Each flag is set to the opposite of its expected start value, so the checks at the end prove
    // that Start resets it.
    h.data->preMeasResultReturned = true;
    h.data->preMeasSettingsApplied = true;
    h.data->preMeasContinue = false;
    h.Start(op);
    EXPECT_EQ(recorder.Names(), QStringList{"broadcast_OpenPreMeas"});
    EXPECT_EQ(h.RequestTexts(), QStringList{QStringLiteral("push %1").arg(int(UseCaseType::ColorWindow))});
    EXPECT_TRUE(Calls().empty());

    const App::PreMeasModel model = OpenedModel();
    // The number beside each name is not the instrument's id: SUPER-FAST1 has id 5 but 2 here, and
    // below AUTO has id 2 but 3 here.
    const std::map<App::SpeedMode, App::OptionText> speeds{{App::SpeedMode::Normal, {0, "NORMAL"}},
                                                           {App::SpeedMode::Fast, {1, "FAST"}},
                                                           {App::SpeedMode::SuperFast1, {2, "SUPER-FAST1"}}};
    EXPECT_EQ(model.supportedSettings.speedModes, speeds);
    const std::map<App::BuiltInNDMode, App::OptionText> nds{{App::BuiltInNDMode::Off, {0, "OFF"}},
                                                            {App::BuiltInNDMode::One, {1, "ONE"}},
                                                            {App::BuiltInNDMode::Auto, {3, "AUTO"}},
                                                            {App::BuiltInNDMode::Two, {2, "TWO"}}};
    EXPECT_EQ(model.supportedSettings.inNdFilters, nds);
    EXPECT_TRUE(model.supportedSettings.syncModes.empty());
    // The conditions under edit, with the dialog's defaults NORMAL and AUTO.
    EXPECT_EQ(model.conditions.measSettings.speedMode.value, 0);
    EXPECT_TRUE(model.conditions.measSettings.speedMode.valid);
    // This is AUTO's id from the profile, not the 3 that stands beside its name in the map above.
    EXPECT_EQ(model.conditions.measSettings.inNdFilter.value, 2);
    EXPECT_EQ(model.conditions.measSettings.integrationTimeUsec.value, 250000);
    EXPECT_FALSE(h.data->preMeasResultReturned);
    EXPECT_FALSE(h.data->preMeasSettingsApplied);
    EXPECT_TRUE(h.data->preMeasContinue);
}

TEST_F(PreMeasTest, WithoutAPreMeasurementListNoSpeedModeIsOffered)
{
    // The lists stay filled and only the flags change, so it is the flag that must empty the
    // choices.
    device->dataProfile.preMeasurement.supported = false;
    device->dataProfile.builtinNDMode.supported = false;
    h.Start(op);
    EXPECT_TRUE(OpenedModel().supportedSettings.speedModes.empty());
    EXPECT_TRUE(OpenedModel().supportedSettings.inNdFilters.empty());
}

TEST_F(PreMeasTest, SuccessWritesTheConditionsMeasuresAndSwitchesToManual)
{
    // With this flag set, the confirmation uses the text about an executed dark measurement, and
    // YES then resets the flag.
    h.data->darkMeasFinished = true;
    h.Start(op);
    // The ids of SUPER-FAST1 and ONE; they come back as the second and last arguments of
    // SetMeasurementSpeed(7,5,250000,1) and again in PreliminaryMeasure(7,5,1).
    Choose(5, 1);
    // The second argument is false while the confirmation is open and true when the user is
    // brought back to the dialog, as after NO.
    EXPECT_EQ(recorder.Last(Reload).Arg<bool>(1), false);
    Box box = LastBox();
    EXPECT_EQ(box.message, MESSAGE_MSG_INFO_PREMEAS_CONFIRM_DARKMEAS_EXECUTED);
    EXPECT_EQ(box.title, MESSAGE_TITLE_CONFIRMATION);
    EXPECT_EQ(box.type, 1);
    EXPECT_EQ(box.buttons, 3);
    EXPECT_TRUE(Calls().empty());

    recorder.Clear();
    h.ClearActions();
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_FALSE(h.data->darkMeasFinished); // discarded
    // Comparing whole vectors fixes the order as well: the speed goes first and the measurement
    // runs only after the last setter.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"SetMeasurementSpeed(7,5,250000,1)", "SetSyncMode(7,1,59.5)",
                                                 "SetFrameMode(7,1)", "SetMeasurementAngle(7,2)",
                                                 "SetUserCalibChannel(7,4)", "SetDarklessMode(7,1)",
                                                 "PreliminaryMeasure(7,5,1)"}));
    // CloseProgress is broadcast even though the one-hour delay kept the window from opening, so
    // closing does not depend on an earlier opening.
    EXPECT_EQ(recorder.Names(), (QStringList{"broadcast_SetBusyCursor", CloseButton, CloseProgress,
                                             "broadcast_UnsetCursor", ClosePreMeas, AskUser}));
    EXPECT_FALSE(recorder.Last(CloseButton).Arg<bool>(0));
    box = LastBox();
    EXPECT_EQ(box.message, "Pre-measurement is successful.");
    EXPECT_EQ(box.title, MESSAGE_TITLE_INFORMATION);
    EXPECT_EQ(box.type, 0);
    EXPECT_EQ(box.buttons, 0);
    // The two flags change at different moments: the conditions count as applied once they are
    // written, the result as returned only after the success box is answered.
    EXPECT_TRUE(h.data->preMeasSettingsApplied);
    EXPECT_FALSE(h.data->preMeasResultReturned);
    EXPECT_EQ(h.LogLinesWith("OP_PreMeas::do_Substate_05_showing_pre_measurement_success: Pre meas succeeded").size(),
              1);

    sensor->ClearCalls();
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    // The instrument's integration time (22) and ND setting (11), now in MANUAL.
    EXPECT_EQ(Calls(), std::vector<std::string>{"SetMeasurementSpeed(7,3,22,11)"});
    const App::MeasConditions& app = h.data->appMeasConditions.measSettings;
    EXPECT_TRUE(app.speedMode.valid);
    EXPECT_EQ(app.speedMode.value, 3);
    EXPECT_TRUE(app.integrationTimeUsec.valid);
    EXPECT_EQ(app.integrationTimeUsec.value, 22);
    EXPECT_TRUE(app.inNdFilter.valid);
    EXPECT_EQ(app.inNdFilter.value, 11);
    EXPECT_TRUE(h.data->preMeasResultReturned);
    EXPECT_TRUE(h.data->preMeasSettingsApplied);
    EXPECT_TRUE(h.data->preMeasContinue);
    // The requests were last cleared before YES, so this exact list also proves that YES itself
    // requested nothing. The colour window's close is requested before the pop.
    EXPECT_EQ(h.RequestTexts(),
              (QStringList{QStringLiteral("action %1").arg(int(ActionType::SYSTEM_COLOR_WINDOW_FORCE_CLOSE)), "pop"}));
    EXPECT_EQ(recorder.Names().last(), ClosePreMeas);
}

TEST_F(PreMeasTest, MissingFeaturesAreSkippedAndTheAngleNeedsAnAngleControllingProfile)
{
    device->dataProfile.supportedFeatures.measurementAngleControlling = false;
    // The two kinds of missing feature behave differently. A setter answered with 9999 is still
    // called and the run carries on, whereas the angle is not sent at all when the profile lacks
    // angle control, although the edited angle is valid.
    sensor->Script("SetSyncMode", {{9999, 0}});
    sensor->Script("SetDarklessMode", {{9999, 0}});
    StartAndConfirm(0, 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"SetMeasurementSpeed(7,0,250000,0)", "SetSyncMode(7,1,59.5)",
                                                 "SetFrameMode(7,1)", "SetUserCalibChannel(7,4)",
                                                 "SetDarklessMode(7,1)", "PreliminaryMeasure(7,0,0)"}));
    EXPECT_EQ(LastBox().message, "Pre-measurement is successful.");

    // Applying the result to an instrument without the speed setting: skipped, still valid.
    sensor->Script("SetMeasurementSpeed", {{9999, 0}});
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_TRUE(h.data->preMeasResultReturned);
    // Nothing is taken over into the application's conditions when the setting is skipped, yet the
    // result still counts as returned and the operation ends.
    EXPECT_FALSE(h.data->appMeasConditions.measSettings.speedMode.valid);
    EXPECT_EQ(h.RequestTexts().last(), "pop");
}

TEST_F(PreMeasTest, NoAtTheConfirmationReturnsToTheEnabledDialogWithoutTouchingTheInstrument)
{
    h.Start(op);
    Choose(1, 0);
    recorder.Clear();
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(recorder.Names(), QStringList{Reload});
    EXPECT_TRUE(recorder.Last(Reload).Arg<bool>(1));
    // The reloaded model keeps the user's choice, 1, instead of falling back to the opening
    // default, 0.
    EXPECT_EQ(recorder.Last(Reload).Arg<App::PreMeasModel>(0).conditions.measSettings.speedMode.value, 1);
    EXPECT_EQ(LastBox().message, QString()); // recorder cleared: no new box
    EXPECT_FALSE(h.data->preMeasSettingsApplied);
}

TEST_F(PreMeasTest, CancelEndsAtOnceWithTheColourWindowClosedAndTheStartFlags)
{
    h.Start(op);
    h.ClearActions();
    h.Send(op, ActionType::USER_PREMEAS_DIALOG_PRESSED_CANCEL_BUTTON);
    EXPECT_TRUE(Calls().empty());
    // Cancel requests the same close and pop as a success, so the flags below are what tells the
    // two endings apart.
    EXPECT_EQ(h.RequestTexts(),
              (QStringList{QStringLiteral("action %1").arg(int(ActionType::SYSTEM_COLOR_WINDOW_FORCE_CLOSE)), "pop"}));
    EXPECT_EQ(recorder.Names().last(), ClosePreMeas);
    EXPECT_FALSE(h.data->preMeasResultReturned);
    EXPECT_FALSE(h.data->preMeasSettingsApplied);
    EXPECT_TRUE(h.data->preMeasContinue);
}

TEST_F(PreMeasTest, MeasurementFailuresShowTheDialogAgain)
{
    // These codes count as a failed measurement, not as a communication error: the box has only an
    // acknowledgement and no retry. OK leads back to the dialog without a pop, so each pass starts
    // the operation again from there.
    for (const int code : {1002, 1010, 1051, 1071, 1083}) {
        SCOPED_TRACE(code);
        Forget();
        sensor->Script("PreliminaryMeasure", {{code, 0}});
        StartAndConfirm();
        const Box box = LastBox();
        EXPECT_EQ(box.message, "Pre-measurement failed.");
        EXPECT_EQ(box.error, CommonUtil::GetRetCodeMessage(code));
        EXPECT_TRUE(box.details.contains("Send command: PreliminaryMeasure")) << box.details.toStdString();
        EXPECT_EQ(box.title, MESSAGE_TITLE_APPLICATION_ERROR);
        EXPECT_EQ(box.type, 2);
        EXPECT_EQ(box.buttons, 0);
        // YES disabled the close button. After a failure the last such broadcast must enable it
        // again, whereas the success run sends only the disabling one.
        EXPECT_TRUE(recorder.Last(CloseButton).Arg<bool>(0));
        EXPECT_EQ(recorder.Count(CloseProgress), 1);

        recorder.Clear();
        h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        EXPECT_EQ(recorder.Names(), QStringList{Reload});
        EXPECT_TRUE(recorder.Last(Reload).Arg<bool>(1));
        EXPECT_TRUE(h.data->preMeasSettingsApplied); // the written conditions stay on the instrument
        EXPECT_FALSE(h.data->preMeasResultReturned);
        EXPECT_EQ(h.RequestTexts().filter("pop"), QStringList{});
    }
}

TEST_F(PreMeasTest, CommunicationErrorsOfferRetryAndYesRepeatsTheFailedStep)
{
    // One row for each failing step. The retried calls show how far back YES goes: an error in any
    // setter belongs to one step that writes all conditions, so they are all sent again, while a
    // failed measurement or a failed apply repeats just its own call. A null log line means that
    // the log is not checked.
    const struct {
        const char* method;
        int code;
        bool onApply; // the error comes from applying the result
        std::vector<std::string> retried;
        const char* logLine;
    } cases[] = {
        {"SetFrameMode", 1017, false,
         {"SetMeasurementSpeed(7,1,250000,2)", "SetSyncMode(7,1,59.5)", "SetFrameMode(7,1)",
          "SetMeasurementAngle(7,2)", "SetUserCalibChannel(7,4)", "SetDarklessMode(7,1)", "PreliminaryMeasure(7,1,2)"},
         "do_Substate_02_applying_current_settings_to_device: SetFrameMode failed!"},
        {"PreliminaryMeasure", 1017, false, {"PreliminaryMeasure(7,1,2)"},
         "do_Substate_04_running_pre_measurement: PreliminaryMeasure failed CommError!"},
        {"PreliminaryMeasure", 2010, false, {"PreliminaryMeasure(7,1,2)"},
         "do_Substate_04_running_pre_measurement: PreliminaryMeasure failed Unknown Error! errno=2010"},
        {"SetMeasurementSpeed", 1017, true, {"SetMeasurementSpeed(7,3,22,11)"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.code));
        Forget();
        // The log is cleared for each case because exactly one matching line is expected further
        // down.
        h.log.Clear();
        if (c.onApply) {
            // The reply is scripted only after the first run. Scripted earlier, it would be used
            // up by the SetMeasurementSpeed that writes the conditions, and the wrong step would
            // fail.
            StartAndConfirm();
            sensor->Script(c.method, {{c.code, 0}});
            h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        } else {
            sensor->Script(c.method, {{c.code, 0}});
            StartAndConfirm();
        }
        const Box box = LastBox();
        EXPECT_EQ(box.message, MESSAGE_MSG_ERR_COMM_ERR_RETRY);
        EXPECT_EQ(box.error, CommonUtil::GetRetCodeMessage(c.code));
        EXPECT_TRUE(box.details.contains(QString::fromLatin1("Send command: ") + c.method)) << box.details.toStdString();
        EXPECT_EQ(box.title, MESSAGE_TITLE_COMMUNICATION_ERROR);
        EXPECT_EQ(box.buttons, 3);
        EXPECT_TRUE(recorder.Last(CloseButton).Arg<bool>(0));
        if (c.logLine) {
            EXPECT_EQ(h.LogLinesWith(QString::fromLatin1(c.logLine)).size(), 1);
        }

        // The scripted error served a single call, so the repeated step now succeeds.
        sensor->ClearCalls();
        h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
        EXPECT_EQ(Calls(), c.retried);
        if (c.onApply) {
            EXPECT_TRUE(h.data->preMeasResultReturned);
            EXPECT_EQ(h.RequestTexts().last(), "pop");
        } else {
            EXPECT_EQ(LastBox().message, "Pre-measurement is successful.");
            // Acknowledges the success box so that the operation ends before the next case starts
            // it again.
            h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        }
        EXPECT_TRUE(h.data->preMeasContinue);
    }
}

TEST_F(PreMeasTest, NoToTheRetryEndsWithCommunicationDeclined)
{
    sensor->Script("SetMeasurementSpeed", {{2010, 0}});
    StartAndConfirm();
    ASSERT_EQ(LastBox().message, MESSAGE_MSG_ERR_COMM_ERR_RETRY);
    // The first failing setter stops the writing: none of the later setters is called.
    EXPECT_EQ(Calls(), std::vector<std::string>{"SetMeasurementSpeed(7,1,250000,2)"});
    h.ClearActions();
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    // This flag is what distinguishes declining the retry from cancelling, which leaves it true.
    EXPECT_FALSE(h.data->preMeasContinue);
    // True although the only setter sent returned an error, so the flag does not tell that every
    // condition reached the instrument.
    EXPECT_TRUE(h.data->preMeasSettingsApplied);
    EXPECT_FALSE(h.data->preMeasResultReturned);
    EXPECT_EQ(h.RequestTexts(),
              (QStringList{QStringLiteral("action %1").arg(int(ActionType::SYSTEM_COLOR_WINDOW_FORCE_CLOSE)), "pop"}));
}

TEST_F(PreMeasTest, TheInstrumentsEscapeKeyEndsWithoutAMessage)
{
    // From a setter, the pre-measurement and the applying of the result.
    for (const char* method : {"SetSyncMode", "PreliminaryMeasure", "apply"}) {
        SCOPED_TRACE(method);
        Forget();
        // "apply" is a marker, not a sensor method. That case needs a successful run first,
        // because applying the result uses the same SetMeasurementSpeed call as writing the
        // conditions.
        if (std::string(method) == "apply") {
            StartAndConfirm();
            sensor->Script("SetMeasurementSpeed", {{1000, 0}});
            recorder.Clear();
            h.ClearActions();
            h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        } else {
            sensor->Script(method, {{1000, 0}});
            StartAndConfirm();
        }
        EXPECT_EQ(recorder.Count(AskUser), std::string(method) == "apply" ? 0 : 1); // only the confirmation
        EXPECT_EQ(recorder.Names().last(), ClosePreMeas);
        const QStringList requests = h.RequestTexts();
        // Guards the slice below, which takes the last two requests. In the first two cases the
        // list also holds the push made by Start.
        ASSERT_GE(requests.size(), 2);
        // The pop carries the escape action, unlike the plain pop after a success, a cancel or a
        // declined retry.
        EXPECT_EQ(requests.mid(requests.size() - 2),
                  (QStringList{QStringLiteral("action %1").arg(int(ActionType::SYSTEM_COLOR_WINDOW_FORCE_CLOSE)),
                               QStringLiteral("pop %1").arg(int(ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON))}));
        EXPECT_FALSE(h.data->preMeasResultReturned);
    }
}

TEST_F(PreMeasTest, EscapeAndDisconnectionUnwindWithoutClosingTheColourWindow)
{
    for (const ActionType unwind :
         {ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT}) {
        Forget();
        h.Start(op);
        Choose(1, 2); // the confirmation is open
        h.ClearActions();
        h.Send(op, unwind);
        EXPECT_EQ(recorder.Names().mid(recorder.Names().size() - 3),
                  (QStringList{ClosePreMeas, CloseProgress, "broadcast_UnsetCursor"}));
        // The pop passes on the very action that was received and is the only request, with no
        // forced close of the colour window.
        EXPECT_EQ(h.RequestTexts(), QStringList{QStringLiteral("pop %1").arg(int(unwind))});
    }
}

// The progress window of a pre-measurement that takes longer than the delay: opened from the pool
// while the instrument works, closed when it has ended, and never after.
TEST_F(PreMeasTest, ALongPreMeasurementShowsTheProgressWindowUntilItEnds)
{
    op.ProgressJob().SetDelay(20ms);
    std::promise<void> opened;
    // The direct connection runs the lambda in the emitting thread. A queued one would need the
    // event loop of the operation's thread, which is blocked in the wait below. The signal must
    // come only once, since setting a promise twice throws.
    QObject::connect(
        &op, &OP_PreMeas::broadcast_PreMeasurementOngoing, &op, [&opened] { opened.set_value(); },
        Qt::DirectConnection); // on the pool thread
    // Must come before YES is sent. Only the measurement is held, so the setters before it still
    // complete.
    sensor->Hold("PreliminaryMeasure");
    h.Start(op);
    Choose(1, 2);
    // YES does not return until the held measurement is released, so it is sent from a second
    // thread, leaving this one free to watch the signal and do the release.
    BoundedWait::Thread store([this] { h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES); });
    EXPECT_TRUE(sensor->AwaitCalls("PreliminaryMeasure", 1));
    // A failure here does not leave the test, so the release below is still reached and the other
    // thread can finish.
    EXPECT_EQ(opened.get_future().wait_for(10s), std::future_status::ready); // while the instrument works
    sensor->Release("PreliminaryMeasure");
    store.Join("the store thread's answer to return");
    // The window is opened by a pool job, so the job must have ended before the recorded names are
    // read.
    ASSERT_TRUE(op.ProgressJob().WaitForJobs(10s));

    const QStringList names = recorder.Names();
    const qsizetype open = names.indexOf(OpenProgress);
    ASSERT_GE(open, 0);
    EXPECT_EQ(recorder.Last(OpenProgress).Arg<App::ProgressBarType>(0), App::ProgressBarType::PreMeasurement);
    EXPECT_EQ(names.value(open + 1), Ongoing);
    // indexOf finds the first close, so this fails both when no close follows the opening and when
    // one came before it.
    EXPECT_GT(names.indexOf(CloseProgress), open);
    EXPECT_EQ(names.count(OpenProgress), 1);
}

TEST_F(PreMeasTest, AShortPreMeasurementNeverOpensTheProgressWindow)
{
    // The fake answers at once, since nothing is held, so the work ends long before this delay.
    op.ProgressJob().SetDelay(3s);
    StartAndConfirm();
    EXPECT_EQ(LastBox().message, "Pre-measurement is successful.");
    // Counting before the job has ended could miss a window that opens late.
    ASSERT_TRUE(op.ProgressJob().WaitForJobs(10s)); // the job gave up at the end of the work
    EXPECT_EQ(recorder.Count(OpenProgress), 0);
    EXPECT_EQ(recorder.Count(Ongoing), 0);
}

} // namespace
