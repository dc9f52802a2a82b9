#include "common/ProgramPool.h"

namespace ProgramPool {

namespace {

struct Pool {
    Pool() { pool.setMaxThreadCount(MaxThreads); }
    QThreadPool pool;
};

} // namespace

QThreadPool* Instance()
{
    // Destroyed at the process's end, after main: QThreadPool's destructor waits for the jobs and
    // joins the threads. Its threads keep Qt's name for pooled threads ("Thread (pooled)").
    static Pool made;
    return &made.pool;
}

bool WaitForDone(int ms)
{
    return Instance()->waitForDone(ms);
}

} // namespace ProgramPool
