/*
 * Takes one regular measurement for a user calibration channel as a chain of substates.
 * RunSubstates hands each action to SubstateRunner together with the table of handlers; a handler
 * returns false to stay where it is, or moves on, mostly through GoTo. The request, first
 * response, cancel and exit steps are inherited, while this code supplies the box texts, the wait
 * for completion and the storing of the result. The outcome is left in applicationData, where
 * userCalMeasFinished is cleared at the start and set again only after the spectrum has been
 * stored.
 */
#include "operations/OP_UserCalibMeas.h"

#include "common/CommonUtil.h"
#include "common/UiTexts.h"
#include "common/ValueTextUtil.h"
#include "device/DeviceCommUtil.h"

#include <array>
#include <utility>

using SubstateRunner::Is;

namespace {

constexpr auto RegularMeas = App::MeasurementType::MEAS_TYPE_REGULAR_MEAS;

// The logged conditions of the measured result, in order: the line's format and its condition kind.
struct ConditionLine {
    // Latin-1 text with one %1, which KeepResult fills with the condition's value text.
    const char* format;
    // The condition's key in the conditions that came back with the result.
    int kind;
};
// The array order is the order of the log lines. The size must match the rows: a larger one would
// add entries with a null format.
constexpr std::array<ConditionLine, 9> LoggedConditions{{
    {"USER CAL: %1", MeasConditionUserCalCh},
    {"SYNC: %1", MeasConditionSyncMode},
    {"SYNC FREQ: %1", MeasConditionSyncFrequency},
    {"SYNC FRAME: %1", MeasConditionFrameMode},
    {"ANGLE: %1", MeasConditionAngle},
    {"SPEED MODE: %1", MeasConditionSpeedMode},
    {"INTEG TIME: %1", MeasConditionIntegTimeUsec},
    {"IN-ND: %1", MeasConditionBuiltinNdFilter},
    {"DARK MODE: %1", MeasConditionDarklessMode},
}};

} // namespace

// The base keeps the services, so applicationData in the methods below is the inherited member.
// The two time constants come to a margin of 2 s and a tick every 0.1 s.
OP_UserCalibMeas::OP_UserCalibMeas(std::shared_ptr<IMeasurementService> measurementService,
                                   std::shared_ptr<App::ApplicationData> applicationData,
                                   std::shared_ptr<IActionCreator> actionCreator,
                                   std::shared_ptr<IMeasurementClock> clock)
    : TimedMeasurementOperation({UseCaseType::UserCalibMeas, RegularMeas, "MEAS_TYPE_REGULAR_MEAS",
                                 App::ProgressBarType::UserCalibMeasurement, TimeoutMarginNs, TickIntervalNs},
                                std::move(measurementService), std::move(applicationData), std::move(actionCreator),
                                std::move(clock))
{
}

OP_UserCalibMeas::~OP_UserCalibMeas() = default;

std::span<const OP_UserCalibMeas::Substate> OP_UserCalibMeas::Substates()
{
    using Op = OP_UserCalibMeas;
    // A row's position is its substate number, from 0 for the start to 11 for the exit. LogName
    // indexes the table with the same constants that GoTo takes, so a row added or moved needs its
    // constant changed too. The table is static because the returned span only points at it.
    static constexpr std::array<Substate, 12> table{{
        {"OP_UserCalibMeas::do_Substate_00_starting_state", &Op::do_Substate_00_starting_state},
        {"OP_UserCalibMeas::do_Substate_01_starting_user_calib_meas", &Op::do_Substate_01_starting_user_calib_meas},
        {"OP_UserCalibMeas::do_Substate_02_request_failure", &Op::do_Substate_02_request_failure},
        {"OP_UserCalibMeas::do_Substate_03_waiting_for_response", &Op::do_Substate_03_waiting_for_response},
        {"OP_UserCalibMeas::do_Substate_04_waiting_for_completion", &Op::do_Substate_04_waiting_for_completion},
        {"OP_UserCalibMeas::do_Substate_05_showing_user_calib_meas_failure",
         &Op::do_Substate_05_showing_user_calib_meas_failure},
        {"OP_UserCalibMeas::do_Substate_06_showing_user_calib_meas_timeout",
         &Op::do_Substate_06_showing_user_calib_meas_timeout},
        {"OP_UserCalibMeas::do_Substate_07_finalizing_user_calib_meas", &Op::do_Substate_07_finalizing_user_calib_meas},
        {"OP_UserCalibMeas::do_Substate_08_showing_user_calib_meas_success",
         &Op::do_Substate_08_showing_user_calib_meas_success},
        {"OP_UserCalibMeas::do_Substate_09_cancelling_user_calib_meas", &Op::do_Substate_09_cancelling_user_calib_meas},
        {"OP_UserCalibMeas::do_Substate_10_showing_user_calib_meas_cancel_failure",
         &Op::do_Substate_10_showing_user_calib_meas_cancel_failure},
        {"OP_UserCalibMeas::do_Substate_xx_exiting", &Op::do_Substate_xx_exiting},
    }};
    return table;
}

// The index must be a valid row, 0 to 11, as nothing checks it here; a negative one would turn
// into a huge unsigned index.
const char* OP_UserCalibMeas::LogName(int index) const
{
    return Substates()[static_cast<std::size_t>(index)].logName;
}

// Overridden here because the table holds pointers to this class's own methods, which the base
// cannot name.
void OP_UserCalibMeas::RunSubstates(ActionPtr action)
{
    SubstateRunner::Run(*this, Substates(), substate, std::move(action), "OP_UserCalibMeas::process");
}

void OP_UserCalibMeas::Requested()
{
    emit broadcast_UserCalibMeasurementOngoing();
    // Clears a stop left over from an earlier run, since only the stop button's case below sets
    // the flag in this class.
    applicationData->userCalMeasCancelled = false;
}

// Runs only for a completion whose return code is good, so a failed measurement leaves the
// previous profile and spectrum in place.
void OP_UserCalibMeas::KeepResult(const VQX::MeasurementResult& result)
{
    const VQX::SpectralData& spectrum = result.spectralData;
    // The grid and the values describe each other and are replaced together; a reader needs the
    // start and step to place each value at its wavelength.
    applicationData->userCalMeasuredProfile = {spectrum.startWavelength, spectrum.endWavelength, spectrum.step};
    applicationData->userCalMeasuredSpectrum = spectrum.values;
    DebugLogger::Log("User Calibration Measurement settings:", LogCategory::InfoLog);
    for (const ConditionLine& line : LoggedConditions)
        DebugLogger::Log(QString::fromLatin1(line.format)
                             .arg(ValueTextUtil::SettingValueTextWithFreq(ValueTextUtil::DashText(), result.conditions,
                                                                          line.kind)),
                         LogCategory::InfoLog);
}

bool OP_UserCalibMeas::do_Substate_00_starting_state(ActionPtr& action)
{
    if (!SubstateRunner::Begin(LogName(Start), action))
        return false;
    // Cleared before the request goes out, so a run that ends in failure or timeout cannot pass
    // off the spectrum of an earlier run as its own.
    applicationData->userCalMeasFinished = false;
    substate = Request;
    return true;
}

bool OP_UserCalibMeas::do_Substate_01_starting_user_calib_meas(ActionPtr& action)
{
    return RequestStep(action);
}

bool OP_UserCalibMeas::do_Substate_02_request_failure(ActionPtr& action)
{
    return BoxThenExit(action, MESSAGE_MSG_ERR_COMM_ERR, MESSAGE_TITLE_COMMUNICATION_ERROR, App::UserDialogType::Error,
                       false);
}

bool OP_UserCalibMeas::do_Substate_03_waiting_for_response(ActionPtr& action)
{
    return FirstResponseStep(action);
}

bool OP_UserCalibMeas::do_Substate_04_waiting_for_completion(ActionPtr& action)
{
    App::ProgressPair& measTime = applicationData->progressBarData.measTime;
    switch (action->type) {
    case ActionType::SYSTEM_TIMER_FIRED: {
        // The progress is emitted before the timeout is acted on, so the last tick still reaches
        // the progress window.
        const bool timedOut = timeline.TickAwaitingCompletion(measTime);
        EmitProgress();
        return timedOut ? GoTo(Timeout, action) : false;
    }
    case ActionType::SYSTEM_MEAS_COMPLETED: {
        // The timeline is completed before the return code is looked at, so the progress is
        // updated for a completion that carries a failure as well.
        timeline.Complete(measTime);
        EmitProgress();
        const App::MeasResultPayload payload = MeasurementPayload::Result(action);
        if (DeviceCommUtil::IsFailed(payload.retCode)) {
            timeline.SetLastRetCode(payload.retCode);
            return GoTo(Failure, action);
        }
        // Stored before Finalize raises userCalMeasFinished, so whoever sees the flag finds the
        // new data.
        KeepResult(payload.result);
        return GoTo(Finalize, action);
    }
    case ActionType::SYSTEM_MEAS_FAILED:
        // No completion follows a failed measurement, so the ticks are stopped here, and the code
        // is kept before the failure box is entered.
        timeline.StopTicks();
        timeline.SetLastRetCode(MeasurementPayload::Result(action).retCode);
        return GoTo(Failure, action);
    case ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP:
        applicationData->userCalMeasCancelled = true;
        return GoTo(Cancel, action);
    // Nothing to do but keep waiting; without this case the action would end up in Unhandled.
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        return false;
    default:
        return Unhandled(action);
    }
}

// Both ways into this box store a return code in the timeline first. It is the only box here that
// passes true as the fifth argument.
bool OP_UserCalibMeas::do_Substate_05_showing_user_calib_meas_failure(ActionPtr& action)
{
    return BoxThenExit(action, MESSAGE_MSG_ERR_COULD_NOT_MEASURE, MESSAGE_TITLE_COMMUNICATION_ERROR,
                       App::UserDialogType::Error, true, "%1: User Calib meas failed", LogCategory::ErrorLog);
}

// Reached from a tick, not from a reply, so this path stores no return code.
bool OP_UserCalibMeas::do_Substate_06_showing_user_calib_meas_timeout(ActionPtr& action)
{
    return BoxThenExit(action, MESSAGE_MSG_ERR_COULD_NOT_MEASURE_TIMEOUT, MESSAGE_TITLE_APPLICATION_ERROR,
                       App::UserDialogType::Error, false, "%1: User Calib measurement timeout", LogCategory::ErrorLog);
}

bool OP_UserCalibMeas::do_Substate_07_finalizing_user_calib_meas(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(Finalize), action))
        return false;
    // The only place that sets the flag. Failure and timeout go straight to their own boxes and do
    // not pass here.
    applicationData->userCalMeasFinished = true;
    return GoTo(Success, action);
}

bool OP_UserCalibMeas::do_Substate_08_showing_user_calib_meas_success(ActionPtr& action)
{
    return BoxThenExit(action, MESSAGE_MSG_MEASUREMENT_SUCCESSFUL, MESSAGE_TITLE_INFORMATION,
                       App::UserDialogType::Information, false, "%1: User Calib meas succeeded", LogCategory::InfoLog);
}

bool OP_UserCalibMeas::do_Substate_09_cancelling_user_calib_meas(ActionPtr& action)
{
    return CancelStep(action);
}

bool OP_UserCalibMeas::do_Substate_10_showing_user_calib_meas_cancel_failure(ActionPtr& action)
{
    return CancelFailedStep(action, MESSAGE_MSG_ERR_COULD_NOT_STOP_MEASUREMENT);
}

bool OP_UserCalibMeas::do_Substate_xx_exiting(ActionPtr& action)
{
    return ExitStep(action);
}
