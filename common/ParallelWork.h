#pragma once

// Plain threads that share one piece of work: the large list jobs (collation, export texts) split
// their cells over a few helpers beside the pool thread they run on.

#include <QThread>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace ParallelWork {

// Helper threads that run one piece of work. An exception in a helper ends that helper and comes
// out of Join on the starting thread. The work must outlive the helpers; the destructor joins them.
class Helpers {
public:
    template <typename Work> Helpers(int count, const Work& work)
    {
        threads.reserve(static_cast<std::size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i) {
            try {
                threads.emplace_back([this, &work] { Run(work); });
            } catch (const std::system_error&) {
                break; // no more threads to be had: the others do the share of this one
            }
        }
    }
    ~Helpers() { JoinAll(); }
    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;

    int Started() const { return static_cast<int>(threads.size()); }
    void Join()
    {
        JoinAll();
        if (failure)
            std::rethrow_exception(std::exchange(failure, nullptr));
    }

private:
    template <typename Work> void Run(const Work& work)
    {
        try {
            work();
        } catch (...) {
            std::lock_guard lock(mutex);
            if (!failure)
                failure = std::current_exception();
        }
    }
    void JoinAll()
    {
        for (std::thread& thread : threads) {
            if (thread.joinable())
                thread.join();
        }
    }

    std::vector<std::thread> threads;
    std::mutex mutex;
    std::exception_ptr failure;
};

// Runs work() on `threads` threads, the calling one among them, and returns when all are done.
// The work shares itself out (see ChunkCounter), so fewer threads than asked still finish it.
template <typename Work> void RunOnThreads(int threads, const Work& work)
{
    Helpers helpers(threads - 1, work);
    work();
    helpers.Join();
}

// Hands out the chunks [first, first + size) of `count` items, each once.
class ChunkCounter {
public:
    ChunkCounter(qsizetype count, qsizetype size) : count(count), size(size) {}
    // False when none is left.
    bool Next(qsizetype& first, qsizetype& last)
    {
        first = next.fetch_add(size, std::memory_order_relaxed);
        if (first >= count)
            return false;
        last = std::min(first + size, count);
        return true;
    }

private:
    const qsizetype count;
    const qsizetype size;
    std::atomic<qsizetype> next{0};
};

// Runs work(first, last) over the chunks of `count` items of `size` each, shared out among
// `threads` threads (see RunOnThreads); returns when all are done.
template <typename Work> void ForEachChunk(int threads, qsizetype count, qsizetype size, const Work& work)
{
    ChunkCounter chunks(count, size);
    RunOnThreads(threads, [&] {
        qsizetype first = 0;
        qsizetype last = 0;
        while (chunks.Next(first, last))
            work(first, last);
    });
}

// Threads for a job of `items` items: 1 below `parallelMinimum`, else the CPUs the calling thread
// may run on (its affinity, as taskset or a container's CPU set leaves it, not the machine's
// cores), at most `maximum`. More threads than CPUs only take turns, and the job's thread, which
// takes the chunks in order, waits for its turn behind them.
inline int ThreadsFor(qsizetype items, qsizetype parallelMinimum, int maximum)
{
    if (items < parallelMinimum)
        return 1;
    return std::clamp(QThread::idealThreadCount(), 1, maximum);
}

} // namespace ParallelWork
