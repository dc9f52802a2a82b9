/*
 * Runs one measurement as a state machine: `process` hands each action to the handler that
 * `substate` selects, and the handler either waits by returning false or moves on by returning
 * true. The normal path requests the measurement, waits for the first response and then the
 * completion, computes colour values and pops. Refusal, failure, timeout and Stop branch off to
 * states that show a box or cancel, and these too end in Finalize. The handlers share `timeline`,
 * which keeps the timing and the last return code, and `applicationData`, whose `currentResult` is
 * replaced at the request and filled in step by step.
 */
#include "operations/OP_SubSingleMeasure.h"
#include "operations/OperationCommon.h"

#include "app/records/MeasResultFill.h"
#include "common/CommonUtil.h"
#include "common/UiTexts.h"
#include "common/ValueTextUtil.h"
#include "device/ColorCalcUtil.h"
#include "device/DeviceCommUtil.h"
#include "device/ReplyCodeTable.h"
#include "operations/ResultColorValues.h"

#include <array>
#include <chrono>
#include <utility>

using SubstateRunner::Is;

namespace {

// These values index the table in `Substates()`, so both must keep the same order. The numbers in
// the handler names differ from 8 on: Cancel is 8 but runs
// `do_Substate_09_RequestCancelMeasurement`, and Finalize is 10 but runs
// `do_SubState_11_FinalizeSubSingleMeasurement`.
enum : int {
    Start = 0,
    Request = 1,
    RequestRefused = 2,
    FirstResponse = 3,
    Completion = 4,
    MeasurementFailed = 5,
    ColorValues = 6,
    Timeout = 7,
    Cancel = 8,
    CancelFailed = 9,
    Finalize = 10,
};

// Request, cancel and the retry answer all pass this one type to the timeline, so the three must
// stay in step if another kind of measurement is ever requested here.
constexpr auto RegularMeas = App::MeasurementType::MEAS_TYPE_REGULAR_MEAS;

// The program's own communication failures, which a series reports even while it goes on.
bool IsCommunicationError(int code)
{
    // Both ends count: 2008 and 2016 are communication errors, 2007 and 2017 are not. The failure
    // state uses this to decide whether a series goes on without a box.
    return code >= 2008 && code <= 2016;
}

using Operations::Text;

// Bundles the text lookups that the result-filling functions call back into. The lambdas capture
// nothing, so the returned object can outlive this call without holding on to the operation.
App::ResultFillServices FillServices()
{
    App::ResultFillServices services;
    services.describeReply = [](const QString& first, const QString& second) {
        return ReplyCodeTable::DescribeReply(first, second);
    };
    services.conditionText = [](const std::map<int, int>& conditions, int item) {
        return ValueTextUtil::SettingValueTextWithFreq(ValueTextUtil::DashText(), conditions, item);
    };
    services.cmfName = [](int index, const App::CalcSettings& settings) {
        return ColorCalcUtil::GetCmfNameAt(index, settings.cmfList);
    };
    return services;
}

} // namespace

// `actionCreator` is passed on without a move because the base class and the timeline both take
// it. The timeline gets a margin of 2 s and a tick interval of 10 ms, both given in nanoseconds.
OP_SubSingleMeasure::OP_SubSingleMeasure(std::shared_ptr<IMeasurementService> measurementService,
                                         std::shared_ptr<App::ApplicationData> applicationData,
                                         std::shared_ptr<IActionCreator> actionCreator,
                                         std::shared_ptr<IMeasurementClock> clock)
    : BaseState(UseCaseType::SubSingleMeasure, actionCreator)
    , measurementService(std::move(measurementService))
    , applicationData(std::move(applicationData))
    , timeline(this, actionCreator, TimeoutMarginNs, TickIntervalNs, std::move(clock))
{
}

OP_SubSingleMeasure::~OP_SubSingleMeasure() = default;

std::span<const OP_SubSingleMeasure::Substate> OP_SubSingleMeasure::Substates()
{
    // One row per enum value, in enum order. A new state needs a row at its own index and a larger
    // array size, otherwise later states would run the wrong handler.
    static constexpr std::array<Substate, 11> table{{
        {"OP_SubSingleMeasure::do_Substate_00_Start", &OP_SubSingleMeasure::do_Substate_00_Start},
        {"OP_SubSingleMeasure::do_Substate_01_RequestSingleMeasurement",
         &OP_SubSingleMeasure::do_Substate_01_RequestSingleMeasurement},
        {"OP_SubSingleMeasure::do_Substate_02_ShowErrorFailedDuringRequestSingleMeas",
         &OP_SubSingleMeasure::do_Substate_02_ShowErrorFailedDuringRequestSingleMeas},
        {"OP_SubSingleMeasure::do_Substate_03_WaitForFirstResponse",
         &OP_SubSingleMeasure::do_Substate_03_WaitForFirstResponse},
        {"OP_SubSingleMeasure::do_Substate_04_WaitForMeasurementCompletion",
         &OP_SubSingleMeasure::do_Substate_04_WaitForMeasurementCompletion},
        {"OP_SubSingleMeasure::do_Substate_05_ShowErrorMeasurementFailed",
         &OP_SubSingleMeasure::do_Substate_05_ShowErrorMeasurementFailed},
        {"OP_SubSingleMeasure::do_Substate_06_CalculateColorValues",
         &OP_SubSingleMeasure::do_Substate_06_CalculateColorValues},
        {"OP_SubSingleMeasure::do_Substate_07_ShowErrorOccurredTimeout",
         &OP_SubSingleMeasure::do_Substate_07_ShowErrorOccurredTimeout},
        {"OP_SubSingleMeasure::do_Substate_09_RequestCancelMeasurement",
         &OP_SubSingleMeasure::do_Substate_09_RequestCancelMeasurement},
        {"OP_SubSingleMeasure::do_Substate_10_ShowErrorFailedToCancel",
         &OP_SubSingleMeasure::do_Substate_10_ShowErrorFailedToCancel},
        {"OP_SubSingleMeasure::do_SubState_11_FinalizeSubSingleMeasurement",
         &OP_SubSingleMeasure::do_SubState_11_FinalizeSubSingleMeasurement},
    }};
    return table;
}

// The index is not checked, so pass only the enum constants above.
const char* OP_SubSingleMeasure::LogName(int index)
{
    return Substates()[static_cast<std::size_t>(index)].logName;
}

// Entry point for every action. The local copy of the pointer is needed because handlers take
// `action` by reference and may replace it, while the caller's pointer is const.
void OP_SubSingleMeasure::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    ActionPtr action = incoming;
    if (SubstateRunner::IsUnwinding(action)) {
        // While the use cases unwind, no handler runs, whatever the state. The ticks are stopped
        // first so that no timer keeps firing for a popped use case, and the action is handed on
        // with the pop.
        timeline.StopTicks();
        PopUseCase(action);
        return;
    }
    // A finished run leaves `substate` at its last state, so a new start has to reset it before
    // the dispatch.
    if (Is(action, ActionType::SYSTEM_START_CURRENT_USE_CASE))
        substate = Start;
    SubstateRunner::Run(*this, Substates(), substate, action, "OP_SubSingleMeasure::process");
}

// Sets the next state and hands it a continue action in place of the current one. Anything needed
// from the current action's payload must therefore be read before this call.
bool OP_SubSingleMeasure::GoTo(int next, ActionPtr& action)
{
    return SubstateRunner::ContinueAt(substate, next, action);
}

// Creates an empty result if there is none, so callers can write to it without a null check. Don't
// keep the reference across the request state, which installs a new object.
App::MeasurementResult& OP_SubSingleMeasure::Result()
{
    if (!applicationData->currentResult)
        applicationData->currentResult = std::make_shared<App::MeasurementResult>();
    return *applicationData->currentResult;
}

void OP_SubSingleMeasure::EmitProgress()
{
    emit broadcast_UpdateProgressBar(applicationData->progressBarData);
}

// Only sends the signal and does not wait for the user. The answer arrives later as a separate
// action, which is why each box state handles both the continue that opens the box and the button
// press that leaves it.
void OP_SubSingleMeasure::ShowBox(const QString& message, const QString& commErrorMsg,
                                  const QString& commErrorDetails, App::UserDialogResponseConfig buttons)
{
    emit broadcast_WaitingForUserResponse(message, commErrorMsg, commErrorDetails, MESSAGE_TITLE_COMMUNICATION_ERROR,
                                          App::UserDialogType::Error, buttons);
}

bool OP_SubSingleMeasure::do_Substate_00_Start(ActionPtr& action)
{
    // When `Begin` turns the action down, `substate` stays at Start and nothing has been touched
    // yet.
    if (!SubstateRunner::Begin(LogName(Start), action))
        return false;
    substate = Request;
    return true;
}

bool OP_SubSingleMeasure::do_Substate_01_RequestSingleMeasurement(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(Request), action))
        return false;
    // Holding a copy of the pointer keeps the device record alive while the result is built from
    // it. With no device connected the empty `none` stands in, so a result exists even then.
    const std::shared_ptr<App::DeviceInfo> device = applicationData->connectedDevice;
    static const App::DeviceInfo none;
    // The new result is installed before the request goes out, so a refused request marks this
    // fresh result as failed and not the one left by the previous measurement.
    applicationData->currentResult = App::BeginMeasurementResult(device ? *device : none, {});
    App::ProgressPair& measTime = applicationData->progressBarData.measTime;
    measTime = {0, -1};
    EmitProgress();
    // Taken before the request, so the stamp tells when the measurement was asked for, not when it
    // finished.
    Result().timeStamp = timeline.SystemNow();
    if (!timeline.Request(*measurementService, RegularMeas)) {
        Result().failed = true;
        return GoTo(RequestRefused, action);
    }
    emit broadcast_MeasurementOngoing();
    return GoTo(FirstResponse, action);
}

// Entered when the service turned the request down. The box text comes from the return code that
// the timeline kept from `Request`; OK leads to Finalize with `failed` already set.
bool OP_SubSingleMeasure::do_Substate_02_ShowErrorFailedDuringRequestSingleMeas(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(MESSAGE_MSG_ERR_CANNOT_MEASURE, CommonUtil::GetRetCodeMessage(timeline.LastRetCode().code),
                CommonUtil::GetComCommandLogText(applicationData->connectedDevice));
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        return GoTo(Finalize, action);
    default:
        SubstateRunner::LogUnhandled(LogName(RequestRefused), action);
        return false;
    }
}

bool OP_SubSingleMeasure::do_Substate_03_WaitForFirstResponse(ActionPtr& action)
{
    using Step = MeasurementTimeline::FirstResponseStep;
    // The timeline interprets the action, updates the progress pair and answers with a step; this
    // handler only turns that step into signals and state changes.
    switch (timeline.AwaitFirstResponse(action, applicationData->progressBarData.measTime)) {
    case Step::Responded:
        EmitProgress();
        emit broadcast_UpdateExpectedMeasTimeValueLabel();
        // The expected time is read from the action's payload, so this has to happen before `GoTo`
        // replaces the action.
        DebugLogger::Log(Text("%1: expectedTimeSecsFromDevice: %2 secs")
                             .arg(Text("OP_SubSingleMeasure::do_Substate_03_WaitForFirstResponse"))
                             .arg(MeasurementPayload::PreMeas(action).expectedTimeSecs),
                         LogCategory::InfoLog);
        emit broadcast_WaitingForMeasurementCompletion();
        return GoTo(Completion, action);
    case Step::Failed:
        // The status text is set here because no result payload exists yet at this stage. The
        // failure state takes the same return code from the timeline for its box.
        App::SetFirstResponseFailed(Result(), ReplyCodeTable::TextForNumber(timeline.LastRetCode().code));
        return GoTo(MeasurementFailed, action);
    case Step::CancelNow:
        return GoTo(Cancel, action);
    case Step::Ticked:
        EmitProgress();
        return false;
    // A Stop before the first response is announced to the user but does not leave this state. The
    // move to Cancel follows when the timeline answers `CancelNow`.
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

bool OP_SubSingleMeasure::do_Substate_04_WaitForMeasurementCompletion(ActionPtr& action)
{
    App::ProgressPair& measTime = applicationData->progressBarData.measTime;
    switch (action->type) {
    case ActionType::SYSTEM_MEAS_COMPLETED: {
        // The elapsed time is in nanoseconds and the result stores microseconds, with the
        // remainder cut off: 1,234,567,890 ns become 1,234,567 us, and the log line shows 1234 ms.
        const std::int64_t elapsedNs = timeline.Complete(measTime);
        App::SetCompleted(Result(), std::chrono::microseconds(elapsedNs / 1000));
        EmitProgress();
        DebugLogger::Log(Text("%1: Measurement completed in %2 ms")
                             .arg(Text(LogName(Completion)))
                             .arg(Result().measTimeUsec / 1000),
                         LogCategory::WarningLog);
        // `completed` has to be set by now, because `GetMeasurementResultInfo` skips the spectrum
        // and the conditions without it. The payload is copied out before `GoTo` replaces the
        // action.
        const App::MeasResultPayload payload = MeasurementPayload::Result(action);
        GetMeasurementResultInfo(payload);
        UpdateMeasAngleFromResult(payload);
        return GoTo(ColorValues, action);
    }
    // A failed measurement still carries a payload: its status goes into the result and a reported
    // angle is still followed. The return code is stored because the next state chooses between a
    // box and a quiet end by it.
    case ActionType::SYSTEM_MEAS_FAILED: {
        timeline.StopTicks();
        Result().completed = false;
        const App::MeasResultPayload payload = MeasurementPayload::Result(action);
        timeline.SetLastRetCode(payload.retCode);
        GetMeasurementResultInfo(payload);
        UpdateMeasAngleFromResult(payload);
        return GoTo(MeasurementFailed, action);
    }
    case ActionType::SYSTEM_TIMER_FIRED:
        // False means that the deadline has not been reached, so only the progress bar moves.
        if (!timeline.TickAwaitingCompletion(measTime)) {
            EmitProgress();
            return false;
        }
        EmitProgress();
        // A timeout has no return code of its own, so the stored one is cleared and the status
        // text is made from `timeoutReplyText`. The timeout box shows that text later.
        timeline.SetLastRetCode({0, 0});
        Result().timedOut = true;
        Result().statusText = ReplyCodeTable::DescribeReply(QString(), timeoutReplyText);
        Result().failed = true;
        // The instrument is told to stop, but nobody waits for the outcome. A completion or
        // failure that still arrives in the Timeout state is only logged there.
        measurementService->CancelMeasurement();
        return GoTo(Timeout, action);
    case ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP:
        return GoTo(Cancel, action);
    // This is the continue from the first-response state. There is nothing to do until the result,
    // a tick or Stop arrives.
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(Completion), action);
        return false;
    }
}

bool OP_SubSingleMeasure::do_Substate_05_ShowErrorMeasurementFailed(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE: {
        const int code = timeline.LastRetCode().code;
        // During an interval series, code 2007 goes straight to Finalize without a box and without
        // setting `failed` here, while 2010 falls through, sets `failed` and shows the box.
        if (applicationData->appSetupInfo.intervalMeasConditions.isEnabled && !IsCommunicationError(code))
            return GoTo(Finalize, action); // the series lists it as an error row and goes on
        Result().failed = true;
        // For a communication error the command log is left out of the box and only the message
        // for the code is shown.
        ShowBox(MESSAGE_MSG_ERR_COULD_NOT_MEASURE, CommonUtil::GetRetCodeMessage(code),
                IsCommunicationError(code) ? QString()
                                           : CommonUtil::GetComCommandLogText(applicationData->connectedDevice));
        return false;
    }
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        timeline.SetLastRetCode({0, 0});
        return GoTo(Finalize, action);
    default:
        SubstateRunner::LogUnhandled(LogName(MeasurementFailed), action);
        return false;
    }
}

// Reached only from a completed measurement, so failed and cancelled ones skip the colour
// calculation.
bool OP_SubSingleMeasure::do_Substate_06_CalculateColorValues(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(ColorValues), action))
        return false;
    CalculateColorValues();
    return GoTo(Finalize, action);
}

bool OP_SubSingleMeasure::do_Substate_07_ShowErrorOccurredTimeout(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(MESSAGE_MSG_ERR_COULD_NOT_MEASURE_TIMEOUT, Result().statusText, QString());
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        return GoTo(Finalize, action);
    default:
        SubstateRunner::LogUnhandled(LogName(Timeout), action);
        return false;
    }
}

bool OP_SubSingleMeasure::do_Substate_09_RequestCancelMeasurement(ActionPtr& action)
{
    // Continue means that the state was just entered. The later replies to the cancel also pass
    // through this handler and must not announce it again.
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        applicationData->cancelRequested = true;
        emit broadcast_MeasurementCancelling();
    }
    switch (timeline.Cancel(action, *measurementService, RegularMeas)) {
    case MeasurementTimeline::CancelStep::Waiting:
        return false;
    // `Ended` covers both a completion and a failure, so the action type and the return code
    // decide which it was. Only a completion with a good return code is kept; the rest is marked
    // failed.
    case MeasurementTimeline::CancelStep::Ended:
        // The measurement completed before the cancel reached the instrument: its result is real
        // and is kept and shown. The Stop still ends a series after it.
        if (Is(action, ActionType::SYSTEM_MEAS_COMPLETED)
            && !DeviceCommUtil::IsFailed(MeasurementPayload::Result(action).retCode)) {
            DebugLogger::Log(Text("%1: the measurement completed before the cancel; its result is kept")
                                 .arg(Text(LogName(Cancel))),
                             LogCategory::InfoLog);
            applicationData->stopRequested = true;
            // The completion handler is called directly with the original action. `GoTo` would
            // replace it with a continue, which that handler ignores, so the result would be lost
            // and the state would wait for a completion that has already come.
            substate = Completion;
            return do_Substate_04_WaitForMeasurementCompletion(action);
        }
        Result().failed = true;
        return GoTo(Finalize, action);
    case MeasurementTimeline::CancelStep::Cancelled:
        Result().failed = true;
        return GoTo(Finalize, action);
    case MeasurementTimeline::CancelStep::CancelFailed:
        Result().failed = true;
        return GoTo(CancelFailed, action);
    case MeasurementTimeline::CancelStep::Unhandled:
        break;
    }
    SubstateRunner::LogUnhandled(LogName(Cancel), action);
    return false;
}

// Asks whether to try the cancel again. An accepted answer leads back to Cancel with `action` as
// `AnswerRetry` left it, which is why `substate` is set directly here and not through `GoTo`.
bool OP_SubSingleMeasure::do_Substate_10_ShowErrorFailedToCancel(ActionPtr& action)
{
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        ShowBox(MESSAGE_MSG_ERR_COULD_NOT_STOP_MEASUREMENT, QString(), QString(), App::UserDialogResponseConfig::YesNo);
        return false;
    }
    if (MeasurementTimeline::AnswerRetry(action, RegularMeas)) {
        substate = Cancel;
        return true;
    }
    SubstateRunner::LogUnhandled(LogName(CancelFailed), action);
    return false;
}

// Each path through the states ends here, except unwinding. The pop carries no action, so the use
// case below learns the outcome from `currentResult` and the flags in `applicationData`.
bool OP_SubSingleMeasure::do_SubState_11_FinalizeSubSingleMeasurement(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        applicationData->progressBarData.measTime = {0, 0};
        PopUseCase();
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        PopUseCase();
        return false;
    // Stop no longer has a measurement to cancel here. It is only recorded, so that a running
    // series can end, and does not pop.
    case ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP:
        applicationData->stopRequested = true;
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(Finalize), action);
        return false;
    }
}

void OP_SubSingleMeasure::GetMeasurementResultInfo(const App::MeasResultPayload& payload)
{
    App::MeasurementResult& result = Result();
    const App::ResultFillServices services = FillServices();
    // This part runs for failed measurements too and gives them their status. The early return
    // below keeps conditions and spectrum out of a result that never completed.
    App::TakePluginResult(result, payload, services);
    if (!result.completed)
        return;
    App::FillResultInfo(result, payload.result, applicationData->appMeasConditions,
                        applicationData->appSetupInfo.calcSettings, services);

    const QString name = Text("OP_SubSingleMeasure::GetMeasurementResultInfo");
    const App::MeasResultInfo& info = result.info;
    // The table holds pointers into `result.info`, so it is valid only while this result exists,
    // which covers the loop below.
    const std::pair<const char*, const QString*> texts[] = {
        {"speedMode", &info.speedModeText},       {"syncMode", &info.syncModeText},
        {"builtinNdFilter", &info.builtInNdFilterText}, {"closeupLens", &info.closeUpLensText},
        {"ndFilter", &info.ndFilterText},         {"angle", &info.angleText},
        {"attachment", &info.attachmentText},     {"frameMode", &info.frameModeText},
        {"darklessMode", &info.darklessModeText}, {"negative", &info.negativeValueText},
    };
    for (const auto& [label, text] : texts)
        DebugLogger::Log(Text("%1: %2: %3").arg(name, Text(label), *text), LogCategory::InfoLog);
    const std::pair<const char*, int> numbers[] = {
        {"userCalCh", info.userCalCh}, {"integTimeUsec", info.integrationTimeUsec}, {"syncFrequency", info.syncFrequency}};
    // The two-argument `arg` fills %1 and %2 in one go, and the following one puts the number into
    // %3, the lowest place marker left.
    for (const auto& [label, number] : numbers)
        DebugLogger::Log(Text("%1: %2: %3").arg(name, Text(label)).arg(number), LogCategory::InfoLog);
}

void OP_SubSingleMeasure::UpdateMeasAngleFromResult(const App::MeasResultPayload& payload)
{
    const std::shared_ptr<App::DeviceInfo>& device = applicationData->connectedDevice;
    // Devices whose angle the program controls are skipped, since there the application's setting
    // leads and the instrument follows.
    if (!device || device->dataProfile.supportedFeatures.measurementAngleControlling)
        return;
    const int angle = App::ConditionNumber(payload.result.conditions, VQX::ConditionKey::MeasurementAngle);
    if (angle == App::NoConditionValue)
        return; // not reported: the application's angle stays
    App::ValidPair<int>& current = applicationData->appMeasConditions.measSettings.angle;
    // An unchanged angle sends no signal. If 1 is stored and 2 is reported, 2 is stored and
    // announced; the next measurement reporting 2 ends here.
    if (angle == current.value)
        return;
    current.value = angle;
    emit broadcast_UpdateMeasAngle(static_cast<App::MeasAngle>(angle));
}

void OP_SubSingleMeasure::CalculateColorValues()
{
    const std::shared_ptr<App::DeviceInfo>& device = applicationData->connectedDevice;
    // Without a connected device the illuminance flag is false, and the calculation still runs on
    // the current result.
    ResultColorValues::Calculate(Result(), applicationData->appSetupInfo.calcSettings,
                                 device && device->isIlluminanceMode, "OP_SubSingleMeasure::CalculateColorValues");
}
