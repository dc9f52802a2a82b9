#include "operations/OP_UserCalibMeas.h"

#include "common/CommonUtil.h"
#include "common/UiTexts.h"
#include "common/ValueTextUtil.h"
#include "device/DeviceCommUtil.h"

#include <array>
#include <utility>

using SubstateRunner::Is;

namespace {

enum : int {
    Start = 0,
    Request = 1,
    RequestRefused = 2,
    FirstResponse = 3,
    Completion = 4,
    Failure = 5,
    Timeout = 6,
    Finalize = 7,
    Success = 8,
    Cancel = 9,
    CancelFailed = 10,
    Exit = 11,
};

constexpr auto RegularMeas = App::MeasurementType::MEAS_TYPE_REGULAR_MEAS;

// The logged conditions of the measured result, in order: the line's format and its condition kind.
struct ConditionLine {
    const char* format;
    int kind;
};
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

OP_UserCalibMeas::OP_UserCalibMeas(std::shared_ptr<IMeasurementService> measurementService,
                                   std::shared_ptr<App::ApplicationData> applicationData,
                                   std::shared_ptr<IActionCreator> actionCreator,
                                   std::shared_ptr<IMeasurementClock> clock)
    : BaseState(UseCaseType::UserCalibMeas, actionCreator)
    , measurementService(std::move(measurementService))
    , applicationData(std::move(applicationData))
    , timeline(this, actionCreator, TimeoutMarginNs, TickIntervalNs, std::move(clock))
{
}

OP_UserCalibMeas::~OP_UserCalibMeas() = default;

std::span<const OP_UserCalibMeas::Substate> OP_UserCalibMeas::Substates()
{
    using Op = OP_UserCalibMeas;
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

const char* OP_UserCalibMeas::LogName(int index)
{
    return Substates()[static_cast<std::size_t>(index)].logName;
}

QString OP_UserCalibMeas::LogLine(const char* format, int self)
{
    return QString::fromLatin1(format).arg(QString::fromLatin1(LogName(self)));
}

void OP_UserCalibMeas::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    ActionPtr action = incoming;
    if (SubstateRunner::IsUnwinding(action)) {
        timeline.StopTicks(); // the instrument's measurement is not cancelled
        emit broadcast_CloseProgressDialog();
        PopUseCase(action);
        return;
    }
    if (Is(action, ActionType::SYSTEM_START_CURRENT_USE_CASE))
        substate = Start;
    SubstateRunner::Run(*this, Substates(), substate, action, "OP_UserCalibMeas::process");
}

bool OP_UserCalibMeas::GoTo(int next, ActionPtr& action)
{
    return SubstateRunner::ContinueAt(substate, next, action);
}

void OP_UserCalibMeas::EmitProgress()
{
    emit broadcast_UpdateProgressBar(applicationData->progressBarData);
}

void OP_UserCalibMeas::ShowBox(const QString& message, const QString& title, App::UserDialogType type,
                               bool withResult, App::UserDialogResponseConfig buttons)
{
    const QString error = withResult ? CommonUtil::GetRetCodeMessage(timeline.LastRetCode().code) : QString();
    const QString details =
        withResult ? CommonUtil::GetComCommandLogText(applicationData->connectedDevice) : QString();
    emit broadcast_WaitingForUserResponse(message, error, details, title, type, buttons);
}

bool OP_UserCalibMeas::BoxThenExit(int self, ActionPtr& action, const QString& message, const QString& title,
                                   App::UserDialogType type, bool withResult, const char* logLine, int category)
{
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        if (self == Success)
            emit broadcast_CloseProgressDialog();
        ShowBox(message, title, type, withResult);
        DebugLogger::Log(LogLine(logLine, self), category);
        return false;
    }
    if (Is(action, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK))
        return GoTo(Exit, action);
    SubstateRunner::LogUnhandled(LogName(self), action);
    return false;
}

bool OP_UserCalibMeas::IsRegular(App::MeasurementType type, int self)
{
    if (type == RegularMeas)
        return true;
    DebugLogger::Log(LogLine("%1: assertion failed: measType != MEAS_TYPE_REGULAR_MEAS", self),
                     LogCategory::WarningLog);
    return false;
}

void OP_UserCalibMeas::KeepResult(const VQX::MeasurementResult& result)
{
    const VQX::SpectralData& spectrum = result.spectralData;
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
    applicationData->userCalMeasFinished = false;
    substate = Request;
    return true;
}

bool OP_UserCalibMeas::do_Substate_01_starting_user_calib_meas(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(Request), action))
        return false;
    emit broadcast_DisplayProgressDialog(App::ProgressBarType::UserCalibMeasurement);
    App::ProgressBarData& progress = applicationData->progressBarData;
    progress = {}; // every pair without data
    progress.averagingCount = {-1, 1};
    if (!timeline.Request(*measurementService, RegularMeas))
        return GoTo(RequestRefused, action);
    progress.measTime = {0, -1};
    EmitProgress();
    emit broadcast_UserCalibMeasurementOngoing();
    applicationData->userCalMeasCancelled = false;
    return GoTo(FirstResponse, action);
}

bool OP_UserCalibMeas::do_Substate_02_request_failure(ActionPtr& action)
{
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        ShowBox(MESSAGE_MSG_ERR_COMM_ERR, MESSAGE_TITLE_COMMUNICATION_ERROR, App::UserDialogType::Error, false);
        return false;
    }
    if (Is(action, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK))
        return GoTo(Exit, action);
    SubstateRunner::LogUnhandled(LogName(RequestRefused), action);
    return false;
}

bool OP_UserCalibMeas::do_Substate_03_waiting_for_response(ActionPtr& action)
{
    using Step = MeasurementTimeline::FirstResponseStep;
    switch (timeline.AwaitFirstResponse(action, applicationData->progressBarData.measTime)) {
    case Step::Responded:
        EmitProgress();
        emit broadcast_UpdateExpectedMeasTimeValueLabel();
        emit broadcast_WaitingForMeasurementCompletion();
        return GoTo(Completion, action);
    case Step::Failed:
        return GoTo(Failure, action);
    case Step::CancelNow:
        return GoTo(Cancel, action);
    case Step::Ticked:
        EmitProgress();
        return false;
    case Step::StopHeld:
        emit broadcast_MeasurementCancelling();
        return false;
    case Step::Waiting:
        return false;
    case Step::Unhandled:
        break;
    }
    SubstateRunner::LogUnhandled(LogName(FirstResponse), action);
    return false;
}

bool OP_UserCalibMeas::do_Substate_04_waiting_for_completion(ActionPtr& action)
{
    App::ProgressPair& measTime = applicationData->progressBarData.measTime;
    switch (action->type) {
    case ActionType::SYSTEM_TIMER_FIRED: {
        const bool timedOut = timeline.TickAwaitingCompletion(measTime);
        EmitProgress();
        return timedOut ? GoTo(Timeout, action) : false;
    }
    case ActionType::SYSTEM_MEAS_COMPLETED: {
        timeline.Complete(measTime);
        EmitProgress();
        const App::MeasResultPayload payload = MeasurementPayload::Result(action);
        if (DeviceCommUtil::IsFailed(payload.retCode)) {
            timeline.SetLastRetCode(payload.retCode);
            return GoTo(Failure, action);
        }
        KeepResult(payload.result);
        return GoTo(Finalize, action);
    }
    case ActionType::SYSTEM_MEAS_FAILED:
        timeline.StopTicks();
        timeline.SetLastRetCode(MeasurementPayload::Result(action).retCode);
        return GoTo(Failure, action);
    case ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP:
        applicationData->userCalMeasCancelled = true;
        return GoTo(Cancel, action);
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(Completion), action);
        return false;
    }
}

bool OP_UserCalibMeas::do_Substate_05_showing_user_calib_meas_failure(ActionPtr& action)
{
    return BoxThenExit(Failure, action, MESSAGE_MSG_ERR_COULD_NOT_MEASURE, MESSAGE_TITLE_COMMUNICATION_ERROR,
                       App::UserDialogType::Error, true, "%1: User Calib meas failed", LogCategory::ErrorLog);
}

bool OP_UserCalibMeas::do_Substate_06_showing_user_calib_meas_timeout(ActionPtr& action)
{
    return BoxThenExit(Timeout, action, MESSAGE_MSG_ERR_COULD_NOT_MEASURE_TIMEOUT, MESSAGE_TITLE_APPLICATION_ERROR,
                       App::UserDialogType::Error, false, "%1: User Calib measurement timeout", LogCategory::ErrorLog);
}

bool OP_UserCalibMeas::do_Substate_07_finalizing_user_calib_meas(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(Finalize), action))
        return false;
    applicationData->userCalMeasFinished = true;
    return GoTo(Success, action);
}

bool OP_UserCalibMeas::do_Substate_08_showing_user_calib_meas_success(ActionPtr& action)
{
    return BoxThenExit(Success, action, MESSAGE_MSG_MEASUREMENT_SUCCESSFUL, MESSAGE_TITLE_INFORMATION,
                       App::UserDialogType::Information, false, "%1: User Calib meas succeeded", LogCategory::InfoLog);
}

bool OP_UserCalibMeas::do_Substate_09_cancelling_user_calib_meas(ActionPtr& action)
{
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE))
        emit broadcast_MeasurementCancelling();
    if ((Is(action, ActionType::SYSTEM_MEAS_CANCELLED) || Is(action, ActionType::SYSTEM_CANCELMEAS_FAILED))
        && !IsRegular(MeasurementPayload::Status(action).measurementType, Cancel))
        return false;
    switch (timeline.Cancel(action, *measurementService, RegularMeas)) {
    case MeasurementTimeline::CancelStep::Waiting:
        return false;
    case MeasurementTimeline::CancelStep::Cancelled:
    case MeasurementTimeline::CancelStep::Ended: // ended by itself: no message
        return GoTo(Exit, action);
    case MeasurementTimeline::CancelStep::CancelFailed:
        return GoTo(CancelFailed, action);
    case MeasurementTimeline::CancelStep::Unhandled:
        break;
    }
    SubstateRunner::LogUnhandled(LogName(Cancel), action);
    return false;
}

bool OP_UserCalibMeas::do_Substate_10_showing_user_calib_meas_cancel_failure(ActionPtr& action)
{
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        ShowBox(MESSAGE_MSG_ERR_COULD_NOT_STOP_MEASUREMENT, MESSAGE_TITLE_COMMUNICATION_ERROR,
                App::UserDialogType::Error, true, App::UserDialogResponseConfig::YesNo);
        return false;
    }
    if (MeasurementTimeline::AnswerRetry(action, RegularMeas)) {
        substate = Cancel; // YES sends the cancel again, NO ends without waiting
        return true;
    }
    SubstateRunner::LogUnhandled(LogName(CancelFailed), action);
    return false;
}

bool OP_UserCalibMeas::do_Substate_xx_exiting(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(Exit), action))
        return false;
    emit broadcast_CloseProgressDialog();
    PopUseCase();
    return false;
}
