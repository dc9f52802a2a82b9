#include "plugins/common/ipc/IPCMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

namespace {

constexpr mode_t kEveryUser = 0666;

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
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

// Opens the lock file, creating it for every user when it does not exist. An existing file is
// opened without O_CREAT: a sticky shared folder may refuse O_CREAT on another user's file.
int OpenLockFile(const std::string& path)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0 && errno == EACCES)
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); // flock needs no write
        if (fd >= 0 || errno != ENOENT)
            return fd;
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kEveryUser);
        if (fd >= 0) {
            ::fchmod(fd, kEveryUser); // the umask may have taken bits away
            return fd;
        }
        if (errno != EEXIST)
            return -1;
        // Another process created it in between: open the existing one.
    }
    return -1;
}

} // namespace

std::string IPCMutex::LockFolder()
{
    const char* folder = std::getenv("VQX_LOCKDIR");
    return (folder != nullptr && *folder != '\0') ? folder : "/var/lock";
}

std::string IPCMutex::LockFilePath(const std::string& folder, const std::string& namespaceName,
                                   const std::string& mutexName)
{
    // The full name is the namespace name, a backslash and the mutex name.
    return folder + "/" + EncodeName(namespaceName + "\\" + mutexName) + ".lock";
}

IPCMutex::IPCMutex(const char* namespaceName, const char* mutexName)
{
    if (namespaceName == nullptr || mutexName == nullptr || *namespaceName == '\0'
        || *mutexName == '\0')
        return;
    const int fd = OpenLockFile(LockFilePath(LockFolder(), namespaceName, mutexName));
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    m_fd = fd;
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
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return false;
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            m_timedOut = true;
            return false;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds{50});
    }
}
