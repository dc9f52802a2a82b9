/*
 * Turns the USB devices that match one model's pattern into a list of identified instruments.
 * SearchAllDevices checks the number, takes the cross-process lock and hands over to Search, which
 * orders the enumerated ports and passes them to Probe. Probe opens a port, enters remote mode,
 * asks for the identity and closes the port through ClosePort. The connection manager is shared
 * with the rest of the process, so a port it already holds open is reported with its handle and
 * left as it is.
 */
#include "plugins/common/discovery/Discovery.h"

#include "plugins/common/discovery/UsbPortEnumeration.h"
#include "plugins/common/ipc/IPCMutex.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace {

// The cast to int loses nothing for COM numbers, which the enumeration limits to 4096.
CommPortSpec ProbeSpec(const PortEntry& entry)
{
    return InstrumentSerialSpec(static_cast<int>(entry.portNumber), entry.portName);
}

// Stable, so a record just appended goes behind listed ones with the same number.
void SortByPortNumber(std::vector<PortRecord>& records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const PortRecord& a, const PortRecord& b) { return a.portNumber < b.portNumber; });
}

} // namespace

// Compiles the pattern once for all later searches. If the helper gives no pattern or the
// expression is invalid, compiledPattern stays empty and EnumeratePorts returns no ports, so
// construction itself does not fail on a bad pattern.
Discovery::Discovery(std::shared_ptr<AbstractDiscoveryHelper> helper_, std::shared_ptr<ConnectionManager> manager,
                     std::chrono::milliseconds searchLockWait)
    : connectionManager(std::move(manager)), helper(std::move(helper_)), searchLockWait(searchLockWait)
{
    // `helper` is the member here; the parameter `helper_` has been moved from.
    if (!helper || !helper->GetUsbInstancePattern(usbInstancePattern)) return;
    try {
        compiledPattern.emplace(usbInstancePattern, std::regex::ECMAScript);
    } catch (const std::regex_error&) {
        compiledPattern.reset();
    }
}

int Discovery::SearchAllDevices(std::vector<PortRecord>& records, PortRecord& record, int mode,
                                std::int64_t portNumber, bool keepOpen)
{
    // Tested in every mode and before the lock is taken: 4097 gives 402 at once. Zero passes,
    // since raw USB devices are numbered from 0.
    if (portNumber > UsbPortEnumeration::kMaxPortNumber) return kPortNumberTooHigh;
    if (!helper || !connectionManager) return kNothingFound;

    std::string namespaceName;
    std::string mutexName;
    // Declared outside the condition so that the lock lasts until this function returns, after the
    // last port has been closed.
    std::optional<IPCMutex> searchLock;
    if (helper->GetIpcMutexNames(namespaceName, mutexName)) {
        searchLock.emplace(namespaceName.c_str(), mutexName.c_str());
        // Without the lock, or past the wait, the search still runs: the exclusive open of each
        // port keeps two searches off one port, at worst one of them misses an instrument.
        searchLock->Lock(searchLockWait);
    }
    try {
        // An exception from a probe becomes kNothingFound. In kProbeAll the caller's list has been
        // cleared by then and stays empty, because finds are added after the last probe.
        return Search(records, record, mode, portNumber, keepOpen);
    } catch (...) {
        return kNothingFound;
    }
}

int Discovery::Search(std::vector<PortRecord>& records, PortRecord& record, int mode, std::int64_t portNumber,
                      bool keepOpen)
{
    if (mode != kProbeAll && mode != kProbeFirst && mode != kProbeNumber) return kNothingFound;
    if (mode == kProbeAll) {
        records.clear();
    } else {
        // Both single-port modes look here first, so kProbeFirst also returns a listed record when
        // `portNumber` matches one, without touching a port.
        const auto listed = std::find_if(records.begin(), records.end(),
                                         [&](const PortRecord& r) { return r.portNumber == portNumber; });
        if (listed != records.end()) {
            record = *listed;
            return kAlreadyListed;
        }
    }

    std::vector<PortEntry> ports = EnumeratePorts();
    // Enumeration is in folder-name order; sorting makes kProbeFirst try the lowest number first.
    std::stable_sort(ports.begin(), ports.end(),
                     [](const PortEntry& a, const PortEntry& b) { return a.portNumber < b.portNumber; });

    if (mode == kProbeAll) {
        std::vector<PortRecord> found;
        for (const PortEntry& port : ports) {
            PortRecord probed;
            if (Probe(port, false, keepOpen, probed)) found.push_back(probed);
        }
        connectionManager->PurgeConnections();
        records.insert(records.end(), found.begin(), found.end());
    } else {
        bool answered = false;
        for (const PortEntry& port : ports) {
            // A failed probe does not end the loop: raw USB device 1 and COM1 share number 1, and
            // both get their turn.
            if (mode == kProbeNumber && port.portNumber != portNumber) continue;
            PortRecord probed;
            if (!Probe(port, true, keepOpen, probed)) continue;
            records.push_back(probed);
            record = probed;
            answered = true;
            break;
        }
        if (!answered) return kNothingFound;
    }
    if (records.empty()) return kNothingFound;
    SortByPortNumber(records);
    return kDone;
}

std::vector<PortEntry> Discovery::EnumeratePorts() const
{
    if (!compiledPattern) return {};
    return UsbPortEnumeration::Enumerate(*compiledPattern);
}

bool Discovery::Probe(const PortEntry& entry, bool allAsSerial, bool keepOpen, PortRecord& record)
{
    record = PortRecord{};
    const bool rawUsb = !allAsSerial && entry.portName == kRawUsbPortName;
    record.connectionKind = rawUsb ? 1 : 0;
    if (allAsSerial) {
        CopyToField(record.portName, entry.portName);
    } else {
        char name[sizeof record.portName];
        // The name is rebuilt from the number, so raw USB device 1 is listed as COM1 just like
        // serial port 1; connectionKind tells them apart.
        std::snprintf(name, sizeof name, "COM%" PRId64, entry.portNumber);
        CopyToField(record.portName, name);
    }
    record.portNumber = entry.portNumber;
    record.handle = -1;

    int handle = -1;
    bool opened = false;
    if (rawUsb) {
        UsbPortSpec spec;
        spec.portNumber = static_cast<int>(entry.portNumber);
        spec.deviceIndex = static_cast<int>(entry.portNumber);
        if (connectionManager->IsOpen(spec, handle)) {
            record.handle = handle;
            return true;
        }
        opened = connectionManager->OpenUsbPort(spec, handle);
    } else {
        const CommPortSpec spec = ProbeSpec(entry);
        // An open port counts as found without any exchange, so its identity fields stay empty and
        // the handle identifies it.
        if (connectionManager->IsOpen(spec, handle)) {
            record.handle = handle;
            return true;
        }
        opened = connectionManager->OpenCommPort(spec, handle);
    }
    if (!opened) return false;

    // An instrument that refused remote mode is not in it: closing sends nothing more, so a port
    // that does not answer costs one reply time-out, not two.
    if (!helper->EnterRemoteMode(connectionManager, handle)) {
        ClosePort(handle, false);
        return false;
    }
    std::string serialNumber;
    std::string firmwareVersion;
    std::string productName;
    std::string customNumber;
    int variationCode = 0;
    const bool identified = helper->IdentifyDevice(connectionManager, handle, serialNumber, firmwareVersion,
                                                   productName, customNumber, variationCode);
    // CopyToField cuts silently: serialNumber holds 9 bytes, so a ten-character serial keeps its
    // first 8.
    if (identified) {
        CopyToField(record.serialNumber, serialNumber);
        CopyToField(record.firmwareVersion, firmwareVersion);
        CopyToField(record.productName, productName);
        CopyToField(record.customNumber, customNumber);
        record.variationCode = variationCode;
    }
    // A failed identification closes the port even with keepOpen, so none stays open without a
    // record. A port that is kept remains in remote mode.
    if (!identified || !keepOpen) ClosePort(handle, true);
    return identified;
}

// Leaving remote mode needs the connection, so it comes before Close. Its result is ignored,
// because the port is closed either way.
void Discovery::ClosePort(int handle, bool leaveRemoteMode)
{
    if (leaveRemoteMode && connectionManager->IsConnected(handle)) helper->LeaveRemoteMode(connectionManager, handle);
    connectionManager->Close(handle);
}
