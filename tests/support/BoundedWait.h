#pragma once

// Waits of the tests that end. Each has a generous bound; when the bound runs out, the wait says
// what it waited for. A wait the test cannot go on without (a thread or a task that would be
// destroyed while it still runs) stops the run with that message rather than hanging until the
// CTest time-out. The waits for Qt threads and tasks are in BoundedQtWait.h.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>

namespace BoundedWait {

// Long enough for a machine with every core busy; a wait that ends at all ends far sooner.
inline constexpr int DefaultMs = 30000;

[[noreturn]] inline void Fail(const char* what, int ms)
{
    std::fprintf(stderr, "Waited %d ms for %s: it did not come.\n", ms, what);
    std::fflush(stderr);
    std::abort();
}

// Polls `done` until it holds; false once `ms` have passed.
template <class Done>
bool Until(Done&& done, int ms = DefaultMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

template <class Future>
void StdFutureReady(const Future& future, const char* what, int ms = DefaultMs)
{
    if (future.wait_for(std::chrono::milliseconds(ms)) != std::future_status::ready)
        Fail(what, ms);
}

// A condition variable's wait for `done`, under `lock`.
template <class Done>
void Condition(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, Done&& done, const char* what,
               int ms = DefaultMs)
{
    if (!changed.wait_for(lock, std::chrono::milliseconds(ms), done))
        Fail(what, ms);
}

} // namespace BoundedWait
