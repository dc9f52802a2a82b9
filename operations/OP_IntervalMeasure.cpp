/*
 * Runs a timed series of measurements as a table of substates, driven by actions from the user,
 * the timers and the measuring use cases it pushes. A handler that returns true lets the next
 * substate run at once, and one that returns false leaves the operation waiting for another
 * action. After the list check, the confirmation and the preparation, the loop waits for the
 * interval, measures, updates statistics, lists and delivers the result, and counts it. Shared
 * application data carries the current result, the stop and cancel flags and the progress record.
 * Once preparation is complete, each ending inside the table sends the remaining results before
 * finalizing, because finalizing waits until the delivery reports them sent.
 */
#include "operations/OP_IntervalMeasure.h"
#include "operations/OperationCommon.h"

#include "common/CommonUtil.h"
#include "common/UiTexts.h"
#include "app/records/MeasResultFill.h"
#include "operations/FinderShutter.h"

#include <array>
#include <chrono>
#include <thread>
#include <utility>

using SubstateRunner::ContinueAt;
using SubstateRunner::Is;

namespace {

// Each value is an index into the table in Substates(), so the two must change together. The
// values do not follow the digits in the handler names: CheckCount is 8 but runs
// do_SubState_05_02. Index 16 has no handler.
enum : int {
    Start = 0,
    SpecifyMode = 1,
    CheckListCount = 2,
    Confirm = 3,
    Prepare = 4,
    ConfirmDeletion = 5,
    CommunicationError = 6,
    WaitToStart = 7,
    CheckCount = 8,
    Countdown = 9,
    StartMeasurement = 10,
    CheckResult = 11,
    Statistics = 12,
    AddToList = 13,
    Display = 14,
    Finalize = 15,
    WaitForThread = 17,
    SendRemaining = 18,
};

// One tick is 100 ns, so a 5 second interval is 50,000,000 ticks and 1 ms is 10,000.
constexpr std::int64_t TicksPerSecond = 10000000; // of App::TimeStamp
constexpr std::int64_t TicksPerMs = 10000;
constexpr std::int64_t NsPerMs = 1000000;

using Operations::Text;

} // namespace

// A null clock is replaced by the system one. The delivery is built from this->applicationData
// because the parameter of the same name has already been moved from by then, and this relies on
// the member being declared before the delivery.
OP_IntervalMeasure::OP_IntervalMeasure(std::shared_ptr<App::ApplicationData> applicationData,
                                       std::shared_ptr<IActionCreator> actionCreator,
                                       std::shared_ptr<IMeasurementClock> clock)
    : BaseState(UseCaseType::IntervalMeasure, std::move(actionCreator))
    , applicationData(std::move(applicationData))
    , clock(clock ? std::move(clock) : SystemMeasurementClock())
    , waitTimer(this)
    , directTimer(this)
    , delivery(this->applicationData,
               [this](const App::MainWindowUIData& uiData) { emit broadcast_MeasurementDataUpdated(uiData); })
{
    // 10,000,000 ns divided by 1,000,000 gives a tick of 10 ms for both timers.
    const int tickMs = static_cast<int>(TickIntervalNs / NsPerMs);
    waitTimer.setInterval(tickMs);
    directTimer.setInterval(tickMs);
    // These ticks go through the action creator, unlike those of the direct timer below. Without a
    // creator they are dropped.
    connect(&waitTimer, &QTimer::timeout, this, [this] {
        if (this->actionCreator)
            this->actionCreator->SystemTimerFired();
    });
    // The countdown while a measurement runs: straight into this operation, past the dispatcher.
    connect(&directTimer, &QTimer::timeout, this,
            [this] { process(flux_qt::Action::Create(ActionType::SYSTEM_TIMER_FIRED)); });
}

OP_IntervalMeasure::~OP_IntervalMeasure()
{
    // The jobs emit this operation's signal.
    delivery.WaitForJobs();
}

std::span<const OP_IntervalMeasure::Substate> OP_IntervalMeasure::Substates()
{
    using O = OP_IntervalMeasure;
    // Static storage keeps the returned span valid after the call. The 19 entries cover indexes 0
    // to 18, and the empty one holds place 16 so that the later handlers keep their positions.
    static constexpr std::array<Substate, 19> table{{
        {"OP_IntervalMeasure::do_SubState_00_Start", &O::do_SubState_00_Start},
        {"OP_IntervalMeasure::do_SubState_01_SpecifyMeasurementMode", &O::do_SubState_01_SpecifyMeasurementMode},
        {"OP_IntervalMeasure::do_SubState_02_01_CheckMeasurementResultListCount",
         &O::do_SubState_02_01_CheckMeasurementResultListCount},
        {"OP_IntervalMeasure::do_SubState_02_02_ShowConfirmationMessageBox",
         &O::do_SubState_02_02_ShowConfirmationMessageBox},
        {"OP_IntervalMeasure::do_SubState_02_03_PrepareForIntervalMeasurement",
         &O::do_SubState_02_03_PrepareForIntervalMeasurement},
        {"OP_IntervalMeasure::do_SubState_03_ConfirmMeasurementResultDeletion",
         &O::do_SubState_03_ConfirmMeasurementResultDeletion},
        {"OP_IntervalMeasure::do_SubState_04_ShowErrorOccurredDeviceCommunication",
         &O::do_SubState_04_ShowErrorOccurredDeviceCommunication},
        {"OP_IntervalMeasure::do_SubState_05_01_WaitForMeasurementToStart",
         &O::do_SubState_05_01_WaitForMeasurementToStart},
        {"OP_IntervalMeasure::do_SubState_05_02_CheckIntervalMeasurementCount",
         &O::do_SubState_05_02_CheckIntervalMeasurementCount},
        {"OP_IntervalMeasure::do_SubState_06_UpdateMeasurementIntervals", &O::do_SubState_06_UpdateMeasurementIntervals},
        {"OP_IntervalMeasure::do_SubState_07_01_StartMeasurement", &O::do_SubState_07_01_StartMeasurement},
        {"OP_IntervalMeasure::do_SubState_07_02_CheckMeasurementResult", &O::do_SubState_07_02_CheckMeasurementResult},
        {"OP_IntervalMeasure::do_SubState_08_ComputeTimeDisplay", &O::do_SubState_08_ComputeTimeDisplay},
        {"OP_IntervalMeasure::do_SubState_09_AddMeasurementToList", &O::do_SubState_09_AddMeasurementToList},
        {"OP_IntervalMeasure::do_SubState_10_DisplayMeasurementResult", &O::do_SubState_10_DisplayMeasurementResult},
        {"OP_IntervalMeasure::do_SubState_11_FinalizeIntervalMeasurement",
         &O::do_SubState_11_FinalizeIntervalMeasurement},
        {nullptr, nullptr}, // no substate 16
        {"OP_IntervalMeasure::do_SubState_13_WaitForRunningThreadUpdate",
         &O::do_SubState_13_WaitForRunningThreadUpdate},
        {"OP_IntervalMeasure::do_SubState_14_AddRemainingMeasurementToList",
         &O::do_SubState_14_AddRemainingMeasurementToList},
    }};
    return table;
}

// The index is not checked, so callers pass the enum values. Index 16 would give a null name.
const char* OP_IntervalMeasure::LogName(int index)
{
    return Substates()[static_cast<std::size_t>(index)].logName;
}

void OP_IntervalMeasure::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    ActionPtr action = incoming;
    // The callback unwinds the operation: timers stop first so that no further tick is started for
    // a use case that is about to be popped. When Enter returns false, no substate runs for this
    // action.
    if (!SubstateRunner::Enter(action, substate, [&] {
            StopTimers();
            emit broadcast_CloseProgressDialog();
            PopUseCase(action);
        }))
        return;
    if (Is(action, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP)) {
        // Only while no measurement runs: the waiting step then ends the series.
        StopTimers();
        // The flag alone ends nothing. The action is swapped for a continue, so the waiting
        // substate runs now instead of at the next tick, sees the flag and turns to the remaining
        // results.
        applicationData->stopRequested = true;
        action = SubstateRunner::Continue();
    }
    RunSubstates(std::move(action));
}

// Handlers take the action by reference and may replace it for the one that runs next. The loop
// ends when a handler has to wait for an outside event.
void OP_IntervalMeasure::RunSubstates(ActionPtr action)
{
    const std::span<const Substate> table = Substates();
    for (;;) {
        // The null test catches index 16, which is inside the range but has no handler to call.
        if (substate < 0 || substate >= static_cast<int>(table.size())
            || !table[static_cast<std::size_t>(substate)].handler) {
            DebugLogger::Log(Text("%1: unknown substate!").arg(Text("OP_IntervalMeasure::process")),
                             LogCategory::WarningLog);
            return;
        }
        // Copied first because the handler changes substate. As lastSubstate is set after the
        // call, a handler that reads it sees its predecessor, which the countdown depends on.
        const int ran = substate;
        const bool more = (this->*(table[static_cast<std::size_t>(ran)].handler))(action);
        lastSubstate = ran;
        if (!more)
            return;
    }
}

bool OP_IntervalMeasure::OnlyContinue(int index, const ActionPtr& action)
{
    return SubstateRunner::OnlyContinue(LogName(index), action);
}

void OP_IntervalMeasure::StopTimers()
{
    waitTimer.stop();
    directTimer.stop();
}

void OP_IntervalMeasure::EmitProgress()
{
    emit broadcast_UpdateProgressBar(applicationData->progressBarData);
}

std::int64_t OP_IntervalMeasure::ElapsedMsSince(App::TimeStamp from) const
{
    // Whole milliseconds, with the rest cut off: 15,000 ticks give 1. Since this is the system
    // clock, setting the clock changes the result.
    return (clock->SystemNow() - from).count() / TicksPerMs;
}

bool OP_IntervalMeasure::do_SubState_00_Start(ActionPtr& action)
{
    if (!SubstateRunner::Begin(LogName(Start), action))
        return false;
    // Lets a series that is refused or cancelled before preparation pass the delivery check in
    // Finalize, as it has no results to send.
    delivery.SetRemainingSent();
    substate = SpecifyMode;
    return true;
}

bool OP_IntervalMeasure::do_SubState_01_SpecifyMeasurementMode(ActionPtr& action)
{
    if (!OnlyContinue(SpecifyMode, action))
        return false;
    substate = CheckListCount;
    return true;
}

bool OP_IntervalMeasure::do_SubState_02_01_CheckMeasurementResultListCount(ActionPtr& action)
{
    if (!OnlyContinue(CheckListCount, action))
        return false;
    const App::ApplicationData& data = *applicationData;
    // Unsigned, in 64 bits: the sum cannot wrap.
    const std::uint64_t planned = static_cast<std::uint32_t>(data.appSetupInfo.intervalMeasConditions.measurementTimes);
    // Exactly filling the list is allowed. With a capacity of 1000 and 950 results listed, 50
    // planned measurements go straight to the confirmation, while 51 first ask about losing old
    // results.
    substate = data.measurementList.size() + planned <= App::ListCapacity(data) ? Confirm : ConfirmDeletion;
    return true;
}

bool OP_IntervalMeasure::do_SubState_02_02_ShowConfirmationMessageBox(ActionPtr& action)
{
    // Runs twice: the continue action shows the question and waits, then the answer arrives as a
    // second action in the same substate.
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE: {
        const App::IntervalMeasConditions& interval = applicationData->appSetupInfo.intervalMeasConditions;
        const long times = static_cast<std::uint32_t>(interval.measurementTimes);
        const long seconds = static_cast<std::uint32_t>(interval.intervalSec);
        // asprintf does not check its arguments, so the message text must hold conversions for two
        // long values, the number of measurements before the seconds.
        const QString message = QString::asprintf(MESSAGE_MSG_INFO_MEASUREMENT_INTERVAL.toUtf8().constData(), times, seconds);
        emit broadcast_WaitingForUserResponse(message, QString(), QString(), MESSAGE_TITLE_CONFIRMATION,
                                              App::UserDialogType::Warning, App::UserDialogResponseConfig::OkCancel);
        // OK has the keyboard focus: Space starts the series.
        emit broadcast_AutoFocusMessageDialogFirstButton();
        return false;
    }
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        return ContinueAt(substate, Prepare, action);
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_CANCEL:
        // Nothing has been measured or prepared yet, so there are no remaining results to send on
        // the way out.
        return ContinueAt(substate, Finalize, action);
    default:
        SubstateRunner::LogUnhandled(LogName(Confirm), action);
        return false;
    }
}

bool OP_IntervalMeasure::do_SubState_02_03_PrepareForIntervalMeasurement(ActionPtr& action)
{
    if (!OnlyContinue(Prepare, action))
        return false;
    App::ApplicationData& data = *applicationData;
    // Comes before the device check because that exit goes through Finalize, which enables the
    // window again.
    emit broadcast_DisableUiForIntervalMeasurement();
    emit broadcast_DisableList();

    // The local copy keeps the device record alive while the shutter is handled, even if the
    // connection is replaced in the shared data.
    const std::shared_ptr<App::DeviceInfo> device = data.connectedDevice;
    if (!device) {
        substate = Finalize; // nothing to measure with: the window is enabled again
        return true;
    }
    // The return code is handed in so that the communication error substate can show its message.
    switch (FinderShutter::Open(device, lastRetCode)) {
    case FinderShutter::Outcome::Ready:
        break;
    case FinderShutter::Outcome::EscapePressed:
        actionCreator->UserInstrumentPressedEscButton(); // unwinds this operation
        return false;
    case FinderShutter::Outcome::Failed:
        substate = CommunicationError;
        return true;
    }

    // Results, counts and flags of an earlier series must be gone before the first wait, or an old
    // stop request would end this series at once.
    App::ResetIntervalStatistics(data);
    data.stopRequested = false;
    data.cancelRequested = false;
    delivery.Prepare();

    const App::IntervalMeasConditions& interval = data.appSetupInfo.intervalMeasConditions;
    App::ProgressBarData& progress = data.progressBarData;
    progress = {};
    // Pairs are current and total: a series of 10 with averaging over 4 starts at 0 of 10 and 0 of
    // 4.
    progress.measCount = {0, interval.measurementTimes};
    progress.intervalTime = {0, 0};
    progress.averagingCount = {0, data.appSetupInfo.averagingTimes};
    progress.measTime = {0, -1};
    emit broadcast_DisplayProgressDialog(App::ProgressBarType::IntervalMeasurement);
    EmitProgress();

    data.currentResult.reset(); // so the first measurement starts at once
    substate = WaitToStart;
    return true;
}

bool OP_IntervalMeasure::do_SubState_03_ConfirmMeasurementResultDeletion(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_WaitingForUserResponse(MESSAGE_MSG_WARN_LIST_DATA_FULL, QString(), QString(),
                                              MESSAGE_TITLE_CONFIRMATION, App::UserDialogType::Warning,
                                              App::UserDialogResponseConfig::YesNo);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        // Yes does not start the series or remove anything here. The normal confirmation still
        // follows.
        return ContinueAt(substate, Confirm, action);
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        return ContinueAt(substate, Finalize, action);
    default:
        SubstateRunner::LogUnhandled(LogName(ConfirmDeletion), action);
        return false;
    }
}

bool OP_IntervalMeasure::do_SubState_04_ShowErrorOccurredDeviceCommunication(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_WaitingForUserResponse(MESSAGE_MSG_ERR_COMM_ERR, CommonUtil::GetRetCodeMessage(lastRetCode.code),
                                              CommonUtil::GetComCommandLogText(applicationData->connectedDevice),
                                              MESSAGE_TITLE_COMMUNICATION_ERROR, App::UserDialogType::Error,
                                              App::UserDialogResponseConfig::Ok);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        // Leads through SendRemaining and not directly to Finalize, so the delivery is settled
        // before the window is enabled.
        return ContinueAt(substate, SendRemaining, action);
    default:
        SubstateRunner::LogUnhandled(LogName(CommunicationError), action);
        return false;
    }
}

// Entered by a continue at the start of each round and by a timer tick during the wait. Until the
// interval is over it alternates with the countdown substate, once per tick.
bool OP_IntervalMeasure::do_SubState_05_01_WaitForMeasurementToStart(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE) && !Is(action, ActionType::SYSTEM_TIMER_FIRED)) {
        SubstateRunner::LogUnhandled(LogName(WaitToStart), action);
        return false;
    }
    // The timer repeats, so it is stopped on entry and the countdown starts it again if more
    // waiting is needed.
    waitTimer.stop();
    App::ApplicationData& data = *applicationData;
    // Tested before the interval, so Stop wins even when the next measurement is already due.
    if (data.stopRequested)
        return ContinueAt(substate, SendRemaining, action);
    // The wait is measured from the previous result's time stamp. With 5 seconds the next
    // measurement may start once 50,000,000 ticks have passed, that exact moment included. With no
    // previous result there is no wait.
    const std::int64_t intervalSec = data.appSetupInfo.intervalMeasConditions.intervalSec;
    const std::shared_ptr<App::MeasurementResult>& previous = data.currentResult;
    // In 64 bits: long intervals do not wrap.
    if (previous && clock->SystemNow() < previous->timeStamp + App::TimeStamp::duration(intervalSec * TicksPerSecond))
        return ContinueAt(substate, Countdown, action);
    waitTickCount = 0;
    // Shows the interval as full, for example 5 of 5, since the countdown may not have drawn its
    // last step.
    data.progressBarData.intervalTime = {static_cast<int>(intervalSec), static_cast<int>(intervalSec)};
    EmitProgress();
    return ContinueAt(substate, StartMeasurement, action);
}

bool OP_IntervalMeasure::do_SubState_05_02_CheckIntervalMeasurementCount(ActionPtr& action)
{
    if (!OnlyContinue(CheckCount, action))
        return false;
    App::ApplicationData& data = *applicationData;
    // A failed measurement never gets here, so it is not counted. With 3 planned, counts 1 and 2
    // lead back to the wait and count 3 ends the series.
    ++data.intervalMeasCount;
    data.progressBarData.measCount.current = static_cast<int>(data.intervalMeasCount);
    EmitProgress();
    const auto planned = static_cast<std::uint32_t>(data.appSetupInfo.intervalMeasConditions.measurementTimes);
    substate = data.intervalMeasCount < planned ? WaitToStart : SendRemaining;
    return true;
}

bool OP_IntervalMeasure::do_SubState_06_UpdateMeasurementIntervals(ActionPtr& action)
{
    if (!OnlyContinue(Countdown, action))
        return false;
    App::ApplicationData& data = *applicationData;
    emit broadcast_WaitingForNextMeasurement();
    const int intervalSec = data.appSetupInfo.intervalMeasConditions.intervalSec;
    const std::int64_t elapsedMs = data.currentResult ? ElapsedMsSince(data.currentResult->timeStamp) : 0;
    const double remainingMs = intervalSec * msecPerSec - static_cast<double>(elapsedMs);
    // Shows whole elapsed seconds: at 3200 ms of a 5 second interval it is 3. In the last 100 ms
    // the full 5 is shown, as cutting off the fraction would leave 4 until the end.
    if (remainingMs > 0) {
        App::ProgressBarData& progress = data.progressBarData;
        progress.intervalTime.current =
            remainingMs < 100 ? intervalSec : static_cast<int>(static_cast<double>(elapsedMs) / msecPerSec);
        ++waitTickCount;
        // The averaging count of the finished measurement stays visible for ten passes and goes
        // back to 0 from the eleventh, about 100 ms into the wait.
        if (progress.averagingCount.total > 1 && waitTickCount > 10)
            progress.averagingCount.current = 0;
        progress.intervalTime.total = intervalSec;
        EmitProgress();
    }
    // lastSubstate is still the waiting substate here, so the next tick checks the interval again.
    // Returning false is what lets the event loop deliver that tick.
    substate = lastSubstate;
    waitTimer.start();
    return false;
}

bool OP_IntervalMeasure::do_SubState_07_01_StartMeasurement(ActionPtr& action)
{
    if (!OnlyContinue(StartMeasurement, action))
        return false;
    App::ApplicationData& data = *applicationData;
    // Set before the use case is pushed, so that ticks during the measurement and the continue
    // after it reach CheckResult.
    substate = CheckResult;
    directTimer.start();
    isRoundBaseSet = false;
    // Kept for comparison by pointer: until currentResult differs from it, the countdown has no
    // start time for this measurement.
    resultBeforeRequest = data.currentResult;
    // An averaging count of 0 or 1 means a single measurement. The averaging use case starts at 2.
    if (data.appSetupInfo.averagingTimes < 2) {
        data.progressBarData.averagingCount.current = 1;
        PushUseCase(UseCaseType::SubSingleMeasure);
    } else {
        PushUseCase(UseCaseType::SubAveragingMeasure);
    }
    return false;
}

bool OP_IntervalMeasure::do_SubState_07_02_CheckMeasurementResult(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE: {
        directTimer.stop();
        // Releases the old result, which this reference would otherwise keep alive until the next
        // request.
        resultBeforeRequest.reset();
        const std::shared_ptr<App::MeasurementResult>& result = applicationData->currentResult;
        // A missing or failed result ends the series and skips statistics, list and delivery.
        // Results gathered before it are still sent.
        return ContinueAt(substate, !result || result->failed ? SendRemaining : Statistics, action);
    }
    case ActionType::SYSTEM_TIMER_FIRED:
        CountDuringMeasurement();
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(CheckResult), action);
        return false;
    }
}

// Updates the seconds while the pushed use case is measuring. It changes no substate, so the
// operation keeps waiting for the continue action.
void OP_IntervalMeasure::CountDuringMeasurement()
{
    App::ApplicationData& data = *applicationData;
    if (data.cancelRequested) {
        directTimer.stop();
        return;
    }
    // Before the start time is set, the old result must not be used, or the seconds would run on
    // from the previous round.
    if (!data.currentResult || (!isRoundBaseSet && data.currentResult == resultBeforeRequest))
        return;
    if (!isRoundBaseSet) {
        // Taken once per measurement. If currentResult is replaced again during the same request,
        // the seconds keep counting from the first time stamp.
        roundBaseTicks = data.currentResult->timeStamp;
        isRoundBaseSet = true;
    }
    const int intervalSec = data.appSetupInfo.intervalMeasConditions.intervalSec;
    const std::int64_t elapsedMs = ElapsedMsSince(roundBaseTicks);
    const double remainingMs = intervalSec * msecPerSec - static_cast<double>(elapsedMs);
    App::ProgressPair& intervalTime = data.progressBarData.intervalTime;
    // A measurement may outlast its interval, so the display stops at the full value: for 5
    // seconds, 3200 ms shows 3, while 4950 ms and 7000 ms both show 5.
    intervalTime.current = remainingMs > 0 && remainingMs >= 100
        ? static_cast<int>(static_cast<double>(elapsedMs) / msecPerSec)
        : intervalSec;
    intervalTime.total = intervalSec;
    EmitProgress();
}

bool OP_IntervalMeasure::do_SubState_08_ComputeTimeDisplay(ActionPtr& action)
{
    if (!OnlyContinue(Statistics, action))
        return false;
    App::ApplicationData& data = *applicationData;
    const std::shared_ptr<App::MeasurementResult>& result = data.currentResult;
    // A result that neither failed nor completed is left out of the averages but still goes on to
    // the list.
    if (result && result->completed) {
        const QString name = Text(LogName(Statistics));
        // The divisor is a double, so fractions survive: 12,500 microseconds enter the statistics
        // as 12.5 ms.
        App::AddIntervalMeasurement(data, result->measTimeUsec / usecPerMsec);
        DebugLogger::Log(Text("%1: successfulMeasCount = %2").arg(name).arg(data.successfulMeasCount),
                         LogCategory::InfoLog);
        DebugLogger::Log(Text("%1: measTimeUSec = %2").arg(name).arg(result->measTimeUsec), LogCategory::InfoLog);
        DebugLogger::Log(Text("%1: totalMeasTimeMsec = %2").arg(name, QString::number(data.totalMeasTimeMsec, 'g', 6)),
                         LogCategory::InfoLog);
        DebugLogger::Log(Text("%1: aveMeasTimeMsec = %2").arg(name, QString::number(data.aveMeasTimeMsec, 'g', 6)),
                         LogCategory::InfoLog);
        emit broadcast_DisplayIntervalAverageMeasTime(data.aveMeasTimeMsec);
        // An unreported frequency has nothing to show.
        if (result->info.syncFrequency != App::NoConditionValue) {
            // The record holds hundredths, so 5994 is shown as 59.94.
            data.measSyncFrequency = result->info.syncFrequency / 100.0;
            emit broadcast_UpdateDisplayMeasSyncFreq(data.measSyncFrequency);
        }
    }
    substate = AddToList;
    return true;
}

bool OP_IntervalMeasure::do_SubState_09_AddMeasurementToList(ActionPtr& action)
{
    if (!OnlyContinue(AddToList, action))
        return false;
    App::AddCurrentResultToList(*applicationData);
    substate = Display;
    return true;
}

bool OP_IntervalMeasure::do_SubState_10_DisplayMeasurementResult(ActionPtr& action)
{
    if (!OnlyContinue(Display, action))
        return false;
    // A copy of the pointer, so the result outlives a change of currentResult while it is
    // delivered and tested below.
    const std::shared_ptr<App::MeasurementResult> result = applicationData->currentResult;
    delivery.Deliver(result);
    emit broadcast_UnselectList();
    // Blocks the calling thread for 20 ms before the series goes on, so no action is handled here
    // meanwhile.
    if (result && result->firstResponseFailed)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    substate = CheckCount;
    return true;
}

bool OP_IntervalMeasure::do_SubState_11_FinalizeIntervalMeasurement(ActionPtr& action)
{
    if (!OnlyContinue(Finalize, action))
        return false;
    // Sends the operation to WaitForThread, which returns here after one tick. The pair repeats
    // until the delivery reports that everything is sent, so the window is not enabled early.
    if (!delivery.IsRemainingSent()) {
        substate = WaitForThread;
        return true;
    }
    // Cleared here as well as in the preparation, so that the request does not outlive the series
    // in the shared data.
    applicationData->stopRequested = false;
    emit broadcast_AdjustListColumnWidths();
    emit broadcast_DisplayEndOfList();
    emit broadcast_CloseProgressDialog();
    emit broadcast_EnableUiForIntervalMeasurement();
    emit broadcast_UnselectList();
    // Comes last, after the window has been told that the series is over, because popping ends
    // this use case.
    PopUseCase();
    return false;
}

bool OP_IntervalMeasure::do_SubState_13_WaitForRunningThreadUpdate(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        // Returning to the event loop between checks keeps the window responsive, where a blocking
        // wait would hold it up.
        waitTimer.start();
        return false;
    case ActionType::SYSTEM_TIMER_FIRED:
        waitTimer.stop();
        return ContinueAt(substate, Finalize, action);
    default:
        SubstateRunner::LogUnhandled(LogName(WaitForThread), action);
        return false;
    }
}

bool OP_IntervalMeasure::do_SubState_14_AddRemainingMeasurementToList(ActionPtr& action)
{
    if (!OnlyContinue(SendRemaining, action))
        return false;
    // Must run before Finalize, which would otherwise keep polling for results that nobody has
    // sent.
    delivery.SendRemaining();
    substate = Finalize;
    return true;
}
