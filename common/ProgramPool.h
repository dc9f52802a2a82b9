#pragma once

// The program's own thread pool, for its jobs that run long, sleep or wait: the list's collation and
// export texts, the interval series' batches, the diagram's background, the delayed and the
// endless progress jobs. Qt's global pool (QThreadPool::globalInstance()) is left to Qt: Qt 6.4's
// raster engine cuts a large fill into pieces that it runs there and waits for on the GUI thread,
// and that pool has as many threads as the CPUs the process may use (one under `taskset -c 0` or in
// a one-CPU VM). A job of ours held there made the window's paints wait until it ended, and for
// ever when it never ended (docs/ARCHITECTURE.md).
//
// Sized for the jobs, not for the CPUs: a job never queues behind another of ours, also when some of
// them sleep (a progress job waits 3 s, another runs until it is cancelled). The program has a
// handful at once; the cap only keeps a fault from making threads without end. The CPU work inside
// a job follows the CPUs by itself (ParallelWork::ThreadsFor). Threads are made when a job needs one
// and end after 30 s without work. A job that is not yet running when its future is waited for
// runs on the waiting thread (QFuture::waitForFinished), as on any pool.
//
// The instrument's polling loop, which never ends on its own, has a thread of its own instead
// (OP_DevicePolling).

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace ProgramPool {

inline constexpr int MaxThreads = 16;

// The pool; made at the first use, its threads joined at the process's end.
QThreadPool* Instance();

// QtConcurrent::run on the program's pool.
template <typename Function, typename... Args> auto Run(Function&& function, Args&&... args)
{
    return QtConcurrent::run(Instance(), std::forward<Function>(function), std::forward<Args>(args)...);
}

// Waits until every job of the pool has ended, at most `ms` (-1: without a bound); false when one
// still runs.
bool WaitForDone(int ms = -1);

} // namespace ProgramPool
