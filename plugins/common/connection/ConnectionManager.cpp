/*
 * Keeps a map from int handles to open connections, each stored with its port description and its
 * command mutex. Opening purges stale entries, looks for the port name, and only then opens a
 * transport and registers it under the next handle. Closing, purging and the connected test copy
 * an entry's shared pointers under the registry mutex and work on the copy after releasing it, so
 * waiting for a port does not block the map, and a connection outlives its removal while someone
 * still holds it.
 */
#include "plugins/common/connection/ConnectionManager.h"

#include <limits>
#include <utility>
#include <vector>

ConnectionManager::ConnectionManager(TransportFactory factory) : m_factory(std::move(factory)) {}

ConnectionManager::~ConnectionManager()
{
    // No other holder exists any more, so no lock is taken. Lowest handle first.
    while (!m_registry.empty()) {
        auto it = m_registry.begin();
        ConnectionEntry entry = std::move(it->second);
        m_registry.erase(it);
        if (entry.connection && entry.connection->IsOpen()) entry.connection->Close();
        entry.connection.reset();
        entry.mutex.reset();
    }
}

std::shared_ptr<ConnectionManager> ConnectionManager::GetInstance()
{
    static std::mutex instanceMutex;
    static std::weak_ptr<ConnectionManager> instance;
    // The weak pointer does not keep the manager alive; the lock stops two threads that both find
    // it expired from making two managers.
    std::lock_guard<std::mutex> lock(instanceMutex);
    std::shared_ptr<ConnectionManager> manager = instance.lock();
    if (!manager) {
        manager = std::make_shared<ConnectionManager>();
        instance = manager;
    }
    return manager;
}

bool ConnectionManager::OpenCommPort(const CommPortSpec& spec, int& handle)
{
    return Open(spec, &handle, kSerialConnection);
}

bool ConnectionManager::OpenUsbPort(const UsbPortSpec& spec, int& handle)
{
    return Open(spec, &handle, kUsbConnection);
}

bool ConnectionManager::Open(const AbstractConnectionSpec& spec, int* handle, int kind)
{
    return OpenTransport(spec, handle, kind, true);
}

bool ConnectionManager::OpenOwnCommPort(const CommPortSpec& spec, int& handle)
{
    return OpenTransport(spec, &handle, kSerialConnection, false);
}

bool ConnectionManager::OpenTransport(const AbstractConnectionSpec& spec, int* handle, int kind,
                                      bool shareRegistered)
{
    // Stale entries go first; otherwise the name test below could match one and hand out its
    // handle.
    PurgeConnections();

    int existing = -1;
    if (IsOpen(spec, existing)) {
        if (!shareRegistered) return false;
        if (handle != nullptr) *handle = existing;
        return true;
    }

    // Any kind but USB counts as serial, so kind 7 with a UsbPortSpec fails the cast to
    // CommPortSpec below.
    const int transportKind = kind == kUsbConnection ? kUsbConnection : kSerialConnection;
    std::shared_ptr<AbstractConnectionSpec> specCopy;
    if (transportKind == kUsbConnection) {
        const auto* usb = dynamic_cast<const UsbPortSpec*>(&spec);
        if (usb == nullptr) return false;
        specCopy = std::make_shared<UsbPortSpec>(*usb);
    } else {
        const auto* serial = dynamic_cast<const CommPortSpec*>(&spec);
        if (serial == nullptr) return false;
        specCopy = std::make_shared<CommPortSpec>(*serial);
    }

    std::shared_ptr<AbstractConnection> connection = m_factory ? m_factory(transportKind) : nullptr;
    if (!connection) return false;
    auto mutex = std::make_shared<ConnectionMutex>();
    // Opened before the registry is locked, since opening may take long; a failed open registers
    // nothing and uses up no handle.
    if (connection->Open(spec) != 0) return false;

    int newHandle = -1;
    {
        std::lock_guard<std::mutex> lock(m_registryMutex);
        // Tested before the increment so that it cannot overflow: the first handle is -1 + 1 = 0,
        // the last the largest int.
        if (m_lastHandle < std::numeric_limits<int>::max()) {
            newHandle = ++m_lastHandle;
            m_registry[newHandle] = ConnectionEntry{specCopy, connection, mutex};
            // Applied while the registry is still locked: a concurrent LimitReadTime has either
            // stored its limit already, or finds the new entry in the map afterwards, so the
            // connection cannot miss it.
            connection->LimitReadTime(m_readLimitMs);
        }
    }
    if (newHandle < 0) {
        // Every handle of this manager's life is used up.
        connection->Close();
        return false;
    }
    if (handle != nullptr) *handle = newHandle;
    return true;
}

bool ConnectionManager::Close(int handle)
{
    if (!IsHandleInRange(handle)) return false;
    ConnectionEntry entry;
    if (!FindEntry(handle, entry)) return false;
    if (entry.connection) {
        if (entry.mutex) {
            // Waits until another thread's command that holds this mutex has finished. The local
            // entry keeps the mutex alive until the lock is released.
            ConnectionLock lock(*entry.mutex);
            entry.connection->Close();
        } else {
            entry.connection->Close();
        }
    }
    return Remove(handle);
}

bool ConnectionManager::IsOpen(const AbstractConnectionSpec& spec, int& handle) const
{
    const std::string portName = spec.GetPortName();
    std::lock_guard<std::mutex> lock(m_registryMutex);
    for (const auto& [entryHandle, entry] : m_registry) {
        // Ports are the same when their names are, whatever their baud rate or other settings;
        // ascending map order yields the lowest handle.
        if (entry.IsComplete() && entry.spec->GetPortName() == portName) {
            handle = entryHandle;
            return true;
        }
    }
    return false;
}

bool ConnectionManager::IsConnected(int handle) const
{
    if (!IsHandleInRange(handle)) return false;
    ConnectionEntry entry;
    if (!FindEntry(handle, entry) || !entry.connection) return false;
    if (!entry.mutex) return entry.connection->IsOpen();
    ConnectionLock lock(*entry.mutex);
    return entry.connection->IsOpen();
}

bool ConnectionManager::GetConnection(int handle, std::shared_ptr<AbstractConnection>& out) const
{
    ConnectionEntry entry;
    if (FindEntry(handle, entry)) out = entry.connection;
    return true;
}

bool ConnectionManager::GetMutex(int handle, std::shared_ptr<ConnectionMutex>& out) const
{
    ConnectionEntry entry;
    if (FindEntry(handle, entry)) out = entry.mutex;
    return true;
}

bool ConnectionManager::GetPortSpec(int handle, std::shared_ptr<AbstractConnectionSpec>& out) const
{
    ConnectionEntry entry;
    if (FindEntry(handle, entry)) out = entry.spec;
    return true;
}

bool ConnectionManager::GetCompleteEntry(int handle, ConnectionEntry& out) const
{
    ConnectionEntry entry;
    // One locked copy gives three members of the same registration; three separate getter calls
    // could straddle a removal.
    if (!FindEntry(handle, entry) || !entry.IsComplete()) return false;
    out = std::move(entry);
    return true;
}

bool ConnectionManager::PurgeConnections()
{
    bool purged = false;
    int handle = -1;
    ConnectionEntry entry;
    // Each pass takes out the entry it found, so the walk ends once no complete entry is stale; it
    // goes from the highest handle down.
    while (FindStaleEntry(handle, entry)) {
        {
            ConnectionLock lock(*entry.mutex);
            entry.connection->Close();
        }
        // Taken out directly: a stale entry above the handle range must not stop the walk.
        ConnectionEntry removed;
        TakeEntry(handle, removed);
        entry = ConnectionEntry{};
        purged = true;
    }
    return purged;
}

bool ConnectionManager::Remove(int handle)
{
    if (!IsHandleInRange(handle)) return false;
    ConnectionEntry entry;
    if (!TakeEntry(handle, entry)) return false;
    entry.connection.reset();
    entry.mutex.reset();
    entry.spec.reset();
    return true;
}

bool ConnectionManager::FindEntry(int handle, ConnectionEntry& entry) const
{
    std::lock_guard<std::mutex> lock(m_registryMutex);
    const auto it = m_registry.find(handle);
    if (it == m_registry.end()) return false;
    entry = it->second;
    return true;
}

bool ConnectionManager::FindStaleEntry(int& handle, ConnectionEntry& entry) const
{
    std::lock_guard<std::mutex> lock(m_registryMutex);
    for (auto it = m_registry.rbegin(); it != m_registry.rend(); ++it) {
        if (it->second.IsComplete() && it->second.connection->IsStale()) {
            handle = it->first;
            entry = it->second;
            return true;
        }
    }
    return false;
}

bool ConnectionManager::TakeEntry(int handle, ConnectionEntry& entry)
{
    // Finding and erasing under one lock lets a single caller win the entry. Moving it out leaves
    // the release of its pointers to that caller, after the unlock.
    std::lock_guard<std::mutex> lock(m_registryMutex);
    const auto it = m_registry.find(handle);
    if (it == m_registry.end() || !it->second.spec) return false;
    entry = std::move(it->second);
    m_registry.erase(it);
    return true;
}

void ConnectionManager::LimitReadTime(int milliseconds)
{
    std::vector<std::shared_ptr<AbstractConnection>> connections;
    {
        std::lock_guard<std::mutex> lock(m_registryMutex);
        m_readLimitMs = milliseconds;
        for (const auto& [handle, entry] : m_registry) {
            if (entry.connection) connections.push_back(entry.connection);
        }
    }
    // Runs on copied pointers after the registry is unlocked. It takes no ConnectionMutex, because
    // a command may hold that for the whole wait this call is meant to cut short.
    for (const auto& connection : connections) connection->LimitReadTime(milliseconds);
}
