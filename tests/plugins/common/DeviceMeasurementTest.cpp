// Measurements and dark measurements of the device object against the simulated instrument:
// the asynchronous forms with their worker threads, cancelling, and the blocking forms.

#include "plugins/common/support/SimulatedDevice.h"
#include "support/ThreadProbe.h"

#include <algorithm>
#include <set>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr VQX::RetCode kOk{0, 0};
// What the completion callback receives for a cancelled run. The cancel call has its own return
// code, which may differ.
constexpr VQX::RetCode kCancelled{2005, 0};

// Counts exact matches, so "MEAS,1" and "MEAS,0" are told apart. The cast is there because
// std::count returns a signed number and the tests compare with unsigned ones.
std::size_t CountOf(const std::vector<std::string>& requests, const std::string& request)
{
    return static_cast<std::size_t>(std::count(requests.begin(), requests.end(), request));
}

class DeviceMeasurementTest : public SimulatedDeviceTest {
protected:
    // Announced times of the simulated instrument, in seconds; at 1/20 of instrument time.
    void SetAnnouncedSeconds(int measurement, int dark = 1)
    {
        // Both times are set on each call, so leaving out the second argument puts the dark time
        // back to 1 s. An announced 10 s lasts 0.5 s in real time.
        sim->UpdateState([&](vqsim::InstrumentState& state) {
            state.measurementSeconds = measurement;
            state.darkSeconds = dark;
        });
    }

    // Starts an asynchronous measurement or dark measurement and waits until its worker polls
    // the instrument (waits in poll() on the line).
    template <typename Start>
    void StartAndAwaitPolling(Start start)
    {
        // Taken before the start, so that the worker is the thread missing from this set. Taken
        // later, the set could already contain the worker, and the wait would find no new thread.
        const std::set<pid_t> before = testsupport::ThreadIds();
        int seconds = 0;
        ASSERT_EQ(start(seconds), kOk);
        ASSERT_TRUE(testsupport::AwaitNewThreadInPoll(before).Valid()) << "the worker never polled";
    }

    // Connects and starts a measurement of 100 s (announced 2000 s) that reports to `sink`, and
    // waits until its worker polls: what ends it early is what the test does.
    void ConnectAndStartLong()
    {
        // The order matters: the instrument's times must be set before the start that announces
        // them, and a measurement reports to the callback that was registered when it started.
        Connect();
        SetAnnouncedSeconds(2000);
        device->RegisterMeasurementCompletionCallback(sink.Callback(), nullptr);
        StartAndAwaitPolling([&](int& seconds) { return device->MeasureAsync(seconds); });
    }

    CompletionSink sink;
    // Only its address is used, to check that the callback gets back the pointer given at
    // registration.
    int context = 0;
};

void ExpectCompleteResult(const VQX::MeasurementResult& result)
{
    ExpectMeasuredSpectrum(result);
    // Thirteen distinct integer keys with 0 as the lowest and 12 as the highest leave no room for
    // a gap. The assertion also keeps the next lines from reading an empty map.
    ASSERT_EQ(result.conditions.size(), 13U);
    EXPECT_EQ(result.conditions.begin()->first, 0);
    EXPECT_EQ(result.conditions.rbegin()->first, 12);
}

TEST_F(DeviceMeasurementTest, ASecondStartWhileBusyIsRefusedAndTheFirstRunsOn)
{
    Connect();
    SetAnnouncedSeconds(10);  // 0.5 s
    device->RegisterMeasurementCompletionCallback(sink.Callback(), nullptr);
    int seconds = 0;
    ASSERT_EQ(device->MeasureAsync(seconds), kOk);
    int again = -1;
    // Both kinds of measurement share one busy state, so a dark measurement is refused as well.
    // The refusal comes before anything is sent, as the request counts below confirm, and leaves
    // the caller's seconds alone.
    EXPECT_EQ(device->MeasureAsync(again), (VQX::RetCode{2007, 0}));
    EXPECT_EQ(device->DarkMeasureAsync(again), (VQX::RetCode{2007, 0}));
    EXPECT_EQ(again, -1);

    ASSERT_TRUE(sink.WaitFor(1));
    EXPECT_EQ(sink.Completions().front().code, kOk);
    ExpectCompleteResult(sink.Completions().front().result);
    EXPECT_EQ(CountOf(Requests(), "MEAS,1"), 1U);
    EXPECT_EQ(CountOf(Requests(), "DMES"), 0U);
}

TEST_F(DeviceMeasurementTest, CancellingEndsTheMeasurementWithTheCancelledOutcome)
{
    ConnectAndStartLong();
    EXPECT_EQ(device->CancelMeasureAsync(), kOk);
    // The worker stops after its current poll, long before the instrument would finish.
    ASSERT_TRUE(sink.WaitFor(1, 30s));
    EXPECT_EQ(sink.Completions().front().code, kCancelled);
    // The cancel, then the instrument's measurement status, which tells a cancel's "OK00" from a
    // completion's.
    EXPECT_EQ(LoggedRequests(), (std::vector<std::string>{"MEAS,0\r", "MEDR,0,0,1\r"}));

    // Idle again: nothing to cancel, and a new measurement starts on the instrument and completes.
    EXPECT_EQ(device->CancelMeasureAsync(), (VQX::RetCode{2006, 0}));
    // The long time would still apply to the next start, so it is shortened to let that
    // measurement complete.
    SetAnnouncedSeconds(1);
    int seconds = 0;
    ASSERT_EQ(device->MeasureAsync(seconds), kOk);
    EXPECT_EQ(seconds, 1);
    ASSERT_TRUE(sink.WaitFor(2));
    device.reset();  // waits for the worker: no later completion
    const std::vector<Completion> completions = sink.Completions();
    ASSERT_EQ(completions.size(), 2U);
    EXPECT_EQ(completions.back().code, kOk);
    ExpectCompleteResult(completions.back().result);
    // One start for the cancelled measurement and one for the completed one, but a single cancel:
    // the call made while idle sent nothing.
    EXPECT_EQ(CountOf(Requests(), "MEAS,1"), 2U);
    EXPECT_EQ(CountOf(Requests(), "MEAS,0"), 1U);
}

TEST_F(DeviceMeasurementTest, ACancelRefusedAsNothingRunningStillEndsTheWorker)
{
    ConnectAndStartLong();
    // Injected only after the start, because starting and cancelling both use MEAS and a fault set
    // earlier would hit the start. Error 17 means that nothing is running, so the caller gets the
    // same 2006 as when idle, while the worker still reports a cancelled run.
    sim->InjectFault("MEAS", vqsim::Fault::ErrorReply(17));
    EXPECT_EQ(device->CancelMeasureAsync(), (VQX::RetCode{2006, 0}));
    ASSERT_TRUE(sink.WaitFor(1, 30s));
    EXPECT_EQ(sink.Completions().front().code, kCancelled);
}

TEST_F(DeviceMeasurementTest, ACancelAnsweredOtherwiseKeepsTheDeviceBusyUntilTheWorkerEnds)
{
    ConnectAndStartLong();
    int seconds = 0;
    // Error 10 is passed on to the caller as 1010, but the worker is told to stop all the same.
    sim->InjectFault("MEAS", vqsim::Fault::ErrorReply(10));
    EXPECT_EQ(device->CancelMeasureAsync(), (VQX::RetCode{1010, 32}));
    ASSERT_TRUE(sink.WaitFor(1, 30s));
    EXPECT_EQ(sink.Completions().front().code, kCancelled);

    // Idle once the worker has seen the cancel: the next start reaches the instrument, which is
    // still measuring and refuses it.
    EXPECT_EQ(device->MeasureAsync(seconds), (VQX::RetCode{1002, 64}));
    EXPECT_EQ(CountOf(Requests(), "MEAS,1"), 2U);
    EXPECT_EQ(device->CancelMeasureAsync(), (VQX::RetCode{2006, 0}));
}

TEST_F(DeviceMeasurementTest, EachMeasurementReportsToTheCallbackItWasStartedWith)
{
    Connect();
    // 100 s announced are 5 s in real time, long enough for the cancel to arrive during the
    // measurement.
    SetAnnouncedSeconds(100);
    CompletionSink first;
    CompletionSink second;
    device->RegisterMeasurementCompletionCallback(first.Callback(), nullptr);
    StartAndAwaitPolling([&](int& seconds) { return device->MeasureAsync(seconds); });
    ASSERT_EQ(device->CancelMeasureAsync(), kOk);
    // The cancelled worker may still be finishing its poll when the next callback comes.
    device->RegisterMeasurementCompletionCallback(second.Callback(), nullptr);
    SetAnnouncedSeconds(1);
    int seconds = 0;
    // Must succeed even if the cancelled worker has not quite ended; its outcome still goes to the
    // first sink and not to the one registered since.
    ASSERT_EQ(device->MeasureAsync(seconds), kOk);

    ASSERT_TRUE(second.WaitFor(1));
    ASSERT_TRUE(first.WaitFor(1));
    device.reset();  // waits for the worker: nothing is delivered later
    ASSERT_EQ(first.Completions().size(), 1U);
    EXPECT_EQ(first.Completions().front().code, kCancelled);
    ASSERT_EQ(second.Completions().size(), 1U);
    EXPECT_EQ(second.Completions().front().code, kOk);
}

TEST_F(DeviceMeasurementTest, AStartRefusedByTheInstrumentStartsNoWorker)
{
    Connect();
    device->RegisterMeasurementCompletionCallback(sink.Callback(), nullptr);
    struct Case {
        int error;
        VQX::RetCode expected;
    };
    // Errors 17 and 2 both become 1002, while 20 becomes 1020. The fault is injected anew for each
    // case because it applies to one request.
    for (const Case& c : {Case{17, {1002, 64}}, Case{2, {1002, 64}}, Case{20, {1020, 64}}}) {
        sim->InjectFault("MEAS", vqsim::Fault::ErrorReply(c.error));
        int seconds = -1;
        EXPECT_EQ(device->MeasureAsync(seconds), c.expected) << c.error;
        EXPECT_EQ(seconds, -1);
    }
    EXPECT_EQ(device->CancelMeasureAsync(), (VQX::RetCode{2006, 0}));
    // A worker started by mistake would report here. The wait is short since nothing is expected
    // to come.
    EXPECT_FALSE(sink.WaitFor(1, 200ms));
}

TEST_F(DeviceMeasurementTest, AMissingCompletionEndsAtTheDeadline)
{
    Connect();
    SetAnnouncedSeconds(1);
    // The fault acts at the completion stage only: the start is answered normally, and then the
    // line that ends the measurement never comes.
    sim->InjectFault("MEAS", vqsim::Fault::Silence().At(vqsim::FaultStage::Completion));
    device->RegisterMeasurementCompletionCallback(sink.Callback(), nullptr);
    int seconds = 0;
    const auto start = Clock::now();
    ASSERT_EQ(device->MeasureAsync(seconds), kOk);
    ASSERT_TRUE(sink.WaitFor(1, 40s));
    const auto elapsed = Clock::now() - start;
    // Not before the announced 1 s, the margin of 2 s and 0.5 s more.
    EXPECT_GE(elapsed, 3500ms);
    const Completion done = sink.Completions().front();
    EXPECT_EQ(done.code, (VQX::RetCode{2015, 0}));
    EXPECT_TRUE(done.result.spectralData.values.empty());
    // The outcome keeps the reply to the start although it has no values, so a callback can see
    // that the instrument had accepted the measurement.
    EXPECT_EQ(done.result.startResponseCode, "OK00");

    VQX::MeasurementResult stored;
    // A failed run is not kept as a result, so the answer is the same 2004 as on a device that has
    // not measured yet.
    EXPECT_EQ(device->GetResult(stored), (VQX::RetCode{2004, 0}));
}

TEST_F(DeviceMeasurementTest, TheEscapeKeyEndsTheMeasurementWithTheInstrumentsCode)
{
    ConnectAndStartLong();
    sim->PressEscape();
    ASSERT_TRUE(sink.WaitFor(1, 30s));
    EXPECT_EQ(sink.Completions().front().code, (VQX::RetCode{1000, 16}));
    // The instrument's own ER00 ends the run. It appears as code 1000 in the outcome and unchanged
    // in the result.
    EXPECT_EQ(sink.Completions().front().result.finishResponseCode, "ER00");
}

TEST_F(DeviceMeasurementTest, AFailedReadoutIsTheOutcome)
{
    Connect();
    // The measurement itself ends well and only reading its data fails. The callback then gets the
    // readout's error, not the success of the measurement.
    sim->InjectFault("MEDR", vqsim::Fault::ErrorReply(20));
    device->RegisterMeasurementCompletionCallback(sink.Callback(), nullptr);
    int seconds = 0;
    ASSERT_EQ(device->MeasureAsync(seconds), kOk);
    ASSERT_TRUE(sink.WaitFor(1));
    EXPECT_EQ(sink.Completions().front().code, (VQX::RetCode{1020, 64}));
    VQX::MeasurementResult stored;
    EXPECT_EQ(device->GetResult(stored), (VQX::RetCode{2004, 0}));
}

TEST_F(DeviceMeasurementTest, GetResultOnAFreshDeviceEmptiesTheCallersRecord)
{
    Connect();
    VQX::MeasurementResult result;
    // Filled in beforehand to show that GetResult empties the record even when it fails, so old
    // values cannot be taken for new ones.
    result.spectralData.values = {1.0, 2.0};
    result.conditions[3] = 4;
    EXPECT_EQ(device->GetResult(result), (VQX::RetCode{2004, 0}));
    EXPECT_TRUE(result.spectralData.values.empty());
    EXPECT_TRUE(result.conditions.empty());
}

TEST_F(DeviceMeasurementTest, ADarkMeasurementRunsAndItsResultIsRead)
{
    Connect();
    // The two times differ so that the 2 expected below can only be the dark measurement's.
    SetAnnouncedSeconds(1, 2);
    ASSERT_EQ(device->RegisterDarkMeasurementCompletionCallback(sink.DarkCallback(), &context), kOk);
    int seconds = 0;
    ASSERT_EQ(device->DarkMeasureAsync(seconds), kOk);
    EXPECT_EQ(seconds, 2);
    ASSERT_TRUE(sink.WaitFor(1));
    EXPECT_EQ(sink.Completions().front().code, kOk);
    EXPECT_EQ(sink.Completions().front().context, &context);

    VQX::DarkMeasInfo info;
    ASSERT_EQ(device->GetDarkResult(info), kOk);
    EXPECT_TRUE(info.valid);
    // The dark result is fetched with a DMDR request when asked for, and that request is all the
    // log then holds.
    EXPECT_EQ(LoggedRequests(), (std::vector<std::string>{"DMDR\r"}));
}

TEST_F(DeviceMeasurementTest, ADarkMeasurementRefusedWithErrorZeroIsRefusedAsSuch)
{
    Connect();
    device->RegisterDarkMeasurementCompletionCallback(sink.DarkCallback(), nullptr);
    struct Case {
        int error;
        VQX::RetCode expected;
    };
    // ER00 in reply to a dark start is 2018, whereas ER00 at the end of a measurement is 1000.
    // Error 2 is mapped as for a measurement.
    for (const Case& c : {Case{0, {2018, 0}}, Case{2, {1002, 64}}}) {
        sim->InjectFault("DMES", vqsim::Fault::ErrorReply(c.error));
        int seconds = -1;
        EXPECT_EQ(device->DarkMeasureAsync(seconds), c.expected) << c.error;
        EXPECT_EQ(seconds, -1);
        // The asynchronous call has used up the first fault, so the blocking form needs its own.
        // Both forms must give the same code.
        sim->InjectFault("DMES", vqsim::Fault::ErrorReply(c.error));
        EXPECT_EQ(device->DarkMeasure(), c.expected) << c.error;
    }
    EXPECT_FALSE(sink.WaitFor(1, 200ms));
}

TEST_F(DeviceMeasurementTest, ADarkMeasurementIsCancelledLikeAMeasurement)
{
    Connect();
    // The dark measurement lasts 5 s in real time, so it is still running when the cancel is sent.
    SetAnnouncedSeconds(1, 100);
    device->RegisterDarkMeasurementCompletionCallback(sink.DarkCallback(), nullptr);
    StartAndAwaitPolling([&](int& seconds) { return device->DarkMeasureAsync(seconds); });
    EXPECT_EQ(device->CancelDarkMeasureAsync(), kOk);
    ASSERT_TRUE(sink.WaitFor(1, 30s));
    EXPECT_EQ(sink.Completions().front().code, kCancelled);
}

}  // namespace
