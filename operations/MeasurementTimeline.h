#pragma once

// The steps that every timed instrument measurement of an operation runs through the measurement
// service: the request, the instrument's first response with its expected time, the ticks with
// the deadline, the completion, and the cancel that may be refused and retried. The regular, dark
// and user-calibration measurements share them with their own time-out margin and tick.
//
// All times are nanoseconds of the monotonic clock since the request. The tick timer is a child of
// the owning operation and reaches it as SYSTEM_TIMER_FIRED through the action creator.

#include "app/IActionCreator.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "device/IMeasurementService.h"
#include "operations/MeasurementClock.h"
#include "operations/SubstateRunner.h"
#include "plugins/vqx/VQXRecords.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>

namespace MeasurementPayload {

// The payloads of the measurement service's actions; a missing or other payload reads as the
// default record (result {0, 0}).
App::PreMeasPayload PreMeas(const SubstateRunner::ActionPtr& action);
App::MeasResultPayload Result(const SubstateRunner::ActionPtr& action);
App::MeasStatusPayload Status(const SubstateRunner::ActionPtr& action);

// A SYSTEM_MEAS_CANCELLED of the type with result {0, 0}: a cancel that needs no answer.
SubstateRunner::ActionPtr Cancelled(App::MeasurementType type);

} // namespace MeasurementPayload

class MeasurementTimeline {
public:
    // What an action did to a cancel in progress.
    enum class CancelStep {
        Waiting,      // the service took the cancel; its answer follows
        Cancelled,    // the measurement is cancelled (also when the service had none running)
        CancelFailed, // the instrument refused; ask whether to try again
        Ended,        // the measurement ended by itself before the cancel took effect
        Unhandled,    // not an action of the cancel
    };

    MeasurementTimeline(QObject* owner, std::shared_ptr<IActionCreator> actionCreator,
                        std::int64_t timeoutMarginNs, std::int64_t tickIntervalNs,
                        std::shared_ptr<IMeasurementClock> clock);
    MeasurementTimeline(const MeasurementTimeline&) = delete;
    MeasurementTimeline& operator=(const MeasurementTimeline&) = delete;

    // Marks the request time, forgets the last result and a held cancel, and hands the request to
    // the service; starts the ticks when the service took it.
    bool Request(IMeasurementService& service, App::MeasurementType type);

    // What an action did while the instrument's first response is awaited.
    enum class FirstResponseStep {
        Responded, // the expected end is known: the pair holds {elapsed s, expected end s}
        Failed,    // the instrument refused: ticks stopped, its result is the last result
        CancelNow, // the response came after a held Stop: the cancel goes now
        Ticked,    // a tick: the pair holds {elapsed s, -1}
        StopHeld,  // Stop pressed: the cancel waits for the response
        Waiting,   // a CONTINUE: nothing happened
        Unhandled, // not an action of this step
    };
    FirstResponseStep AwaitFirstResponse(const SubstateRunner::ActionPtr& action, App::ProgressPair& measTime);

    // The instrument's first response: the expected end and the measurement-time pair
    // {elapsed s, expected end s}. The response's result becomes the last result.
    void FirstResponse(const App::PreMeasPayload& payload, App::ProgressPair& measTime);
    // A tick before the first response: {elapsed s, -1}.
    void TickBeforeFirstResponse(App::ProgressPair& measTime);
    // A tick after it: the elapsed seconds; true, with the ticks stopped, once more than the margin
    // has passed since the expected end.
    bool TickAwaitingCompletion(App::ProgressPair& measTime);
    // The completion: stops the ticks, sets the elapsed seconds and returns the elapsed time.
    std::int64_t Complete(App::ProgressPair& measTime);

    // The cancel. A CONTINUE sends it to the service; a service with nothing running counts as
    // cancelled. The service's answers and a completion that overtook the cancel end it.
    CancelStep Cancel(SubstateRunner::ActionPtr& action, IMeasurementService& service, App::MeasurementType type);
    // The answer to "could not stop, retry?": YES turns the action into a CONTINUE that sends the
    // cancel again, NO into a cancel that needs no answer. False for any other action.
    static bool AnswerRetry(SubstateRunner::ActionPtr& action, App::MeasurementType type);

    void StopTicks();

    // Stop pressed before the first response: the cancel waits for that response.
    void HoldCancel() { cancelHeld = true; }
    bool IsCancelHeld() const { return cancelHeld; }

    VQX::RetCode LastRetCode() const { return lastRetCode; }
    void SetLastRetCode(VQX::RetCode code) { lastRetCode = code; }
    std::int64_t ElapsedNs() const { return elapsedNs; }
    std::int64_t ExpectedEndNs() const { return expectedEndNs; }
    App::TimeStamp SystemNow() const { return clock->SystemNow(); }
    const QTimer& TickTimer() const { return tickTimer; }

private:
    std::int64_t SinceRequest() const;

    std::shared_ptr<IMeasurementClock> clock;
    QTimer tickTimer;
    std::int64_t timeoutMarginNs;
    std::int64_t requestTimeNs = 0;
    std::int64_t firstResponseTimeNs = 0;
    std::int64_t expectedEndNs = 0;
    std::int64_t elapsedNs = 0;
    VQX::RetCode lastRetCode{0, 0};
    bool cancelHeld = false;
    bool cancelSent = false; // since the request
};
