#pragma once

// Where a thread of this process is, seen through /proc: a test waits until a reader or a worker
// really waits in poll() before it acts, instead of sleeping and hoping that it got there.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <set>
#include <utility>

namespace testsupport {

class ThreadProbe {
public:
    explicit ThreadProbe(pid_t thread = 0) : thread_(thread) {}
    // The calling thread.
    static ThreadProbe Current();

    pid_t Id() const { return thread_; }
    bool Valid() const { return thread_ > 0; }

    // The thread is blocked in poll() or ppoll() now.
    bool WaitsInPoll() const;
    // Bytes the thread has read so far (read() and its kin, from any descriptor).
    std::uint64_t BytesRead() const;

    // Waits until the thread is blocked in poll(); false when `limit` passes first.
    bool AwaitPollWait(std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    // Waits until the thread has read `count` bytes more than `before` (a BytesRead value) and is
    // blocked in poll() again; false when `limit` passes first.
    bool AwaitReadThenPollWait(std::uint64_t before, std::uint64_t count,
                               std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

private:
    pid_t thread_;
};

// Runs `work` on a thread of its own, as std::async does; `thread` is that thread's probe once
// this returns.
template <typename Work>
auto AsyncOnProbedThread(ThreadProbe& thread, Work work) -> std::future<decltype(work())>
{
    auto started = std::make_shared<std::promise<ThreadProbe>>();
    std::future<ThreadProbe> probe = started->get_future();
    auto result = std::async(std::launch::async, [started, work = std::move(work)]() mutable {
        started->set_value(ThreadProbe::Current());
        return work();
    });
    thread = probe.get();
    return result;
}

// The threads of this process now.
std::set<pid_t> ThreadIds();
// Waits until a thread that is not in `known` is blocked in poll(); an invalid probe when `limit`
// passes first.
ThreadProbe AwaitNewThreadInPoll(const std::set<pid_t>& known,
                                 std::chrono::milliseconds limit = std::chrono::seconds(10));

} // namespace testsupport
