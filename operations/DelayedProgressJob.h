#pragma once

// The progress window of instrument work that blocks the store's thread: a job on the program's
// pool (common/ProgramPool.h) waits a delay (3 s) and then, unless the work has ended, calls the
// owner's function, which asks for the progress window. Work that ends within the delay never
// shows it.
//
// Every Start begins a new run with its own number. The function is called on the pool thread
// with the job's lock held, and only while the run that started the job is still working; Finish
// takes the same lock. So once Finish has returned, no call of that run is under way or to come,
// and a call that came first has emitted everything before the owner's closing signals. A job
// left from an earlier run never calls during a later one.
//
// The store's thread is blocked while the job is due, so the job cannot ask that thread to open
// the window: the lock and the run number give the same order instead.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class DelayedProgressJob {
public:
    static constexpr std::chrono::milliseconds DefaultDelay{3000};

    explicit DelayedProgressJob(std::chrono::milliseconds delay = DefaultDelay);
    // Ends the current run and waits for every job of this object to return.
    ~DelayedProgressJob();
    DelayedProgressJob(const DelayedProgressJob&) = delete;
    DelayedProgressJob& operator=(const DelayedProgressJob&) = delete;

    // Begins a run (ending the one before) and starts its job; `onDue` runs at most once, on a
    // pool thread, after the delay.
    void Start(std::function<void()> onDue);
    // Ends the current run; nothing of it is called after this returns. Harmless without a run.
    void Finish();

    bool IsWorking() const;
    std::uint64_t RunNumber() const;
    std::chrono::milliseconds Delay() const;
    void SetDelay(std::chrono::milliseconds delay);
    // Blocks until no job of this object is left; false when the time is up.
    bool WaitForJobs(std::chrono::milliseconds timeout) const;

private:
    void Wait(std::uint64_t run, std::chrono::steady_clock::time_point due, const std::function<void()>& onDue);

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::chrono::milliseconds delay;
    std::uint64_t run = 0;
    bool working = false;
    int jobs = 0; // jobs started and not yet returned
};
