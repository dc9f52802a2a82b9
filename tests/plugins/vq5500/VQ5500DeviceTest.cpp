// The model-B device against the simulator as a VQ-5500: connecting, measuring with its worker,
// cancelling, and the result codes of the model's replies. The measurement worker is the shared
// one, so its behaviour on the ways out is checked for model A as well.

#include "plugins/vq5500/device/VQ5500DeviceModel.h"
#include "plugins/vq7700/device/VQ7700DeviceModel.h"
#include "plugins/vq5500/support/SimulatedVQ5500Device.h"
#include "support/BoundedWait.h"
#include "support/ThreadProbe.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr VQX::RetCode kOk{0, 0};
// Refused by the device before anything is sent.
constexpr VQX::RetCode kInvalidArgument{2001, 0};
// Reaches the completion callback of a cancelled measurement; the cancel call itself returns its
// own code.
constexpr VQX::RetCode kCancelled{2005, 0};
// Returned by a start while an earlier measurement is still running or its result is still being
// read.
constexpr VQX::RetCode kBusy{2007, 0};

// Compares whole request texts, so starts ("MEAS,1") and cancels ("MEAS,0") are counted apart
// although they share a command.
std::size_t CountOf(const std::vector<std::string>& requests, const std::string& request)
{
    return static_cast<std::size_t>(std::count(requests.begin(), requests.end(), request));
}

// ---- connection ---------------------------------------------------------------------------------

using VQ5500DeviceConnectionTest = SimulatedVQ5500DeviceTest;

// Connects by hand instead of through ConnectB(), which leaves an empty request log; here the
// traffic of Connect itself is under test. Connecting sends the chosen remote mode as its single
// request, and disconnecting sends mode 0 and releases the handle.
TEST_F(VQ5500DeviceConnectionTest, ConnectPutsTheInstrumentInRemoteModeAndDescribesIt)
{
    StartSimulator(ModelB());
    deviceB = std::make_shared<VQ5500Device>(manager);
    device = deviceB;
    ASSERT_EQ(deviceB->Connect(DescriptionB(), 2, handle), kOk);
    EXPECT_EQ(sim->State().remoteMode, 2);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"RMTS,2"}));

    std::string json;
    ASSERT_EQ(deviceB->GetDataProfile(json), kOk);
    // With exceptions turned off, a parse error gives a discarded value, so the assertion below
    // can print the text that failed.
    const auto profile = nlohmann::json::parse(json, nullptr, false);
    ASSERT_FALSE(profile.is_discarded()) << json;
    // value() returns the empty default if the key is missing, so a missing member fails the
    // comparison instead of throwing.
    EXPECT_EQ(profile.value("model", ""), "VQ-5500");
    EXPECT_EQ(profile.value("firmwareVersion", ""), "3.01.0000");

    sim->ClearLog();
    EXPECT_EQ(deviceB->Disconnect(), kOk);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"RMTS,0"}));
    EXPECT_FALSE(manager->IsConnected(handle));
}

TEST_F(VQ5500DeviceConnectionTest, ConnectRefusesOtherRemoteModesAndRawUsbWithoutTraffic)
{
    StartSimulator(ModelB());
    struct Case {
        const char* name;
        int remoteMode;
        int connectionKind;
        VQX::RetCode expected;
    };
    // Modes 1 and 2 are accepted elsewhere in these tests, so 0 and 3 are the nearest values
    // outside. The raw USB row uses the valid mode 1, so the connection kind alone causes its
    // refusal.
    const Case cases[] = {
        {"remote mode 0", 0, 0, kInvalidArgument},
        {"remote mode 3", 3, 0, kInvalidArgument},
        {"raw USB", 1, 1, {2008, 0}},
    };
    for (const Case& c : cases) {
        auto refused = std::make_shared<VQ5500Device>(manager);
        VQX::DeviceInfo info = DescriptionB();
        info.connectionKind = c.connectionKind;
        // An unlikely starting value shows that a refused Connect leaves the caller's handle
        // alone.
        int out = -7;
        EXPECT_EQ(refused->Connect(info, c.remoteMode, out), c.expected) << c.name;
        EXPECT_EQ(out, -7) << c.name;
    }
    EXPECT_FALSE(manager->IsConnected(0));
    EXPECT_TRUE(Requests().empty());
}

TEST_F(VQ5500DeviceConnectionTest, ARefusedRemoteModeClosesThePortWhichOpensAgainAtOnce)
{
    StartSimulator(ModelB());
    // Error 10 is answered to one RMTS request; the second device below sends the same request and
    // succeeds.
    sim->InjectFault("RMTS", vqsim::Fault::ErrorReply(10));
    auto refused = std::make_shared<VQ5500Device>(manager);
    EXPECT_EQ(refused->Connect(DescriptionB(), 1, handle), (VQX::RetCode{1010, 32}));
    EXPECT_FALSE(manager->IsConnected(0));
    std::string json;
    // After the failed Connect the object counts as not connected, so it has no profile to give.
    EXPECT_EQ(refused->GetDataProfile(json), (VQX::RetCode{2002, 0}));

    // A new device on the same manager opens the same port. This would fail if the refused one
    // still held it.
    deviceB = std::make_shared<VQ5500Device>(manager);
    device = deviceB;
    EXPECT_EQ(deviceB->Connect(DescriptionB(), 1, handle), kOk);
    // The log covers both attempts: the refused request and the accepted one.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"RMTS,1", "RMTS,1"}));
}

TEST_F(VQ5500DeviceConnectionTest, IdsThatWouldSplitTheRequestAreRefusedWithoutTraffic)
{
    ConnectB();
    using SetId = std::function<VQX::RetCode(VQ5500Device&, const std::string&)>;
    // The four setters take different arguments before the ID, so each is wrapped to take the ID
    // alone and the fixed arguments are valid ones.
    const std::pair<const char*, SetId> setters[] = {
        {"user calibration", [](VQ5500Device& d, const std::string& id) { return d.SetUserCalibChannelId(2, id); }},
        {"close-up lens", [](VQ5500Device& d, const std::string& id) { return d.SetCloseupLensChannelId(id); }},
        {"ND filter", [](VQ5500Device& d, const std::string& id) { return d.SetExternalNdFilterChannelId(1, id); }},
        {"target", [](VQ5500Device& d, const std::string& id) { return d.SetTargetChannelId(3, id); }},
    };
    // Carriage return, line feed and comma would break the text protocol's framing: "A\rRMTS,0"
    // would read as one request followed by another. The other IDs hold control characters,
    // including DEL (7F), which lies above the printable range. The explicit lengths keep the
    // embedded NUL and what follows it in the string.
    const std::string refusedIds[] = {"A\rRMTS,0", "A\nB", "A,B", std::string("A\x01", 2), std::string("A\0B", 3),
                                      "A\x7F"};
    for (const auto& [name, set] : setters) {
        for (const std::string& id : refusedIds) EXPECT_EQ(set(*deviceB, id), kInvalidArgument) << name;
        EXPECT_TRUE(Requests().empty()) << name;
    }
    // A plain ID goes out in one request.
    EXPECT_EQ(deviceB->SetUserCalibChannelId(2, "CH 2"), kOk);
    ASSERT_FALSE(Requests().empty());
    // rfind() with position 0 can match at the start alone, so this is a prefix test. It leaves
    // the form in which the ID itself is sent open.
    EXPECT_EQ(Requests().front().rfind("UCPS,2,", 0), 0U) << Requests().front();
}

// ---- result codes -------------------------------------------------------------------------------

TEST(VQ5500StatusCodeMapsTest, ErrorAndOkCodesMapAsTheModelsTablesSay)
{
    // The error numbers that model B knows. Any other number from 0 to 99 must become the general
    // {1999, 16}.
    const std::set<int> modelBErrors{0, 2, 5, 10, 17, 20, 30, 32, 34, 51, 52, 71, 81, 82, 83, 84, 99};
    // Gives the second member of the result code for a known error, with 16 as the default. For
    // example, error 10 gives {1010, 32}, error 82 gives {1082, 128} and error 17 gives {1017,
    // 16}.
    const auto categoryB = [](int error) {
        if (error == 2 || error == 20 || error == 30 || error == 32 || error == 34 || error == 51 || error == 52 ||
            error == 71)
            return 64;
        if (error == 10) return 32;
        if (error >= 81 && error <= 84) return 128;
        return 16;
    };
    // Covers every two-digit code, so an entry added to or lost from the device's table is
    // noticed. OK replies are checked with the same numbers: model B knows no warnings, so OK07
    // becomes {999, 1}.
    for (int code = 0; code <= 99; ++code) {
        const VQX::RetCode b = ToRetCode({CommandStatus::kRefused, code}, VQ5500StatusCodeMaps());
        const VQX::RetCode expected =
            modelBErrors.contains(code) ? VQX::RetCode{1000 + code, categoryB(code)} : VQX::RetCode{1999, 16};
        EXPECT_EQ(b, expected) << "ER" << code;
        const VQX::RetCode ok = ToRetCode({CommandStatus::kOk, code}, VQ5500StatusCodeMaps());
        EXPECT_EQ(ok, (code == 0 ? kOk : VQX::RetCode{999, 1})) << "OK" << code;
    }
    // Where model A differs.
    EXPECT_EQ(ToRetCode({CommandStatus::kRefused, 31}, VQ7700StatusCodeMaps()), (VQX::RetCode{1031, 64}));
    EXPECT_EQ(ToRetCode({CommandStatus::kRefused, 95}, VQ7700StatusCodeMaps()), (VQX::RetCode{1095, 16}));
    EXPECT_EQ(ToRetCode({CommandStatus::kOk, 7}, VQ7700StatusCodeMaps()), (VQX::RetCode{7, 1}));
    // Transport failures are shared.
    EXPECT_EQ(ToRetCode({CommandStatus::kFailed, 215}, VQ5500StatusCodeMaps()), (VQX::RetCode{2015, 0}));
    // A failure number without its own entry falls back to 2999, whereas 215 above has one and
    // becomes 2015.
    EXPECT_EQ(ToRetCode({CommandStatus::kFailed, 1}, VQ5500StatusCodeMaps()), (VQX::RetCode{2999, 0}));
}

TEST_F(SimulatedVQ5500DeviceTest, InstrumentRepliesBecomeTheModelsResultCodes)
{
    ConnectB();
    // These wrappers give calls with different signatures one common form. The output values are
    // dropped because this test looks at the result codes.
    const auto setUnit = [](VQ5500Device& d) { return d.SetBrightnessUnit(1); };
    const auto getUnit = [](VQ5500Device& d) {
        int unit = 0;
        return d.GetBrightnessUnit(unit);
    };
    const auto startAsync = [](VQ5500Device& d) {
        int seconds = 0;
        return d.MeasureAsync(seconds);
    };
    const auto measure = [](VQ5500Device& d) { return d.Measure(); };
    // `command` names the request whose reply is replaced, so `run` must be an operation that
    // sends that command. Otherwise the prepared reply would stay queued for a later row.
    struct Case {
        const char* name;
        const char* command;
        vqsim::Fault fault;
        std::function<VQX::RetCode(VQ5500Device&)> run;
        VQX::RetCode expected;
    };
    // The same reply can mean different codes depending on the operation. Error 17 is {1017, 16}
    // for the blocking measurement, but the asynchronous start reports both 17 and 2 as {1002,
    // 64}.
    const Case cases[] = {
        {"ER31, not in model B's table", "LUUS", vqsim::Fault::ErrorReply(31), setUnit, {1999, 16}},
        {"ER90, not in model B's table", "LUUS", vqsim::Fault::ErrorReply(90), setUnit, {1999, 16}},
        {"ER99", "LUUS", vqsim::Fault::ErrorReply(99), setUnit, {1099, 16}},
        {"ER10", "LUUS", vqsim::Fault::ErrorReply(10), setUnit, {1010, 32}},
        {"OK07, no warning of model B", "LUUS", vqsim::Fault::Garbage("OK07"), setUnit, {999, 1}},
        {"a value that is no number", "LUUR", vqsim::Fault::Garbage("OK00,x"), getUnit, {2999, 0}},
        {"ER17 to the asynchronous start", "MEAS", vqsim::Fault::ErrorReply(17), startAsync, {1002, 64}},
        {"ER17 to the synchronous start", "MEAS", vqsim::Fault::ErrorReply(17), measure, {1017, 16}},
        {"ER02 to the asynchronous start", "MEAS", vqsim::Fault::ErrorReply(2), startAsync, {1002, 64}},
    };
    for (const Case& c : cases) {
        sim->InjectFault(c.command, c.fault);
        EXPECT_EQ(c.run(*deviceB), c.expected) << c.name;
    }
    // No refused start left a worker behind.
    EXPECT_EQ(deviceB->CancelMeasureAsync(), (VQX::RetCode{2006, 0}));
}

// ---- measurement --------------------------------------------------------------------------------

class VQ5500DeviceMeasurementTest : public SimulatedVQ5500DeviceTest {
protected:
    // Sets both the announced time and the simulated duration, which runs at 50 ms per announced
    // second: 2000 s takes 100 s, and 4 s takes 0.2 s. Tests that need the two to disagree set
    // announcedMeasurementSeconds as well.
    void SetAnnouncedSeconds(int seconds)
    {
        sim->UpdateState([&](vqsim::InstrumentState& state) { state.measurementSeconds = seconds; });
    }

    // Starts an asynchronous measurement of 100 s (announced 2000 s) that reports to `sink`, and
    // waits until its worker waits on the line.
    void StartLong()
    {
        SetAnnouncedSeconds(2000);
        device->RegisterMeasurementCompletionCallback(sink.Callback(), nullptr);
        // Taken before the start, so the worker can be recognised as the thread that wasn't there
        // before.
        const std::set<pid_t> before = testsupport::ThreadIds();
        int seconds = 0;
        ASSERT_EQ(device->MeasureAsync(seconds), kOk);
        // Without this wait a cancel could arrive before the worker is listening, and the tests
        // would depend on timing. A failing ASSERT in this helper leaves the helper but not the
        // test that called it.
        ASSERT_TRUE(testsupport::AwaitNewThreadInPoll(before).Valid()) << "the worker never polled";
    }

    CompletionSink sink;
};

// The condition keys that model B reports, and the three it writes as 0.
void ExpectModelBConditions(const VQX::MeasurementResult& result)
{
    std::vector<int> keys;
    for (const auto& [key, value] : result.conditions) keys.push_back(key);
    // Comparing the full list also proves that keys 8 and 11 are absent, not just that the others
    // are present.
    EXPECT_EQ(keys, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 12}));
    EXPECT_EQ(result.conditions.at(9), 0);
    EXPECT_EQ(result.conditions.at(10), 0);
    EXPECT_EQ(result.conditions.at(12), 0);
}

// Covers the instrument that accepts a start and then falls silent. The worker must give up by
// itself, report the failure through the callback and leave no stored result.
TEST_F(VQ5500DeviceMeasurementTest, NoCompletionAfterAnAnnouncedZeroEndsAtTwoAndAHalfSeconds)
{
    ConnectB();
    sim->UpdateState([](vqsim::InstrumentState& state) { state.announcedMeasurementSeconds = 0; });
    // The silence applies to the completion stage, so the start is still acknowledged and
    // MeasureAsync succeeds.
    sim->InjectFault("MEAS", vqsim::Fault::Silence().At(vqsim::FaultStage::Completion));
    deviceB->RegisterMeasurementCompletionCallback(sink.Callback(), nullptr);
    int seconds = -1;
    const auto start = Clock::now();
    ASSERT_EQ(deviceB->MeasureAsync(seconds), kOk);
    EXPECT_EQ(seconds, 0);
    ASSERT_TRUE(sink.WaitFor(1, 40s));
    const auto elapsed = Clock::now() - start;
    // No wait starts after 2.5 s; the last one may run its full second.
    EXPECT_GE(elapsed, 2500ms);
    // A one-second wait that starts just before 2.5 s ends at 3.5 s; the remaining 100 ms is
    // margin for scheduling.
    EXPECT_LE(elapsed, 3600ms);

    const Completion done = sink.Completions().front();
    EXPECT_EQ(done.code, (VQX::RetCode{2015, 0}));
    EXPECT_TRUE(done.result.spectralData.values.empty());
    EXPECT_EQ(done.result.finishResponseCode, "");
    VQX::MeasurementResult stored;
    // Code 2004 means no result is available: the failed measurement must not look like an empty
    // but valid one.
    EXPECT_EQ(deviceB->GetResult(stored), (VQX::RetCode{2004, 0}));
    // After the timeout the worker neither reads a result nor sends a cancel.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"MEAS,1"}));
}

// ---- the shared worker, for both models -----------------------------------------------------

class SharedMeasurementWorkerTest : public VQ5500DeviceMeasurementTest,
                                    public ::testing::WithParamInterface<const char*> {
protected:
    // Inside this fixture the name means a yes/no test on the parameter, and it hides the ModelB()
    // that the connection tests pass to StartSimulator(). The parameter is a C string, so it is
    // converted first to compare the text and not the pointer.
    bool ModelB() const { return std::string(GetParam()) == "VQ-5500"; }

    // The shared tests work through `device` after this call and don't need to know which model it
    // is.
    void ConnectModel()
    {
        if (ModelB()) {
            ConnectB();
        } else {
            Connect();
        }
    }

    // The cancelled measurement reports 2005, and a new one starts and completes.
    void ExpectCancelledThenStartedAgain()
    {
        ASSERT_TRUE(sink.WaitFor(1, 30s));
        EXPECT_EQ(sink.Completions().front().code, kCancelled);
        // One cancel request, even when its reply was lost: the device doesn't repeat it.
        EXPECT_EQ(CountOf(Requests(), "MEAS,0"), 1U);

        // StartLong() left the simulator at 100 s per measurement, so the time is shortened before
        // the next start.
        SetAnnouncedSeconds(1);
        int seconds = 0;
        ASSERT_EQ(device->MeasureAsync(seconds), kOk);
        // The callback registered by StartLong() is still in place. The sink counts from the start
        // of the test, so this waits for the second completion in total.
        ASSERT_TRUE(sink.WaitFor(2));
        ExpectCompleteMeasurement(sink.Completions().back());
        // The log has not been cleared, so this counts the cancelled start and the new one.
        EXPECT_EQ(CountOf(Requests(), "MEAS,1"), 2U);
    }

    // The model's whole result: the grid, and the condition keys that the model reports.
    void ExpectModelResult(const VQX::MeasurementResult& result)
    {
        ExpectMeasuredSpectrum(result);
        if (ModelB()) {
            ExpectModelBConditions(result);
            return;
        }
        // Model A reports all its conditions: thirteen entries with 12 as the highest key, against
        // eleven for model B.
        ASSERT_EQ(result.conditions.size(), 13U);
        EXPECT_EQ(result.conditions.rbegin()->first, 12);
    }

    // A measurement that completes on its own, with the whole result.
    void ExpectCompleteMeasurement(const Completion& done)
    {
        EXPECT_EQ(done.code, kOk);
        ExpectModelResult(done.result);
    }
};

// Runs each shared test once per model. Test names allow no hyphen, so the suffix drops it and
// "VQ-7700" becomes "VQ7700".
INSTANTIATE_TEST_SUITE_P(Models, SharedMeasurementWorkerTest, ::testing::Values("VQ-7700", "VQ-5500"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

// The plain case: the cancel itself succeeds, and the cancelled measurement then reports 2005
// through the callback. The next start must not find anything left over from it.
TEST_P(SharedMeasurementWorkerTest, ACancelDuringTheWaitLeavesTheDeviceReadyForTheNextStart)
{
    ConnectModel();
    StartLong();
    EXPECT_EQ(device->CancelMeasureAsync(), kOk);
    ExpectCancelledThenStartedAgain();
}

TEST_P(SharedMeasurementWorkerTest, ACancelWhoseReplyIsLostStillLeavesTheDeviceReady)
{
    ConnectModel();
    StartLong();
    // The instrument stops measuring, but its reply comes through unreadable (as error 99).
    sim->InjectFault("MEAS", vqsim::Fault::Garbage());
    // The caller is told that the reply was unreadable, yet the worker must still end as
    // cancelled. If it waited for a clean reply, the device would stay busy.
    EXPECT_EQ(device->CancelMeasureAsync(), (VQX::RetCode{1099, 16}));
    ExpectCancelledThenStartedAgain();
}

// The measurement's completion goes out just before the reply to the cancel, which then finds
// nothing to cancel: the "OK00" read as the cancel's reply was the completion, and the measured
// result is reported, read through the model's own commands.
TEST_P(SharedMeasurementWorkerTest, ACompletionJustBeforeTheCancelsReplyIsTheMeasurementsEnd)
{
    ConnectModel();
    StartLong();
    sim->InjectFault("MEAS", vqsim::Fault::CompletionFirst());
    // The cancel lost the race, so it gives the same answer as on an idle device, and the
    // completion below carries a normal result instead of 2005.
    EXPECT_EQ(device->CancelMeasureAsync(), (VQX::RetCode{2006, 0}));
    ASSERT_TRUE(sink.WaitFor(1, 30s));
    ExpectCompleteMeasurement(sink.Completions().front());
    EXPECT_EQ(CountOf(Requests(), "MEAS,0"), 1U);
    EXPECT_EQ(device->CancelMeasureAsync(), (VQX::RetCode{2006, 0})) << "idle";
}

// An instrument that has measured, sent no completion, and acknowledges the cancel with "OK00":
// its measurement status, read with the model's MEDR, shows the result, which is reported.
TEST_P(SharedMeasurementWorkerTest, ACancelAcknowledgedAfterTheMeasurementEndedKeepsTheResult)
{
    ConnectModel();
    sim->UpdateState([](vqsim::InstrumentState& state) {
        state.measurementSeconds = 1;            // measured within 50 ms
        state.announcedMeasurementSeconds = 100; // the worker waits on far beyond that
    });
    // The start is acknowledged but the completion is withheld, so the worker still believes the
    // measurement is running when the cancel comes.
    sim->InjectFault("MEAS", vqsim::Fault::Silence().At(vqsim::FaultStage::Completion));
    device->RegisterMeasurementCompletionCallback(sink.Callback(), nullptr);
    int seconds = 0;
    ASSERT_EQ(device->MeasureAsync(seconds), kOk);
    // The simulator must have finished measuring before the cancel goes out; otherwise this would
    // be an ordinary cancel with no result to keep.
    ASSERT_TRUE(BoundedWait::Until([&] { return sim->State().lastMeasurement.valid; })) << "never measured";
    sim->InjectFault("MEAS", vqsim::Fault::Garbage("OK00"));
    // An acknowledged cancel would normally return kOk. Here the status shows a finished
    // measurement, so the answer is that there was nothing to cancel.
    EXPECT_EQ(device->CancelMeasureAsync(), (VQX::RetCode{2006, 0}));
    ASSERT_TRUE(sink.WaitFor(1, 30s));
    ExpectCompleteMeasurement(sink.Completions().front());
    EXPECT_EQ(device->CancelMeasureAsync(), (VQX::RetCode{2006, 0})) << "idle";
}

TEST_P(SharedMeasurementWorkerTest, AStartWhileBusyIsRefusedAndLeavesTheStoredResult)
{
    ConnectModel();
    StartLong();
    int again = -1;
    EXPECT_EQ(device->MeasureAsync(again), kBusy);
    // The refused start leaves the caller's seconds untouched.
    EXPECT_EQ(again, -1);
    EXPECT_EQ(device->CancelMeasureAsync(), kOk);
    ASSERT_TRUE(sink.WaitFor(1, 30s));
    // The cancelled measurement hands over the stored result as the start left it.
    const Completion done = sink.Completions().front();
    EXPECT_EQ(done.code, kCancelled);
    // This text was stored by the first start; the refused second start must not have cleared or
    // replaced it.
    EXPECT_EQ(done.result.startResponseCode, "OK00");
    // The busy check comes before any traffic, so the instrument saw a single start.
    EXPECT_EQ(CountOf(Requests(), "MEAS,1"), 1U);
}

// The measurement is over for the instrument once its completion arrives, but the device stays
// busy until the reads are done. A start accepted in between would mix its traffic with them.
TEST_P(SharedMeasurementWorkerTest, TheDeviceStaysBusyWhileItReadsTheResult)
{
    ConnectModel();
    SetAnnouncedSeconds(1);
    // The first result read is answered 1 s late, so the worker is in its reads for a while.
    sim->InjectFault("MEDR", vqsim::Fault::Delay(1000ms));
    device->RegisterMeasurementCompletionCallback(sink.Callback(), nullptr);
    int seconds = 0;
    ASSERT_EQ(device->MeasureAsync(seconds), kOk);
    // The MEDR request shows that the worker has moved from waiting to reading, and the delayed
    // reply holds it there while the second start is tried.
    ASSERT_TRUE(sim->WaitForCommand("MEDR", 10s));
    int again = -1;
    EXPECT_EQ(device->MeasureAsync(again), kBusy);

    ASSERT_TRUE(sink.WaitFor(1));
    ExpectCompleteMeasurement(sink.Completions().front());
    // Idle by the time the callback runs.
    EXPECT_EQ(device->CancelMeasureAsync(), (VQX::RetCode{2006, 0}));
    EXPECT_EQ(CountOf(Requests(), "MEAS,1"), 1U);
}

// A caller may start again as soon as its callback has been called, so the device has to become
// idle before it reports the completion.
TEST_P(SharedMeasurementWorkerTest, TheDeviceIsIdleWhenTheCallbackArrives)
{
    ConnectModel();
    SetAnnouncedSeconds(1);
    device->RegisterMeasurementCompletionCallback(sink.Callback(), nullptr);
    int seconds = 0;
    ASSERT_EQ(device->MeasureAsync(seconds), kOk);
    // Woken from inside the callback: the next start, from another thread, is not refused as busy.
    ASSERT_TRUE(sink.WaitFor(1));
    ASSERT_EQ(device->MeasureAsync(seconds), kOk);
    ASSERT_TRUE(sink.WaitFor(2));
    ExpectCompleteMeasurement(sink.Completions().back());
}

TEST_P(SharedMeasurementWorkerTest, AnAsynchronousMeasurementReadsTheConditionsThenTheSpectrum)
{
    ConnectModel();
    SetAnnouncedSeconds(2);
    // Its address serves as a token: the callback must hand back this same pointer, and the value
    // behind it is not used.
    int context = 0;
    ASSERT_EQ(device->RegisterMeasurementCompletionCallback(sink.Callback(), &context), kOk);
    int seconds = -1;
    ASSERT_EQ(device->MeasureAsync(seconds), kOk);
    EXPECT_EQ(seconds, 2);
    ASSERT_TRUE(sink.WaitFor(1));

    const Completion done = sink.Completions().front();
    EXPECT_EQ(done.code, kOk);
    EXPECT_EQ(done.context, &context);
    ExpectModelResult(done.result);
    // Model B reads the spectrum in four blocks, model A in one.
    const std::vector<std::string> wire =
        ModelB() ? std::vector<std::string>{"MEAS,1", "MEDR,0,0,1", "MEDR,1,1,1", "MEDR,1,1,2", "MEDR,1,1,3",
                                            "MEDR,1,1,4"}
                 : std::vector<std::string>{"MEAS,1", "MEDR,0,0,1", "MEDR,1,1,0"};
    // The order matters as well as the content: the conditions are read first and the spectrum
    // after them, with no further requests.
    EXPECT_EQ(Requests(), wire);

    const vqsim::LastMeasurement measured = sim->State().lastMeasurement;
    ASSERT_EQ(measured.spectrum.size(), 401U);
    // Samples from both ends and from between, including the neighbours 100 and 101, so a missing
    // or misplaced block would show. The result holds wider values than the instrument's floats,
    // hence the cast back before comparing.
    for (std::size_t i : {0U, 100U, 101U, 201U, 301U, 400U})
        EXPECT_FLOAT_EQ(static_cast<float>(done.result.spectralData.values[i]), measured.spectrum[i]) << i;
    // Model B passes on keys 0 to 7 as measured; its 9, 10 and 12 are fixed zeros, and 8 and 11
    // are left out, so comparing further would fail. Model A passes on all 13.
    const int reportedKeys = ModelB() ? 8 : 13;
    for (int key = 0; key < reportedKeys; ++key)
        EXPECT_EQ(done.result.conditions.at(key), measured.conditions[static_cast<std::size_t>(key)]) << key;

    VQX::MeasurementResult stored;
    ASSERT_EQ(device->GetResult(stored), kOk);
    // The callback and a later GetResult() must give the same result in every field that the
    // comparison covers.
    EXPECT_EQ(stored, done.result);
}

// The blocking call uses no callback: the result is in place when it returns and is fetched with
// GetResult().
TEST_P(SharedMeasurementWorkerTest, TheBlockingMeasurementFillsTheStoredResult)
{
    ConnectModel();
    SetAnnouncedSeconds(1);
    ASSERT_EQ(device->Measure(), kOk);
    VQX::MeasurementResult stored;
    ASSERT_EQ(device->GetResult(stored), kOk);
    ExpectModelResult(stored);

    // Straight from the instrument: conditions and spectrum again, the caller's texts left alone.
    VQX::MeasurementResult direct;
    direct.startResponseCode = "kept";
    // Model B doesn't report key 11, so this entry would survive if new conditions were merely
    // merged into the old ones. The comparison at the end requires that it has been replaced or
    // removed.
    direct.conditions[11] = 5;
    ASSERT_EQ(device->GetResultFromInstrument(direct), kOk);
    EXPECT_EQ(direct.startResponseCode, "kept");
    EXPECT_EQ(direct.spectralData.values, stored.spectralData.values);
    EXPECT_EQ(direct.conditions, stored.conditions);
}

// The destructor must let a running measurement finish and deliver its completion, because the
// worker still uses the device.
TEST_P(SharedMeasurementWorkerTest, DestroyingTheDeviceWaitsForItsWorker)
{
    ConnectModel();
    SetAnnouncedSeconds(4);  // 0.2 s
    device->RegisterMeasurementCompletionCallback(sink.Callback(), nullptr);
    int seconds = 0;
    ASSERT_EQ(device->MeasureAsync(seconds), kOk);
    device.reset();
    // With model B both pointers own the same device, so it is destroyed when the second one lets
    // go.
    deviceB.reset();
    // Deliberately looks without waiting: the completion must already be there when the destructor
    // has returned.
    ASSERT_EQ(sink.Completions().size(), 1U);
    EXPECT_EQ(sink.Completions().front().code, kOk);
}

// After the cancel returns, the worker may still be on its way out. Destroying the device at that
// moment must neither lose the 2005 completion nor let it arrive later.
TEST_P(SharedMeasurementWorkerTest, DestroyingTheDeviceRightAfterACancelWaitsForItsWorker)
{
    ConnectModel();
    StartLong();
    EXPECT_EQ(device->CancelMeasureAsync(), kOk);
    device.reset();
    deviceB.reset();
    ASSERT_EQ(sink.Completions().size(), 1U);
    EXPECT_EQ(sink.Completions().front().code, kCancelled);
}

}  // namespace
