/*
 * Times one measurement at a time and turns the service's actions into steps for the owning
 * operation. Request clears the state and sets requestTimeNs, from which the other times count, so
 * it has to come first. AwaitFirstResponse then works out the expected end, TickAwaitingCompletion
 * checks the clock against it, and Complete or Cancel stops the ticks. The caller passes the
 * actions in and acts on the returned step.
 */
#include "operations/MeasurementTimeline.h"

#include "app/ActionType.h"

#include <utility>

using SubstateRunner::ActionPtr;
using SubstateRunner::Is;

namespace {

constexpr std::int64_t NsPerSecond = 1000000000;
constexpr std::int64_t NsPerMs = 1000000;

// Whole seconds, truncated toward zero.
int Seconds(std::int64_t ns)
{
    return static_cast<int>(static_cast<double>(ns) / 1e9);
}

template <typename T>
T PayloadOf(const ActionPtr& action)
{
    return action ? action->payload.value<T>() : T{};
}

} // namespace

namespace MeasurementPayload {

App::PreMeasPayload PreMeas(const ActionPtr& action)
{
    return PayloadOf<App::PreMeasPayload>(action);
}

App::MeasResultPayload Result(const ActionPtr& action)
{
    return PayloadOf<App::MeasResultPayload>(action);
}

App::MeasStatusPayload Status(const ActionPtr& action)
{
    return PayloadOf<App::MeasStatusPayload>(action);
}

ActionPtr Cancelled(App::MeasurementType type)
{
    auto action = std::make_shared<flux_qt::Action>();
    action->type = ActionType::SYSTEM_MEAS_CANCELLED;
    action->payload = QVariant::fromValue(App::MeasStatusPayload{type, VQX::RetCode{0, 0}});
    return action;
}

} // namespace MeasurementPayload

MeasurementTimeline::MeasurementTimeline(QObject* owner, std::shared_ptr<IActionCreator> actionCreator,
                                         std::int64_t timeoutMarginNs, std::int64_t tickIntervalNs,
                                         std::shared_ptr<IMeasurementClock> clock)
    : clock(clock ? std::move(clock) : SystemMeasurementClock())
    , tickTimer(owner)
    , timeoutMarginNs(timeoutMarginNs)
{
    // Whole milliseconds: 250,000,000 ns gives 250. Anything below 1,000,000 ns becomes 0, at
    // which QTimer fires whenever the event loop is idle.
    tickTimer.setInterval(static_cast<int>(tickIntervalNs / NsPerMs));
    // The timer is also the context object, so the connection ends with it; the lambda keeps the
    // action creator alive until then.
    QObject::connect(&tickTimer, &QTimer::timeout, &tickTimer, [creator = std::move(actionCreator)] {
        if (creator)
            creator->SystemTimerFired();
    });
}

std::int64_t MeasurementTimeline::SinceRequest() const
{
    return clock->SteadyNowNs() - requestTimeNs;
}

bool MeasurementTimeline::Request(IMeasurementService& service, App::MeasurementType type)
{
    lastRetCode = {0, 0};
    cancelHeld = false;
    cancelSent = false;
    // Taken before the service is called, so the time spent in StartMeasurement counts as elapsed.
    // A refused request leaves this time set but starts no ticks.
    requestTimeNs = clock->SteadyNowNs();
    firstResponseTimeNs = 0;
    expectedEndNs = 0;
    elapsedNs = 0;
    if (!service.StartMeasurement(type))
        return false;
    tickTimer.start();
    return true;
}

void MeasurementTimeline::FirstResponse(const App::PreMeasPayload& payload, App::ProgressPair& measTime)
{
    firstResponseTimeNs = clock->SteadyNowNs();
    lastRetCode = payload.retCode;
    // Counted from the request, not from the response: a request at 10 s, answered at 12 s with 30
    // s expected, ends at 2 + 30 = 32 s.
    expectedEndNs = (firstResponseTimeNs - requestTimeNs) + std::int64_t{payload.expectedTimeSecs} * NsPerSecond;
    elapsedNs = SinceRequest();
    measTime.total = Seconds(expectedEndNs);
    measTime.current = Seconds(elapsedNs);
}

MeasurementTimeline::FirstResponseStep MeasurementTimeline::AwaitFirstResponse(const ActionPtr& action,
                                                                              App::ProgressPair& measTime)
{
    // A null action is read as a CONTINUE and leads to Waiting.
    switch (action ? action->type : ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE) {
    case ActionType::SYSTEM_PREMEAS_COMPLETED:
        // The response is dropped here, its expected time and result unread. The ticks run on
        // until Cancel stops them.
        if (cancelHeld)
            return FirstResponseStep::CancelNow;
        FirstResponse(MeasurementPayload::PreMeas(action), measTime);
        return FirstResponseStep::Responded;
    case ActionType::SYSTEM_PREMEAS_FAILED:
        if (cancelHeld)
            return FirstResponseStep::CancelNow;
        StopTicks();
        lastRetCode = MeasurementPayload::PreMeas(action).retCode;
        return FirstResponseStep::Failed;
    case ActionType::SYSTEM_TIMER_FIRED:
        TickBeforeFirstResponse(measTime);
        return FirstResponseStep::Ticked;
    case ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP:
        HoldCancel();
        return FirstResponseStep::StopHeld;
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        return FirstResponseStep::Waiting;
    default:
        return FirstResponseStep::Unhandled;
    }
}

void MeasurementTimeline::TickBeforeFirstResponse(App::ProgressPair& measTime)
{
    elapsedNs = SinceRequest();
    measTime.total = -1;
    measTime.current = Seconds(elapsedNs);
}

bool MeasurementTimeline::TickAwaitingCompletion(App::ProgressPair& measTime)
{
    elapsedNs = SinceRequest();
    measTime.current = Seconds(elapsedNs);
    // With the end at 32 s and a margin of 10 s, 42 s still waits and the first tick beyond it
    // times out.
    if (elapsedNs - expectedEndNs <= timeoutMarginNs)
        return false;
    StopTicks();
    return true;
}

std::int64_t MeasurementTimeline::Complete(App::ProgressPair& measTime)
{
    StopTicks();
    elapsedNs = SinceRequest();
    measTime.current = Seconds(elapsedNs);
    return elapsedNs;
}

MeasurementTimeline::CancelStep MeasurementTimeline::Cancel(ActionPtr& action, IMeasurementService& service,
                                                            App::MeasurementType type)
{
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        if (service.CancelMeasurement()) {
            cancelSent = true;
            StopTicks();
            return CancelStep::Waiting;
        }
        // The exchange lets this branch run at most once per request, and not at all after an
        // accepted cancel. A later CONTINUE that the service refuses goes on to the local cancel
        // instead of waiting again for an outcome.
        if (!std::exchange(cancelSent, true) && service.HasEndedMeasurement()) {
            // It ended as Stop was pressed: its outcome, sent or about to be, is the answer.
            StopTicks();
            return CancelStep::Waiting;
        }
        action = MeasurementPayload::Cancelled(type); // nothing running: nothing to wait for
    }
    // A cancel made just above is handled here like the service's own answer, in the same call.
    // Other actions arrive here directly and must not be null.
    switch (action->type) {
    case ActionType::SYSTEM_MEAS_CANCELLED:
        lastRetCode = MeasurementPayload::Status(action).retCode;
        StopTicks();
        return CancelStep::Cancelled;
    case ActionType::SYSTEM_CANCELMEAS_FAILED:
        lastRetCode = MeasurementPayload::Status(action).retCode;
        return CancelStep::CancelFailed;
    case ActionType::SYSTEM_MEAS_COMPLETED:
    case ActionType::SYSTEM_MEAS_FAILED:
        StopTicks();
        return CancelStep::Ended;
    default:
        return CancelStep::Unhandled;
    }
}

// Rewrites the action only; the caller has to pass it to Cancel to send the cancel again or finish
// it.
bool MeasurementTimeline::AnswerRetry(ActionPtr& action, App::MeasurementType type)
{
    if (Is(action, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES)) {
        action = SubstateRunner::Continue();
        return true;
    }
    if (Is(action, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO)) {
        action = MeasurementPayload::Cancelled(type);
        return true;
    }
    return false;
}

void MeasurementTimeline::StopTicks()
{
    tickTimer.stop();
}
