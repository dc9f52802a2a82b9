/*
 * Starts a background loop that polls the connected instrument, then pops the use case while the
 * loop goes on. The second substate joins an earlier loop, takes over the device, asks three
 * set-up methods which polls apply and starts a thread if at least one does. The loop runs the
 * chosen checks once per cycle and ends on stopPolling or when a check finds the instrument lost.
 * Its thread works on members of this object, so device, timers and counters are set before it
 * starts and the destructor joins it, while the sync mode crosses between the threads as an
 * atomic.
 */
#include "operations/OP_DevicePolling.h"
#include "operations/OperationCommon.h"

#include "device/DeviceCommSettings.h"
#include "device/DeviceCommUtil.h"

#include <QDeadlineTimer>
#include <QThread>

#include <array>
#include <cmath>
#include <limits>
#include <utility>

using SubstateRunner::Continue;
using SubstateRunner::Is;

namespace {

using Operations::NoResponseCode;
// A poll that got no reply within its reply time-out: the instrument has stopped answering.
constexpr int NoReplyCode = 2015;
// Slept after the checks of each cycle, so it is also about the longest a stop request waits once
// the checks are done.
constexpr int CycleMs = 250;
constexpr qint64 MinIntervalMs = 1000; // between two key presses, between two frequency reads
constexpr int ExternalSync = 2;

// Consecutive unparsable replies after which an instrument that still babbles counts as lost.
constexpr int LostAfterUnparsableReplies = 3;
// A reply the plug-in could not parse; a line without a readable status code arrives as the
// instrument's ER99.
constexpr VQX::RetCode UnparsableReply{2999, 0};
constexpr VQX::RetCode UnreadableStatus{1099, 16};

// Either code means that nothing came back, which counts as a lost instrument at the first
// occurrence. Unparsable replies need several in a row.
bool IsNoResponse(const VQX::RetCode& result)
{
    return result.code == NoResponseCode || result.code == NoReplyCode;
}

bool IsUnparsable(const VQX::RetCode& result)
{
    return result == UnparsableReply || result == UnreadableStatus;
}

void LogAt(const char* where, const char* text, int category = LogCategory::WarningLog)
{
    DebugLogger::Log(QString::fromLatin1(text).arg(QString::fromLatin1(where)), category);
}

} // namespace

OP_DevicePolling::OP_DevicePolling(std::shared_ptr<App::ApplicationData> applicationData,
                                   std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::DevicePolling, std::move(actionCreator))
    , applicationData(std::move(applicationData))
{
}

OP_DevicePolling::~OP_DevicePolling()
{
    // The thread's function uses this object, so it must have ended before the members go.
    // stopPolling is shared through the application data and is left alone when no task is
    // running.
    if (pollingThread && !pollingThread->isFinished())
        applicationData->stopPolling = true;
    WaitForPollingTask(-1);
}

bool OP_DevicePolling::WaitForPollingTask(int timeoutMs)
{
    // Without a thread there is nothing to wait for and the answer is true. A negative time-out is
    // turned into an unbounded wait.
    return !pollingThread || pollingThread->wait(timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                               : QDeadlineTimer(timeoutMs));
}

std::span<const OP_DevicePolling::Substate> OP_DevicePolling::Substates()
{
    static constexpr std::array<Substate, 2> table{{
        {"OP_DevicePolling::do_SubState_00_Start", &OP_DevicePolling::do_SubState_00_Start},
        {"OP_DevicePolling::do_SubState_01_StartPollingTask", &OP_DevicePolling::do_SubState_01_StartPollingTask},
    }};
    return table;
}

void OP_DevicePolling::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    ActionPtr action = incoming;
    // Handled before the substates, so a disconnected instrument ends the use case whichever
    // substate is current.
    if (Is(action, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT)) {
        PopUseCase(action);
        return;
    }
    // A start action begins again at the first substate, whatever an earlier run left behind.
    if (Is(action, ActionType::SYSTEM_START_CURRENT_USE_CASE))
        substate = 0;
    SubstateRunner::Run(*this, Substates(), substate, action, "OP_DevicePolling::process");
}

bool OP_DevicePolling::do_SubState_00_Start(ActionPtr& action)
{
    if (!SubstateRunner::Begin(Substates()[0].logName, action))
        return false;
    substate = 1;
    return true;
}

bool OP_DevicePolling::do_SubState_01_StartPollingTask(ActionPtr& action)
{
    static constexpr char name[] = "OP_DevicePolling::do_SubState_01_StartPollingTask";
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        SubstateRunner::LogUnhandled(name, action);
        return false;
    }
    // Two tasks never poll at once: the old one ends within one cycle.
    if (pollingThread && !pollingThread->isFinished())
        applicationData->stopPolling = true;
    // The join must come before stopPolling is cleared, or the old loop could read false again and
    // carry on beside the new one. It must also come before device is replaced, as the running
    // task reads that pointer without a lock. The calling thread is blocked until the old task has
    // ended.
    WaitForPollingTask(-1);
    pollingThread.reset();
    applicationData->stopPolling = false;

    device = applicationData->connectedDevice;
    if (!device) {
        LogAt(name, "%1: null target device!");
        PopUseCase();
        return false;
    }
    // At most one of the first two is true, because the disconnection poll is set up for
    // instruments without key detection. If all three are false, no thread is started and the use
    // case just pops.
    const bool pollMeasureKey = SetupBodyKeyPoll();
    const bool pollDisconnection = SetupDisconnectedStatePoll();
    const bool pollSyncFrequency = SetupExtFreqPoll();
    if (pollMeasureKey || pollDisconnection || pollSyncFrequency) {
        // An invalid timer lets a check through, so the first cycle polls at once instead of
        // waiting out the minimum interval.
        keyTimer.invalidate();
        syncFrequencyTimer.invalidate();
        lostReported = false;
        unparsableInARow = 0;
        // Called directly here so that the first cycle already sees the current mode. Later
        // refreshes are queued by the task itself.
        RefreshSyncMode();
        // A thread of its own: the loop sleeps between its polls and ends only when told or when the
        // instrument is lost, so it holds no pool thread (common/ProgramPool.h).
        pollingThread.reset(QThread::create([this, pollMeasureKey, pollDisconnection, pollSyncFrequency] {
            RunPollingTask(pollMeasureKey, pollDisconnection, pollSyncFrequency);
        }));
        pollingThread->start();
    }
    // The use case leaves while the thread goes on, so this object has to outlive its own run.
    PopUseCase();
    return false;
}

// ---- Set-up ---------------------------------------------------------------------------------------

bool OP_DevicePolling::SetupBodyKeyPoll()
{
    static constexpr char name[] = "OP_DevicePolling::SetupBodyKeyPoll";
    // Dropped first, so that a failed set-up does not leave an interface of an earlier instrument
    // behind.
    measureButtonState.reset();
    if (!device->dataProfile.supportedFeatures.keyMeasurementPressedDetection) {
        LogAt(name, "%1: key measurement pressed detection is not supported!");
        return false;
    }
    // The instrument's own handling of the key is switched off, and presses are then picked up by
    // polling. If that fails, the key is not polled.
    if (DeviceCommUtil::IsFailed(DeviceCommUtil::EnableHardwareMeasureButton(false, device))) {
        LogAt(name, "%1: failed to disable main unit key measurement!");
        return false;
    }
    measureButtonState = std::dynamic_pointer_cast<VQX::IHardwareMeasureButtonPressedState>(device->sensor);
    if (!measureButtonState) {
        LogAt(name, "%1: null IHardwareMeasureButtonPressedState type!");
        return false;
    }
    return true;
}

bool OP_DevicePolling::SetupDisconnectedStatePoll()
{
    static constexpr char name[] = "OP_DevicePolling::SetupDisconnectedStatePoll";
    backLight.reset();
    // Instruments with key detection need no separate probe: their key poll yields the same return
    // codes, and RunBodyKeyCheck looks for a loss in them.
    if (device->dataProfile.supportedFeatures.keyMeasurementPressedDetection)
        return false;
    backLight = std::dynamic_pointer_cast<VQX::IBackLight>(device->sensor);
    if (!backLight) {
        LogAt(name, "%1: null IBackLight type!");
        return false;
    }
    LogAt(name, "%1: Disconnects through ESC key will be monitored by sending BALR command");
    return true;
}

bool OP_DevicePolling::SetupExtFreqPoll()
{
    extSyncFrequency = std::dynamic_pointer_cast<VQX::IExtSyncFrequency>(device->sensor);
    if (!extSyncFrequency) {
        LogAt("OP_DevicePolling::SetupExtFreqPoll", "%1: null IExtSyncFrequency type!");
        return false;
    }
    return true;
}

void OP_DevicePolling::RefreshSyncMode()
{
    const App::ValidPair<int>& mode = applicationData->appMeasConditions.measSettings.syncMode;
    // The value -1 differs from ExternalSync, so without a valid mode the frequency is not read.
    syncMode = mode.valid ? mode.value : -1;
}

// ---- The task -------------------------------------------------------------------------------------

void OP_DevicePolling::RunPollingTask(bool pollMeasureKey, bool pollDisconnection, bool pollSyncFrequency)
{
    const std::atomic<bool>& stop = applicationData->stopPolling;
    while (!stop) {
        bool keepGoing = true;
        // The check stands to the left of && so that it runs even after an earlier one has
        // reported a loss. Swapping the operands would skip it.
        if (pollMeasureKey)
            keepGoing = RunBodyKeyCheck() && keepGoing;
        if (pollDisconnection)
            keepGoing = RunDisconnectionCheck() && keepGoing;
        if (pollSyncFrequency) {
            keepGoing = RunExtFreqCheck() && keepGoing;
            // The application's conditions belong to the store's thread: it copies the mode for
            // the next cycle.
            QMetaObject::invokeMethod(this, [this] { RefreshSyncMode(); }, Qt::QueuedConnection);
        }
        // Tested after the cycle's checks and before the sleep, so the thread ends at once when
        // the instrument is lost.
        if (!keepGoing)
            return;
        QThread::msleep(CycleMs);
    }
}

bool OP_DevicePolling::MayCallInstrument() const
{
    // The stop flag is read again before each check, so a stop set during one check spares the
    // instrument the next call. A check that is skipped here returns true, which keeps the loop
    // alive.
    return !applicationData->stopPolling && applicationData->measureButtonEnabled;
}

bool OP_DevicePolling::CountsAsLost(const VQX::RetCode& result)
{
    if (IsNoResponse(result))
        return true;
    if (!IsUnparsable(result)) {
        // A reply that can be parsed shows that the instrument still talks, even if it reports an
        // error, so the row starts again from zero.
        unparsableInARow = 0;
        return false;
    }
    // The counter is shared by the checks. An unparsable key poll gives 1, an unparsable frequency
    // read in the same cycle gives 2, and the next cycle's unparsable key poll gives 3, which
    // counts as lost.
    return ++unparsableInARow >= LostAfterUnparsableReplies;
}

void OP_DevicePolling::ReportLostInstrument()
{
    if (lostReported)
        return;
    // Two checks can both find the loss within one cycle. The flag limits that to one action and
    // is lowered again when a new task is started.
    lostReported = true;
    actionCreator->UserInstrumentPressedEscButton();
}

bool OP_DevicePolling::RunBodyKeyCheck()
{
    // The timer runs only after a press. Until then the key is polled in each cycle; after a press
    // the poll rests for more than 1000 ms, so a key held down is not reported four times a
    // second.
    if (!MayCallInstrument() || (keyTimer.isValid() && keyTimer.elapsed() <= MinIntervalMs))
        return true;
    bool pressed = false;
    const VQX::RetCode result = DeviceCommUtil::GetHardwareMeasureButtonPressedState(pressed, device);
    // Judged before the general failure test, which would otherwise return true and keep the loop
    // going on a dead connection.
    if (CountsAsLost(result)) {
        ReportLostInstrument();
        return false;
    }
    if (DeviceCommUtil::IsFailed(result))
        return true;
    if (pressed) {
        LogAt("OP_DevicePolling::RunBodyKeyCheck", "%1: HW Measure button is pressed", LogCategory::InfoLog);
        actionCreator->UserInstrumentPressedMeasureButton();
        keyTimer.start();
    }
    return true;
}

bool OP_DevicePolling::RunDisconnectionCheck()
{
    if (!MayCallInstrument())
        return true;
    int first = 0;
    int second = 0;
    // The two values read are thrown away: the call serves to see whether the instrument answers,
    // and an ordinary error code is answer enough.
    if (!CountsAsLost(DeviceCommUtil::GetBacklightMode(first, second, device)))
        return true;
    ReportLostInstrument();
    return false;
}

bool OP_DevicePolling::RunExtFreqCheck()
{
    if (!MayCallInstrument() || syncMode != ExternalSync
        || (syncFrequencyTimer.isValid() && syncFrequencyTimer.elapsed() <= MinIntervalMs))
        return true;
    // Started before the read, so failed reads are spaced out as well. If the checks took no time,
    // the cycle 1000 ms later would still be skipped and the one at 1250 ms would read again.
    syncFrequencyTimer.start();
    double frequency = 0.0;
    const VQX::RetCode result = DeviceCommUtil::GetExternalSyncFrequency(frequency, device);
    // Called once per result, successes included, because it also updates the count of unparsable
    // replies.
    const bool lost = CountsAsLost(result);
    if (DeviceCommUtil::IsFailed(result)) {
        LogAt("OP_DevicePolling::RunExtFreqCheck", "%1: GetExternalSyncFrequency failed!");
        if (lost) {
            ReportLostInstrument();
            return false;
        }
        // No value is known: the last one is withdrawn once, never replaced by a made-up 0 Hz.
        if (!std::isnan(applicationData->extSyncFrequency.load())) {
            applicationData->extSyncFrequency = std::numeric_limits<double>::quiet_NaN();
            emit broadcast_ExternalFrequencyChanged(std::numeric_limits<double>::quiet_NaN());
        }
        return true;
    }
    // A NaN on either side counts as a change.
    if (!(frequency == applicationData->extSyncFrequency)) {
        // Stored before the signal goes out, so a receiver that reads the shared value finds the
        // new one. With 50.0 stored, another 50.0 is silent; with NaN stored, any reading is
        // announced.
        applicationData->extSyncFrequency = frequency;
        emit broadcast_ExternalFrequencyChanged(frequency);
    }
    return true;
}
