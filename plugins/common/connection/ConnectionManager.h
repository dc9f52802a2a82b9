#pragma once

#include "plugins/common/connection/AbstractConnection.h"
#include "plugins/common/connection/ConnectionMutex.h"
#include "plugins/common/connection/ConnectionSpec.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

// Makes a new, closed transport for a connection kind (kSerialConnection or kUsbConnection); null
// when there is no transport for it.
using TransportFactory = std::function<std::shared_ptr<AbstractConnection>(int kind)>;

// The transports of the plug-in library.
TransportFactory DefaultTransportFactory();

// One registered connection.
struct ConnectionEntry {
    std::shared_ptr<AbstractConnectionSpec> spec;  // the manager's own copy
    std::shared_ptr<AbstractConnection> connection;
    std::shared_ptr<ConnectionMutex> mutex;

    bool IsComplete() const { return spec && connection && mutex; }
};

// Process-wide registry of open instrument connections under int handles. Handles count up from 0
// and are never reused within one manager's life.
//
// Locking: the registry mutex is held only while the map is read or changed; an entry's
// ConnectionMutex is always taken after the registry mutex was released, never inside it.
class ConnectionManager {
public:
    // Highest handle that Close, IsConnected and Remove accept.
    static constexpr int kMaxHandle = 65535;

    explicit ConnectionManager(TransportFactory factory = DefaultTransportFactory());
    ~ConnectionManager();
    ConnectionManager(const ConnectionManager&) = delete;
    ConnectionManager& operator=(const ConnectionManager&) = delete;

    // The manager of the process: the same one while any holder keeps it, else a new empty one.
    static std::shared_ptr<ConnectionManager> GetInstance();

    bool OpenCommPort(const CommPortSpec& spec, int& handle);
    bool OpenUsbPort(const UsbPortSpec& spec, int& handle);
    // Opens and registers a transport of `kind`; a port that is registered already gives its handle.
    // `handle` may be null. The spec's class must match the kind.
    bool Open(const AbstractConnectionSpec& spec, int* handle, int kind);
    // As OpenCommPort, but a port that is registered already is refused: the caller gets a
    // connection of its own, never a handle that another holder uses.
    bool OpenOwnCommPort(const CommPortSpec& spec, int& handle);
    // Closes and forgets a handle; true when it was registered, whatever the transport reported.
    bool Close(int handle);

    // True when a complete entry has the same port name; `handle` receives the lowest such handle.
    bool IsOpen(const AbstractConnectionSpec& spec, int& handle) const;
    bool IsConnected(int handle) const;

    // Copy the entry's member into `out` when the handle is registered, else leave `out` unchanged.
    // Always true: callers test `out`.
    bool GetConnection(int handle, std::shared_ptr<AbstractConnection>& out) const;
    bool GetMutex(int handle, std::shared_ptr<ConnectionMutex>& out) const;
    bool GetPortSpec(int handle, std::shared_ptr<AbstractConnectionSpec>& out) const;

    // Copies the handle's entry into `out`; false (out unchanged) when the handle is not registered
    // or its entry lacks a member.
    bool GetCompleteEntry(int handle, ConnectionEntry& out) const;

    // Closes and forgets every stale connection; true when one was purged.
    bool PurgeConnections();
    // Forgets a handle without closing its transport.
    bool Remove(int handle);
    // No reply waits longer than `milliseconds` on any connection, open now or later (0: each
    // command's own time-out): AbstractConnection::LimitReadTime.
    void LimitReadTime(int milliseconds);

private:
    static bool IsHandleInRange(int handle) { return handle >= 0 && handle <= kMaxHandle; }
    bool OpenTransport(const AbstractConnectionSpec& spec, int* handle, int kind, bool shareRegistered);
    bool FindEntry(int handle, ConnectionEntry& entry) const;
    bool FindStaleEntry(int& handle, ConnectionEntry& entry) const;
    // Moves the entry out of the registry; false when it is not there or has no spec.
    bool TakeEntry(int handle, ConnectionEntry& entry);

    TransportFactory m_factory;
    mutable std::mutex m_registryMutex;
    int m_lastHandle = -1;
    std::map<int, ConnectionEntry> m_registry;
    int m_readLimitMs = 0;
};
