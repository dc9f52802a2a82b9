/*
 * Drives one measurement through the operation, action by action, against a fake service, a
 * hand-set clock and a fake instrument. A test sends an action and then checks three outlets: the
 * signals in the recorder, the shared data behind the harness, and the requests such as "pop" that
 * the operation hands back. The clock stands still unless a test moves it, so it has to be set
 * before the action whose time matters. The usual path is start, first response, then a result, a
 * failure, a timeout or a stop; the helpers of the fixture bring a run to the point where these
 * part. The last tests call the conversion methods directly, and so must prepare the current
 * result or the settings themselves.
 */
#include "operations/OP_SubSingleMeasure.h"

#include "app/records/MeasResultFill.h"
#include "common/CommonUtil.h"
#include "common/UiTexts.h"
#include "device/DeviceCommUtil.h"
#include "device/ReplyCodeTable.h"
#include "operations/support/FakeMeasurementService.h"
#include "operations/support/OperationHarness.h"
#include "support/QtPrinters.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// The recorder is searched by these names, so they must match the operation's signals letter for
// letter. A misspelt name would let a check for a count of 0 pass without testing anything.
const QString AskUser = QStringLiteral("broadcast_WaitingForUserResponse");
const QString Progress = QStringLiteral("broadcast_UpdateProgressBar");
const QString Cancelling = QStringLiteral("broadcast_MeasurementCancelling");
const QString Angle = QStringLiteral("broadcast_UpdateMeasAngle");

// Nanoseconds in a millisecond, for the clock's steadyNs: 12490 * Ms is 12.49 s.
constexpr std::int64_t Ms = 1000000;

// An instrument that keeps a command log, with one exchange in it.
using LogSensor = FakeVqx::FakeSensor<FakeVqx::FakeComCommandPart, FakeVqx::FakeRemoteModePart>;

// The payload of both a good and a failed first response; the code tells them apart. Code 0 is a
// plain success, 7 stands in for a warning, 1051 for a failure.
QVariant FirstResponse(int expectedSecs, int code = 0)
{
    return QVariant::fromValue(
        App::PreMeasPayload{App::MeasurementType::MEAS_TYPE_REGULAR_MEAS, {code, 0}, expectedSecs});
}

// A status without a result, as it comes with a cancel that failed.
QVariant Status(int code)
{
    return QVariant::fromValue(App::MeasStatusPayload{App::MeasurementType::MEAS_TYPE_REGULAR_MEAS, {code, 0}});
}

// A daylight-like spectrum of 401 values with the conditions an instrument reports.
VQX::MeasurementResult PluginResult()
{
    VQX::MeasurementResult result;
    result.startResponseCode = "OK00";
    result.finishResponseCode = "OK00";
    // Start, end and step of the wavelengths; the values are filled in below and must number (780
    // - 380) / 1 + 1 = 401 to agree with them.
    result.spectralData = {380.0, 780.0, 1.0, {}};
    // Both ends are included. The bell curve has its top at 560 nm, where the value is 0.01 +
    // 0.002 = 0.012; the peak wavelength expected later comes from this.
    for (int nm = 380; nm <= 780; ++nm)
        result.spectralData.values.push_back(0.01 + 0.002 * std::exp(-std::pow((nm - 560) / 90.0, 2)));
    // The angle 0 equals the one the fixture puts into the settings, so an ordinary result causes
    // no angle signal. Conditions left out here, such as the user calibration channel, test how an
    // unreported value is shown.
    result.conditions = {{VQX::ConditionKey::SpeedMode, 0}, {VQX::ConditionKey::SyncMode, 0},
                         {VQX::ConditionKey::IntegrationTime, 100000}, {VQX::ConditionKey::MeasurementAngle, 0}};
    // Six different values, so that a swapped position shows up in the comparison with
    // extraValues.
    result.extendedConditions = {1, 2, 3, 4, 5, 6};
    return result;
}

// Also serves for failures: with a failing code the payload still carries the full spectrum, which
// lets a test prove that the operation drops it.
QVariant Completed(VQX::MeasurementResult result = PluginResult(), int code = 0)
{
    return QVariant::fromValue(App::MeasResultPayload{App::MeasurementType::MEAS_TYPE_REGULAR_MEAS,
                                                      {code, 0}, std::move(result), {}});
}

using Box = OperationHarness::Box;

// Owns a fresh operation with its fakes for each test. Loops inside a test reuse the same
// operation, so whatever Forget leaves alone carries over from one case to the next.
class SubSingleTest : public ::testing::Test {
protected:
    SubSingleTest()
    {
        h.appSetupConfig->GetDefaultAppSetupInfo(h.data->appSetupInfo);
        device = h.ConnectDevice("S42", sensor);
        int mode = 0;
        // The box details are later searched for "Send command: GetRemoteMode", which comes from
        // this exchange.
        DeviceCommUtil::GetRemoteMode(mode, device); // leaves an exchange in the command log
        // The starting point for the angle tests: a result that reports another angle than 0
        // counts as a change made on the instrument.
        h.data->appMeasConditions.measSettings.angle = {true, 0};
    }

    // Started, accepted and answered: the instrument expects `expectedSecs`, answering after
    // `responseSecs`.
    void StartAndRespond(double responseSecs = 0.5, int expectedSecs = 10)
    {
        h.Start(op);
        // Set between the two actions, so that the request is stamped before the response. With
        // the defaults the expected end is 0.5 + 10 = 10.5 s after the request.
        clock->SetSeconds(responseSecs);
        h.Send(op, ActionType::SYSTEM_PREMEAS_COMPLETED, FirstResponse(expectedSecs));
    }

    // Clears the signals and the requests between runs. The service's counters, the log and the
    // shared data stay, so a loop has to compare those with their earlier values or reset them
    // itself.
    void Forget()
    {
        recorder.Clear();
        h.ClearActions();
    }

    Box LastBox() const { return OperationHarness::LastBox(recorder); }

    // Reads the latest progress signal, so one must have been recorded since the last clearing.
    App::ProgressPair MeasTime() const
    {
        return recorder.Last(Progress).Arg<App::ProgressBarData>(0).measTime;
    }

    // Finds the timer as a child of the operation; the pointer is null if there is none, which is
    // why the first test asserts it before use.
    const QTimer* Ticks() const { return op.findChild<QTimer*>(); }
    // Needs a current result, which exists once a run has started or a test has put one in. A
    // reference kept from here ends with that result, so it must be fetched again after the result
    // is replaced.
    const App::MeasurementResult& Result() const { return *h.data->currentResult; }

    // The order of the members matters: the operation takes the harness data, the service and the
    // clock in its constructor, and the recorder needs the operation. Destruction runs the other
    // way, so the recorder goes first.
    OperationHarness h;
    std::shared_ptr<FakeMeasurementService> service = std::make_shared<FakeMeasurementService>();
    std::shared_ptr<FakeMeasurementClock> clock = std::make_shared<FakeMeasurementClock>();
    std::shared_ptr<LogSensor> sensor = std::make_shared<LogSensor>();
    std::shared_ptr<App::DeviceInfo> device;
    OP_SubSingleMeasure op{service, h.data, h.creator, clock};
    SignalRecorder recorder{&op};
};

TEST_F(SubSingleTest, MeasuresOnceAndLeavesTheConvertedResultWithItsColourValues)
{
    h.Start(op);
    ASSERT_EQ(service->starts, std::vector<App::MeasurementType>{App::MeasurementType::MEAS_TYPE_REGULAR_MEAS});
    EXPECT_EQ(recorder.Names(), (QStringList{Progress, "broadcast_MeasurementOngoing"}));
    EXPECT_EQ(MeasTime().current, 0);
    // A total of -1 means that the length is still unknown; it stays so until the first response
    // brings an expected time.
    EXPECT_EQ(MeasTime().total, -1);
    ASSERT_NE(Ticks(), nullptr);
    EXPECT_TRUE(Ticks()->isActive());
    // A tick is due every 10 ms, but the tests send the timer action themselves and so decide at
    // which clock time it is handled.
    EXPECT_EQ(Ticks()->interval(), 10);
    EXPECT_EQ(Result().serialNumber, "S42");
    EXPECT_EQ(Result().instrumentName, "VQ-7700");
    EXPECT_EQ(Result().timeStamp, clock->systemStart);

    clock->SetSeconds(1.7);
    h.Send(op, ActionType::SYSTEM_TIMER_FIRED);
    // Whole seconds, cut off and not rounded: 1.7 s shows as 1.
    EXPECT_EQ(MeasTime().current, 1);
    EXPECT_EQ(MeasTime().total, -1); // no expected time yet

    recorder.Clear();
    clock->SetSeconds(2.0);
    // The response comes 2 s after the request and announces 10 s, so the bar's total becomes 2 +
    // 10 = 12.
    h.Send(op, ActionType::SYSTEM_PREMEAS_COMPLETED, FirstResponse(10));
    EXPECT_EQ(recorder.Names(), (QStringList{Progress, "broadcast_UpdateExpectedMeasTimeValueLabel",
                                             "broadcast_WaitingForMeasurementCompletion"}));
    EXPECT_EQ(MeasTime().total, 12); // the expected end counts from the request
    EXPECT_EQ(MeasTime().current, 2);
    EXPECT_EQ(h.LogLinesWith("expectedTimeSecsFromDevice: 10 secs").size(), 1);

    recorder.Clear();
    clock->SetSeconds(3.25);
    // Code 23 is not 0 and still counts as a success: the result is completed, and the code shows
    // up as status flags below.
    h.Send(op, ActionType::SYSTEM_MEAS_COMPLETED, Completed(PluginResult(), 23));
    EXPECT_FALSE(Ticks()->isActive());
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    EXPECT_EQ(recorder.Names(), QStringList{Progress});
    // The last progress signal comes from the closing step, which puts the bar back to 0 of 0, so
    // the 3 s reached are no longer visible here.
    EXPECT_EQ(h.data->progressBarData.measTime.current, 0); // the finalize step
    EXPECT_EQ(h.data->progressBarData.measTime.total, 0);
    EXPECT_EQ(h.LogLinesWith("Measurement completed in 3250 ms").size(), 1);

    const App::MeasurementResult& r = Result();
    EXPECT_TRUE(r.completed);
    EXPECT_FALSE(r.failed);
    // The time from the request to the result, 3.25 s, in microseconds; the log line gives the
    // same span as 3250 ms.
    EXPECT_EQ(r.measTimeUsec, 3250000);
    EXPECT_EQ(r.statusText, "OK00");
    EXPECT_EQ(r.statusFlags, (std::map<QString, bool>{{"warm-up", true}, {"timeElapsed", true}, {"temperature", false}}));
    EXPECT_EQ(r.spectrum, PluginResult().spectralData.values);
    EXPECT_EQ(r.info.averagingCount, 1);
    EXPECT_EQ(r.info.integrationTimeUsec, 100000);
    // The plugin result reports neither an ND filter nor a user calibration channel. The first
    // becomes a dashed text, the second the marker for a missing value, so that neither looks like
    // a real setting.
    EXPECT_EQ(r.info.ndFilterText, "----");
    EXPECT_EQ(r.info.userCalCh, App::NoConditionValue);
    EXPECT_EQ(r.info.extraValues, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
    const auto Y = r.colorValues[std::size_t(App::ColorValueIndex::Y)];
    const auto x = r.colorValues[std::size_t(App::ColorValueIndex::SmallX)];
    EXPECT_TRUE(Y.valid);
    EXPECT_GT(Y.value, 0.0);
    EXPECT_TRUE(x.valid);
    EXPECT_EQ(r.peakWavelength, 560.0);
    // The calculation writes a line when it has nothing to calculate from, as the conversion test
    // shows. Its absence here means that the spectrum reached it.
    EXPECT_TRUE(h.LogLinesWith("OP_SubSingleMeasure::CalculateColorValues").isEmpty());
    EXPECT_EQ(h.LogLinesWith("OP_SubSingleMeasure::GetMeasurementResultInfo: integTimeUsec: 100000").size(), 1);
}

TEST_F(SubSingleTest, TimesOutAtTheFirstTickMoreThanTwoSecondsPastTheExpectedEnd)
{
    // The response at 0.5 s plus 10 s expected plus 2 s of grace gives 12.5 s.
    StartAndRespond(0.5, 10); // deadline 12.5 s after the request
    // One tick before the deadline and one exactly on it. The second guards the comparison: at
    // 12.5 s the time is not yet exceeded.
    for (const std::int64_t at : {12490 * Ms, 12500 * Ms}) {
        clock->steadyNs = at;
        h.Send(op, ActionType::SYSTEM_TIMER_FIRED);
    }
    EXPECT_EQ(recorder.Count(AskUser), 0);
    EXPECT_TRUE(Ticks()->isActive());
    EXPECT_EQ(service->cancels, 0);

    // One timer interval past the deadline is enough.
    clock->steadyNs = 12510 * Ms;
    h.Send(op, ActionType::SYSTEM_TIMER_FIRED);
    EXPECT_FALSE(Ticks()->isActive());
    // The timeout also cancels the measurement at the service, so that it does not go on after the
    // operation has given up.
    EXPECT_EQ(service->cancels, 1);
    const Box box = LastBox();
    EXPECT_EQ(box.message, "Could not measure.");
    EXPECT_TRUE(box.error.startsWith("ER1000: ")) << box.error.toStdString();
    // The prefix "ER1000: " has 8 characters, so a longer text proves that a message follows the
    // code.
    EXPECT_GT(box.error.size(), 8);
    EXPECT_TRUE(box.details.isEmpty());
    EXPECT_EQ(box.title, MESSAGE_TITLE_COMMUNICATION_ERROR);
    EXPECT_EQ(box.type, 2);
    EXPECT_EQ(box.buttons, 0);
    EXPECT_TRUE(Result().timedOut);
    EXPECT_TRUE(Result().failed);
    // 12.51 s, cut to whole seconds.
    EXPECT_EQ(MeasTime().current, 12);

    // The operation stays until the box is answered; the pop follows the OK and not the timeout.
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

TEST_F(SubSingleTest, AResultJustInsideTheDeadlineIsAccepted)
{
    // The tick on the deadline itself must leave the run open, or the result that follows at the
    // same moment would be lost.
    StartAndRespond(0.5, 10);
    clock->steadyNs = 12500 * Ms;
    h.Send(op, ActionType::SYSTEM_TIMER_FIRED);
    h.Send(op, ActionType::SYSTEM_MEAS_COMPLETED, Completed());
    EXPECT_TRUE(Result().completed);
    EXPECT_FALSE(Result().failed);
    EXPECT_EQ(recorder.Count(AskUser), 0);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

TEST_F(SubSingleTest, StopBeforeTheFirstResponseIsHeldUntilItComes)
{
    h.Start(op);
    h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
    // The user sees at once that the stop was taken, while the service has not yet been asked to
    // cancel.
    EXPECT_EQ(recorder.Count(Cancelling), 1);
    EXPECT_EQ(service->cancels, 0);
    EXPECT_FALSE(h.data->cancelRequested);

    // The first response releases the held stop. The cancel goes out, the cancelling signal is
    // sent a second time, and the step that would wait for the result is skipped.
    h.Send(op, ActionType::SYSTEM_PREMEAS_COMPLETED, FirstResponse(10));
    EXPECT_EQ(service->cancels, 1);
    EXPECT_TRUE(h.data->cancelRequested);
    EXPECT_EQ(recorder.Count(Cancelling), 2);
    EXPECT_EQ(recorder.Count("broadcast_WaitingForMeasurementCompletion"), 0);
    EXPECT_FALSE(Ticks()->isActive());
    EXPECT_TRUE(h.RequestTexts().isEmpty()); // waits for the service's answer

    // A cancel answer without payload reads as result {0, 0}.
    h.Send(op, ActionType::SYSTEM_MEAS_CANCELLED);
    // A cancelled run is marked failed although its answer reads as a success, and it ends without
    // a box because the user asked for it.
    EXPECT_TRUE(Result().failed);
    EXPECT_EQ(recorder.Count(AskUser), 0);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

// The service reports a completion during the cancel only when the measurement had completed
// before the cancel reached the instrument: that result is real and kept, and the Stop still ends a
// series after it (a failed result ends it anyway); a failure is not kept.
TEST_F(SubSingleTest, AnOutcomeDuringTheCancelKeepsOnlyACompletedResult)
{
    // The code decides and not the action: a completion with code 1010 is treated like a failure,
    // while 23 is a warning and keeps the result.
    const struct {
        const char* name;
        ActionType type;
        QVariant payload;
        bool kept;
    } cases[] = {
        {"completed", ActionType::SYSTEM_MEAS_COMPLETED, Completed(), true},
        {"completed with a warning", ActionType::SYSTEM_MEAS_COMPLETED, Completed(PluginResult(), 23), true},
        {"completed with a failing code", ActionType::SYSTEM_MEAS_COMPLETED, Completed(PluginResult(), 1010), false},
        {"failed", ActionType::SYSTEM_MEAS_FAILED, Completed(PluginResult(), 1010), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Forget();
        // The result and the stop request of the previous case would otherwise make this one pass
        // or fail by what was left over.
        h.data->currentResult.reset();
        h.data->stopRequested = false;
        const QString keptLine = QStringLiteral("the measurement completed before the cancel; its result is kept");
        // The log goes on through all cases, so the line is counted as a difference.
        const qsizetype keptBefore = h.LogLinesWith(keptLine).size();
        const int cancelsBefore = service->cancels;
        StartAndRespond();
        h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
        EXPECT_EQ(service->cancels, cancelsBefore + 1);
        clock->SetSeconds(3.25);
        h.Send(op, c.type, c.payload);
        EXPECT_EQ(Result().failed, !c.kept);
        EXPECT_EQ(Result().completed, c.kept);
        // The failing payloads carry a full spectrum too, so an empty one here shows that it was
        // deliberately not taken over.
        EXPECT_EQ(Result().spectrum.empty(), !c.kept);
        EXPECT_EQ(Result().colorValues[std::size_t(App::ColorValueIndex::Y)].valid, c.kept);
        if (c.kept) {
            EXPECT_EQ(Result().spectrum, PluginResult().spectralData.values);
            EXPECT_EQ(Result().info.integrationTimeUsec, 100000);
        }
        EXPECT_EQ(h.LogLinesWith(keptLine).size() - keptBefore, c.kept ? 1 : 0);
        EXPECT_EQ(h.data->stopRequested, c.kept);
        EXPECT_EQ(recorder.Count(AskUser), 0);
        EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    }
}

TEST_F(SubSingleTest, ARefusedCancelCountsAsCancelled)
{
    // The refusal comes back from the cancel call itself. No further answer will arrive, so the
    // operation must end at once; waiting for a cancelled action would leave it hanging.
    service->acceptCancel = false; // the service runs no measurement any more
    StartAndRespond();
    h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
    EXPECT_EQ(service->cancels, 1);
    EXPECT_TRUE(Result().failed);
    EXPECT_EQ(recorder.Count(AskUser), 0);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

TEST_F(SubSingleTest, CouldNotStopOffersRetryAndNoEndsAsCancelled)
{
    StartAndRespond();
    h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
    // The service took the cancel but could not carry it out, unlike the refusal above. The
    // measurement may still run, so the user is asked whether to try again.
    h.Send(op, ActionType::SYSTEM_CANCELMEAS_FAILED, Status(1002));
    Box box = LastBox();
    EXPECT_EQ(box.message, MESSAGE_MSG_ERR_COULD_NOT_STOP_MEASUREMENT);
    EXPECT_TRUE(box.error.isEmpty());
    EXPECT_TRUE(box.details.isEmpty());
    EXPECT_EQ(box.buttons, 3);

    // Yes sends a new cancel, the second after the one from Stop, and announces it again. A second
    // failure leads back to the same question.
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(service->cancels, 2);
    EXPECT_EQ(recorder.Count(Cancelling), 2);
    h.Send(op, ActionType::SYSTEM_CANCELMEAS_FAILED, Status(1002));
    EXPECT_EQ(recorder.Count(AskUser), 2);

    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_EQ(service->cancels, 2); // forced: nothing more is asked of the instrument
    EXPECT_TRUE(Result().failed);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

// A failed measurement: whether a box shows and with which details, in and out of a series.
TEST_F(SubSingleTest, FailureBoxDependsOnSeriesAndCode)
{
    // Outside a series both failures show a box; within one, 2008 and 2016 still do, while 1010
    // and 2017 pass silently. The details with the command log appear in the one case of 1010
    // outside a series.
    const struct {
        bool interval;
        int code;
        bool box;
        bool details;
    } cases[] = {
        {false, 1010, true, true},
        {false, 2010, true, false},
        {true, 1010, false, false}, // the series lists it as an error row
        {true, 2008, true, false},
        {true, 2016, true, false},
        {true, 2017, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "interval " << c.interval << " code " << c.code);
        // Switches the series on or off before the start; the same operation then runs through all
        // rows.
        h.data->appSetupInfo.intervalMeasConditions.isEnabled = c.interval;
        Forget();
        StartAndRespond();
        h.Send(op, ActionType::SYSTEM_MEAS_FAILED, Completed(PluginResult(), c.code));
        EXPECT_FALSE(Result().completed);
        EXPECT_EQ(recorder.Count(AskUser), c.box ? 1 : 0);
        // The failed mark goes with the box. Without a box the result is merely not completed, and
        // the operation pops without waiting for an answer.
        EXPECT_EQ(Result().failed, c.box);
        if (c.box) {
            const Box box = LastBox();
            EXPECT_EQ(box.message, "Could not measure.");
            EXPECT_EQ(box.error, CommonUtil::GetRetCodeMessage(c.code));
            EXPECT_EQ(box.details.contains("Send command: GetRemoteMode"), c.details) << box.details.toStdString();
            // With the box open there must be no request yet; the OK below brings it.
            EXPECT_TRUE(h.RequestTexts().isEmpty());
            h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        }
        EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    }
}

TEST_F(SubSingleTest, AFailedFirstResponseIsReportedWithItsReply)
{
    h.Start(op);
    // There is no result yet and so no reply text to copy; the status text is looked up from the
    // number 1051 instead.
    h.Send(op, ActionType::SYSTEM_PREMEAS_FAILED, FirstResponse(0, 1051));
    EXPECT_FALSE(Ticks()->isActive());
    EXPECT_TRUE(Result().firstResponseFailed);
    EXPECT_TRUE(Result().failed);
    EXPECT_EQ(Result().statusText, ReplyCodeTable::TextForNumber(1051));
    EXPECT_EQ(LastBox().error, CommonUtil::GetRetCodeMessage(1051));
}

TEST_F(SubSingleTest, ARefusedRequestShowsCannotMeasureWithoutAnEarlierRunsCode)
{
    // A run whose first response carried warning 7 ends well.
    h.Start(op);
    h.Send(op, ActionType::SYSTEM_PREMEAS_COMPLETED, FirstResponse(10, 7));
    h.Send(op, ActionType::SYSTEM_MEAS_COMPLETED, Completed());
    // Makes sure that code 7 has a text. Without one the empty error checked below would prove
    // nothing about a code left from the first run.
    ASSERT_FALSE(CommonUtil::GetRetCodeMessage(7).isEmpty());

    Forget();
    // The service now refuses the start, so the box opens within Start and no first response is
    // awaited.
    service->acceptStart = false;
    h.Start(op);
    EXPECT_TRUE(Result().failed);
    EXPECT_FALSE(Ticks()->isActive());
    const Box box = LastBox();
    EXPECT_EQ(box.message, "Cannot measure.");
    EXPECT_TRUE(box.error.isEmpty()) << box.error.toStdString();
    // The refusal has no code to show, but the command log is still attached to the box.
    EXPECT_TRUE(box.details.contains("Send command: GetRemoteMode"));
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

TEST_F(SubSingleTest, EscapeAndDisconnectionUnwindInEverySubstate)
{
    // Both actions must leave any substate in the same way. The request carries the number of the
    // action, unlike a plain "pop", so that the caller learns why the operation ended.
    for (const ActionType unwind :
         {ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT}) {
        Forget();
        h.Start(op); // waiting for the first response, ticking
        h.Send(op, unwind);
        EXPECT_FALSE(Ticks()->isActive());
        EXPECT_EQ(h.RequestTexts(), QStringList{QStringLiteral("pop %1").arg(int(unwind))});

        Forget();
        StartAndRespond();
        h.Send(op, ActionType::SYSTEM_MEAS_FAILED, Completed(PluginResult(), 1010)); // the box is open
        // The open box needs no answer first; the unwinding takes its place.
        h.Send(op, unwind);
        EXPECT_EQ(h.RequestTexts(), QStringList{QStringLiteral("pop %1").arg(int(unwind))});
    }
}

TEST_F(SubSingleTest, StopDuringTheFinalStepIsPassedOnToTheSeries)
{
    StartAndRespond();
    h.Send(op, ActionType::SYSTEM_MEAS_COMPLETED, Completed());
    // The measurement is over, so there is nothing to cancel at the service; the stop is kept as a
    // request in the shared data.
    h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
    EXPECT_TRUE(h.data->stopRequested);
    EXPECT_EQ(service->cancels, 0);
}

// The result conversion through the operation's own services.
TEST_F(SubSingleTest, ConversionOfStatusConditionsAndColourData)
{
    // These settings fill the gap when the instrument reports internal synchronisation without a
    // frequency.
    h.data->appMeasConditions.measSettings.syncMode = {true, 1};
    h.data->appMeasConditions.measSettings.frequency = {true, 59.94};
    h.data->currentResult = std::make_shared<App::MeasurementResult>();
    // Set by hand because the conversion is called directly, without the actions that would mark
    // the result.
    h.data->currentResult->completed = true;

    VQX::MeasurementResult plugin = PluginResult();
    plugin.startResponseCode = "ER10";
    plugin.conditions[VQX::ConditionKey::SyncMode] = 1; // internal, frequency not reported
    op.GetMeasurementResultInfo(App::MeasResultPayload{{}, {27, 0}, plugin, {}});
    const App::MeasurementResult& r = Result();
    // A reply other than OK00 gets its message appended to the code; "OK00" stays bare, as the
    // last part shows.
    EXPECT_EQ(r.statusText, "ER10: " + ReplyCodeTable::MessageForReply("ER10"));
    EXPECT_EQ(r.statusFlags, (std::map<QString, bool>{{"warm-up", true}, {"timeElapsed", true}, {"temperature", true}}));
    // Held in hundredths of a hertz: 59.94 * 100 = 5994.
    EXPECT_EQ(r.info.syncFrequency, 5994);
    EXPECT_TRUE(r.info.syncModeText.contains("59")) << r.info.syncModeText.toStdString();
    EXPECT_EQ(h.LogLinesWith("GetMeasurementResultInfo: syncFrequency: 5994").size(), 1);

    // Colour data in place of a spectrum: nothing to calculate from.
    h.data->currentResult = std::make_shared<App::MeasurementResult>();
    h.data->currentResult->completed = true;
    // The spectrum is still in the payload, so the empty one checked below shows that colour data
    // takes precedence.
    plugin.colorData.values = {1.0, 0.3, 0.3};
    op.GetMeasurementResultInfo(App::MeasResultPayload{{}, {0, 0}, plugin, {}});
    EXPECT_EQ(Result().colorDataValues, (std::vector<double>{1.0, 0.3, 0.3}));
    EXPECT_TRUE(Result().spectrum.empty());
    op.CalculateColorValues();
    EXPECT_FALSE(h.LogLinesWith("OP_SubSingleMeasure::CalculateColorValues: ").isEmpty());
    EXPECT_FALSE(Result().colorValues[std::size_t(App::ColorValueIndex::Y)].valid);

    // A failed measurement keeps only status and flags.
    h.data->currentResult = std::make_shared<App::MeasurementResult>();
    plugin.startResponseCode = "OK00";
    // The payload still holds the colour data from before; the failing code 1010 alone keeps it
    // out.
    op.GetMeasurementResultInfo(App::MeasResultPayload{{}, {1010, 0}, plugin, {}});
    EXPECT_EQ(Result().statusText, "OK00");
    EXPECT_EQ(Result().statusFlags.at("warm-up"), false);
    EXPECT_TRUE(Result().colorDataValues.empty());
    // Still at its initial 0, where a successful conversion gives 1: the measurement conditions
    // were not read.
    EXPECT_EQ(Result().info.averagingCount, 0);
}

TEST_F(SubSingleTest, AnAngleSetOnTheInstrumentIsFollowedOnce)
{
    // Builds a result with the given angle, or with no angle entry at all when the argument is
    // empty.
    const auto reporting = [](std::optional<int> angle) {
        VQX::MeasurementResult plugin = PluginResult();
        plugin.conditions.erase(VQX::ConditionKey::MeasurementAngle);
        if (angle)
            plugin.conditions[VQX::ConditionKey::MeasurementAngle] = *angle;
        return App::MeasResultPayload{{}, {0, 0}, plugin, {}};
    };
    // The setting is 0 and the instrument reports 2, so the new angle is stored and announced. The
    // repeat below finds 2 in both places and stays silent.
    op.UpdateMeasAngleFromResult(reporting(2));
    ASSERT_EQ(recorder.Count(Angle), 1);
    EXPECT_EQ(recorder.Last(Angle).Arg<App::MeasAngle>(0), App::MeasAngle::Angle0_1);
    EXPECT_EQ(h.data->appMeasConditions.measSettings.angle.value, 2);
    op.UpdateMeasAngleFromResult(reporting(2));
    op.UpdateMeasAngleFromResult(reporting(std::nullopt)); // not reported: nothing to follow
    EXPECT_EQ(recorder.Count(Angle), 1);
    EXPECT_EQ(h.data->appMeasConditions.measSettings.angle.value, 2);

    // With this feature the settings lead and the instrument follows, so a reported 1 must not
    // overwrite the stored 2.
    device->dataProfile.supportedFeatures.measurementAngleControlling = true; // the program sets it
    op.UpdateMeasAngleFromResult(reporting(1));
    EXPECT_EQ(recorder.Count(Angle), 1);
    EXPECT_EQ(h.data->appMeasConditions.measSettings.angle.value, 2);
}

TEST_F(SubSingleTest, AManualAngleChangeIsAnnouncedFromACompletedMeasurement)
{
    StartAndRespond();
    VQX::MeasurementResult plugin = PluginResult();
    // Differs from the 0 in the settings, so the completed run itself must follow the angle,
    // without a direct call.
    plugin.conditions[VQX::ConditionKey::MeasurementAngle] = 1;
    h.Send(op, ActionType::SYSTEM_MEAS_COMPLETED, Completed(plugin));
    EXPECT_EQ(recorder.Count(Angle), 1);
    EXPECT_EQ(h.data->appMeasConditions.measSettings.angle.value, 1);
}

} // namespace
