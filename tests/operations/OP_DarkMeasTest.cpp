/*
 * Drives a dark measurement operation through its substates by sending it actions by hand, with a
 * fake service, a fake clock and a recorder of its signals. A run goes from the start request to a
 * first response, then to a completion, failure, time-out or cancel, and ends when the operation
 * asks for a pop. The fixture holds the shared state, and its helpers bring a run to the point a
 * test needs. The clock must be set before an action is sent, because elapsed times and the
 * deadline are judged from it while that action is handled.
 */
#include "operations/OP_DarkMeas.h"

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

const QString AskUser = QStringLiteral("broadcast_WaitingForUserResponse");
const QString Progress = QStringLiteral("broadcast_UpdateProgressBar");
const QString Cancelling = QStringLiteral("broadcast_MeasurementCancelling");
const QString CloseProgress = QStringLiteral("broadcast_CloseProgressDialog");

// Nanoseconds in a millisecond, for setting the clock's steadyNs directly: 14500 * Ms is 14.5 s.
// Whole nanoseconds let a test stand exactly on the deadline and then one step past it.
constexpr std::int64_t Ms = 1000000;
constexpr auto Dark = App::MeasurementType::MEAS_TYPE_DARK_MEAS;
constexpr auto Regular = App::MeasurementType::MEAS_TYPE_REGULAR_MEAS;

using LogSensor = FakeVqx::FakeSensor<FakeVqx::FakeComCommandPart, FakeVqx::FakeRemoteModePart>;

// The code goes into the result and expectedSecs is the duration the instrument announces, counted
// from the response and not from the start. A failed response is built with a nonzero code, for
// example 1051 with 0 seconds.
QVariant FirstResponse(int expectedSecs, int code = 0)
{
    return QVariant::fromValue(App::PreMeasPayload{Dark, {code, 0}, expectedSecs});
}

// Completions and failures carry the same payload, so a test can pair either action with any code,
// including pairs that contradict each other. Only the code and the type vary; the measured part
// is fixed.
QVariant Ended(int code, App::MeasurementType type = Dark)
{
    return QVariant::fromValue(App::MeasResultPayload{type, {code, 0}, {}, {true, 0.5, {2026, 12, 15, 20, 0, 0}}});
}

// Answers to a cancel use this smaller payload. The type can be set to another measurement's to
// check that the operation does not take that answer as its own.
QVariant Status(int code, App::MeasurementType type = Dark)
{
    return QVariant::fromValue(App::MeasStatusPayload{type, {code, 0}});
}

using Box = OperationHarness::Box;

class DarkMeasTest : public ::testing::Test {
protected:
    DarkMeasTest()
    {
        // The body runs after all members are built, so the harness and the sensor are ready here.
        // The GetRemoteMode exchange below is what the failure tests later look for in the details
        // of the box.
        device = h.ConnectDevice("S42", sensor);
        int mode = 0;
        DeviceCommUtil::GetRemoteMode(mode, device); // leaves an exchange in the command log
    }

    // Started, accepted and answered after `responseSecs`: the instrument expects `expectedSecs`.
    void StartAndRespond(double responseSecs = 0.5, int expectedSecs = 10)
    {
        // The start must come before the clock moves, so that responseSecs counts as elapsed time.
        // With the defaults the expected end is 0.5 + 10 = 10.5 s after the start.
        h.Start(op);
        clock->SetSeconds(responseSecs);
        h.Send(op, ActionType::SYSTEM_PREMEAS_COMPLETED, FirstResponse(expectedSecs));
    }

    void Forget()
    {
        // Lets one test run the operation several times and still check exact counts. The
        // service's counters and the log are not reset here, so loops compare cancels with an
        // earlier value or clear the log themselves.
        recorder.Clear();
        h.ClearActions();
    }

    Box LastBox() const { return OperationHarness::LastBox(recorder); }

    App::ProgressBarData LastProgress() const { return recorder.Last(Progress).Arg<App::ProgressBarData>(0); }
    // The timer is looked up as a child of the operation, so the result is null if there is none.
    // The first test asserts that it exists after a start; the others rely on that.
    const QTimer* Ticks() const { return op.findChild<QTimer*>(); }

    // The box is answered with OK: the operation closes the progress window and pops.
    void ExpectOkEnds()
    {
        // No pop may be pending before the answer, otherwise the final check could not tell that
        // OK caused it. A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(h.RequestTexts().isEmpty());
        const int closes = recorder.Count(CloseProgress);
        h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        EXPECT_EQ(recorder.Count(CloseProgress), closes + 1);
        EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    }

    // Declaration order matters: the operation is built from the harness, service and clock above
    // it, and the recorder takes the operation's address. Destruction runs in reverse, so the
    // recorder goes first and the harness last.
    OperationHarness h;
    std::shared_ptr<FakeMeasurementService> service = std::make_shared<FakeMeasurementService>();
    std::shared_ptr<FakeMeasurementClock> clock = std::make_shared<FakeMeasurementClock>();
    std::shared_ptr<LogSensor> sensor = std::make_shared<LogSensor>();
    std::shared_ptr<App::DeviceInfo> device;
    OP_DarkMeas op{service, h.data, h.creator, clock};
    SignalRecorder recorder{&op};
};

TEST_F(DarkMeasTest, SuccessSetsTheFlagClosesTheProgressWindowAndSaysSo)
{
    h.data->darkMeasFinished = true; // from an earlier run: cleared at the start
    // Values other than the defaults, so that the total of -1 checked below proves that the start
    // resets the record.
    h.data->progressBarData.measCount = {3, 5};
    h.Start(op);
    EXPECT_FALSE(h.data->darkMeasFinished);
    ASSERT_EQ(service->starts, std::vector<App::MeasurementType>{Dark});
    EXPECT_EQ(recorder.Names(), (QStringList{"broadcast_DisplayProgressDialog", Progress,
                                             "broadcast_DarkMeasurementOngoing"}));
    EXPECT_EQ(recorder.Last("broadcast_DisplayProgressDialog").Arg<App::ProgressBarType>(0),
              App::ProgressBarType::DarkMeasurement);
    App::ProgressBarData p = LastProgress();
    // A total of -1 means that no duration is known yet; it stays so until the first response
    // brings one.
    EXPECT_EQ(p.measTime.total, -1);
    EXPECT_EQ(p.measTime.current, 0);
    EXPECT_EQ(p.averagingCount.total, 1);
    EXPECT_EQ(p.averagingCount.current, -1);
    EXPECT_EQ(p.measCount.total, -1); // the record was reset
    ASSERT_NE(Ticks(), nullptr);
    EXPECT_TRUE(Ticks()->isActive());
    EXPECT_EQ(Ticks()->interval(), 100);

    clock->SetSeconds(1.5);
    h.Send(op, ActionType::SYSTEM_TIMER_FIRED);
    EXPECT_EQ(LastProgress().measTime.total, -1); // no expected time before the first response
    EXPECT_EQ(LastProgress().measTime.current, 1);

    recorder.Clear();
    clock->SetSeconds(2.0);
    h.Send(op, ActionType::SYSTEM_PREMEAS_COMPLETED, FirstResponse(10));
    EXPECT_EQ(recorder.Names(), (QStringList{Progress, "broadcast_UpdateExpectedMeasTimeValueLabel",
                                             "broadcast_WaitingForMeasurementCompletion"}));
    // The total is the time already elapsed plus the announced duration: 2 + 10 = 12 s. Using 10
    // alone would let the bar reach its end two seconds early.
    EXPECT_EQ(LastProgress().measTime.total, 12);
    EXPECT_EQ(LastProgress().measTime.current, 2);

    recorder.Clear();
    clock->SetSeconds(11.9);
    h.Send(op, ActionType::SYSTEM_MEAS_COMPLETED, Ended(0));
    EXPECT_FALSE(Ticks()->isActive());
    EXPECT_TRUE(h.data->darkMeasFinished);
    EXPECT_EQ(recorder.Names(), (QStringList{Progress, CloseProgress, AskUser}));
    // Elapsed time is cut to whole seconds, not rounded: 11.9 s shows as 11. The completion itself
    // sends this last update, before the window closes and the box opens.
    EXPECT_EQ(LastProgress().measTime.current, 11);
    const Box box = LastBox();
    EXPECT_EQ(box.message, "Dark measurement is successful.");
    EXPECT_TRUE(box.error.isEmpty());
    EXPECT_TRUE(box.details.isEmpty());
    EXPECT_EQ(box.title, MESSAGE_TITLE_INFORMATION);
    EXPECT_EQ(box.type, 0);
    EXPECT_EQ(box.buttons, 0);
    EXPECT_EQ(h.LogLinesWith("OP_DarkMeas::do_Substate_08_showing_dark_meas_success: Dark meas succeeded").size(), 1);
    ExpectOkEnds();
    // Leaving through the box must not clear the flag, since it is how the result outlives the
    // operation's run.
    EXPECT_TRUE(h.data->darkMeasFinished);
}

TEST_F(DarkMeasTest, FailuresShowCommunicationErrorWithTheResultAndTheCommandLog)
{
    // How each failure reaches the box: a failed first response, a failed measurement, a
    // completion whose result is a failure, and a failure that carries a success code.
    const struct {
        const char* name;
        ActionType first;
        ActionType second;
        int code;
        const char* assertion; // logged line, or nullptr
    } cases[] = {
        {"first response failed", ActionType::SYSTEM_PREMEAS_FAILED, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE, 1051,
         nullptr},
        {"measurement failed", ActionType::SYSTEM_PREMEAS_COMPLETED, ActionType::SYSTEM_MEAS_FAILED, 1010, nullptr},
        {"completed with a failure", ActionType::SYSTEM_PREMEAS_COMPLETED, ActionType::SYSTEM_MEAS_COMPLETED, 2010,
         "assertion failed: SYSTEM_MEAS_COMPLETED but result != SUCCESS"},
        {"failed with a success code", ActionType::SYSTEM_PREMEAS_COMPLETED, ActionType::SYSTEM_MEAS_FAILED, 7,
         "assertion failed: SYSTEM_MEAS_FAILED but result == SUCCESS"},
    };
    // The same operation serves all four rounds, so each start also has to recover from the
    // failure before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Forget();
        // The log lines are counted exactly once per round; without this the second round would
        // find two "Dark meas failed" lines.
        h.log.Clear();
        h.Start(op);
        if (c.first == ActionType::SYSTEM_PREMEAS_FAILED) {
            // A failed first response ends the run by itself, so this row's second action is not
            // sent.
            h.Send(op, c.first, FirstResponse(0, c.code));
        } else {
            h.Send(op, c.first, FirstResponse(10));
            // Code 7 is not zero, yet the operation counts it as a success, as the logged
            // assertion shows. Combined with SYSTEM_MEAS_FAILED it still ends in the failure box:
            // the action decides, not the code.
            h.Send(op, c.second, Ended(c.code));
        }
        EXPECT_FALSE(Ticks()->isActive()) << "no deadline is left running";
        EXPECT_FALSE(h.data->darkMeasFinished);
        const Box box = LastBox();
        EXPECT_EQ(box.message, "Communication error with instrument.");
        EXPECT_EQ(box.error, CommonUtil::GetRetCodeMessage(c.code));
        EXPECT_TRUE(box.details.contains("Send command: GetRemoteMode")) << box.details.toStdString();
        EXPECT_EQ(box.title, MESSAGE_TITLE_APPLICATION_ERROR);
        EXPECT_EQ(box.type, 2);
        EXPECT_EQ(box.buttons, 0);
        EXPECT_EQ(h.LogLinesWith("do_Substate_05_showing_dark_meas_failure: Dark meas failed").size(), 1);
        if (c.assertion) {
            EXPECT_EQ(h.LogLinesWith(QString::fromLatin1(c.assertion)).size(), 1);
        }
        ExpectOkEnds();
    }
}

TEST_F(DarkMeasTest, AFailureOfAnotherMeasurementTypeIsIgnored)
{
    StartAndRespond();
    h.Send(op, ActionType::SYSTEM_MEAS_FAILED, Ended(1010, Regular));
    EXPECT_EQ(h.LogLinesWith("do_Substate_04_waiting_for_completion: assertion failed: measType != "
                             "MEAS_TYPE_DARK_MEAS").size(),
              1);
    // The run must be untouched by the foreign failure: ticking goes on, no box opens, and the
    // completion sent afterwards still succeeds.
    EXPECT_TRUE(Ticks()->isActive());
    EXPECT_EQ(recorder.Count(AskUser), 0);
    h.Send(op, ActionType::SYSTEM_MEAS_COMPLETED, Ended(0));
    EXPECT_TRUE(h.data->darkMeasFinished);
}

// At the program's deadline a dark measurement still running is stopped as Stop stops it, and the
// time-out box comes once the service has answered; one that has ended already is not cancelled.
struct TimeoutCase {
    // The defaults describe the plain case, a running measurement that confirms its cancel. A row
    // lists only what differs, in this order, so a new field belongs at the end.
    const char* name;
    bool pluginGaveUp = false; // the plug-in reported no completion (2015) before the deadline
    bool running = true;       // the service still measures, so it takes the cancel
    ActionType answer = ActionType::SYSTEM_MEAS_CANCELLED; // what the service answers the cancel with
    QVariant payload = Status(0);
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TimeoutCase. It makes a failing parameter print as its name instead of raw bytes.
void PrintTo(const TimeoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class DarkTimeoutTest : public DarkMeasTest, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(DarkTimeoutTest, TimesOutAtTheFirstTickMoreThanFourSecondsPastTheExpectedEnd)
{
    const TimeoutCase& c = GetParam();
    service->acceptCancel = c.running;
    StartAndRespond(0.5, 10); // expected end 10.5 s after the request
    if (c.pluginGaveUp) {
        // 12.5 s lies after the expected end at 10.5 s but before the deadline at 14.5 s, so the
        // failure arrives while the operation is still prepared to wait.
        clock->steadyNs = 12500 * Ms;
        h.Send(op, ActionType::SYSTEM_MEAS_FAILED, Ended(2015));
        EXPECT_EQ(recorder.Count(AskUser), 0) << "a silent instrument is a time-out, at the deadline";
    }
    // The comparison with the deadline is strict: 10.5 + 4 = 14.5 s, and a tick at exactly that
    // time must not end the run.
    for (const std::int64_t at : {14000 * Ms, 14500 * Ms}) { // 14.5 s: exactly 4 s past it
        clock->steadyNs = at;
        h.Send(op, ActionType::SYSTEM_TIMER_FIRED);
    }
    EXPECT_EQ(recorder.Count(AskUser), 0);
    EXPECT_TRUE(Ticks()->isActive());
    EXPECT_EQ(LastProgress().measTime.current, 14);
    EXPECT_EQ(service->cancels, 0);

    // One nanosecond past the deadline is enough, which fixes the limit from both sides.
    clock->steadyNs = 14500 * Ms + 1;
    h.Send(op, ActionType::SYSTEM_TIMER_FIRED);
    EXPECT_FALSE(Ticks()->isActive());
    // A cancel is tried even when the service no longer measures; it is then refused and the box
    // comes at once. Only an earlier give-up by the plug-in skips the attempt.
    EXPECT_EQ(service->cancels, c.pluginGaveUp ? 0 : 1);
    if (c.pluginGaveUp || !c.running) {
        EXPECT_EQ(h.LogLinesWith("stopping the instrument's dark measurement").size(), 0);
    } else {
        // Stopping: no box until the instrument is idle; ticks and Stop change nothing.
        EXPECT_EQ(h.LogLinesWith("do_Substate_06_showing_dark_meas_timeout: stopping the instrument's dark "
                                 "measurement").size(),
                  1);
        EXPECT_EQ(recorder.Count(AskUser), 0);
        h.Send(op, ActionType::SYSTEM_TIMER_FIRED);
        h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
        EXPECT_EQ(recorder.Count(AskUser), 0);
        EXPECT_EQ(service->cancels, 1);
        // Each of the four possible answers leads to the same time-out box. They only tell that
        // the measurement is over, so their own result is not used.
        h.Send(op, c.answer, c.payload);
    }
    ASSERT_EQ(recorder.Count(AskUser), 1);
    const Box box = LastBox();
    EXPECT_EQ(box.message, "Timeout occurred during dark measurement.");
    // The error stays empty even when the cancel or the measurement failed with 1010: that code is
    // not passed on to the user.
    EXPECT_TRUE(box.error.isEmpty());
    EXPECT_TRUE(box.details.isEmpty());
    EXPECT_EQ(box.title, MESSAGE_TITLE_APPLICATION_ERROR);
    EXPECT_EQ(h.LogLinesWith("do_Substate_06_showing_dark_meas_timeout: Dark measurement timeout").size(), 1);
    // This also holds when the measurement completed with code 0 after the deadline: a late
    // success is still a time-out.
    EXPECT_FALSE(h.data->darkMeasFinished);
    ExpectOkEnds();
}

INSTANTIATE_TEST_SUITE_P(
    DarkMeas, DarkTimeoutTest,
    ::testing::Values(TimeoutCase{"StoppedThenCancelled"},
                      TimeoutCase{"StoppedButTheCancelFailed", false, true, ActionType::SYSTEM_CANCELMEAS_FAILED,
                                  Status(1010)},
                      TimeoutCase{"StoppedButItCompletedFirst", false, true, ActionType::SYSTEM_MEAS_COMPLETED,
                                  Ended(0)},
                      TimeoutCase{"StoppedButItFailedFirst", false, true, ActionType::SYSTEM_MEAS_FAILED, Ended(1010)},
                      TimeoutCase{"NothingRunningAnyMore", false, false},
                      TimeoutCase{"ThePluginGaveUpEarlier", true}),
    [](const ::testing::TestParamInfo<TimeoutCase>& info) { return info.param.name; });

// Once the plug-in has given up on the completion nothing runs: Stop ends without a cancel or a box.
TEST_F(DarkMeasTest, StopAfterThePluginGaveUpEndsWithoutACancel)
{
    // The response at 0.5 s puts the deadline at 14.5 s, so at 12.5 s the operation is still
    // waiting when Stop arrives.
    StartAndRespond(0.5, 10);
    clock->SetSeconds(12.5);
    h.Send(op, ActionType::SYSTEM_MEAS_FAILED, Ended(2015));
    h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
    EXPECT_EQ(service->cancels, 0);
    EXPECT_TRUE(h.data->darkMeasCancelled);
    EXPECT_FALSE(Ticks()->isActive());
    EXPECT_EQ(recorder.Count(AskUser), 0);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    EXPECT_FALSE(h.data->darkMeasFinished);
}

TEST_F(DarkMeasTest, NoDeadlineBeforeTheFirstResponse)
{
    h.Start(op);
    // Ten minutes pass without a time-out, because the deadline is derived from the duration in
    // the first response and cannot exist before it.
    clock->SetSeconds(600);
    h.Send(op, ActionType::SYSTEM_TIMER_FIRED);
    EXPECT_EQ(recorder.Count(AskUser), 0);
    EXPECT_TRUE(Ticks()->isActive());
    EXPECT_EQ(LastProgress().measTime.current, 600);
}

TEST_F(DarkMeasTest, ARefusedRequestShowsTheRequestFailureAndSetsNoFlag)
{
    service->acceptStart = false;
    h.Start(op);
    // A refused start must also stop the timer, as no later action would do so while the box is
    // open.
    EXPECT_FALSE(Ticks()->isActive());
    EXPECT_EQ(recorder.Count("broadcast_DarkMeasurementOngoing"), 0);
    const Box box = LastBox();
    EXPECT_EQ(box.message, "Communication error with instrument.");
    // The refusal brings no result code, so there is no error text to show. The title differs from
    // the one used when a measurement fails.
    EXPECT_TRUE(box.error.isEmpty());
    EXPECT_TRUE(box.details.isEmpty());
    EXPECT_EQ(box.title, MESSAGE_TITLE_COMMUNICATION_ERROR);
    EXPECT_EQ(box.type, 2);
    ExpectOkEnds();
    EXPECT_FALSE(h.data->darkMeasFinished);
}

TEST_F(DarkMeasTest, StopBeforeTheFirstResponseCancelsAfterItAndEndsWithoutAMessage)
{
    for (const ActionType response : {ActionType::SYSTEM_PREMEAS_COMPLETED, ActionType::SYSTEM_PREMEAS_FAILED}) {
        SCOPED_TRACE(int(response));
        Forget();
        // The service's count runs on over both rounds, so each round is measured against its own
        // starting value.
        const int cancelsBefore = service->cancels;
        h.Start(op);
        h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
        EXPECT_EQ(recorder.Count(Cancelling), 1);
        EXPECT_EQ(service->cancels, cancelsBefore); // only the flag
        EXPECT_TRUE(Ticks()->isActive());

        h.Send(op, response, FirstResponse(10, response == ActionType::SYSTEM_PREMEAS_FAILED ? 1010 : 0));
        // The postponed cancel is sent even if the first response was a failure. No failure box
        // appears in that case, because the user has already asked to stop.
        EXPECT_EQ(service->cancels, cancelsBefore + 1);
        // Announced twice: once when Stop is pressed and once when the cancel is really sent.
        EXPECT_EQ(recorder.Count(Cancelling), 2);
        EXPECT_FALSE(Ticks()->isActive());
        EXPECT_TRUE(h.RequestTexts().isEmpty());
        h.Send(op, ActionType::SYSTEM_MEAS_CANCELLED, Status(0));
        EXPECT_EQ(recorder.Count(AskUser), 0);
        EXPECT_EQ(recorder.Count(CloseProgress), 1);
        EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
        EXPECT_FALSE(h.data->darkMeasFinished);
    }
}

TEST_F(DarkMeasTest, StopAfterTheFirstResponseCancelsAtOnce)
{
    StartAndRespond();
    h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
    EXPECT_EQ(service->cancels, 1);
    EXPECT_TRUE(h.data->darkMeasCancelled);
    EXPECT_EQ(recorder.Count(Cancelling), 1);
    EXPECT_FALSE(Ticks()->isActive());
    // A cancel answer of another type is not this one's.
    h.Send(op, ActionType::SYSTEM_MEAS_CANCELLED, Status(0, Regular));
    // With the foreign answer the operation keeps waiting; popping here would leave while its own
    // cancel is still open.
    EXPECT_TRUE(h.RequestTexts().isEmpty());
    h.Send(op, ActionType::SYSTEM_MEAS_CANCELLED, Status(0));
    EXPECT_EQ(recorder.Count(AskUser), 0);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

TEST_F(DarkMeasTest, ARefusedCancelCountsAsCancelled)
{
    // With a refused cancel no answer is sent, so the operation has to pop within the handling of
    // Stop itself.
    service->acceptCancel = false;
    StartAndRespond();
    h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
    EXPECT_EQ(service->cancels, 1);
    EXPECT_EQ(recorder.Count(AskUser), 0);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

TEST_F(DarkMeasTest, AFailedCancelOffersRetryAndNoEndsWithoutWaiting)
{
    StartAndRespond();
    h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
    h.Send(op, ActionType::SYSTEM_CANCELMEAS_FAILED, Status(1002));
    Box box = LastBox();
    EXPECT_EQ(box.message, MESSAGE_MSG_INFO_DARKMEAS_STOP_FAILED);
    EXPECT_EQ(box.error, CommonUtil::GetRetCodeMessage(1002));
    EXPECT_TRUE(box.details.contains("Send command: GetRemoteMode"));
    EXPECT_EQ(box.title, MESSAGE_TITLE_COMMUNICATION_ERROR);
    EXPECT_EQ(box.buttons, 3);

    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(service->cancels, 2);
    // Yes sends a second cancel and announces it again, so a further failure opens the box once
    // more. The retry can be repeated in this way.
    EXPECT_EQ(recorder.Count(Cancelling), 2);
    h.Send(op, ActionType::SYSTEM_CANCELMEAS_FAILED, Status(1002));
    EXPECT_EQ(recorder.Count(AskUser), 2);
    EXPECT_TRUE(h.RequestTexts().isEmpty());

    // No gives up on the cancel: the operation pops without a third request and without another
    // box.
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_EQ(service->cancels, 2);
    EXPECT_EQ(recorder.Count(AskUser), 2);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    EXPECT_FALSE(h.data->darkMeasFinished);
}

TEST_F(DarkMeasTest, ACompletionOrFailureWhileCancellingEndsWithoutAMessage)
{
    for (const ActionType ending : {ActionType::SYSTEM_MEAS_COMPLETED, ActionType::SYSTEM_MEAS_FAILED}) {
        SCOPED_TRACE(int(ending));
        Forget();
        StartAndRespond();
        h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
        // The measurement can end before the cancel is answered. Either ending counts as the end
        // of the cancel, so a success does not set the flag and 1010 opens no box.
        h.Send(op, ending, Ended(ending == ActionType::SYSTEM_MEAS_FAILED ? 1010 : 0));
        EXPECT_EQ(recorder.Count(AskUser), 0);
        EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
        EXPECT_FALSE(h.data->darkMeasFinished);
    }
}

TEST_F(DarkMeasTest, EscapeAndDisconnectionCloseTheProgressWindowAndUnwindInAnySubstate)
{
    for (const ActionType unwind :
         {ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT}) {
        // An unwinding pop carries the number of the action that caused it, unlike the plain "pop"
        // of a normal end, so the two cannot be confused here.
        const QStringList popped{QStringLiteral("pop %1").arg(int(unwind))};
        Forget();
        h.Start(op); // waiting for the first response, ticking
        h.Send(op, unwind);
        EXPECT_FALSE(Ticks()->isActive());
        EXPECT_EQ(recorder.Names().last(), CloseProgress);
        EXPECT_EQ(h.RequestTexts(), popped);

        Forget();
        StartAndRespond();
        h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP); // cancelling
        // Read after Stop, which has already sent one cancel, so that only a request caused by the
        // unwinding would change it.
        const int cancels = service->cancels;
        h.Send(op, unwind);
        EXPECT_EQ(service->cancels, cancels); // nothing more is sent
        EXPECT_EQ(h.RequestTexts(), popped);

        Forget();
        StartAndRespond();
        h.Send(op, ActionType::SYSTEM_MEAS_COMPLETED, Ended(0)); // the success box is open
        h.Send(op, unwind);
        EXPECT_EQ(h.RequestTexts(), popped);
    }
}

} // namespace
