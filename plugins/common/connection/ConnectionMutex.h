#pragma once

#include <mutex>

// In-process lock of one connection, shared by every command executor on it. Recursive, so a thread
// that holds it may run a command. A failure of the mutex raises std::system_error.
class ConnectionMutex {
public:
    ConnectionMutex() = default;
    ConnectionMutex(const ConnectionMutex&) = delete;
    ConnectionMutex& operator=(const ConnectionMutex&) = delete;
    virtual ~ConnectionMutex() = default;

    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds a ConnectionMutex for one scope.
class ConnectionLock {
public:
    explicit ConnectionLock(ConnectionMutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~ConnectionLock() { m_mutex.Unlock(); }
    ConnectionLock(const ConnectionLock&) = delete;
    ConnectionLock& operator=(const ConnectionLock&) = delete;

private:
    ConnectionMutex& m_mutex;
};
