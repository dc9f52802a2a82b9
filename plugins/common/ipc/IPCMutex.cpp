/*
 * Turns a pair of names into a lock file and holds an exclusive flock on it. The constructor opens
 * the file once, Lock polls that descriptor and the destructor unlocks and closes it. A negative
 * m_fd marks an object without a mutex, for which Lock and the destructor do nothing to any file.
 */
#include "plugins/common/ipc/IPCMutex.h"

#include "platform/sysroot/FileTrust.h"

#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

namespace {

// Keeps letters, digits, '-' and '_'; every other byte becomes %XX, so no name can reach
// outside the lock folder or collide with another.
std::string EncodeName(const std::string& name)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                        || c == '-' || c == '_';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            // A backslash, 0x5C, becomes %5C. The percent sign is itself encoded, as %25, so a
            // name that contains "%5C" stays distinct from one with a backslash.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

} // namespace

std::string IPCMutex::LockFolder()
{
    // A refused folder gives an empty string and no fallback to the per-user folder, where this
    // process would lock a different file from its peers.
    if (std::getenv("VQX_LOCKDIR") != nullptr && *std::getenv("VQX_LOCKDIR") != '\0')
        return platform::RedirectFolder("VQX_LOCKDIR").value_or(std::string());
    return platform::PerUserRuntimeFolder();
}

std::string IPCMutex::LockFilePath(const std::string& folder, const std::string& namespaceName,
                                   const std::string& mutexName)
{
    // The full name is the namespace name, a backslash and the mutex name.
    return folder + "/" + EncodeName(namespaceName + "\\" + mutexName) + ".lock";
}

IPCMutex::IPCMutex(const char* namespaceName, const char* mutexName)
{
    // Null must be caught here, since building a std::string from it is undefined.
    if (namespaceName == nullptr || mutexName == nullptr || *namespaceName == '\0'
        || *mutexName == '\0')
        return;
    const std::string folder = LockFolder();
    if (folder.empty())
        return;
    m_fd = platform::OpenLockFile(LockFilePath(folder, namespaceName, mutexName));
}

IPCMutex::~IPCMutex()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
}

bool IPCMutex::Lock(std::chrono::milliseconds limit)
{
    m_timedOut = false;
    if (m_fd < 0)
        return false;
    // flock has no time-out: try without blocking, with pauses that grow to 50 ms.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + limit;
    std::chrono::milliseconds pause{1};
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        // A signal interrupted the call; try again at once without counting it as a wait.
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return false;
        const Clock::time_point now = Clock::now();
        // Checked after an attempt, so even a limit of zero tries once.
        if (now >= deadline) {
            m_timedOut = true;
            return false;
        }
        // The pauses run 1, 2, 4, 8, 16, 32 and then 50 ms, the last one cut to the time left.
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds{50});
    }
}
