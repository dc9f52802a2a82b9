// The user-calibration measurement against the scripted measurement service and a fake clock:
// the stored spectrum and logged conditions, Stop before and after the first response, the 2 s
// deadline and the failure boxes.

#include "operations/OP_UserCalibMeas.h"

#include "common/CommonUtil.h"
#include "common/UiTexts.h"
#include "device/DeviceCommUtil.h"
#include "operations/support/FakeMeasurementService.h"
#include "operations/support/OperationHarness.h"
#include "support/QtPrinters.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Box = OperationHarness::Box;

// The recorder looks signals up by these texts, so they have to follow any renaming of the
// signals.
const QString AskUser = QStringLiteral("broadcast_WaitingForUserResponse");
const QString Progress = QStringLiteral("broadcast_UpdateProgressBar");
const QString Cancelling = QStringLiteral("broadcast_MeasurementCancelling");
const QString CloseProgress = QStringLiteral("broadcast_CloseProgressDialog");

constexpr auto Regular = App::MeasurementType::MEAS_TYPE_REGULAR_MEAS;

using LogSensor = FakeVqx::FakeSensor<FakeVqx::FakeComCommandPart, FakeVqx::FakeRemoteModePart>;

// A successful first response. `expectedSecs` counts from the response and not from the request: a
// response at 1.0 s announcing 4 s gives a total of 5.
QVariant FirstResponse(int expectedSecs)
{
    return QVariant::fromValue(App::PreMeasPayload{Regular, {0, 0}, expectedSecs});
}

// A result with 401 values, one per step from 380 to 780 with both ends included. Value 20 stands
// out, so a shifted or constant spectrum would be noticed. The conditions are listed out of order
// on purpose: the order in the log must come from the operation.
VQX::MeasurementResult Measured()
{
    VQX::MeasurementResult r;
    r.spectralData = {380.0, 780.0, 1.0, std::vector<double>(401, 0.25)};
    r.spectralData.values[20] = 0.75;
    // Every logged condition but the frame mode (9).
    r.conditions = {{7, 3}, {1, 1}, {11, 5994}, {6, 0}, {0, 3}, {2, 100000}, {3, 1}, {10, 0}};
    return r;
}

// The default result is complete even when `code` is a failure. A failure test therefore also
// shows that the operation goes by the code and does not store the spectrum that came along.
QVariant Ended(int code, VQX::MeasurementResult result = Measured())
{
    return QVariant::fromValue(App::MeasResultPayload{Regular, {code, 0}, std::move(result), {}});
}

// The answer to a cancel request: code 0 for a completed cancel, another for a failed one.
QVariant Status(int code)
{
    return QVariant::fromValue(App::MeasStatusPayload{Regular, {code, 0}});
}

class UserCalibMeasTest : public ::testing::Test {
protected:
    UserCalibMeasTest()
    {
        device = h.ConnectDevice("S42", sensor);
        int mode = 0;
        // The failure box shows the command log in its details; this exchange gives the tests a
        // line to look for there.
        DeviceCommUtil::GetRemoteMode(mode, device); // leaves an exchange in the command log
        // Recognisable values from a previous run. A run that does not succeed must leave the
        // spectrum at 9.0, which ExpectKeptEarlierSpectrum() checks.
        h.data->userCalMeasuredSpectrum = {9.0};     // from an earlier run
        h.data->userCalMeasuredProfile = {1.0, 2.0, 3.0};
    }

    // Brings a run to the point where the measurement is under way. With the defaults on a new
    // clock the end is expected at 0.5 + 10 = 10.5 s.
    void StartAndRespond(double responseSecs = 0.5, int expectedSecs = 10)
    {
        h.Start(op);
        clock->SetSeconds(responseSecs);
        h.Send(op, ActionType::SYSTEM_PREMEAS_COMPLETED, FirstResponse(expectedSecs));
    }

    Box LastBox() const { return OperationHarness::LastBox(recorder); }
    App::ProgressBarData LastProgress() const { return recorder.Last(Progress).Arg<App::ProgressBarData>(0); }
    // Finds the operation's own timer among its children, or null if there is none. The tests read
    // its state but send SYSTEM_TIMER_FIRED themselves, so they do not depend on real time.
    const QTimer* Ticks() const { return op.findChild<QTimer*>(); }
    void ExpectKeptEarlierSpectrum() const
    {
        EXPECT_FALSE(h.data->userCalMeasFinished);
        EXPECT_EQ(h.data->userCalMeasuredSpectrum, std::vector<double>{9.0});
    }

    OperationHarness h;
    std::shared_ptr<FakeMeasurementService> service = std::make_shared<FakeMeasurementService>();
    std::shared_ptr<FakeMeasurementClock> clock = std::make_shared<FakeMeasurementClock>();
    std::shared_ptr<LogSensor> sensor = std::make_shared<LogSensor>();
    std::shared_ptr<App::DeviceInfo> device;
    // Built from the four objects above, which must therefore be declared first; the tests steer
    // the run through the same service and clock.
    OP_UserCalibMeas op{service, h.data, h.creator, clock};
    SignalRecorder recorder{&op};
};

TEST_F(UserCalibMeasTest, SuccessKeepsTheSpectrumAndLogsTheConditionsInOrder)
{
    // Set beforehand to show that starting a run clears the result flag of the previous one.
    h.data->userCalMeasFinished = true;
    h.Start(op);
    EXPECT_FALSE(h.data->userCalMeasFinished);
    ASSERT_EQ(service->starts, std::vector<App::MeasurementType>{Regular});
    EXPECT_EQ(recorder.Names(), (QStringList{"broadcast_DisplayProgressDialog", Progress,
                                             "broadcast_UserCalibMeasurementOngoing"}));
    EXPECT_EQ(recorder.Last("broadcast_DisplayProgressDialog").Arg<App::ProgressBarType>(0),
              App::ProgressBarType::UserCalibMeasurement);
    EXPECT_EQ(LastProgress().averagingCount.total, 1);
    // The duration is not known before the first response, so the total is -1 until then.
    EXPECT_EQ(LastProgress().measTime.total, -1);
    ASSERT_NE(Ticks(), nullptr);
    EXPECT_EQ(Ticks()->interval(), 100);
    EXPECT_TRUE(Ticks()->isActive());

    recorder.Clear();
    clock->SetSeconds(1.0);
    h.Send(op, ActionType::SYSTEM_PREMEAS_COMPLETED, FirstResponse(4));
    EXPECT_EQ(recorder.Names(), (QStringList{Progress, "broadcast_UpdateExpectedMeasTimeValueLabel",
                                             "broadcast_WaitingForMeasurementCompletion"}));
    // 1 s until the response plus the 4 s it announced.
    EXPECT_EQ(LastProgress().measTime.total, 5);

    recorder.Clear();
    // Drops the lines logged so far, so the order check below sees just those of the completion.
    h.log.Clear();
    clock->SetSeconds(4.5);
    h.Send(op, ActionType::SYSTEM_MEAS_COMPLETED, Ended(0));
    EXPECT_FALSE(Ticks()->isActive());
    EXPECT_TRUE(h.data->userCalMeasFinished);
    EXPECT_FALSE(h.data->userCalMeasCancelled);
    ASSERT_EQ(h.data->userCalMeasuredSpectrum.size(), 401u);
    EXPECT_EQ(h.data->userCalMeasuredSpectrum[20], 0.75);
    EXPECT_EQ(h.data->userCalMeasuredProfile.start, 380.0);
    EXPECT_EQ(h.data->userCalMeasuredProfile.end, 780.0);
    EXPECT_EQ(h.data->userCalMeasuredProfile.step, 1.0);
    EXPECT_EQ(recorder.Names(), (QStringList{Progress, CloseProgress, AskUser}));
    // 4.5 s have passed, and the progress shows whole seconds, rounded down.
    EXPECT_EQ(LastProgress().measTime.current, 4);

    const QStringList info = h.LogLinesWith(": ").filter(QStringLiteral("InfoLog"));
    const QStringList expected{"User Calibration Measurement settings:", "USER CAL: ", "SYNC: ", "SYNC FREQ: ",
                               "SYNC FRAME: ----", "ANGLE: ", "SPEED MODE: ", "INTEG TIME: ", "IN-ND: ",
                               "DARK MODE: ", "OP_UserCalibMeas::do_Substate_08_showing_user_calib_meas_success: "
                                              "User Calib meas succeeded"};
    ASSERT_GE(info.size(), expected.size()) << info.join('\n').toStdString();
    qsizetype at = 0;
    for (const QString& line : expected) {
        SCOPED_TRACE(line.toStdString());
        // Each search begins after the previous match, so the lines must appear in this order,
        // though others may stand between them.
        const auto found = std::find_if(info.begin() + at, info.end(), [&](const QString& l) { return l.contains(line); });
        ASSERT_NE(found, info.end()) << info.join('\n').toStdString();
        at = found - info.begin() + 1;
    }
    // The frame mode is the one condition left out of Measured(), and it is logged as dashes. The
    // two checks below make sure that conditions with a value are not.
    EXPECT_EQ(h.LogLinesWith("SYNC FRAME: ----").size(), 1);
    EXPECT_EQ(h.LogLinesWith("USER CAL: ----").size(), 0);
    EXPECT_EQ(h.LogLinesWith("SPEED MODE: ----").size(), 0);

    const Box box = LastBox();
    EXPECT_EQ(box.message, "The measurement is successful.");
    EXPECT_EQ(box.title, MESSAGE_TITLE_INFORMATION);
    EXPECT_EQ(box.type, 0);
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    EXPECT_TRUE(h.data->userCalMeasFinished);
}

// A completion with a failure code must end like a failed measurement: same box, same log line and
// the earlier spectrum kept.
TEST_F(UserCalibMeasTest, AFailedCompletionShowsCouldNotMeasureWithTheResultText)
{
    const struct {
        const char* name;
        ActionType type;
        int code;
    } cases[] = {{"completed with a failure", ActionType::SYSTEM_MEAS_COMPLETED, 2010},
                 {"failed", ActionType::SYSTEM_MEAS_FAILED, 1010}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.ClearActions();
        h.log.Clear();
        StartAndRespond();
        h.Send(op, c.type, Ended(c.code));
        EXPECT_FALSE(Ticks()->isActive());
        ExpectKeptEarlierSpectrum();
        const Box box = LastBox();
        EXPECT_EQ(box.message, "Could not measure.");
        EXPECT_EQ(box.error, CommonUtil::GetRetCodeMessage(c.code));
        // This text comes from the remote-mode query made in the fixture's constructor.
        EXPECT_TRUE(box.details.contains("Send command: GetRemoteMode")) << box.details.toStdString();
        EXPECT_EQ(box.title, MESSAGE_TITLE_COMMUNICATION_ERROR);
        EXPECT_EQ(box.type, 2);
        EXPECT_EQ(h.LogLinesWith("do_Substate_05_showing_user_calib_meas_failure: User Calib meas failed").size(), 1);
        h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    }
}

TEST_F(UserCalibMeasTest, TimesOutAtTheFirstTickMoreThanTwoSecondsPastTheExpectedEnd)
{
    StartAndRespond(0.5, 10); // expected end 10.5 s after the request
    // The limit itself still counts as in time: at 10.5 + 2 = 12.5 s the measurement goes on, and
    // the smallest step of the clock beyond it ends the wait.
    clock->SetSeconds(12.5);   // exactly 2 s past it
    h.Send(op, ActionType::SYSTEM_TIMER_FIRED);
    EXPECT_EQ(recorder.Count(AskUser), 0);
    EXPECT_TRUE(Ticks()->isActive());
    clock->Advance(1);
    h.Send(op, ActionType::SYSTEM_TIMER_FIRED);
    EXPECT_FALSE(Ticks()->isActive());
    const Box box = LastBox();
    EXPECT_EQ(box.message, "Could not measure.");
    EXPECT_TRUE(box.error.isEmpty());
    EXPECT_EQ(box.title, MESSAGE_TITLE_APPLICATION_ERROR);
    EXPECT_EQ(h.LogLinesWith("do_Substate_06_showing_user_calib_meas_timeout: User Calib measurement timeout").size(),
              1);
    // A timeout just stops waiting and reports; no cancel is sent to the service.
    EXPECT_EQ(service->cancels, 0); // the instrument's measurement is not cancelled
    ExpectKeptEarlierSpectrum();
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

// A Stop this early is remembered, not carried out: the dialog announces the cancelling, but the
// service is not called until the first response is in. The announcement is then repeated.
TEST_F(UserCalibMeasTest, StopBeforeTheFirstResponseLeavesTheFlagClearAndCancelsAfterIt)
{
    h.Start(op);
    h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
    EXPECT_EQ(recorder.Count(Cancelling), 1);
    EXPECT_EQ(service->cancels, 0);
    h.Send(op, ActionType::SYSTEM_PREMEAS_COMPLETED, FirstResponse(10));
    EXPECT_EQ(service->cancels, 1);
    EXPECT_EQ(recorder.Count(Cancelling), 2);
    // Differs from a Stop after the first response, which sets this flag.
    EXPECT_FALSE(h.data->userCalMeasCancelled);
    h.Send(op, ActionType::SYSTEM_MEAS_CANCELLED, Status(0));
    EXPECT_EQ(recorder.Count(AskUser), 0);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    ExpectKeptEarlierSpectrum();
}

TEST_F(UserCalibMeasTest, StopAfterTheFirstResponseSetsTheFlagAndCancelsAtOnce)
{
    StartAndRespond();
    h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
    EXPECT_EQ(service->cancels, 1);
    EXPECT_TRUE(h.data->userCalMeasCancelled);
    // The timer stops with the request to cancel, so no timeout can break in while the cancel is
    // awaited.
    EXPECT_FALSE(Ticks()->isActive());
    h.Send(op, ActionType::SYSTEM_MEAS_CANCELLED, Status(0));
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});

    // A refused cancel counts as cancelled; a failed one offers a retry, No ends.
    h.ClearActions();
    // When the service does not accept the cancel, no answer will follow, so the run has to pop at
    // once instead of waiting for one.
    service->acceptCancel = false;
    StartAndRespond();
    h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});

    h.ClearActions();
    service->acceptCancel = true;
    StartAndRespond();
    h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
    h.Send(op, ActionType::SYSTEM_CANCELMEAS_FAILED, Status(2010));
    const Box box = LastBox();
    EXPECT_EQ(box.message, MESSAGE_MSG_ERR_COULD_NOT_STOP_MEASUREMENT);
    EXPECT_EQ(box.error, CommonUtil::GetRetCodeMessage(2010));
    EXPECT_EQ(box.buttons, 3);
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    // The count covers the whole test: one from the first run, one refused, one that failed and
    // this retry.
    EXPECT_EQ(service->cancels, 4);
    h.Send(op, ActionType::SYSTEM_CANCELMEAS_FAILED, Status(2010));
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

// The service turns the request down, so no measurement begins: the box appears from Start itself,
// with no result text and the timer not running.
TEST_F(UserCalibMeasTest, ARefusedRequestShowsTheCommunicationErrorAndLeavesNoResult)
{
    service->acceptStart = false;
    h.Start(op);
    const Box box = LastBox();
    EXPECT_EQ(box.message, "Communication error with instrument.");
    EXPECT_EQ(box.title, MESSAGE_TITLE_COMMUNICATION_ERROR);
    EXPECT_TRUE(box.error.isEmpty());
    EXPECT_FALSE(Ticks()->isActive());
    ExpectKeptEarlierSpectrum();
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

// Both events leave at once, without a question or a cancel request. The pop carries the number of
// the action that caused it, so whoever receives it can tell the two apart.
TEST_F(UserCalibMeasTest, EscapeAndDisconnectionUnwindAtOnceWithoutCancelling)
{
    for (const ActionType type : {ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON,
                                  ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT}) {
        h.ClearActions();
        recorder.Clear();
        StartAndRespond();
        h.Send(op, type);
        EXPECT_FALSE(Ticks()->isActive());
        EXPECT_EQ(recorder.Count(CloseProgress), 1);
        EXPECT_EQ(service->cancels, 0);
        EXPECT_EQ(h.RequestTexts(), QStringList{QStringLiteral("pop %1").arg(static_cast<int>(type))});
    }
}

} // namespace
