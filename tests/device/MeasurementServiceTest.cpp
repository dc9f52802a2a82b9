/*
 * Drives a `MeasurementService`, and in one test its worker directly, against a fake plug-in and
 * checks which actions come out, in what order and with what payload. Most transitions are rows of
 * a table: `Rows` lists steps and expected actions, one parameterised test plays the steps, and
 * `ExpectPayload` compares what was recorded. The fixture tests after it cover what a row can't
 * express, such as stopping, changing the sensor, late callbacks and missed deadlines. Actions
 * arrive from another thread than the test's, so a step that depends on an earlier one has to wait
 * for the action count first.
 */
#include "device/MeasurementService.h"
#include "device/MeasurementServiceWorker.h"

#include "support/FakeSensor.h"
#include "support/RecordingActionCreator.h"
#include "support/BoundedWait.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace FakeVqx;

namespace {

using MeasuringSensor = FakeSensor<FakeMeasurementPart, FakeDarkMeasurePart, FakeComCommandPart>;

constexpr auto Regular = App::MeasurementType::MEAS_TYPE_REGULAR_MEAS;
constexpr auto Dark = App::MeasurementType::MEAS_TYPE_DARK_MEAS;

// Used both as what the fake delivers and as what the payload must hold, so the two sides can't
// drift apart. The 401 samples fit 380 to 780 in steps of 1: (780 - 380) / 1 + 1.
VQX::MeasurementResult Spectrum()
{
    VQX::MeasurementResult result;
    result.finishResponseCode = "OK00";
    result.spectralData = {380.0, 780.0, 1.0, std::vector<double>(401, 0.5)};
    result.conditions = {{VQX::ConditionKey::SpeedMode, 1}};
    return result;
}

// Differs from a default `DarkMeasInfo`, so a payload shows whether the dark result was really
// read from the plug-in.
VQX::DarkMeasInfo DarkInfo()
{
    return {true, 0.75, {1, 2, 3, 4, 5, 6}};
}

// Gives the parts of a device that these tests need: the plug-in and a handle, 7, kept by shared
// pointer.
std::shared_ptr<App::DeviceInfo> MakeDevice(std::shared_ptr<VQX::ISensor> sensor)
{
    auto device = std::make_shared<App::DeviceInfo>();
    device->sensor = std::move(sensor);
    device->deviceHandle = std::make_shared<int>(7);
    return device;
}

std::shared_ptr<MeasuringSensor> MakeSensor()
{
    auto sensor = std::make_shared<MeasuringSensor>();
    sensor->darkInfo = DarkInfo();
    return sensor;
}

// What a row does, step by step, on the test's (the store's) thread.
enum class Op {
    StartRegular,         // StartMeasurement(regular) returns `expect`
    StartDark,            // StartMeasurement(dark) returns `expect`
    StartRegularOnceFree, // StartMeasurement(regular) turns true within the time limit
    Cancel,               // CancelMeasurement returns `expect`
    Finish,               // the running (or next) regular measurement ends with `rc`
    FinishDark,           // the running (or next) dark measurement ends with `rc`
    Await,                // `n` actions have been dispatched
    HoldRequests,         // the plug-in's starts wait until released
    // Lets held starts go on. The test's exit guard does the same if a row fails before this step.
    ReleaseRequests,
    AwaitRequest,         // the plug-in's regular start has been called `n` times
    DeferDelivery,        // regular outcomes wait for the next start (`expect` on/off)
    DeferDarkDelivery,    // dark outcomes wait for the next dark start (`expect` on/off)
    DeliverDuringStart,   // regular outcomes arrive before the start returns
    DeliverDuringDarkStart,
};

// One shape for all steps: `expect` is the wanted answer or an on/off switch, `rc` is read by the
// two finish steps, and `n` by the two waiting for a count. Fields that a step doesn't use keep
// their defaults.
struct Step {
    Op op;
    bool expect = false;
    VQX::RetCode rc{};
    int n = 0;
};

// These builders fill `Step` by position, so the order of its fields matters. `Await(2)` has to
// pass a false and an empty code to reach `n`.
Step StartRegular(bool accepted) { return {Op::StartRegular, accepted}; }
Step StartDark(bool accepted) { return {Op::StartDark, accepted}; }
Step StartRegularOnceFree() { return {Op::StartRegularOnceFree}; }
Step Cancel(bool accepted) { return {Op::Cancel, accepted}; }
Step Finish(VQX::RetCode rc) { return {Op::Finish, false, rc}; }
Step FinishDark(VQX::RetCode rc) { return {Op::FinishDark, false, rc}; }
Step Await(int n) { return {Op::Await, false, {}, n}; }
// For the steps without an answer to check. `on` has an effect only for the two deferral steps;
// holding and releasing are separate steps instead.
Step Do(Op op, bool on = true) { return {op, on}; }
Step AwaitRequest(int n) { return {Op::AwaitRequest, false, {}, n}; }

// One dispatched action and the payload it must carry.
struct Expect {
    ActionType action;
    App::MeasurementType type = Regular;
    VQX::RetCode rc{};
    // Compared only for an accepted request; a refused one must carry 0.
    int secs = 0;
    bool darkInfo = false;  // a dark result carries the plug-in's dark information
};

// The expected seconds, 2 for a regular and 3 for a dark measurement, must match what the fake
// plug-in announces when a test leaves `expectedTimeSecs` alone.
Expect PreDone(App::MeasurementType type, VQX::RetCode rc = {})
{
    return {ActionType::SYSTEM_PREMEAS_COMPLETED, type, rc, type == Regular ? 2 : 3};
}
Expect PreFailed(App::MeasurementType type, VQX::RetCode rc) { return {ActionType::SYSTEM_PREMEAS_FAILED, type, rc}; }
Expect Done(VQX::RetCode rc = {}) { return {ActionType::SYSTEM_MEAS_COMPLETED, Regular, rc}; }
Expect Failed(VQX::RetCode rc) { return {ActionType::SYSTEM_MEAS_FAILED, Regular, rc}; }
// `info` is false when the dark result could not be read: the measurement still counts as
// completed, but with default information and the code of the failed read.
Expect DarkDone(VQX::RetCode rc, bool info) { return {ActionType::SYSTEM_MEAS_COMPLETED, Dark, rc, 0, info}; }
Expect DarkFailed(VQX::RetCode rc) { return {ActionType::SYSTEM_MEAS_FAILED, Dark, rc}; }
Expect Cancelled(App::MeasurementType type, VQX::RetCode rc) { return {ActionType::SYSTEM_MEAS_CANCELLED, type, rc}; }
Expect CancelFailed(App::MeasurementType type, VQX::RetCode rc)
{
    return {ActionType::SYSTEM_CANCELMEAS_FAILED, type, rc};
}
Expect Esc() { return {ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON}; }

// Checks the action first, since the payload type depends on it. The assertion leaves only this
// function, so the caller goes on to the next record and a single run can show several mismatches.
void ExpectPayload(const RecordingActionCreator::Record& record, const Expect& expect)
{
    ASSERT_EQ(ActionTypeName(record.type), ActionTypeName(expect.action));
    switch (expect.action) {
    case ActionType::SYSTEM_PREMEAS_COMPLETED:
    case ActionType::SYSTEM_PREMEAS_FAILED: {
        const auto payload = record.payload.value<App::PreMeasPayload>();
        EXPECT_EQ(payload.measurementType, expect.type);
        EXPECT_EQ(payload.retCode, expect.rc);
        EXPECT_EQ(payload.expectedTimeSecs, expect.action == ActionType::SYSTEM_PREMEAS_FAILED ? 0 : expect.secs);
        break;
    }
    case ActionType::SYSTEM_MEAS_COMPLETED:
    case ActionType::SYSTEM_MEAS_FAILED: {
        const auto payload = record.payload.value<App::MeasResultPayload>();
        EXPECT_EQ(payload.measurementType, expect.type);
        EXPECT_EQ(payload.retCode, expect.rc);
        // A payload has room for both kinds of result, and the kind that wasn't measured must be
        // left at its default.
        if (expect.type == Regular) {
            // Holds for failures as well: a failed regular measurement passes on the spectrum that
            // came with the callback.
            EXPECT_EQ(payload.result, Spectrum());
            EXPECT_EQ(payload.darkInfo, VQX::DarkMeasInfo{});
        } else {
            EXPECT_EQ(payload.result, VQX::MeasurementResult{});
            EXPECT_EQ(payload.darkInfo, expect.darkInfo ? DarkInfo() : VQX::DarkMeasInfo{});
        }
        break;
    }
    case ActionType::SYSTEM_MEAS_CANCELLED:
    case ActionType::SYSTEM_CANCELMEAS_FAILED: {
        const auto payload = record.payload.value<App::MeasStatusPayload>();
        EXPECT_EQ(payload.measurementType, expect.type);
        EXPECT_EQ(payload.retCode, expect.rc);
        break;
    }
    default:
        // Reached by the escape action, which must come without a payload.
        EXPECT_FALSE(record.payload.isValid());
    }
}

struct Row {
    const char* name;
    std::vector<Step> steps;
    std::vector<Expect> actions;
    // Results the plug-in gives in order, by method name. Once a list is used up the fake answers
    // normally: in "RegularRefusedThenStartsAgain" the single error refuses the first start and
    // the second is accepted.
    std::vector<std::pair<std::string, std::vector<VQX::RetCode>>> scripts = {};
    bool bareSensor = false;  // a plug-in without the measurement interfaces
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name on a failure
// instead of the raw bytes of the struct.
void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

// The second number is a category that can decide the outcome by itself: {21, 2} completes a
// regular measurement, while {5, 0x20} refuses a request and {3, 0x40} fails a completion.
const VQX::RetCode Ok{0, 0};
// Accepted for a regular measurement, but a dark one takes {0, 0} as its only success, both for
// the request and for the completion.
const VQX::RetCode Warning{7, 1};
const VQX::RetCode InstrumentError{1010, 16};
// Counts as the escape key in a completion, a cancel and a dark result read. A dark request is
// different: there 2018 is the escape and 1000 is an ordinary failure.
const VQX::RetCode EscapeKey{1000, 0};

// `Await(n)` counts all actions since the start of the row, not those since the last wait. A step
// that causes no action must not be followed by a higher count, or the row runs into the time
// limit.
std::vector<Row> Rows()
{
    // The dark cancel answered with 2006 shows the counting. The accepted start is action 1 and
    // the cancel adds none yet. The outcome {2005, 0} then brings two, the cancelled action with
    // the cancel's own code 2006 and the failure with 2005, so the row waits for 3. A regular
    // measurement in the same position gives the cancelled action alone, because its 2005 outcome
    // is silent.
    return {
        // Regular request and completion.
        {"RegularCompletesThenStartsAgain",
         {StartRegular(true), Await(1), Finish(Ok), Await(2), StartRegular(true), Await(3)},
         {PreDone(Regular), Done(), PreDone(Regular)}},
        {"RegularAcceptedWithWarning",
         {StartRegular(true), Await(1), Finish({21, 2}), Await(2)},
         {PreDone(Regular, Warning), Done({21, 2})},
         {{"MeasureAsync", {Warning}}}},
        {"RegistrationResultIsIgnored",
         {StartRegular(true), Await(1)},
         {PreDone(Regular)},
         {{"RegisterMeasurementCompletionCallback", {{9999, 0}}}}},
        {"RegularRefusedThenStartsAgain",
         {StartRegular(true), Await(1), StartRegular(true), Await(2)},
         {PreFailed(Regular, InstrumentError), PreDone(Regular)},
         {{"MeasureAsync", {InstrumentError}}}},
        {"RegularRefusedByFailureCategory",
         {StartRegular(true), Await(1)},
         {PreFailed(Regular, {5, 0x20})},
         {{"MeasureAsync", {{5, 0x20}}}}},
        {"RegularRequestEscapeFinishes",
         {StartRegular(true), Await(1), StartRegular(true), Await(2)},
         {Esc(), PreDone(Regular)},
         {{"MeasureAsync", {{1000, 16}}}}},
        {"RegularCallbackFails",
         {StartRegular(true), Await(1), Finish(InstrumentError), Await(2)},
         {PreDone(Regular), Failed(InstrumentError)}},
        {"RegularCallbackFailureCategory",
         {StartRegular(true), Await(1), Finish({3, 0x40}), Await(2)},
         {PreDone(Regular), Failed({3, 0x40})}},
        {"RegularCallbackEscapeFinishes",
         {StartRegular(true), Await(1), Finish(EscapeKey), Await(2), StartRegular(true), Await(3)},
         {PreDone(Regular), Esc(), PreDone(Regular)}},
        {"RegularCallbackCancelledCodeIsSilentAndFinishes",
         {StartRegular(true), Await(1), Finish({2005, 0}), StartRegularOnceFree(), Await(2)},
         {PreDone(Regular), PreDone(Regular)}},

        // Dark request and completion.
        {"DarkCompletes",
         {StartDark(true), Await(1), FinishDark(Ok), Await(2)},
         {PreDone(Dark), DarkDone(Ok, true)}},
        {"DarkAcceptedOnlyWithExactSuccess",
         {StartDark(true), Await(1)},
         {PreFailed(Dark, Warning)},
         {{"DarkMeasureAsync", {Warning}}}},
        {"DarkRequestEscapeIs2018",
         {StartDark(true), Await(1), StartDark(true), Await(2)},
         {Esc(), PreDone(Dark)},
         {{"DarkMeasureAsync", {{2018, 0}}}}},
        {"DarkRequestRefusedWith1000IsAFailure",
         {StartDark(true), Await(1)},
         {PreFailed(Dark, {1000, 16})},
         {{"DarkMeasureAsync", {{1000, 16}}}}},
        {"DarkCallbackFails",
         {StartDark(true), Await(1), FinishDark(InstrumentError), Await(2)},
         {PreDone(Dark), DarkFailed(InstrumentError)}},
        {"DarkCallbackWarningFails",
         {StartDark(true), Await(1), FinishDark(Warning), Await(2)},
         {PreDone(Dark), DarkFailed(Warning)}},
        {"DarkCallbackEscape",
         {StartDark(true), Await(1), FinishDark(EscapeKey), Await(2)},
         {PreDone(Dark), Esc()}},
        {"DarkResultReadFailureStillCompletes",
         {StartDark(true), Await(1), FinishDark(Ok), Await(2)},
         {PreDone(Dark), DarkDone({1005, 16}, false)},
         {{"GetDarkResult", {{1005, 16}}}}},
        {"DarkResultReadEscapeFinishes",
         {StartDark(true), Await(1), FinishDark(Ok), Await(2), StartDark(true), Await(3)},
         {PreDone(Dark), Esc(), PreDone(Dark)},
         {{"GetDarkResult", {EscapeKey}}}},

        // Cancels.
        {"CancelRegularThenItsCallbackIsSilent",
         {StartRegular(true), Await(1), Cancel(true), Await(2), StartRegular(true), Await(3)},
         {PreDone(Regular), Cancelled(Regular, Ok), PreDone(Regular)}},
        // Nothing left to cancel: the outcome that follows tells whether the measurement was
        // stopped (reported cancelled) or had completed first (its result is reported).
        {"CancelWithNothingLeftThenStoppedIsCancelled",
         {StartRegular(true), Await(1), Cancel(true), Finish({2005, 0}), Await(2), StartRegular(true), Await(3)},
         {PreDone(Regular), Cancelled(Regular, {2006, 0}), PreDone(Regular)},
         {{"CancelMeasureAsync", {{2006, 0}}}}},
        {"CancelWithNothingLeftThenCompletedKeepsTheResult",
         {StartRegular(true), Await(1), Cancel(true), StartRegular(false), Finish(Ok), Await(2)},
         {PreDone(Regular), Done()},
         {{"CancelMeasureAsync", {{2006, 0}}}}},
        {"CancelWithNothingLeftThenFailedIsTheFailure",
         {StartRegular(true), Await(1), Cancel(true), Finish(InstrumentError), Await(2)},
         {PreDone(Regular), Failed(InstrumentError)},
         {{"CancelMeasureAsync", {{2006, 0}}}}},
        {"CancelDarkWithNothingLeftThenStoppedIsCancelledThenFails",
         {StartDark(true), Await(1), Cancel(true), FinishDark({2005, 0}), Await(3)},
         {PreDone(Dark), Cancelled(Dark, {2006, 0}), DarkFailed({2005, 0})},
         {{"CancelDarkMeasureAsync", {{2006, 0}}}}},
        {"CancelDarkWithNothingLeftThenCompletedKeepsTheResult",
         {StartDark(true), Await(1), Cancel(true), FinishDark(Ok), Await(2)},
         {PreDone(Dark), DarkDone(Ok, true)},
         {{"CancelDarkMeasureAsync", {{2006, 0}}}}},
        {"CancelFailureKeepsMeasuringUntilTheCompletion",
         {StartRegular(true), Await(1), Cancel(true), Await(2), StartRegular(false), Finish(Ok), Await(3)},
         {PreDone(Regular), CancelFailed(Regular, {1017, 16}), Done()},
         {{"CancelMeasureAsync", {{1017, 16}}}}},
        {"CancelEscapeKeepsMeasuring",
         {StartRegular(true), Await(1), Cancel(true), Await(2), Cancel(true), Await(3)},
         {PreDone(Regular), Esc(), Cancelled(Regular, Ok)},
         {{"CancelMeasureAsync", {EscapeKey}}}},
        {"CancelDarkThenItsCallbackFails",
         {StartDark(true), Await(1), Cancel(true), Await(3)},
         {PreDone(Dark), Cancelled(Dark, Ok), DarkFailed({2005, 0})}},
        {"CancelOnlyWhileMeasuring",
         {Cancel(false), StartRegular(true), Await(1), Finish(Ok), Await(2), Cancel(false)},
         {PreDone(Regular), Done()}},
        {"CancelAndStartRefusedWhileTheRequestIsSent",
         {Do(Op::HoldRequests), StartRegular(true), AwaitRequest(1), Cancel(false), StartRegular(false),
          Do(Op::ReleaseRequests), Await(1)},
         {PreDone(Regular)}},

        // A start that waits for the plug-in's previous measurement thread, which is delivering
        // the cancelled measurement's completion: must finish, and that completion must act before
        // the new request's outcome.
        {"StartWhileTheCancelledCompletionIsDelivered",
         {StartRegular(true), Await(1), Do(Op::DeferDelivery), Cancel(true), Await(2), StartRegular(true), Await(3),
          StartRegular(false), Do(Op::DeferDelivery, false), Finish(Ok), Await(4)},
         {PreDone(Regular), Cancelled(Regular, Ok), PreDone(Regular), Done()}},
        {"DarkStartWhileTheCancelledCompletionIsDelivered",
         {StartDark(true), Await(1), Do(Op::DeferDarkDelivery), Cancel(true), Await(2), StartDark(true), Await(4),
          StartDark(false), Do(Op::DeferDarkDelivery, false), FinishDark(Ok), Await(5)},
         {PreDone(Dark), Cancelled(Dark, Ok), DarkFailed({2005, 0}), PreDone(Dark), DarkDone(Ok, true)}},
        {"CompletionBeforeTheStartReturnsComesSecond",
         {Do(Op::DeliverDuringStart), Finish(Ok), StartRegular(true), Await(2)},
         {PreDone(Regular), Done()}},
        {"DarkCompletionBeforeTheStartReturnsComesSecond",
         {Do(Op::DeliverDuringDarkStart), FinishDark(Ok), StartDark(true), Await(2)},
         {PreDone(Dark), DarkDone(Ok, true)}},

        // A plug-in without the measurement interfaces.
        {"WithoutTheInterfacesTheRequestsFail",
         {StartRegular(true), Await(1), StartDark(true), Await(2), Cancel(false)},
         {PreFailed(Regular, {9999, 0}), PreFailed(Dark, {9999, 0})},
         {},
         true},
    };
}

// Needed where a measurement ends without an action, as after a regular completion with 2005:
// there is no count to wait for, so the start is tried again until it is accepted or five seconds
// have passed.
bool StartOnceFree(MeasurementService& service)
{
    const QDeadlineTimer deadline(5000);
    while (!service.StartMeasurement(Regular)) {
        if (deadline.hasExpired())
            return false;
        RecordingActionCreator::Settle(2);
    }
    return true;
}

// A fixture without state of its own: each row builds its own sensor, recorder and service, so
// rows can't affect each other.
class TransitionTest : public ::testing::TestWithParam<Row> {};

TEST_P(TransitionTest, DispatchesTheActionsOfTheTransitions)
{
    // The steps below only drive the service and the fake; the recorded actions are compared after
    // the last step, against the whole expected list.
    const Row& row = GetParam();
    const auto sensor = MakeSensor();
    for (const auto& [method, results] : row.scripts)
        sensor->Script(method, results);
    const auto actions = std::make_shared<RecordingActionCreator>();
    // The service gets this pointer while the test keeps the typed `sensor` for its controls. With
    // a bare plug-in the measuring fake still exists, so the exit guard below stays valid, but the
    // service never sees it.
    std::shared_ptr<VQX::ISensor> plugin = sensor;
    if (row.bareSensor)
        plugin = std::make_shared<BareSensor>();
    MeasurementService service(MakeDevice(plugin), actions);
    // A failed step must not leave the worker waiting on a held start while the service stops.
    const std::shared_ptr<void> releaseOnExit(nullptr, [&](void*) {
        // A shared pointer runs its deleter even for a null pointer, which makes it a scope guard.
        // It is declared after the service and so destroyed before it, and the held start is let
        // go before the service's destructor runs.
        sensor->FakeMeasurementPart::measurement.HoldStarts(false);
    });

    for (std::size_t i = 0; i < row.steps.size(); ++i) {
        const Step& step = row.steps[i];
        // Names the step by its index in a failure message, since the rows share this one loop.
        SCOPED_TRACE("step " + std::to_string(i));
        switch (step.op) {
        case Op::StartRegular:
            // An assertion rather than an expectation, because the later steps make no sense once
            // a start was answered differently.
            ASSERT_EQ(service.StartMeasurement(Regular), step.expect);
            break;
        case Op::StartDark:
            ASSERT_EQ(service.StartMeasurement(Dark), step.expect);
            break;
        case Op::StartRegularOnceFree:
            ASSERT_TRUE(StartOnceFree(service));
            break;
        case Op::Cancel:
            ASSERT_EQ(service.CancelMeasurement(), step.expect);
            break;
        case Op::Finish:
            // Both parts have a member called `measurement`, so the part has to be named. The call
            // may come before the start, in which case it sets the outcome of the next
            // measurement.
            sensor->FakeMeasurementPart::measurement.Finish({Spectrum(), step.rc});
            break;
        case Op::FinishDark:
            // Carries no result: dark information is fetched afterwards with `GetDarkResult`, and
            // only the code travels with the completion.
            sensor->FakeDarkMeasurePart::measurement.Finish({{}, step.rc});
            break;
        case Op::Await:
            // On a time-out the message shows how many actions did arrive.
            ASSERT_TRUE(actions->WaitForCount(static_cast<std::size_t>(step.n))) << actions->Count();
            break;
        case Op::HoldRequests:
            sensor->FakeMeasurementPart::measurement.HoldStarts(true);
            break;
        case Op::ReleaseRequests:
            sensor->FakeMeasurementPart::measurement.HoldStarts(false);
            break;
        case Op::AwaitRequest:
            // Makes sure that the worker is inside the plug-in's start call, so the refusals that
            // follow are tested during the request and not ahead of it.
            ASSERT_TRUE(sensor->AwaitCalls("MeasureAsync", step.n));
            break;
        case Op::DeferDelivery:
            // The rows switch this off again before their final finish; otherwise that outcome
            // would wait for a start that never comes.
            sensor->FakeMeasurementPart::measurement.deferDeliveryUntilNextStart = step.expect;
            break;
        case Op::DeferDarkDelivery:
            sensor->FakeDarkMeasurePart::measurement.deferDeliveryUntilNextStart = step.expect;
            break;
        case Op::DeliverDuringStart:
            // Set ahead of the start it is meant for. The outcome then arrives while the request
            // is still being answered, yet the accepted action must come first.
            sensor->FakeMeasurementPart::measurement.deliverBeforeStartReturns = true;
            break;
        case Op::DeliverDuringDarkStart:
            sensor->FakeDarkMeasurePart::measurement.deliverBeforeStartReturns = true;
            break;
        }
    }
    RecordingActionCreator::Settle(100);  // nothing further may come

    const auto records = actions->Records();
    // Must stop the test on a difference, as the loop below uses the same index for both lists.
    ASSERT_EQ(records.size(), row.actions.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("action " + std::to_string(i));
        ExpectPayload(records[i], row.actions[i]);
    }
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(MeasurementService, TransitionTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

// Starts the regular callback of a fake from a thread of its own, as a plug-in does.
void FireFromPluginThread(const VQX::MeasurementCompletionCallback& callback, VQX::RetCode rc)
{
    // Joined before this function returns, so the lambda may hold its arguments by reference. The
    // join is bounded, which turns a callback that blocks into a failure with this message.
    BoundedWait::Thread([&] {
        // Calling an empty `std::function` would throw, and on this thread that would end the
        // whole program.
        if (callback)
            callback(Spectrum(), rc, nullptr);
    }).Join("the measurement callback on the plug-in's thread to return");
}

// A service on a measuring fake; actions are recorded.
class MeasurementServiceLife : public ::testing::Test {
protected:
    // Starts a measurement and waits for its accepted request.
    void StartAccepted(App::MeasurementType type)
    {
        // Counts from the present state, so the helper also works for a second or third
        // measurement in one test.
        const std::size_t before = actions->Count();
        ASSERT_TRUE(service->StartMeasurement(type));
        ASSERT_TRUE(actions->WaitForCount(before + 1));
        // The request could also have been refused, which adds an action as well; the count alone
        // would not tell.
        ASSERT_EQ(actions->Types().back(), ActionType::SYSTEM_PREMEAS_COMPLETED);
    }

    // Waits a while and checks that no further action came.
    void ExpectNoActionAfter(std::size_t count)
    {
        // Absence can't be waited for, so this gives a stray action 50 ms to show up. A total that
        // was already too high fails here too.
        RecordingActionCreator::Settle(50);
        EXPECT_EQ(actions->Count(), count);
    }

    // Declared ahead of `service`, which is built from both and destroyed before them.
    const std::shared_ptr<RecordingActionCreator> actions = std::make_shared<RecordingActionCreator>();
    const std::shared_ptr<MeasuringSensor> sensor = MakeSensor();
    // Held by a unique pointer so that a test can replace the service or destroy it early.
    std::unique_ptr<MeasurementService> service = std::make_unique<MeasurementService>(MakeDevice(sensor), actions);
};

TEST_F(MeasurementServiceLife, WithoutADeviceNothingStarts)
{
    // Replaces the fixture's service, whose sensor is free again for the device set further down.
    service = std::make_unique<MeasurementService>(nullptr, actions);
    EXPECT_FALSE(service->StartMeasurement(Regular));
    EXPECT_FALSE(service->CancelMeasurement());
    service->Stop();  // no thread: nothing happens
    service->Stop();

    // A service that has been stopped twice without a device must still become usable once it gets
    // one.
    service->SetSensor(MakeDevice(sensor));
    StartAccepted(Regular);

    // The measurement under way is reported cancelled, not left for an operation to wait for.
    service->SetSensor(nullptr);
    EXPECT_FALSE(service->StartMeasurement(Regular));
    EXPECT_FALSE(service->CancelMeasurement());
    // Two in total: the accepted request and the cancelled measurement. The refused start and
    // cancel add nothing.
    ExpectNoActionAfter(2);
    EXPECT_EQ(actions->Types().back(), ActionType::SYSTEM_MEAS_CANCELLED);
}

TEST_F(MeasurementServiceLife, LateCallbacksAfterStopAreDropped)
{
    StartAccepted(Regular);
    // A copy taken before the stop, as a plug-in might hold one on a thread of its own. It is
    // fired later, when the worker it was made for has been torn down.
    const VQX::MeasurementCompletionCallback handedOver = sensor->RegisteredMeasurementCallback();
    // Kept as a base, since the start has registered callbacks already.
    const int registrations = sensor->CallCount("RegisterMeasurementCompletionCallback");

    service->Stop();

    // Teardown put callbacks of its own in place of both of the worker's.
    EXPECT_EQ(sensor->CallCount("RegisterMeasurementCompletionCallback"), registrations + 1);
    // Exactly 1 because no dark measurement ran in this test: the only registration is the one
    // made at teardown.
    EXPECT_EQ(sensor->CallCount("RegisterDarkMeasurementCompletionCallback"), 1);
    // Three callbacks are tried: the old regular one, the one put in its place and the replaced
    // dark one. Each must return without causing an action.
    FireFromPluginThread(handedOver, {0, 0});
    FireFromPluginThread(sensor->RegisteredMeasurementCallback(), {0, 0});
    BoundedWait::Thread([&] { sensor->RegisteredDarkCallback()({0, 0}, nullptr); })
        .Join("the dark callback on the plug-in's thread to return");
    sensor->FakeMeasurementPart::measurement.Finish({Spectrum(), {0, 0}});
    // Without this wait the count could be checked before the fake has delivered.
    sensor->FakeMeasurementPart::measurement.WaitDelivered();

    // The stop reported the measurement cancelled; nothing came after it.
    ExpectNoActionAfter(2);
    EXPECT_EQ(actions->Types().back(), ActionType::SYSTEM_MEAS_CANCELLED);
    // The extra parentheses keep the macro from splitting the braces at their comma.
    EXPECT_EQ(actions->Records().back().payload.value<App::MeasStatusPayload>().retCode, (VQX::RetCode{2005, 0}));
    EXPECT_FALSE(service->StartMeasurement(Regular));
}

TEST_F(MeasurementServiceLife, ANewSensorIgnoresTheOldMeasurementAndMeasuresOnTheNewOne)
{
    StartAccepted(Regular);
    // Belongs to the first sensor and is fired after the change, with a success that must not be
    // taken for a result of the new one.
    const VQX::MeasurementCompletionCallback handedOver = sensor->RegisteredMeasurementCallback();

    const auto newSensor = MakeSensor();
    service->SetSensor(MakeDevice(newSensor));
    FireFromPluginThread(handedOver, {0, 0});
    // The old plug-in also completes by its own route, so both ways a late outcome can arrive are
    // covered.
    sensor->FakeMeasurementPart::measurement.Finish({Spectrum(), {0, 0}});
    sensor->FakeMeasurementPart::measurement.WaitDelivered();

    StartAccepted(Regular);
    newSensor->FakeMeasurementPart::measurement.Finish({Spectrum(), {0, 0}});
    // The change of sensor cancels the first measurement, which is action 2; the new request is 3
    // and its completion 4.
    ASSERT_TRUE(actions->WaitForCount(4));
    ExpectNoActionAfter(4);
    EXPECT_EQ(actions->Types(),
              (std::vector<ActionType>{ActionType::SYSTEM_PREMEAS_COMPLETED, ActionType::SYSTEM_MEAS_CANCELLED,
                                       ActionType::SYSTEM_PREMEAS_COMPLETED, ActionType::SYSTEM_MEAS_COMPLETED}));
    // The new plug-in is asked once: the interrupted measurement is not repeated on it.
    EXPECT_EQ(newSensor->CallCount("MeasureAsync"), 1);
}

TEST_F(MeasurementServiceLife, DestroyingTheServiceDuringAMeasurementLeavesTheCallbackHarmless)
{
    StartAccepted(Regular);
    const VQX::MeasurementCompletionCallback handedOver = sensor->RegisteredMeasurementCallback();
    // The copied callback now outlives the service, so it must not reach anything the service
    // owned.
    service.reset();
    FireFromPluginThread(handedOver, {0, 0});
    // Only the accepted request is on record: destroying the service reports no cancel, unlike
    // `Stop`.
    ExpectNoActionAfter(1);
}

// Two starts handed over while the worker is still busy in the finished state: both are accepted,
// the worker runs the first and drops the second.
TEST_F(MeasurementServiceLife, TwoStartsInARowFromFinishedRunOne)
{
    // A cancelled dark measurement whose outcome the plug-in has not delivered yet: it is still owed.
    sensor->FakeDarkMeasurePart::measurement.deferDeliveryUntilNextStart = true;
    // The actions add up as follows: dark request 1, its cancel 2, regular request 3, its
    // completion 4, the late dark completion 5 and the one start that is run 6.
    StartAccepted(Dark);
    // Kept so that the test can deliver the dark outcome by hand at a moment of its choosing; the
    // fake itself would hold it back until the next dark start.
    const VQX::DarkMeasurementCompletionCallback darkCallback = sensor->RegisteredDarkCallback();
    ASSERT_TRUE(service->CancelMeasurement());
    ASSERT_TRUE(actions->WaitForCount(2));
    StartAccepted(Regular);
    sensor->FakeMeasurementPart::measurement.Finish({Spectrum(), {0, 0}});
    ASSERT_TRUE(actions->WaitForCount(4));

    // The owed dark outcome, a completion after all, comes after the regular one has ended; its
    // result read keeps the worker busy.
    sensor->Hold("GetDarkResult");
    BoundedWait::Thread([&] { darkCallback({0, 0}, nullptr); }).Join("the dark callback on the plug-in's thread to return");
    // From here the worker is known to be inside the held read, so neither start can be handled
    // before the other has been handed over.
    ASSERT_TRUE(sensor->AwaitCalls("GetDarkResult", 1));

    EXPECT_TRUE(service->StartMeasurement(Regular));
    EXPECT_TRUE(service->StartMeasurement(Regular));
    // The read must be let go before the wait below, as actions 5 and 6 both depend on it.
    sensor->Release("GetDarkResult");

    ASSERT_TRUE(actions->WaitForCount(6));
    ExpectNoActionAfter(6);
    EXPECT_EQ(actions->Types(),
              (std::vector<ActionType>{ActionType::SYSTEM_PREMEAS_COMPLETED, ActionType::SYSTEM_MEAS_CANCELLED,
                                       ActionType::SYSTEM_PREMEAS_COMPLETED, ActionType::SYSTEM_MEAS_COMPLETED,
                                       ActionType::SYSTEM_MEAS_COMPLETED, ActionType::SYSTEM_PREMEAS_COMPLETED}));
    // One start before the hold and one of the two made during it. A third would mean that the
    // second of the pair had run as well.
    EXPECT_EQ(sensor->CallCount("MeasureAsync"), 2);
}

// A completion that is not owed (handled already, or never asked for) is dropped; one that comes
// for an earlier measurement while a newer one runs does not end the newer one.
TEST_F(MeasurementServiceLife, OutcomesAreMatchedToTheirOwnRequest)
{
    // With this answer the cancel finds nothing to stop, so a completion may still be owed when
    // the next measurement begins.
    sensor->Script("CancelMeasureAsync", {{2006, 0}});
    StartAccepted(Regular);
    // Taken before the second start, so it stands for the first request even after callbacks have
    // been registered again.
    const VQX::MeasurementCompletionCallback first = sensor->RegisteredMeasurementCallback();
    ASSERT_TRUE(service->CancelMeasurement());
    ASSERT_TRUE(actions->WaitForCount(2));
    // The plug-in never calls back for the cancelled one; the next measurement runs.
    sensor->FakeMeasurementPart::measurement.Stop();
    StartAccepted(Regular);
    FireFromPluginThread(first, {0, 0});  // late, while the second one measures
    FireFromPluginThread(first, {0, 0});  // and once more
    // Still the three actions of request, cancel and second request: both late successes were
    // dropped.
    ExpectNoActionAfter(3);
    EXPECT_FALSE(service->StartMeasurement(Regular)) << "the second measurement still runs";

    // A code other than the {0, 0} of the late callbacks, so the check at the end proves that the
    // result came from the second measurement.
    sensor->FakeMeasurementPart::measurement.Finish({Spectrum(), {21, 2}});
    ASSERT_TRUE(actions->WaitForCount(4));
    ExpectNoActionAfter(4);
    EXPECT_EQ(actions->Types().back(), ActionType::SYSTEM_MEAS_COMPLETED);
    EXPECT_EQ(actions->Records().back().payload.value<App::MeasResultPayload>().retCode, (VQX::RetCode{21, 2}));
}

// A plug-in that never calls back: the measurement fails at its deadline instead of running for ever.
TEST_F(MeasurementServiceLife, AMissingCompletionEndsTheMeasurementAtItsDeadline)
{
    // Each pass has a sensor and a worker of its own, so the regular case leaves nothing behind
    // for the dark one.
    for (const auto type : {Regular, Dark}) {
        SCOPED_TRACE(type == Regular ? "regular" : "dark");
        const auto lonely = MakeSensor();
        // The worker is used without the service, on the test's thread, which lets the test read
        // its state directly.
        auto worker = std::make_shared<MeasurementServiceWorker>(MakeDevice(lonely));
        // Static, so it applies beyond this worker and has to be put back at the end.
        MeasurementServiceWorker::SetCompletionSlack(std::chrono::milliseconds(50));
        std::vector<VQX::RetCode> failures;
        // Both failure signals feed one list, so a failure of the wrong kind or a second one would
        // show in it.
        QObject::connect(worker.get(), &MeasurementServiceWorker::broadcast_regularMeasFailed,
                         [&](VQX::RetCode rc, const VQX::MeasurementResult&) { failures.push_back(rc); });
        QObject::connect(worker.get(), &MeasurementServiceWorker::broadcast_darkMeasFailed,
                         [&](VQX::RetCode rc) { failures.push_back(rc); });
        lonely->Script(type == Regular ? "MeasureAsync" : "DarkMeasureAsync", {{0, 0}});
        // With 0 seconds announced only the 50 ms slack is left before the deadline. Both parts
        // are set, though each pass uses one.
        lonely->FakeMeasurementPart::expectedTimeSecs = 0;
        lonely->FakeDarkMeasurePart::expectedTimeSecs = 0;
        worker->do_StartMeasurement(type);
        ASSERT_TRUE(worker->IsMeasuring());
        const QDeadlineTimer deadline(5000);
        // Ends at the first failure, or after five seconds if none comes, in which case the size
        // check reports it.
        while (failures.empty() && !deadline.hasExpired())
            RecordingActionCreator::Settle(10);
        ASSERT_EQ(failures.size(), 1u);
        // A code of its own for the missed deadline, different from the 2005 of a stopped
        // measurement.
        EXPECT_EQ(failures[0], (VQX::RetCode{2015, 0}));
        // The worker must be free again, not merely have reported the failure.
        EXPECT_TRUE(worker->CanStart());
        worker->Detach();
    }
    MeasurementServiceWorker::SetCompletionSlack(std::chrono::milliseconds(MeasurementServiceWorker::DefaultCompletionSlackMs));
}

// A cancel that found nothing to cancel, from a plug-in that then never calls back: at the
// measurement's deadline it is reported cancelled, the completion it owes is forgotten, and the
// next measurement's outcome is taken as its own.
TEST_F(MeasurementServiceLife, AnOwedCompletionThatNeverComesIsForgottenAtItsDeadline)
{
    MeasurementServiceWorker::SetCompletionSlack(std::chrono::milliseconds(50));
    // Brings the deadline down to the 50 ms slack, so the test need not sit through the normal
    // measuring time.
    sensor->FakeMeasurementPart::expectedTimeSecs = 0;
    sensor->Script("CancelMeasureAsync", {{2006, 0}});
    StartAccepted(Regular);
    ASSERT_TRUE(service->CancelMeasurement());
    ASSERT_TRUE(actions->WaitForCount(2));
    EXPECT_EQ(actions->Types().back(), ActionType::SYSTEM_MEAS_CANCELLED);
    // The cancelled action carries the code that the cancel was answered with, not the 2015 of a
    // measurement that missed its deadline without a cancel.
    EXPECT_EQ(actions->Records().back().payload.value<App::MeasStatusPayload>().retCode, (VQX::RetCode{2006, 0}));
    sensor->FakeMeasurementPart::measurement.Stop();
    // 300 ms against a deadline of 0 s plus 50 ms leaves a wide margin on a slow machine.
    RecordingActionCreator::Settle(300);  // past the cancelled measurement's deadline

    // The next measurement completes before its start returns: its outcome comes second.
    sensor->FakeMeasurementPart::measurement.deliverBeforeStartReturns = true;
    // Flag and outcome are both set before the start, because they apply to the next one. If the
    // old completion were still counted as owed, this outcome could be mistaken for it and action
    // 4 would be missing.
    sensor->FakeMeasurementPart::measurement.Finish({Spectrum(), {0, 0}});
    ASSERT_TRUE(service->StartMeasurement(Regular));
    ASSERT_TRUE(actions->WaitForCount(4));
    ExpectNoActionAfter(4);
    EXPECT_EQ(actions->Types(),
              (std::vector<ActionType>{ActionType::SYSTEM_PREMEAS_COMPLETED, ActionType::SYSTEM_MEAS_CANCELLED,
                                       ActionType::SYSTEM_PREMEAS_COMPLETED, ActionType::SYSTEM_MEAS_COMPLETED}));
    // Puts the static slack back, since other tests in the same process would otherwise run with
    // 50 ms.
    MeasurementServiceWorker::SetCompletionSlack(std::chrono::milliseconds(MeasurementServiceWorker::DefaultCompletionSlackMs));
}

} // namespace
