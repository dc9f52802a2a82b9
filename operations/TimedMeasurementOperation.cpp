/*
 * Drives one timed measurement from the request through the first response to completion,
 * cancellation or an error box, and then leaves the use case. `process` handles unwinding actions
 * itself and passes the others to the substate table, whose handlers are the step methods here.
 * `timeline` interprets the measurement's actions and returns a step result, which the handlers
 * translate into signals and a next substate. `kind` supplies what differs between measurements,
 * and progress values live in the shared application data.
 */
#include "operations/TimedMeasurementOperation.h"

#include "common/CommonUtil.h"
#include "common/UiTexts.h"
#include "device/DeviceCommUtil.h"

#include <utility>

using SubstateRunner::Is;

// BaseState is built before the members, so `kind.useCase` is read from the parameter.
// actionCreator goes to both BaseState and the timeline and is therefore copied, not moved.
TimedMeasurementOperation::TimedMeasurementOperation(const Kind& kind,
                                                     std::shared_ptr<IMeasurementService> measurementService,
                                                     std::shared_ptr<App::ApplicationData> applicationData,
                                                     std::shared_ptr<IActionCreator> actionCreator,
                                                     std::shared_ptr<IMeasurementClock> clock)
    : BaseState(kind.useCase, actionCreator)
    , kind(kind)
    , measurementService(std::move(measurementService))
    , applicationData(std::move(applicationData))
    , timeline(this, actionCreator, kind.timeoutMarginNs, kind.tickIntervalNs, std::move(clock))
{
}

TimedMeasurementOperation::~TimedMeasurementOperation() = default;

void TimedMeasurementOperation::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    // A local copy is needed because the handlers replace the action as they move between
    // substates.
    ActionPtr action = incoming;
    // Checked before the substate table, so ESC or a disconnection ends the operation wherever it
    // stands. The action is handed to PopUseCase, so it is not lost with this operation.
    if (SubstateRunner::IsUnwinding(action)) {
        timeline.StopTicks(); // the instrument's measurement is not cancelled
        emit broadcast_CloseProgressDialog();
        PopUseCase(action);
        return;
    }
    if (Is(action, ActionType::SYSTEM_START_CURRENT_USE_CASE))
        substate = Start;
    RunSubstates(action);
}

// The result is true, so a handler can return it directly and the next substate runs at once with
// a continue.
bool TimedMeasurementOperation::GoTo(int next, ActionPtr& action)
{
    return SubstateRunner::ContinueAt(substate, next, action);
}

void TimedMeasurementOperation::EmitProgress()
{
    emit broadcast_UpdateProgressBar(applicationData->progressBarData);
}

// `withResult` adds the message for the timeline's last return code and the communication log;
// without it both texts are empty.
void TimedMeasurementOperation::ShowBox(const QString& message, const QString& title, App::UserDialogType type,
                                        bool withResult, App::UserDialogResponseConfig buttons)
{
    const QString error = withResult ? CommonUtil::GetRetCodeMessage(timeline.LastRetCode().code) : QString();
    const QString details =
        withResult ? CommonUtil::GetComCommandLogText(applicationData->connectedDevice) : QString();
    emit broadcast_WaitingForUserResponse(message, error, details, title, type, buttons);
}

QString TimedMeasurementOperation::LogLine(const char* format) const
{
    // Only the lowest-numbered marker is filled. In "%1: ... %2" the substate name takes %1, and
    // %2 remains for a further arg call, as in IsOwnType.
    return QString::fromLatin1(format).arg(QString::fromLatin1(LogName(substate)));
}

// The false result keeps the current substate waiting, so an unexpected action is logged and
// changes nothing.
bool TimedMeasurementOperation::Unhandled(const ActionPtr& action) const
{
    SubstateRunner::LogUnhandled(LogName(substate), action);
    return false;
}

bool TimedMeasurementOperation::IsOwnType(App::MeasurementType type) const
{
    if (type == kind.measurementType)
        return true;
    DebugLogger::Log(LogLine("%1: assertion failed: measType != %2").arg(QString::fromLatin1(kind.measurementTypeName)),
                     LogCategory::WarningLog);
    return false;
}

bool TimedMeasurementOperation::RequestStep(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(substate), action))
        return false;
    emit broadcast_DisplayProgressDialog(kind.progressWindow);
    App::ProgressBarData& progress = applicationData->progressBarData;
    // The pairs are reset before the request, so no values of an earlier measurement remain.
    // `measTime` is set only once the request is accepted.
    progress = {}; // every pair without data
    progress.averagingCount = {-1, 1};
    if (!timeline.Request(*measurementService, kind.measurementType))
        return GoTo(RequestRefused, action);
    progress.measTime = {0, -1};
    EmitProgress();
    // Runs only for an accepted request, after the first progress is broadcast and before the
    // substate changes.
    Requested();
    return GoTo(FirstResponse, action);
}

bool TimedMeasurementOperation::FirstResponseStep(ActionPtr& action)
{
    using Step = MeasurementTimeline::FirstResponseStep;
    // Responded, Failed and CancelNow change the substate. Ticked, StopHeld and Waiting stay here
    // for the next action; a held stop already shows the user that cancelling is under way.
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
    return Unhandled(action);
}

bool TimedMeasurementOperation::CancelStep(ActionPtr& action)
{
    // The continue is not used up by the signal: it goes on to timeline.Cancel below.
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE))
        emit broadcast_MeasurementCancelling();
    // A cancel result for another measurement type is logged and dropped before the timeline sees
    // it, so it cannot end the wait for this one.
    if ((Is(action, ActionType::SYSTEM_MEAS_CANCELLED) || Is(action, ActionType::SYSTEM_CANCELMEAS_FAILED))
        && !IsOwnType(MeasurementPayload::Status(action).measurementType))
        return false;
    switch (timeline.Cancel(action, *measurementService, kind.measurementType)) {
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
    return Unhandled(action);
}

bool TimedMeasurementOperation::CancelFailedStep(ActionPtr& action, const QString& message)
{
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        ShowBox(message, MESSAGE_TITLE_COMMUNICATION_ERROR, App::UserDialogType::Error, true,
                App::UserDialogResponseConfig::YesNo);
        return false;
    }
    // The substate is set directly because GoTo would replace the action that carries the answer
    // with a new continue, and CancelStep could no longer tell YES from NO.
    if (MeasurementTimeline::AnswerRetry(action, kind.measurementType)) {
        substate = Cancel; // YES sends the cancel again, NO ends without waiting
        return true;
    }
    return Unhandled(action);
}

// On entry it shows the box and, when `logLine` is not null, writes the log line; then it waits
// for OK.
bool TimedMeasurementOperation::BoxThenExit(ActionPtr& action, const QString& message, const QString& title,
                                            App::UserDialogType type, bool withResult, const char* logLine,
                                            int category)
{
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        // After a success the progress dialog closes before the box opens; in the other substates
        // it stays until ExitStep closes it.
        if (substate == Success)
            emit broadcast_CloseProgressDialog();
        ShowBox(message, title, type, withResult);
        if (logLine)
            DebugLogger::Log(LogLine(logLine), category);
        return false;
    }
    if (Is(action, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK))
        return GoTo(Exit, action);
    return Unhandled(action);
}

bool TimedMeasurementOperation::ExitStep(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(substate), action))
        return false;
    emit broadcast_CloseProgressDialog();
    PopUseCase();
    // The use case has been popped, so false stops the machine from running another handler.
    return false;
}
