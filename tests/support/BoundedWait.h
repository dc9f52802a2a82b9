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
#include <tuple>
#include <type_traits>
#include <utility>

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

// Stops the run unless `done` holds within `ms`.
template <class Done>
void Holds(Done&& done, const char* what, int ms = DefaultMs)
{
    if (!Until(std::forward<Done>(done), ms))
        Fail(what, ms);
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

// A std::thread whose join has a bound: Join waits for the end of the thread's function and stops
// the run, naming what it waited for, when that does not come. Destroyed while still joinable, it
// joins with the default bound.
class Thread {
public:
    Thread() = default;
    template <class F, class... Args>
        requires(!std::is_same_v<std::decay_t<F>, Thread>)
    explicit Thread(F&& body, Args&&... args)
    {
        std::promise<void> ended;
        end = ended.get_future();
        thread = std::thread(
            [ended = std::move(ended), body = std::forward<F>(body),
             bound = std::make_tuple(std::forward<Args>(args)...)]() mutable {
                std::apply(body, std::move(bound));
                ended.set_value();
            });
    }
    Thread(Thread&&) noexcept = default;
    Thread& operator=(Thread&& other) noexcept
    {
        if (thread.joinable())
            Join("a thread of the test replaced while running");
        thread = std::move(other.thread);
        end = std::move(other.end);
        return *this;
    }
    ~Thread()
    {
        if (thread.joinable())
            Join("the end of a thread of the test");
    }

    bool Joinable() const { return thread.joinable(); }
    void Join(const char* what, int ms = DefaultMs)
    {
        StdFutureReady(end, what, ms);
        thread.join();
    }

private:
    std::future<void> end;
    std::thread thread;
};

} // namespace BoundedWait
