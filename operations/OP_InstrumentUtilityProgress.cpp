// The two progress tasks of the instrument utility. They run on the program's pool while a long
// instrument job runs on the operation's thread, only emit signals, and stop when their own
// cancellation flag is set; every pause is slept in slices of at most 100 ms.

#include "operations/OP_InstrumentUtility.h"

#include "common/ProgramPool.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr int SleepSliceMs = 100;

// A steady clock keeps the elapsed time right when the system time is changed during a job.
long long SteadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

bool OP_InstrumentUtility::IsProgressTaskRunning() const
{
    return progressFuture.isRunning();
}

// Returns true once the whole pause has passed and false as soon as cancellation is seen. A zero
// or negative pause returns true at once unless the flag is already set.
bool OP_InstrumentUtility::SleepUnlessCancelled(int ms, const std::atomic<bool>& cancelled)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(ms, 0));
    while (!cancelled.load()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
        // `left` is cut to whole milliseconds, so in the last fraction it is 0. The extra 100
        // microseconds keep the loop from spinning there.
        std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(SleepSliceMs)) +
                                    std::chrono::microseconds(100));
    }
    return false;
}

// Both figures are whole seconds, the elapsed one cut down: 2.9 s is sent as 2. It is not capped
// at the total, so a job that overruns its estimate reports more than the total.
void OP_InstrumentUtility::EmitElapsed(int totalSec, long long startNs)
{
    App::ProgressBarData data;
    data.jobProgress.total = totalSec;
    data.jobProgress.current = static_cast<int>(static_cast<double>(SteadyNowNs() - startNs) / 1e9);
    emit broadcast_UpdateProgressBar(data);
}

void OP_InstrumentUtility::RunClearDataProgressTask(std::shared_ptr<std::atomic<bool>> cancelled)
{
    // Taken before the pauses, so they count as elapsed time: with pauses of 3 s together the bar
    // starts at 3, not 0.
    const long long start = SteadyNowNs();
    emit broadcast_SetBusyCursor();
    // A job that ends within this pause never opens the dialog.
    if (!SleepUnlessCancelled(clearDataFirstPauseMs, *cancelled))
        return;
    emit broadcast_UnsetCursor();
    emit broadcast_DisplayProgressDialog(App::ProgressBarType::InstrumentCommunication);
    emit broadcast_CommunicationToInstrumentOngoing(true);
    if (!SleepUnlessCancelled(clearDataSecondPauseMs, *cancelled))
        return;
    emit broadcast_ShowClearDataProgressBarInDialog();
    emit broadcast_CommunicationToInstrumentOngoing(true);
    const int total = static_cast<int>(clearDataProgressTotalSec);
    // The result of the pause is not needed, as the loop condition reads the flag again.
    while (!cancelled->load()) {
        EmitElapsed(total, start);
        SleepUnlessCancelled(progressUpdateIntervalMs, *cancelled);
    }
}

void OP_InstrumentUtility::RunCommunicationProgressTask(double estimatedSec,
                                                        std::shared_ptr<std::atomic<bool>> cancelled)
{
    emit broadcast_DisplayProgressDialog(App::ProgressBarType::InstrumentWrite);
    emit broadcast_CommunicationToInstrumentOngoing(true);
    const int total = static_cast<int>(estimatedSec);
    const long long start = SteadyNowNs();
    while (!cancelled->load()) {
        EmitElapsed(total, start);
        SleepUnlessCancelled(progressUpdateIntervalMs, *cancelled);
    }
}

// The flag must be set before the wait: the tasks loop until they are cancelled, so the wait alone
// would not end. Before the first task there is no flag yet, hence the null check.
void OP_InstrumentUtility::StopProgressTask()
{
    if (progressCancelled)
        progressCancelled->store(true);
    progressFuture.waitForFinished();
}

void OP_InstrumentUtility::StartWriteProgress(double estimatedSec)
{
    if (estimatedSec < progressDialogThresholdSec)
        return;
    // Only one task at a time; a task only ends when it is cancelled.
    StopProgressTask();
    // Each task gets a new flag, held by both sides, so starting a task cannot revive a cancelled
    // one. The task also uses `this`, so the operation must outlive it.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    progressCancelled = cancelled;
    progressFuture = ProgramPool::Run([this, estimatedSec, cancelled] {
        RunCommunicationProgressTask(estimatedSec, cancelled);
    });
}

void OP_InstrumentUtility::StartClearDataProgress()
{
    StopProgressTask();
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    progressCancelled = cancelled;
    progressFuture = ProgramPool::Run([this, cancelled] { RunClearDataProgressTask(cancelled); });
}
