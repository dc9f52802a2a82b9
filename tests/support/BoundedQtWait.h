#pragma once

// Bounded waits (BoundedWait.h) for Qt threads and tasks.

#include "support/BoundedWait.h"

#include <QDeadlineTimer>
#include <QFuture>
#include <QThread>
#include <QThreadPool>

namespace BoundedWait {

// The end of a thread that was told to quit.
inline void ThreadEnd(QThread& thread, const char* what, int ms = DefaultMs)
{
    if (!thread.wait(QDeadlineTimer(ms)))
        Fail(what, ms);
}

// The end of a task.
template <class T>
void FutureEnd(const QFuture<T>& future, const char* what, int ms = DefaultMs)
{
    if (!Until([&] { return future.isFinished(); }, ms))
        Fail(what, ms);
}

// The end of every task of the global pool.
inline void PoolIdle(const char* what, int ms = DefaultMs)
{
    if (!QThreadPool::globalInstance()->waitForDone(ms))
        Fail(what, ms);
}

} // namespace BoundedWait
