/*
 * Keeps a table of open serial ports by name and passes each call to that port's TtyChannel,
 * turning its TtyStatus into a result code. CommOpen puts the entry in the table; later calls look
 * it up through Find and hold the port's io mutex while they use the channel, so a waiting read
 * also holds up writes to the same port. Cancelling skips that mutex, because the read it must
 * wake is holding it.
 */
#include "platform/communication/Communication.h"

#include "platform/sysroot/Sysroot.h"
#include "platform/tty/TtyChannel.h"

#include <chrono>
#include <cstring>

using platform::TtyStatus;

// Shared with the calls in progress, so the object outlives its removal from the map. baudRate is
// set before the entry is published and not changed afterwards.
struct Communication::Port {
    std::mutex io; // one read, write or close at a time
    platform::TtyChannel channel;
    std::uint32_t baudRate = 0;
};

namespace {

// Time the line needs for the bytes at its rate (10 bit times each), plus a margin.
std::chrono::milliseconds WriteTimeout(std::size_t length, std::uint32_t baudRate)
{
    // 1152 bytes at 115200 baud give 1152 * 10 * 1000 / 115200 = 100 ms, so 2100 ms in all. A rate
    // of 0 is refused by the channel, but its entry is in the map for a moment, hence the guard
    // against dividing by zero.
    const auto transfer = baudRate > 0 ? length * 10 * 1000 / baudRate : 0;
    return std::chrono::milliseconds(2000 + transfer);
}

int ResultOf(TtyStatus status)
{
    switch (status) {
    case TtyStatus::Ok: return Communication::kOk;
    case TtyStatus::NoSuchDevice: return Communication::kNoSuchPort;
    case TtyStatus::Busy: return Communication::kAlreadyOpen;
    case TtyStatus::BadSettings: return Communication::kBadSettings;
    case TtyStatus::OpenFailed: return Communication::kOpenFailed;
    case TtyStatus::NotOpen: return Communication::kNotOpen;
    case TtyStatus::Timeout: return Communication::kTimeout;
    case TtyStatus::HangUp: return Communication::kLineLost;
    case TtyStatus::IoError: return Communication::kLineLost;
    case TtyStatus::Overflow: return Communication::kOverflow;
    case TtyStatus::Cancelled: return Communication::kCancelled;
    case TtyStatus::BadArgument: return Communication::kBadArgument;
    }
    // Reached only by a value outside the enumeration; the switch has no default, so compilers can
    // warn when a status is added.
    return Communication::kLineLost;
}

} // namespace

Communication::Communication() = default;

Communication::~Communication()
{
    std::lock_guard lock(mapMutex_);
    for (auto& [name, port] : ports_) {
        port->channel.CancelRead();
        std::lock_guard io(port->io);
        port->channel.Close();
    }
}

// Returns a shared copy, so the port stays valid if another thread closes it after the map lock is
// released; the channel then answers NotOpen.
std::shared_ptr<Communication::Port> Communication::Find(const char* port)
{
    if (port == nullptr)
        return nullptr;
    std::lock_guard lock(mapMutex_);
    auto it = ports_.find(port);
    return it == ports_.end() ? nullptr : it->second;
}

int Communication::CommOpen(const char* port, std::uint32_t baudRate, std::uint8_t dataBits,
                            std::uint8_t parity, std::uint8_t stopBits, int /*openOption*/)
{
    if (port == nullptr)
        return kBadArgument;
    // A malformed name, a missing node and a node of the wrong kind all end as kNoSuchPort.
    const platform::PortNode node = platform::ResolveComPort(port);
    if (node.status != platform::PortNodeStatus::Ok)
        return kNoSuchPort;

    auto entry = std::make_shared<Port>();
    entry->baudRate = baudRate;
    {
        std::lock_guard lock(mapMutex_);
        // emplace leaves an existing entry untouched, so a refused open does not disturb the port
        // in use.
        if (!ports_.emplace(port, entry).second)
            return kAlreadyOpen;
    }
    // The entry is in the map while it opens, so a second open of the name is refused at once.
    std::lock_guard io(entry->io);
    const platform::LineSettings settings {baudRate, dataBits, parity, stopBits};
    const TtyStatus status = entry->channel.Open(node.path, settings);
    // Frees the name again, so that a later open can retry.
    if (status != TtyStatus::Ok) {
        std::lock_guard lock(mapMutex_);
        ports_.erase(port);
    }
    return ResultOf(status);
}

int Communication::CommClose(const char* port)
{
    std::shared_ptr<Port> entry;
    {
        std::lock_guard lock(mapMutex_);
        auto it = port == nullptr ? ports_.end() : ports_.find(port);
        if (it == ports_.end())
            return kNotOpen;
        entry = it->second;
        // Off the map first: new calls get kNotOpen while this one waits for io.
        ports_.erase(it);
    }
    // Must come before the lock: the reader holds io for its whole wait, so locking first would
    // last until its time-out. A write in progress is not woken and is waited for.
    entry->channel.CancelRead(); // a waiting read returns at once
    std::lock_guard io(entry->io);
    entry->channel.Close();
    return kOk;
}

int Communication::CommWrite(const char* port, const char* text, std::uint32_t length, int /*ioFlag*/)
{
    std::shared_ptr<Port> entry = Find(port);
    if (!entry)
        return kNotOpen;
    if (text == nullptr)
        return kBadArgument;
    const std::size_t size = length == 0 ? std::strlen(text) : length;
    std::lock_guard io(entry->io);
    const TtyStatus status = entry->channel.Write(text, size, WriteTimeout(size, entry->baudRate));
    // The channel has one Timeout for both directions, and ResultOf maps it to the read's code.
    return status == TtyStatus::Timeout ? kWriteTimeout : ResultOf(status);
}

int Communication::CommRead(const char* port, char* buffer, std::uint32_t bufferSize,
                            std::uint32_t lineCount, std::uint32_t timeoutMs, int /*ioFlag*/)
{
    std::shared_ptr<Port> entry = Find(port);
    if (!entry)
        return kNotOpen;
    std::lock_guard io(entry->io);
    return ResultOf(entry->channel.ReadLines(buffer, bufferSize, lineCount,
                                             std::chrono::milliseconds(timeoutMs)));
}

int Communication::CommReadBytes(const char* port, char* buffer, std::uint32_t count,
                                 std::uint32_t timeoutMs, int /*ioFlag*/)
{
    std::shared_ptr<Port> entry = Find(port);
    if (!entry)
        return kNotOpen;
    std::lock_guard io(entry->io);
    return ResultOf(entry->channel.ReadBytes(buffer, count, std::chrono::milliseconds(timeoutMs)));
}

int Communication::CommCancelRead(const char* port)
{
    std::shared_ptr<Port> entry = Find(port);
    if (!entry)
        return kNotOpen;
    entry->channel.CancelRead();
    return kOk;
}

int Communication::CommFlowCtrl(const char* port, int mode)
{
    std::shared_ptr<Port> entry = Find(port);
    if (!entry)
        return kNotOpen;
    platform::FlowControl flow;
    switch (mode) {
    case kFlowNone: flow = platform::FlowControl::None; break;
    case kFlowHardware: flow = platform::FlowControl::Hardware; break;
    case kFlowSoftware: flow = platform::FlowControl::Software; break;
    default: return kBadArgument;
    }
    // Changes the open line only; the next CommOpen starts without flow control again.
    std::lock_guard io(entry->io);
    return ResultOf(entry->channel.SetFlowControl(flow));
}
