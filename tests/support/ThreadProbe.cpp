/*
 * Reads a thread's state from the kernel's files under /proc/self/task and turns it into waits
 * with a time limit. One reading tells whether the thread is blocked in a poll system call, the
 * other how many bytes it has read; both open their file afresh, so the answer is current at each
 * call. The waiting methods repeat these readings through one shared polling loop and need a valid
 * thread ID. A new thread is found by comparing the present thread list with a set taken earlier.
 */
#include "support/ThreadProbe.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

std::string TaskFile(pid_t thread, const char* name)
{
    return "/proc/self/task/" + std::to_string(thread) + "/" + name;
}

// Checks `condition` until it holds or the limit passes; the checks are a millisecond apart.
template <typename Condition>
bool AwaitCondition(std::chrono::milliseconds limit, Condition condition)
{
    const auto end = Clock::now() + limit;
    for (;;) {
        // Tested before the clock, so even a limit of zero gives one check.
        if (condition())
            return true;
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

ThreadProbe ThreadProbe::Current()
{
    return ThreadProbe(static_cast<pid_t>(::syscall(SYS_gettid)));
}

bool ThreadProbe::WaitsInPoll() const
{
    // "running", or the number of the system call the thread is blocked in and its arguments.
    std::ifstream file(TaskFile(thread_, "syscall"));
    long number = -1;
    // Extraction fails on the text "running", and also when the thread has ended and its file
    // cannot be opened.
    if (!(file >> number))
        return false;
#ifdef SYS_poll
    if (number == SYS_poll)
        return true;
#endif
    return number == SYS_ppoll;
}

std::uint64_t ThreadProbe::BytesRead() const
{
    std::ifstream file(TaskFile(thread_, "io"));
    std::string key;
    std::uint64_t value = 0;
    while (file >> key >> value) {
        if (key == "rchar:")
            return value;
    }
    return 0;
}

bool ThreadProbe::AwaitPollWait(std::chrono::milliseconds limit) const
{
    return Valid() && AwaitCondition(limit, [this] { return WaitsInPoll(); });
}

bool ThreadProbe::AwaitReadThenPollWait(std::uint64_t before, std::uint64_t count,
                                        std::chrono::milliseconds limit) const
{
    // The byte count is tested first: the other way round, a poll wait from before the read could
    // be paired with the count after it.
    return Valid() && AwaitCondition(limit, [&] { return BytesRead() >= before + count && WaitsInPoll(); });
}

std::set<pid_t> ThreadIds()
{
    std::set<pid_t> ids;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error))
        ids.insert(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    return ids;
}

ThreadProbe AwaitNewThreadInPoll(const std::set<pid_t>& known, std::chrono::milliseconds limit)
{
    ThreadProbe found;
    AwaitCondition(limit, [&] {
        for (const pid_t id : ThreadIds()) {
            if (known.count(id) == 0 && ThreadProbe(id).WaitsInPoll()) {
                found = ThreadProbe(id);
                return true;
            }
        }
        return false;
    });
    return found;
}

} // namespace testsupport
