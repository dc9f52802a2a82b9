/*
 * Runs the interval measurement operation through whole series without an instrument or real
 * waiting. A test sends it actions through the harness, plays the measurement it pushes by putting
 * a result into the shared data and resuming it, and moves a fake clock by hand between timer
 * ticks. The outcome is read from the recorded signals, from the push and pop requests and from
 * the shared data. Results go to the window from jobs on pool threads, so the end of a series is
 * judged after those jobs have ended.
 */
#include "operations/OP_IntervalMeasure.h"

#include "app/records/MeasResultFill.h"
#include "common/UiTexts.h"
#include "operations/support/FakeMeasurementService.h"
#include "operations/support/OperationHarness.h"
#include "support/QtPrinters.h"
#include "support/BoundedWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

namespace {

const QString AskUser = QStringLiteral("broadcast_WaitingForUserResponse");
const QString FocusOk = QStringLiteral("broadcast_AutoFocusMessageDialogFirstButton");
const QString DataUpdated = QStringLiteral("broadcast_MeasurementDataUpdated");
const QString Progress = QStringLiteral("broadcast_UpdateProgressBar");
const QString EnableUi = QStringLiteral("broadcast_EnableUiForIntervalMeasurement");
// The closing signals in the order they must come; the tests compare them with the last five
// recorded names.
const QStringList Finalized = {"broadcast_AdjustListColumnWidths", "broadcast_DisplayEndOfList",
                               "broadcast_CloseProgressDialog", EnableUi, "broadcast_UnselectList"};
const QString Statistics = QStringLiteral("InfoLog: OP_IntervalMeasure::do_SubState_08_ComputeTimeDisplay: ");

using PlainSensor = FakeVqx::FakeSensor<FakeVqx::FakeComCommandPart>;

// Members are destroyed from last to first: the recorder, the operation, the clock, the harness.
// Keep the declarations in this order, since the operation is built from h and clock, and the
// recorder from the operation.
class IntervalMeasureTest : public ::testing::Test {
protected:
    IntervalMeasureTest()
    {
        // The defaults come first, because they would overwrite the averaging count and the plan
        // set after them. With one averaging the operation pushes 22, the request Pushed() looks
        // for.
        h.appSetupConfig->GetDefaultAppSetupInfo(h.data->appSetupInfo);
        h.data->appSetupInfo.averagingTimes = 1;
        Plan(3, 10);
        h.ConnectDevice("S42", std::make_shared<PlainSensor>());
    }
    // A delivery job still running emits into the recorder, which goes before the operation.
    ~IntervalMeasureTest() override { DeliveryJobsEnd(); }

    void DeliveryJobsEnd()
    {
        if (!op.WaitForDeliveryJobs(std::chrono::milliseconds(BoundedWait::DefaultMs)))
            BoundedWait::Fail("the end of the interval result delivery jobs", BoundedWait::DefaultMs);
    }

    void Plan(int times, int seconds)
    {
        h.data->appSetupInfo.intervalMeasConditions = {true, times, seconds};
    }

    // What the measurement would leave: requested now, taking `seconds` on the fake clock.
    std::shared_ptr<App::MeasurementResult> Measured(double seconds = 0.5, bool completed = true, bool failed = false)
    {
        auto r = std::make_shared<App::MeasurementResult>();
        // Taken before the clock advances, so it is the moment of the request and not of the
        // result. The countdown during a measurement is counted from it.
        r->timeStamp = clock->SystemNow();
        r->completed = completed;
        r->failed = failed;
        r->measTimeUsec = static_cast<int>(seconds * 1e6);
        r->info.syncFrequency = 5994;
        // One value per step with both ends included: (780 - 380) / 1 + 1 = 401. The size has to
        // agree with the three fields below.
        r->spectrum.assign(401, 0.002);
        r->startWavelength = 380;
        r->endWavelength = 780;
        r->wavelengthStep = 1;
        clock->Advance(static_cast<std::int64_t>(seconds * 1e9));
        return r;
    }

    // Start and the answer OK to the confirmation: the first measurement is pushed.
    void Begin()
    {
        h.Start(op);
        h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    }

    void SubOperationLeaves(std::shared_ptr<App::MeasurementResult> result)
    {
        // Old requests go first, so that what Pushed() finds afterwards was asked for in answer to
        // this result.
        h.ClearActions();
        h.data->currentResult = std::move(result);
        h.Resume(op);
    }

    void Tick() { h.Send(op, ActionType::SYSTEM_TIMER_FIRED); }

    // The wait for the last results: the jobs end, then one tick of the finalize step's timer.
    void FinishDelivery()
    {
        DeliveryJobsEnd();
        // With the jobs done the finalize step may already have asked for the pop, and then no
        // tick is needed.
        if (!h.RequestTexts().contains(QStringLiteral("pop")))
            Tick();
    }

    App::ProgressBarData LastProgress() const { return recorder.Last(Progress).Arg<App::ProgressBarData>(0); }

    // Finds the measurement without averaging only; with more averagings the request is push 23
    // and this stays false.
    bool Pushed() const { return h.RequestTexts().contains(QStringLiteral("push 22")); }

    OperationHarness h;
    std::shared_ptr<FakeMeasurementClock> clock = std::make_shared<FakeMeasurementClock>();
    OP_IntervalMeasure op{h.data, h.creator, clock};
    SignalRecorder recorder{&op};
};

// A measurement takes 1.5 s and a tick 0.5 s, so each wait runs from 1.5 s to 10 s in 17 ticks.
// Were the interval counted from the result, the second request would come at 11.5 s instead of 10
// s.
TEST_F(IntervalMeasureTest, MeasuresTenSecondsApartRequestToRequestAndCountsBoth)
{
    Begin();
    std::vector<double> requestSeconds;
    std::vector<int> countdown;
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(h.RequestTexts(), QStringList{"push 22"});
        requestSeconds.push_back(static_cast<double>(clock->steadyNs.load()) / 1e9);
        SubOperationLeaves(Measured(1.5));
        EXPECT_EQ(LastProgress().measCount.current, k);
        EXPECT_EQ(LastProgress().measCount.total, 3);
        EXPECT_EQ(h.data->measurementList.size(), std::size_t(k));
        // After the third result there is nothing to wait for. The limit of 100 ticks ends the
        // loop if the push does not come.
        for (int ticks = 0; k < 3 && !Pushed() && ticks < 100; ++ticks) {
            countdown.push_back(LastProgress().intervalTime.current);
            EXPECT_EQ(LastProgress().intervalTime.total, 10);
            clock->Advance(500000000);
            Tick();
        }
        if (k < 3)
            countdown.push_back(LastProgress().intervalTime.current);
    }
    EXPECT_EQ(requestSeconds, (std::vector<double>{0.0, 10.0, 20.0}));
    ASSERT_FALSE(countdown.empty());
    EXPECT_EQ(countdown.front(), 1);
    // Each wait leaves 18 values, 17 read before the ticks and one after the push, so half of the
    // 36 is the first wait. The whole list is not sorted, because the second wait starts again at
    // 1.
    EXPECT_TRUE(std::is_sorted(countdown.begin(), countdown.begin() + std::ptrdiff_t(countdown.size() / 2)));
    EXPECT_EQ(*std::max_element(countdown.begin(), countdown.end()), 10);
    // One signal on resuming and one for each of the 16 ticks that do not push, at 1.5, 2.0 and so
    // on to 9.5 s: 17 in each of the two waits.
    EXPECT_EQ(recorder.Count("broadcast_WaitingForNextMeasurement"), 2 * 17);

    FinishDelivery();
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    EXPECT_EQ(recorder.Names().mid(recorder.Names().size() - 5), Finalized);
}

TEST_F(IntervalMeasureTest, TheNextMeasurementWaitsOnlyForWhatIsLeftOfTheInterval)
{
    const struct {
        int intervalSec;
        double measuredSec;
        double waitedSec; // after the result, before the next request
    } cases[] = {
        {0, 0.2, 0.0},   // as soon as the previous one is listed
        {2, 5.0, 0.0},   // longer than the interval: at once
        {2, 2.0, 0.0},   // exactly the interval
        {2, 0.5, 1.5},
        {430, 1.0, 429.0}, // a long interval does not wrap
    };
    // One operation runs all cases while the clock runs on; only differences of time count, so the
    // clock need not be set back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intervalSec);
        Plan(2, c.intervalSec);
        h.data->measurementList.clear();
        recorder.Clear();
        h.ClearActions();
        Begin();
        ASSERT_TRUE(Pushed());
        SubOperationLeaves(Measured(c.measuredSec));
        ASSERT_EQ(h.data->measurementList.size(), 1u);
        double waited = 0.0;
        // When nothing is left to wait for, the push was requested during the resume, so the loop
        // is skipped and waited stays 0. An interval of 2 s after 0.5 s takes 15 ticks of 0.1 s.
        // The bound of 1000 s leaves room for the 429 s case.
        while (!Pushed() && waited < 1000.0) {
            clock->Advance(100000000);
            waited += 0.1;
            Tick();
        }
        // Half a tick of tolerance takes up the rounding of the summed 0.1 and still tells one
        // tick from the next.
        EXPECT_NEAR(waited, c.waitedSec, 0.05);
        SubOperationLeaves(Measured(c.measuredSec));
        FinishDelivery();
        EXPECT_EQ(h.RequestTexts().last(), QStringLiteral("pop"));
    }
}

TEST_F(IntervalMeasureTest, AListWithoutRoomForTheSeriesAsksFirstThenTheSeriesIsConfirmed)
{
    const QString confirmation =
        QStringLiteral("Interval Measurement\nNo. of measurements : 3\nMeasurement interval : 10 sec");
    // The list may hold 40000 and the plan adds 3: 39998 + 3 = 40001 is one too many, 39997 + 3 =
    // 40000 just fits.
    const struct {
        int listed;
        bool full;
    } cases[] = {{39998, true}, {39997, false}};
    auto old = std::make_shared<App::MeasurementResult>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listed);
        recorder.Clear();
        h.data->measurementList.assign(std::size_t(c.listed), old);
        h.Start(op);
        auto box = OperationHarness::LastBox(recorder);
        if (c.full) {
            EXPECT_EQ(box.message, MESSAGE_MSG_WARN_LIST_DATA_FULL);
            EXPECT_EQ(box.title, MESSAGE_TITLE_CONFIRMATION);
            EXPECT_EQ(box.type, int(App::UserDialogType::Warning));
            EXPECT_EQ(box.buttons, int(App::UserDialogResponseConfig::YesNo));
            // Yes does not start the series yet: it leads to the confirmation, which is then the
            // last box in both cases.
            h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
            box = OperationHarness::LastBox(recorder);
        }
        EXPECT_EQ(recorder.Count(AskUser), c.full ? 2 : 1);
        EXPECT_EQ(recorder.Count(FocusOk), 1);
        EXPECT_EQ(recorder.Names().back(), FocusOk);
        EXPECT_EQ(box.message.toStdString(), confirmation.toStdString());
        EXPECT_EQ(box.title, MESSAGE_TITLE_CONFIRMATION);
        EXPECT_EQ(box.type, int(App::UserDialogType::Warning));
        EXPECT_EQ(box.buttons, int(App::UserDialogResponseConfig::OkCancel));
        EXPECT_TRUE(h.RequestTexts().isEmpty());
    }
}

// An empty list goes straight to the confirmation, declined by Cancel. With 39999 listed three
// more do not fit, so the list-full question comes first and No declines that.
TEST_F(IntervalMeasureTest, DecliningEndsThroughTheFinalizeSignals)
{
    const struct {
        int listed;
        ActionType answer;
    } cases[] = {{0, ActionType::USER_MESSAGE_DIALOG_PRESSED_CANCEL}, {39999, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listed);
        recorder.Clear();
        h.ClearActions();
        h.data->measurementList.assign(std::size_t(c.listed), std::make_shared<App::MeasurementResult>());
        h.Start(op);
        h.Send(op, c.answer);
        // The confirmation gives OK the focus; the list-full question leaves its Yes alone.
        const QStringList asked = c.listed == 0 ? QStringList{AskUser, FocusOk} : QStringList{AskUser};
        EXPECT_EQ(recorder.Names(), asked + Finalized);
        EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
        EXPECT_EQ(h.data->measurementList.size(), std::size_t(c.listed));
    }
}

TEST_F(IntervalMeasureTest, PreparesTheProgressWindowForTheSeries)
{
    h.data->appSetupInfo.averagingTimes = 4;
    // Leftovers of an earlier series: two requests, a count and a result. The start has to clear
    // them, or they would be taken for part of this one.
    h.data->stopRequested = true;
    h.data->cancelRequested = true;
    h.data->intervalMeasCount = 7;
    h.data->currentResult = Measured();
    Begin();
    EXPECT_EQ(recorder.Names(), (QStringList{AskUser, FocusOk, "broadcast_DisableUiForIntervalMeasurement", "broadcast_DisableList",
                                             "broadcast_DisplayProgressDialog", Progress, Progress}));
    EXPECT_EQ(recorder.Last("broadcast_DisplayProgressDialog").Arg<App::ProgressBarType>(0),
              App::ProgressBarType::IntervalMeasurement);
    // Index 5 is the first of the two progress signals named above, the state before the first
    // measurement is requested; LastProgress() gives the second.
    const auto prepared = recorder.Emissions()[5].Arg<App::ProgressBarData>(0);
    EXPECT_EQ(prepared.measCount.current, 0);
    EXPECT_EQ(prepared.measCount.total, 3);
    EXPECT_EQ(prepared.intervalTime.current, 0);
    EXPECT_EQ(prepared.intervalTime.total, 0);
    EXPECT_EQ(prepared.averagingCount.current, 0);
    EXPECT_EQ(prepared.averagingCount.total, 4);
    EXPECT_EQ(prepared.measTime.current, 0);
    EXPECT_EQ(prepared.measTime.total, -1);
    EXPECT_EQ(prepared.jobProgress.current, -1);
    EXPECT_EQ(LastProgress().intervalTime.current, 10); // the first one starts at once
    EXPECT_EQ(h.RequestTexts(), QStringList{"push 23"});
    EXPECT_FALSE(h.data->stopRequested);
    EXPECT_FALSE(h.data->cancelRequested);
    EXPECT_EQ(h.data->intervalMeasCount, 0u);
    EXPECT_FALSE(h.data->currentResult);
}

TEST_F(IntervalMeasureTest, WithoutAnInstrumentTheWindowIsEnabledAgain)
{
    h.data->connectedDevice.reset();
    Begin();
    // The window is already disabled when the missing instrument ends the series, so the closing
    // signals must follow to give it back. mid(2) drops the confirmation and its focus signal.
    EXPECT_EQ(recorder.Names().mid(2), QStringList({"broadcast_DisableUiForIntervalMeasurement", "broadcast_DisableList"})
                                           + Finalized);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

TEST_F(IntervalMeasureTest, StopWhileWaitingSendsTheHeldResultsBeforeTheWindowIsEnabled)
{
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    int emissions = 0;
    QObject::connect(&op, &OP_IntervalMeasure::broadcast_MeasurementDataUpdated, &op,
                     [&](const App::MainWindowUIData&) {
                         // Connected directly, this runs in the thread that emits, so waiting here
                         // holds up the delivery job itself. The first batch passes; the second
                         // stays blocked until the gate opens.
                         if (++emissions == 2)
                             BoundedWait::StdFutureReady(gate, "the test to open the gate"); // the last batch is still on its way
                     },
                     Qt::DirectConnection);
    Begin();
    SubOperationLeaves(Measured());
    DeliveryJobsEnd();
    ASSERT_EQ(recorder.Count(DataUpdated), 1);
    // The main window has not taken the first batch: the second result waits.
    clock->SetSeconds(10.0);
    // The first request was at 0 s, so at 10 s the wait is over and this tick pushes the second
    // measurement.
    Tick();
    ASSERT_TRUE(Pushed());
    const auto second = Measured();
    SubOperationLeaves(second);
    EXPECT_EQ(recorder.Count(DataUpdated), 1);

    // The second result is still held back; the stop has to send it in a batch of its own before
    // the series may close.
    h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
    Tick(); // the finalize step keeps waiting for the job
    Tick();
    EXPECT_TRUE(h.RequestTexts().isEmpty());
    EXPECT_EQ(recorder.Count(EnableUi), 0);
    release.set_value();
    FinishDelivery();

    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    const QStringList names = recorder.Names();
    ASSERT_EQ(recorder.Count(DataUpdated), 2);
    EXPECT_LT(names.lastIndexOf(DataUpdated), names.indexOf(EnableUi));
    EXPECT_EQ(names.mid(names.size() - 5), Finalized);
    const auto last = recorder.Last(DataUpdated).Arg<App::MainWindowUIData>(0);
    ASSERT_EQ(last.results.size(), 1u);
    EXPECT_EQ(last.results.front(), second);
    EXPECT_EQ(h.data->measurementList.size(), 2u);
    EXPECT_FALSE(h.data->stopRequested);
}

TEST_F(IntervalMeasureTest, OnlyCompletedMeasurementsCountAndAFailedOneEndsTheSeries)
{
    // Five are planned and four results are played, so the end must come from the failure and not
    // from a full series. An interval of 0 makes each push follow at once.
    Plan(5, 0);
    Begin();
    auto first = Measured(1.2);
    // Chosen to show rounding: 1234.567 ms, with the 1000 ms of the second result 2234.567 ms in
    // total and 1117.2835 ms on average.
    first->measTimeUsec = 1234567;
    SubOperationLeaves(first);
    auto second = Measured(1.0);
    second->info.syncFrequency = App::NoConditionValue;
    SubOperationLeaves(second);
    SubOperationLeaves(Measured(2.0, false, false)); // an error row: listed, not counted
    ASSERT_TRUE(Pushed());
    SubOperationLeaves(Measured(2.0, false, true));
    FinishDelivery();

    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    EXPECT_EQ(h.data->measurementList.size(), 3u);
    // The error row takes one of the planned places, hence 3 here, but stays out of the successful
    // count and of the average. The failed result adds to neither count and is not listed.
    EXPECT_EQ(h.data->intervalMeasCount, 3u);
    EXPECT_EQ(h.data->successfulMeasCount, 2u);
    EXPECT_DOUBLE_EQ(h.data->totalMeasTimeMsec, 2234.567);
    EXPECT_EQ(recorder.Count("broadcast_DisplayIntervalAverageMeasTime"), 2);
    EXPECT_DOUBLE_EQ(recorder.Last("broadcast_DisplayIntervalAverageMeasTime").Arg<double>(0), 1117.2835);
    EXPECT_EQ(recorder.Count("broadcast_UpdateDisplayMeasSyncFreq"), 1); // not for an unreported frequency
    EXPECT_DOUBLE_EQ(recorder.Last("broadcast_UpdateDisplayMeasSyncFreq").Arg<double>(0), 59.94);
    // The log rounds to six significant digits, 2234.567 to 2234.57, while the signal and the
    // shared data keep the full value.
    EXPECT_EQ(h.LogLinesWith(Statistics),
              (QStringList{Statistics + "successfulMeasCount = 1", Statistics + "measTimeUSec = 1234567",
                           Statistics + "totalMeasTimeMsec = 1234.57", Statistics + "aveMeasTimeMsec = 1234.57",
                           Statistics + "successfulMeasCount = 2", Statistics + "measTimeUSec = 1000000",
                           Statistics + "totalMeasTimeMsec = 2234.57", Statistics + "aveMeasTimeMsec = 1117.28"}));
}

TEST_F(IntervalMeasureTest, TheAveragingCountChoosesTheMeasurementAndIsClearedWhileWaiting)
{
    Begin();
    EXPECT_EQ(h.RequestTexts(), QStringList{"push 22"});
    EXPECT_EQ(h.data->progressBarData.averagingCount.current, 1);

    h.data->appSetupInfo.averagingTimes = 3;
    h.ClearActions();
    Begin();
    EXPECT_EQ(h.RequestTexts(), QStringList{"push 23"});
    h.data->progressBarData.averagingCount.current = 3; // as the averaging left it
    SubOperationLeaves(Measured(0.1));                  // the first countdown update
    // Nine ticks after the update on resuming make ten. The tenth still shows the finished
    // averaging; the eleventh clears it. Only 0.2 s of the 10 s have passed by then, so no push
    // comes in between.
    for (int update = 2; update <= 10; ++update) {
        clock->Advance(10000000);
        Tick();
    }
    EXPECT_EQ(recorder.Count("broadcast_WaitingForNextMeasurement"), 10);
    EXPECT_EQ(LastProgress().averagingCount.current, 3);
    clock->Advance(10000000);
    Tick();
    EXPECT_EQ(LastProgress().averagingCount.current, 0);
    EXPECT_EQ(LastProgress().averagingCount.total, 3);
}

TEST_F(IntervalMeasureTest, TheIntervalTimeCountsOnWhileAMeasurementRuns)
{
    Begin();
    // With no time taken, the time stamp is the present moment, so the 3.2 s that follow count
    // fully from it and show as 3.
    h.data->currentResult = Measured(0.0); // what the measurement has made of it so far
    clock->Advance(3200000000);
    Tick(); // the direct timer
    EXPECT_EQ(LastProgress().intervalTime.current, 3);
    EXPECT_EQ(LastProgress().intervalTime.total, 10);
    clock->Advance(6750000000); // less than 100 ms left
    // Now 9.95 s have passed. Cut to whole seconds that would be 9, but this close to the end the
    // full 10 is shown.
    Tick();
    EXPECT_EQ(LastProgress().intervalTime.current, 10);

    h.data->cancelRequested = true;
    recorder.Clear();
    Tick();
    EXPECT_EQ(recorder.Count(Progress), 0);
}

// A tick that comes before the next measurement has made its result must not take the previous
// result's request time: the countdown of the second measurement starts from its own request.
TEST_F(IntervalMeasureTest, TheCountdownOfAMeasurementStartsFromItsOwnRequest)
{
    Begin();
    SubOperationLeaves(Measured(0.5));
    clock->Advance(9500000000); // 10 s after the first request
    for (int tick = 0; tick < 100 && !Pushed(); ++tick)
        Tick();
    ASSERT_TRUE(Pushed());
    // The second measurement is pushed; its operation has not made its result yet.
    clock->Advance(2000000000);
    Tick();
    h.data->currentResult = Measured(0.0); // the second request, 2 s after it was pushed
    recorder.Clear();
    clock->Advance(3200000000);
    Tick();
    // The second request was at 12 s and the clock is at 15.2 s, so 3.2 s shows as 3. Counted from
    // the push at 10 s it would be 5, and from the first request the interval would be long over.
    EXPECT_EQ(LastProgress().intervalTime.current, 3) << "counted from the previous request";
}

TEST_F(IntervalMeasureTest, TheInstrumentsEscapeKeyOrALostInstrumentUnwindsInAnySubstate)
{
    for (ActionType unwinding :
         {ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT}) {
        SCOPED_TRACE(int(unwinding));
        recorder.Clear();
        h.log.Clear();
        Begin();
        SubOperationLeaves(Measured());
        // Yes answers no question here. It is ignored, and the warning names the substate, which
        // proves that the unwinding below starts from the wait.
        h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
        EXPECT_EQ(h.LogLinesWith("unhandled action"),
                  QStringList{"WarningLog: OP_IntervalMeasure::do_SubState_05_01_WaitForMeasurementToStart: "
                              "unhandled action: ActionType::USER_MESSAGE_DIALOG_PRESSED_YES"});
        // The measured result's batch goes to the window from a pool thread: it has gone before
        // what the unwinding sends is recorded.
        DeliveryJobsEnd();
        h.ClearActions();
        recorder.Clear();
        h.Send(op, unwinding);
        EXPECT_EQ(recorder.Names(), QStringList{"broadcast_CloseProgressDialog"});
        // The pop carries the number of the action that caused it. Of the closing signals only the
        // one for the progress window is sent.
        EXPECT_EQ(h.RequestTexts(), QStringList{QStringLiteral("pop %1").arg(int(unwinding))});
        DeliveryJobsEnd();
    }
}

} // namespace
