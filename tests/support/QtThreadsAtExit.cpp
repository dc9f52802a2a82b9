// Linked into every test binary. A QThread's owner waits until its thread has finished (at the
// process's end Qt's global objects stop its pool's and the bus connection's that way), not until
// it has exited: a thread still exiting holds the last reference to its thread data, which the
// leak check that follows would report as a leak. This waits, bounded, until such threads are
// gone. It is registered before any of Qt's global objects exists, so it runs after their
// destructors and before the leak check, which the sanitizer's runtime registered earlier still.

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>

namespace {

// A thread started by a QThread carries its object's name or its class's, cut to 15 characters:
// Qt's own ("QDBusConnection", "QXcbEventQueue", "QThread", its pool's "Thread (pooled)") and the
// program's measurement worker. Threads of other libraries may live to the end: they are not
// waited for.
bool IsQThread(const std::string& name)
{
    return name.starts_with('Q') || name == "Thread (pooled)" || name == "MeasurementServ";
}

bool QThreadLeft()
{
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name) && IsQThread(name)) {
            found = true;
            break;
        }
    }
    closedir(tasks);
    return found;
}

void WaitForQThreads()
{
    // Bounded: a thread that does not end within it is left to the leak check.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (QThreadLeft() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

__attribute__((constructor(101))) void RegisterQtThreadsWait()
{
    std::atexit(WaitForQThreads);
}

} // namespace
