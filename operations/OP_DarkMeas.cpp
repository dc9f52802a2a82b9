#include "operations/OP_DarkMeas.h"

#include "common/CommonUtil.h"
#include "common/UiTexts.h"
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

constexpr auto DarkMeas = App::MeasurementType::MEAS_TYPE_DARK_MEAS;

} // namespace

OP_DarkMeas::OP_DarkMeas(std::shared_ptr<IMeasurementService> measurementService,
                         std::shared_ptr<App::ApplicationData> applicationData,
                         std::shared_ptr<IActionCreator> actionCreator, std::shared_ptr<IMeasurementClock> clock)
    : BaseState(UseCaseType::DarkMeas, actionCreator)
    , measurementService(std::move(measurementService))
    , applicationData(std::move(applicationData))
    , timeline(this, actionCreator, TimeoutMarginNs, TickIntervalNs, std::move(clock))
{
}

OP_DarkMeas::~OP_DarkMeas() = default;

std::span<const OP_DarkMeas::Substate> OP_DarkMeas::Substates()
{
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

const char* OP_DarkMeas::LogName(int index)
{
    return Substates()[static_cast<std::size_t>(index)].logName;
}

void OP_DarkMeas::process(const std::shared_ptr<flux_qt::Action>& incoming)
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
    SubstateRunner::Run(*this, Substates(), substate, action, "OP_DarkMeas::process");
}

bool OP_DarkMeas::GoTo(int next, ActionPtr& action)
{
    return SubstateRunner::ContinueAt(substate, next, action);
}

void OP_DarkMeas::EmitProgress()
{
    emit broadcast_UpdateProgressBar(applicationData->progressBarData);
}

void OP_DarkMeas::ShowBox(const QString& message, const QString& title, App::UserDialogType type, bool withResult,
                          App::UserDialogResponseConfig buttons)
{
    const QString error = withResult ? CommonUtil::GetRetCodeMessage(timeline.LastRetCode().code) : QString();
    const QString details =
        withResult ? CommonUtil::GetComCommandLogText(applicationData->connectedDevice) : QString();
    emit broadcast_WaitingForUserResponse(message, error, details, title, type, buttons);
}

QString OP_DarkMeas::LogLine(const char* format, int self)
{
    return QString::fromLatin1(format).arg(QString::fromLatin1(LogName(self)));
}

bool OP_DarkMeas::AwaitOkThenExit(int self, ActionPtr& action)
{
    if (Is(action, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK))
        return GoTo(Exit, action);
    SubstateRunner::LogUnhandled(LogName(self), action);
    return false;
}

bool OP_DarkMeas::IsDark(App::MeasurementType type, int self)
{
    if (type == DarkMeas)
        return true;
    DebugLogger::Log(LogLine("%1: assertion failed: measType != MEAS_TYPE_DARK_MEAS", self),
                     LogCategory::WarningLog);
    return false;
}

bool OP_DarkMeas::do_Substate_00_starting_state(ActionPtr& action)
{
    if (!SubstateRunner::Begin(LogName(Start), action))
        return false;
    applicationData->darkMeasFinished = false;
    applicationData->darkMeasCancelled = false;
    substate = Request;
    return true;
}

bool OP_DarkMeas::do_Substate_01_starting_dark_meas(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(Request), action))
        return false;
    emit broadcast_DisplayProgressDialog(App::ProgressBarType::DarkMeasurement);
    App::ProgressBarData& progress = applicationData->progressBarData;
    progress = {}; // every pair without data
    progress.averagingCount = {-1, 1};
    if (!timeline.Request(*measurementService, DarkMeas))
        return GoTo(RequestRefused, action);
    progress.measTime = {0, -1};
    EmitProgress();
    emit broadcast_DarkMeasurementOngoing();
    return GoTo(FirstResponse, action);
}

bool OP_DarkMeas::do_Substate_02_request_failure(ActionPtr& action)
{
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        ShowBox(MESSAGE_MSG_ERR_COMM_ERR, MESSAGE_TITLE_COMMUNICATION_ERROR, App::UserDialogType::Error, false);
        return false;
    }
    return AwaitOkThenExit(RequestRefused, action);
}

bool OP_DarkMeas::do_Substate_03_waiting_for_response(ActionPtr& action)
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

bool OP_DarkMeas::do_Substate_04_waiting_for_completion(ActionPtr& action)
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
        const VQX::RetCode result = MeasurementPayload::Result(action).retCode;
        if (!DeviceCommUtil::IsFailed(result))
            return GoTo(Finalize, action);
        DebugLogger::Log(LogLine("%1: assertion failed: SYSTEM_MEAS_COMPLETED but result != SUCCESS", Completion),
                         LogCategory::WarningLog);
        timeline.SetLastRetCode(result);
        return GoTo(Failure, action);
    }
    case ActionType::SYSTEM_MEAS_FAILED: {
        const App::MeasResultPayload payload = MeasurementPayload::Result(action);
        if (!IsDark(payload.measurementType, Completion))
            return false;
        timeline.StopTicks();
        timeline.SetLastRetCode(payload.retCode);
        // A failure that carries a success code is still a failure: waiting on would leave the
        // progress window open with no deadline.
        if (!DeviceCommUtil::IsFailed(payload.retCode))
            DebugLogger::Log(LogLine("%1: assertion failed: SYSTEM_MEAS_FAILED but result == SUCCESS", Completion),
                             LogCategory::WarningLog);
        return GoTo(Failure, action);
    }
    case ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP:
        applicationData->darkMeasCancelled = true;
        return GoTo(Cancel, action);
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(Completion), action);
        return false;
    }
}

bool OP_DarkMeas::do_Substate_05_showing_dark_meas_failure(ActionPtr& action)
{
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        ShowBox(MESSAGE_MSG_ERR_COMM_ERR, MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error, true);
        DebugLogger::Log(LogLine("%1: Dark meas failed", Failure), LogCategory::ErrorLog);
        return false;
    }
    return AwaitOkThenExit(Failure, action);
}

bool OP_DarkMeas::do_Substate_06_showing_dark_meas_timeout(ActionPtr& action)
{
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        ShowBox(MESSAGE_MSG_ERR_DARKMEAS_TIMEOUT, MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error, false);
        DebugLogger::Log(LogLine("%1: Dark measurement timeout", Timeout), LogCategory::ErrorLog);
        return false;
    }
    return AwaitOkThenExit(Timeout, action);
}

bool OP_DarkMeas::do_Substate_07_finalizing_dark_meas(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(Finalize), action))
        return false;
    applicationData->darkMeasFinished = true;
    return GoTo(Success, action);
}

bool OP_DarkMeas::do_Substate_08_showing_dark_meas_success(ActionPtr& action)
{
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        emit broadcast_CloseProgressDialog();
        ShowBox(MESSAGE_MSG_INFO_DARKMEAS_SUCCESS, MESSAGE_TITLE_INFORMATION, App::UserDialogType::Information, false);
        DebugLogger::Log(LogLine("%1: Dark meas succeeded", Success), LogCategory::InfoLog);
        return false;
    }
    return AwaitOkThenExit(Success, action);
}

bool OP_DarkMeas::do_Substate_09_cancelling_dark_meas(ActionPtr& action)
{
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE))
        emit broadcast_MeasurementCancelling();
    if ((Is(action, ActionType::SYSTEM_MEAS_CANCELLED) || Is(action, ActionType::SYSTEM_CANCELMEAS_FAILED))
        && !IsDark(MeasurementPayload::Status(action).measurementType, Cancel))
        return false;
    switch (timeline.Cancel(action, *measurementService, DarkMeas)) {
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

bool OP_DarkMeas::do_Substate_10_showing_dark_meas_cancel_failure(ActionPtr& action)
{
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        ShowBox(MESSAGE_MSG_INFO_DARKMEAS_STOP_FAILED, MESSAGE_TITLE_COMMUNICATION_ERROR, App::UserDialogType::Error,
                true, App::UserDialogResponseConfig::YesNo);
        return false;
    }
    if (MeasurementTimeline::AnswerRetry(action, DarkMeas)) {
        substate = Cancel; // YES sends the cancel again, NO ends without waiting
        return true;
    }
    SubstateRunner::LogUnhandled(LogName(CancelFailed), action);
    return false;
}

bool OP_DarkMeas::do_Substate_xx_exiting(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(Exit), action))
        return false;
    emit broadcast_CloseProgressDialog();
    PopUseCase();
    return false;
}
