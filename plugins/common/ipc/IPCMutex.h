#pragma once

// A mutex shared by the processes of one user, named by a namespace and a mutex name.
//
// It is an exclusive flock on a lock file of mode 0600 in the user's runtime folder (or
// $VQX_LOCKDIR when that is a trusted folder), so no other user can plant the file or hold the
// lock. A holder that ends without releasing it releases it all the same, so the next waiter owns
// it. Any failure of construction (no usable folder, a lock file that is not this user's regular
// file) leaves the object without a mutex; Lock then returns false at once. A wait is bounded, so
// that a holder that hangs cannot block this process for ever.

#include <chrono>
#include <string>

class IPCMutex {
public:
    // Longer than a search holds the mutex for one port that never answers (one reply time-out).
    static constexpr std::chrono::milliseconds kDefaultWait{20000};

    IPCMutex(const char* namespaceName, const char* mutexName);
    virtual ~IPCMutex(); // releases the mutex and closes it
    IPCMutex(const IPCMutex&) = delete;
    IPCMutex& operator=(const IPCMutex&) = delete;

    // Waits at most `limit` for the mutex; true when this object owns it. False at once when
    // there is no mutex, and false with TimedOut() when another holder kept it all that time.
    bool Lock(std::chrono::milliseconds limit = kDefaultWait);
    bool TimedOut() const { return m_timedOut; }

    // The lock file of a namespace and mutex name in a lock folder.
    static std::string LockFilePath(const std::string& folder, const std::string& namespaceName,
                                    const std::string& mutexName);
    // $VQX_LOCKDIR when set and not empty (empty when that folder is not trusted), else
    // platform::PerUserRuntimeFolder().
    static std::string LockFolder();

private:
    int m_fd = -1; // the open lock file; -1 when construction failed
    bool m_timedOut = false;
};
