/*
 * One condition variable carries the traffic both ways: Start, Finish and the destructor wake a
 * sleeping job, and a returning job wakes whoever waits for the job count to reach zero. The
 * function given to Start must not call back into this object, since the mutex is held during the
 * call and is not recursive.
 */
#include "operations/DelayedProgressJob.h"

#include "common/ProgramPool.h"

#include <utility>

DelayedProgressJob::DelayedProgressJob(std::chrono::milliseconds delay)
    : delay(delay)
{
}

DelayedProgressJob::~DelayedProgressJob()
{
    std::unique_lock lock(mutex);
    working = false;
    changed.notify_all();
    changed.wait(lock, [this] { return jobs == 0; });
}

void DelayedProgressJob::Start(std::function<void()> onDue)
{
    std::uint64_t thisRun = 0;
    std::chrono::steady_clock::time_point due;
    {
        std::lock_guard lock(mutex);
        thisRun = ++run;
        working = true;
        // Counted before the pool gets the job, so the destructor also waits for one that is still
        // queued.
        ++jobs;
        // Fixed here, so time spent queued in the pool counts towards the delay.
        due = std::chrono::steady_clock::now() + delay;
        changed.notify_all(); // an earlier run's job gives up now
    }
    // The future is not kept: the destructor waits for the job through `jobs`.
    (void)ProgramPool::Run([this, thisRun, due, onDue = std::move(onDue)] { Wait(thisRun, due, onDue); });
}

void DelayedProgressJob::Wait(std::uint64_t thisRun, std::chrono::steady_clock::time_point due,
                              const std::function<void()>& onDue)
{
    std::unique_lock lock(mutex);
    const auto ended = [this, thisRun] { return !working || run != thisRun; };
    if (!changed.wait_until(lock, due, ended) && onDue)
        onDue(); // still this run, still working: the lock keeps Finish waiting until it returns
    // Counted down and notified under the lock, so the destructor cannot see zero and free the
    // members before notify_all is done.
    --jobs;
    changed.notify_all();
}

void DelayedProgressJob::Finish()
{
    std::lock_guard lock(mutex);
    working = false;
    changed.notify_all();
}

bool DelayedProgressJob::IsWorking() const
{
    std::lock_guard lock(mutex);
    return working;
}

std::uint64_t DelayedProgressJob::RunNumber() const
{
    std::lock_guard lock(mutex);
    return run;
}

std::chrono::milliseconds DelayedProgressJob::Delay() const
{
    std::lock_guard lock(mutex);
    return delay;
}

void DelayedProgressJob::SetDelay(std::chrono::milliseconds newDelay)
{
    std::lock_guard lock(mutex);
    delay = newDelay;
}

bool DelayedProgressJob::WaitForJobs(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, timeout, [this] { return jobs == 0; });
}
