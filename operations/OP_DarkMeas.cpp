/*
 * Drives one dark measurement as a state machine: the runner hands an action to the handler of the
 * current substate, which either moves on and returns true or returns false to wait for the next
 * action. The normal path is start, request, first response, completion, finalize, success box and
 * exit, with branches for failure, time-out and cancel. Steps shared with other measurements come
 * from the base class, while the wait for completion and the time-out are worked out here. The
 * flags completionMissing and stoppingForTimeout tell the time-out step whether there is still
 * something to stop and whether it is waiting for that stop.
 */
#include "operations/OP_DarkMeas.h"

#include "common/CommonUtil.h"
#include "common/UiTexts.h"
#include "device/DeviceCommUtil.h"

#include <array>
#include <utility>

using SubstateRunner::Is;

namespace {

constexpr auto DarkMeas = App::MeasurementType::MEAS_TYPE_DARK_MEAS;
// No completion reply came within the plug-in's wait.
constexpr int NoCompletionCode = 2015;

} // namespace

OP_DarkMeas::OP_DarkMeas(std::shared_ptr<IMeasurementService> measurementService,
                         std::shared_ptr<App::ApplicationData> applicationData,
                         std::shared_ptr<IActionCreator> actionCreator, std::shared_ptr<IMeasurementClock> clock)
    : TimedMeasurementOperation({UseCaseType::DarkMeas, DarkMeas, "MEAS_TYPE_DARK_MEAS",
                                 App::ProgressBarType::DarkMeasurement, TimeoutMarginNs, TickIntervalNs},
                                std::move(measurementService), std::move(applicationData), std::move(actionCreator),
                                std::move(clock))
{
}

OP_DarkMeas::~OP_DarkMeas() = default;

std::span<const OP_DarkMeas::Substate> OP_DarkMeas::Substates()
{
    // A substate's number is its index in this table, so the order of the rows must match the
    // constants passed to GoTo and LogName. The table is static, which keeps the returned span
    // valid after the call.
    static constexpr std::array<Substate, 12> table{{
        {"OP_DarkMeas::do_Substate_00_starting_state", &OP_DarkMeas::do_Substate_00_starting_state},
        {"OP_DarkMeas::do_Substate_01_starting_dark_meas", &OP_DarkMeas::do_Substate_01_starting_dark_meas},
        {"OP_DarkMeas::do_Substate_02_request_failure", &OP_DarkMeas::do_Substate_02_request_failure},
        {"OP_DarkMeas::do_Substate_03_waiting_for_response", &OP_DarkMeas::do_Substate_03_waiting_for_response},
        {"OP_DarkMeas::do_Substate_04_waiting_for_completion", &OP_DarkMeas::do_Substate_04_waiting_for_completion},
        {"OP_DarkMeas::do_Substate_05_showing_dark_meas_failure",
         &OP_DarkMeas::do_Substate_05_showing_dark_meas_failure},
        {"OP_DarkMeas::do_Substate_06_showing_dark_meas_timeout",
         &OP_DarkMeas::do_Substate_06_showing_dark_meas_timeout},
        {"OP_DarkMeas::do_Substate_07_finalizing_dark_meas", &OP_DarkMeas::do_Substate_07_finalizing_dark_meas},
        {"OP_DarkMeas::do_Substate_08_showing_dark_meas_success",
         &OP_DarkMeas::do_Substate_08_showing_dark_meas_success},
        {"OP_DarkMeas::do_Substate_09_cancelling_dark_meas", &OP_DarkMeas::do_Substate_09_cancelling_dark_meas},
        {"OP_DarkMeas::do_Substate_10_showing_dark_meas_cancel_failure",
         &OP_DarkMeas::do_Substate_10_showing_dark_meas_cancel_failure},
        {"OP_DarkMeas::do_Substate_xx_exiting", &OP_DarkMeas::do_Substate_xx_exiting},
    }};
    return table;
}

const char* OP_DarkMeas::LogName(int index) const
{
    // The index must be 0 to 11, one of the table's rows, as the span's operator[] is not asked to
    // check it.
    return Substates()[static_cast<std::size_t>(index)].logName;
}

void OP_DarkMeas::RunSubstates(ActionPtr action)
{
    SubstateRunner::Run(*this, Substates(), substate, std::move(action), "OP_DarkMeas::process");
}

void OP_DarkMeas::Requested()
{
    emit broadcast_DarkMeasurementOngoing();
}

bool OP_DarkMeas::do_Substate_00_starting_state(ActionPtr& action)
{
    if (!SubstateRunner::Begin(LogName(Start), action))
        return false;
    // Cleared before the request goes out, so that the outcome of an earlier run cannot pass for
    // this one's. The two private flags matter as much: left set, completionMissing would make the
    // time-out skip its cancel, and stoppingForTimeout would make it wait for an outcome nobody
    // asked for.
    applicationData->darkMeasFinished = false;
    applicationData->darkMeasCancelled = false;
    completionMissing = false;
    stoppingForTimeout = false;
    substate = Request;
    return true;
}

bool OP_DarkMeas::do_Substate_01_starting_dark_meas(ActionPtr& action)
{
    return RequestStep(action);
}

bool OP_DarkMeas::do_Substate_02_request_failure(ActionPtr& action)
{
    return BoxThenExit(action, MESSAGE_MSG_ERR_COMM_ERR, MESSAGE_TITLE_COMMUNICATION_ERROR, App::UserDialogType::Error,
                       false);
}

bool OP_DarkMeas::do_Substate_03_waiting_for_response(ActionPtr& action)
{
    return FirstResponseStep(action);
}

bool OP_DarkMeas::do_Substate_04_waiting_for_completion(ActionPtr& action)
{
    App::ProgressPair& measTime = applicationData->progressBarData.measTime;
    switch (action->type) {
    case ActionType::SYSTEM_TIMER_FIRED: {
        // The tick updates the progress and tells whether the deadline has passed. The progress is
        // emitted on the last tick too, before the move to Timeout.
        const bool timedOut = timeline.TickAwaitingCompletion(measTime);
        EmitProgress();
        return timedOut ? GoTo(Timeout, action) : false;
    }
    case ActionType::SYSTEM_MEAS_COMPLETED: {
        timeline.Complete(measTime);
        EmitProgress();
        const VQX::RetCode result = MeasurementPayload::Result(action).retCode;
        // A completion with a failed code goes to the failure box and bypasses Finalize, so
        // darkMeasFinished stays false.
        if (!DeviceCommUtil::IsFailed(result))
            return GoTo(Finalize, action);
        DebugLogger::Log(LogLine("%1: assertion failed: SYSTEM_MEAS_COMPLETED but result != SUCCESS"),
                         LogCategory::WarningLog);
        timeline.SetLastRetCode(result);
        return GoTo(Failure, action);
    }
    case ActionType::SYSTEM_MEAS_FAILED: {
        const App::MeasResultPayload payload = MeasurementPayload::Result(action);
        // A failure that belongs to another measurement type does not end this wait.
        if (!IsOwnType(payload.measurementType))
            return false;
        // The ticks are left running here because they are what reaches the deadline: code 2015
        // sets completionMissing, further SYSTEM_TIMER_FIRED actions follow, and at the deadline
        // Timeout shows its box without sending a cancel.
        if (payload.retCode.code == NoCompletionCode) {
            // A silent instrument is a time-out, reported at the deadline like one.
            completionMissing = true;
            timeline.SetLastRetCode(payload.retCode);
            return false;
        }
        // The outcome is known, so the deadline no longer applies and the failure box is not
        // disturbed by ticks.
        timeline.StopTicks();
        timeline.SetLastRetCode(payload.retCode);
        // A failure that carries a success code is still a failure: waiting on would leave the
        // progress window open with no deadline.
        if (!DeviceCommUtil::IsFailed(payload.retCode))
            DebugLogger::Log(LogLine("%1: assertion failed: SYSTEM_MEAS_FAILED but result == SUCCESS"),
                             LogCategory::WarningLog);
        return GoTo(Failure, action);
    }
    case ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP:
        // Set before the branch, so that the run counts as cancelled whether or not a cancel still
        // has to be sent.
        applicationData->darkMeasCancelled = true;
        if (completionMissing) {
            // Nothing runs any more: stopped as a cancel would end it.
            timeline.StopTicks();
            return GoTo(Exit, action);
        }
        return GoTo(Cancel, action);
    // Entering this substate starts no work: it waits for ticks and the outcome, and a continue
    // action is expected rather than unhandled.
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        return false;
    default:
        return Unhandled(action);
    }
}

bool OP_DarkMeas::do_Substate_05_showing_dark_meas_failure(ActionPtr& action)
{
    return BoxThenExit(action, MESSAGE_MSG_ERR_COMM_ERR, MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error, true,
                       "%1: Dark meas failed", LogCategory::ErrorLog);
}

bool OP_DarkMeas::do_Substate_06_showing_dark_meas_timeout(ActionPtr& action)
{
    // The instrument is not left measuring: a measurement still running is stopped as Stop stops
    // it, and the box comes once the instrument is idle.
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE) && !stoppingForTimeout && !completionMissing
        && measurementService->CancelMeasurement()) {
        // Reached when CancelMeasurement returned true. If it returns false there is no outcome to
        // wait for, and the box opens at once. The flags are tested first, so no cancel is sent
        // while one is under way or when no completion is expected any more.
        stoppingForTimeout = true;
        DebugLogger::Log(LogLine("%1: stopping the instrument's dark measurement"), LogCategory::InfoLog);
        return false;
    }
    if (stoppingForTimeout) {
        switch (action->type) {
        // Each of these four ends the wait, including a completion that crossed the cancel. The
        // outcome itself is not looked at: past the deadline the run is reported as a time-out.
        case ActionType::SYSTEM_MEAS_CANCELLED:
        case ActionType::SYSTEM_CANCELMEAS_FAILED:
        case ActionType::SYSTEM_MEAS_COMPLETED:
        case ActionType::SYSTEM_MEAS_FAILED:
            // The flag is lowered and the action swapped so that BoxThenExit below gets a continue
            // action within this same call. Returning true instead would enter this handler again
            // with the flag down and ask for a second cancel.
            stoppingForTimeout = false;
            action = SubstateRunner::Continue();
            break;
        // Late ticks and further presses of Stop change nothing, as the deadline has passed and
        // the cancel is already on its way.
        case ActionType::SYSTEM_TIMER_FIRED:
        case ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP:
            return false;
        default:
            return Unhandled(action);
        }
    }
    return BoxThenExit(action, MESSAGE_MSG_ERR_DARKMEAS_TIMEOUT, MESSAGE_TITLE_APPLICATION_ERROR,
                       App::UserDialogType::Error, false, "%1: Dark measurement timeout", LogCategory::ErrorLog);
}

bool OP_DarkMeas::do_Substate_07_finalizing_dark_meas(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(Finalize), action))
        return false;
    // The one place that sets this flag to true. It happens before the success box opens, so the
    // result does not depend on the user's answer.
    applicationData->darkMeasFinished = true;
    return GoTo(Success, action);
}

bool OP_DarkMeas::do_Substate_08_showing_dark_meas_success(ActionPtr& action)
{
    return BoxThenExit(action, MESSAGE_MSG_INFO_DARKMEAS_SUCCESS, MESSAGE_TITLE_INFORMATION,
                       App::UserDialogType::Information, false, "%1: Dark meas succeeded", LogCategory::InfoLog);
}

bool OP_DarkMeas::do_Substate_09_cancelling_dark_meas(ActionPtr& action)
{
    return CancelStep(action);
}

bool OP_DarkMeas::do_Substate_10_showing_dark_meas_cancel_failure(ActionPtr& action)
{
    return CancelFailedStep(action, MESSAGE_MSG_INFO_DARKMEAS_STOP_FAILED);
}

bool OP_DarkMeas::do_Substate_xx_exiting(ActionPtr& action)
{
    return ExitStep(action);
}
