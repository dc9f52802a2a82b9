// The query layer against the simulated instrument.

#include "plugins/common/transport/CommPort.h"
#include "plugins/common/support/SimulatedQuery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The status a poll returns while the instrument is still busy. It uses the code of the real port,
// because these tests run over the transport and not over the fake connection.
constexpr CommandStatus kNoReplyYet{CommandStatus::kFailed, CommPort::kNoReplyYet};

// Adds only the waiting loop. The simulator, the query object, the manager and Start come from the
// base class, and a test must call Start before it uses them.
class DeviceQuerySimulatorTest : public SimulatedQueryTest {
protected:
    // Polls for the completion reply as the device layer does, until the announced time and
    // half a second have passed.
    template <class Poll>
    CommandStatus WaitForCompletion(int announcedSeconds, Poll poll)
    {
        // The announced time is in whole seconds, so the extra half second leaves room for the
        // completion to arrive. A steady clock keeps the deadline unaffected by changes of the
        // system time.
        const auto deadline = Clock::now() + std::chrono::seconds(announcedSeconds) + 500ms;
        // Starting from this value lets the loop begin, and it is also what the caller gets if the
        // deadline passes without a completion.
        CommandStatus status = kNoReplyYet;
        while (status == kNoReplyYet && Clock::now() < deadline) status = poll();
        return status;
    }
};

}  // namespace

TEST_F(DeviceQuerySimulatorTest, IdentifiesTheInstrument)
{
    // The identity has to be set before Start, which takes the options.
    vqsim::SimulatorOptions options;
    options.identity.serialNumber = "X71";
    options.identity.variationCode = 2;
    options.identity.firmwareVersion = "3.01.0000";
    // The semicolon shows that the text is passed on whole and is not taken for a separator.
    options.identity.customNumber = "C;12";
    Start(options);

    std::string model, serial, version, custom;
    int variation = -1;
    EXPECT_EQ(query->GetIdentificationDetails(model, variation, serial), (CommandStatus{0, 0}));
    EXPECT_EQ(query->GetVersion(version), (CommandStatus{0, 0}));
    EXPECT_EQ(query->GetCustomNumber(custom), (CommandStatus{0, 0}));
    EXPECT_EQ(model, "VQ-7700");
    EXPECT_EQ(variation, 2);
    EXPECT_EQ(serial, "X71");
    EXPECT_EQ(version, "3.01.0000");
    EXPECT_EQ(custom, "C;12");
    EXPECT_EQ(SentTexts(), (std::vector<std::string>{"IDDR\r", "VERR\r", "CTNR\r"}));
}

// The same rule as with the scripted replies, now with a refusal that comes from the simulator
// over the transport.
TEST_F(DeviceQuerySimulatorTest, ARefusedIdentificationLeavesTheValuesAlone)
{
    Start({});
    sim->InjectFault("IDDR", vqsim::Fault::ErrorReply(10));
    std::string model = "-", serial = "-";
    int variation = -1;
    EXPECT_EQ(query->GetIdentificationDetails(model, variation, serial), (CommandStatus{1, 10}));
    EXPECT_EQ(model, "-");
    EXPECT_EQ(variation, -1);
    EXPECT_EQ(serial, "-");
}

TEST_F(DeviceQuerySimulatorTest, MeasuresAndReadsTheDataOfTheMeasurement)
{
    Start({});
    // The last check compares the complete list of sent texts, so the log must be empty before the
    // first command.
    query->ClearComCommandLog();
    int seconds = -1;
    std::string code;
    ASSERT_EQ(query->MeasureStart(seconds, code), (CommandStatus{0, 0}));
    EXPECT_EQ(code, "OK00");
    // A time of zero would leave the loop below with nothing but its extra half second.
    ASSERT_GT(seconds, 0);

    std::string finish;
    // The completion has its own code variable, so the "OK00" checked after it can't be the one
    // left by the start.
    const CommandStatus completion = WaitForCompletion(seconds, [&] { return query->MeasureStatus(finish); });
    ASSERT_EQ(completion, (CommandStatus{0, 0}));
    EXPECT_EQ(finish, "OK00");

    VQX::MeasurementResult result;
    VQX::SpectralData spectrum;
    // The data is read only after the completion was seen, because these two reads return the
    // values of the finished measurement.
    ASSERT_EQ(query->ReadMeasurementData(result), (CommandStatus{0, 0}));
    ASSERT_EQ(query->ReadSpectralData(spectrum), (CommandStatus{0, 0}));

    // Taken after the reads, as the reference for what the simulator measured.
    const vqsim::LastMeasurement measured = sim->State().lastMeasurement;
    ASSERT_TRUE(measured.valid);
    // The simulator keeps all the conditions in one array. The map's keys are the indexes of its
    // first part, and the six extended fields follow from index 13.
    for (int key = 0; key < VQX::ConditionKey::Count; ++key)
        EXPECT_EQ(result.conditions.at(key), measured.conditions[static_cast<std::size_t>(key)]) << key;
    for (std::size_t i = 0; i < result.extendedConditions.size(); ++i)
        EXPECT_EQ(result.extendedConditions[i], measured.conditions[13 + i]);
    EXPECT_EQ(spectrum.startWavelength, 380.0);
    EXPECT_EQ(spectrum.endWavelength, 780.0);
    EXPECT_EQ(spectrum.step, 1.0);
    // 780 - 380 + 1 values. The vector was empty before the read, which appends to it.
    ASSERT_EQ(spectrum.values.size(), 401u);
    // Exact equality is possible because the values travel as the hex pattern of a float, and
    // widening a float to double loses nothing.
    for (std::size_t i = 0; i < spectrum.values.size(); ++i)
        ASSERT_EQ(spectrum.values[i], static_cast<double>(measured.spectrum[i])) << "at " << 380 + i << " nm";

    // Polls that found nothing are not logged; the completion is, without a sent text.
    EXPECT_EQ(SentTexts(), (std::vector<std::string>{"MEAS,1\r", "", "MEDR,0,0,1\r", "MEDR,1,1,0\r"}));
}

// The measurement has to be complete first, so that the simulator has a spectrum to give once the
// injected replies are used up.
TEST_F(DeviceQuerySimulatorTest, ASpectrumWithAShortValueIsReadAgain)
{
    Start({});
    int seconds = 0;
    std::string code;
    ASSERT_TRUE(query->MeasureStart(seconds, code).IsOk());
    ASSERT_EQ(WaitForCompletion(seconds, [&] { return query->MeasureStatus(code); }), (CommandStatus{0, 0}));

    // Two short values use up two of the three attempts, and the third one reads the real
    // spectrum.
    sim->InjectFault("MEDR", vqsim::Fault::Garbage("OK00,3F80000").Times(2));
    VQX::SpectralData spectrum;
    EXPECT_EQ(query->ReadSpectralData(spectrum), (CommandStatus{0, 0}));
    EXPECT_EQ(spectrum.values.size(), 401u);

    // With three bad replies no attempt is left. The result is {2, 2} and the record stays empty.
    sim->InjectFault("MEDR", vqsim::Fault::Garbage("OK00,3F80000").Times(3));
    VQX::SpectralData untouched;
    EXPECT_EQ(query->ReadSpectralData(untouched), (CommandStatus{2, 2}));
    EXPECT_EQ(untouched, VQX::SpectralData{});
    // Each of the two reads took three requests, which makes six in total.
    EXPECT_TRUE(sim->WaitForCommand("MEDR", 1s, 6));
}

TEST_F(DeviceQuerySimulatorTest, TheEscapeKeyEndsTheWaitWithTheInstrumentsError)
{
    vqsim::SimulatorOptions options;
    Start(options);
    // With 60 seconds to run, the measurement can't finish by itself during the test, so any reply
    // to the later polls is due to the key.
    sim->UpdateState([](vqsim::InstrumentState& state) { state.measurementSeconds = 60; });
    int seconds = 0;
    std::string code;
    ASSERT_TRUE(query->MeasureStart(seconds, code).IsOk());
    EXPECT_EQ(seconds, 60);
    // Shows that the measurement is still running before the key is pressed. The empty poll also
    // clears the code that the start had set.
    EXPECT_EQ(query->MeasureStatus(code), kNoReplyYet);
    EXPECT_EQ(code, "");
    sim->PressEscape();
    // The end is expected soon after the key, so this waits at most one and a half seconds and not
    // the 60 announced.
    const CommandStatus status = WaitForCompletion(1, [&] { return query->MeasureStatus(code); });
    EXPECT_EQ(status.type, CommandStatus::kRefused);
    EXPECT_EQ(code.substr(0, 2), "ER");
}

// Covers a cancel with a measurement under way and one without.
TEST_F(DeviceQuerySimulatorTest, ACancelEndsARunningMeasurement)
{
    Start({});
    sim->UpdateState([](vqsim::InstrumentState& state) { state.measurementSeconds = 60; });
    int seconds = 0;
    std::string code;
    ASSERT_TRUE(query->MeasureStart(seconds, code).IsOk());
    EXPECT_EQ(query->CancelMeasurement(), (CommandStatus{0, 0}));
    // A caller must stop polling after a cancel, because a further wait would only run to its
    // deadline.
    EXPECT_EQ(query->MeasureStatus(code), kNoReplyYet) << "no completion follows a cancel";
    EXPECT_EQ(query->CancelMeasurement(), (CommandStatus{1, 17})) << "nothing left to cancel";
}

// The same sequence as a normal measurement: start, wait for the completion, then fetch the result
// with a separate command.
TEST_F(DeviceQuerySimulatorTest, DarkMeasurementAndItsResult)
{
    Start({});
    int seconds = -1;
    ASSERT_EQ(query->DarkMeasure(seconds), (CommandStatus{0, 0}));
    ASSERT_GT(seconds, 0);
    ASSERT_EQ(WaitForCompletion(seconds, [&] { return query->DarkMeasureStatus(); }), (CommandStatus{0, 0}));

    VQX::DarkMeasInfo info;
    ASSERT_EQ(query->GetDarkResult(info), (CommandStatus{0, 0}));
    const vqsim::LastDarkMeasurement dark = sim->State().lastDark;
    ASSERT_TRUE(dark.valid);
    EXPECT_TRUE(info.valid);
    EXPECT_EQ(info.parameters, dark.dateTime);
    // Rounding to one decimal moves a value by at most 0.05, so that is the tolerance.
    EXPECT_NEAR(info.value, dark.temperatureC, 0.05) << "one decimal on the wire";
}

// The outputs arrive crossed, as in the scripted test: x takes the second value of the reply and y
// the first.
TEST_F(DeviceQuerySimulatorTest, APreliminaryMeasurementReportsItsTwoValues)
{
    Start({});
    int x = -1;
    int y = -1;
    ASSERT_EQ(query->PreliminaryMeasure(0, 1, x, y), (CommandStatus{0, 0}));
    EXPECT_EQ(x, 1) << "the second value: the ND filter asked for";
    EXPECT_GT(y, 0) << "the first value: an integration time";
    EXPECT_EQ(query->PreliminaryMeasure(3, 0, x, y), (CommandStatus{1, 17})) << "a speed mode it does not take";
    // x keeps the 1 from the first call, although the second one asked for 0.
    EXPECT_EQ(x, 1);
}

// The command log keeps a status-only reply without its CR; a reply with values keeps its text.
TEST_F(DeviceQuerySimulatorTest, TheCommandLogKeepsAStatusOnlyReplyWithoutItsCarriageReturn)
{
    Start({});
    query->ClearComCommandLog();
    // Nothing is running yet, so this is refused, which gives the log an entry with a reply of
    // status only.
    ASSERT_EQ(query->CancelMeasurement(), (CommandStatus{1, 17}));
    int seconds = 0;
    std::string code;
    ASSERT_TRUE(query->MeasureStart(seconds, code).IsOk());
    std::vector<std::shared_ptr<VQX::AbstractComCommand>> log;
    query->GetComCommandLog(log);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]->GetResponse(), "ER17");
    EXPECT_EQ(log[0]->GetResponseCode(), "ER17");
    EXPECT_EQ(log[1]->GetResponseCode(), "OK00");
    EXPECT_EQ(log[1]->GetResponse(), "OK00," + std::to_string(seconds) + "\r");
    // Ends the measurement started above so that it is not left running.
    EXPECT_EQ(query->CancelMeasurement(), (CommandStatus{0, 0}));
}

// A stored spectrum read back must hold one value per grid point, as a measured one must: fewer
// values are a garbled reply; more do not fit the reply buffer (401 hex values fill it) and are
// the transport's reply-too-long. Either leaves nothing read, and the line serves the next read.
TEST_F(DeviceQuerySimulatorTest, AStoredSpectrumOfAnotherCountIsAGarbledReply)
{
    Start({});
    // The overlong reply comes just before the correct one, so the last case also shows that the
    // rest of a reply that was cut off does not spoil the next read.
    const struct {
        std::size_t count;
        CommandStatus status;
    } cases[] = {
        {400u, {CommandStatus::kFailed, CommandStatus::kUnparsableReply}},
        {1u, {CommandStatus::kFailed, CommandStatus::kUnparsableReply}},
        {402u, {CommandStatus::kFailed, CommPort::kReplyTooLong}},
        {401u, {CommandStatus::kOk, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // The count is copied into the lambda, and the slot is filled again for each case, so no
        // spectrum is left from the one before.
        sim->UpdateState([count = c.count](vqsim::InstrumentState& state) {
            vqsim::StoredMeasurement& stored = state.stored[5];
            stored.spectrum.assign(count, 0.25f);
            stored.conditions = {0, 0, 12000};
        });
        // A new record for each case, since values from an earlier read would hide whether this
        // one added any.
        VQX::MeasurementResult read;
        EXPECT_EQ(query->GetStoredMeasurementData(5, read), c.status);
        // A failed read must not leave a partial spectrum: the 400 values that did arrive are not
        // kept.
        EXPECT_EQ(read.spectralData.values.size(), c.status.IsOk() ? 401u : 0u);
    }
}

// The exit's bound on reply waits: a command waiting for a silent instrument is cut short by a
// limit given from another thread, later commands wait no longer than the limit, and one that
// the instrument answers within it reads its reply as before.
TEST_F(DeviceQuerySimulatorTest, AReplyTimeLimitCutsTheWaitUnderWayAndBoundsTheLaterOnes)
{
    Start({});
    // The silence lasts until ClearFaults is called, so both requests of GetRemoteMode, and those
    // of the second call, stay unanswered.
    sim->InjectFault("RMTR", vqsim::Fault::Silence().Times(-1));
    int mode = -1;
    // Taken before the thread starts, so the measured time includes the wait that the limit has to
    // cut.
    const auto started = Clock::now();
    std::thread limiter([this] {
        // Once the query is waiting for its reply (10 s of its own).
        sim->WaitForCommand("RMTR", 5s);
        // The simulator having seen the command does not prove that the main thread has begun its
        // read, so a short pause lets it get there. Without it the limit might be set before the
        // wait and the test would not show a cut.
        std::this_thread::sleep_for(100ms);
        manager.LimitReadTime(300);
    });
    // Asks twice and returns the second status, so this one call covers a wait that is cut and
    // another that starts under the limit.
    const CommandStatus waited = query->GetRemoteMode(mode);
    const auto cutAfter = Clock::now() - started;
    // Joined before the checks, because destroying a thread that is still joinable ends the
    // program.
    limiter.join();
    EXPECT_EQ(waited, kNoReplyYet);
    // Five seconds lies well below the 10 of a single unbounded wait and far above the limited
    // ones, so a slow machine does not fail the test.
    EXPECT_LT(cutAfter, 5s) << "the wait under way was not cut short";

    const auto second = Clock::now();
    EXPECT_EQ(query->GetRemoteMode(mode), kNoReplyYet);
    EXPECT_LT(Clock::now() - second, 5s) << "a later wait was not bounded";

    // The limit stays in force here, which is the point of the next call: a prompt answer is still
    // read in full.
    sim->ClearFaults();
    EXPECT_EQ(query->GetRemoteMode(mode), (CommandStatus{0, 0})) << "an answered command after the limit";
    EXPECT_EQ(mode, 1);
    // A limit of zero does not mean a wait of no length, since the query after it still gets its
    // reply.
    manager.LimitReadTime(0);
    EXPECT_EQ(query->GetRemoteMode(mode), (CommandStatus{0, 0}));
}
