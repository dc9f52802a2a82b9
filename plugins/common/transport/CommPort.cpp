/*
 * Drives one serial port through a library object that identifies ports by name, and translates
 * its results into transport codes. A successful Open stores the settings, from which the later
 * calls take the port name and the I/O flag. A lost line turns an open port stale; Read and Write
 * then return at once without calling the library, while Close still reaches it.
 */
#include "plugins/common/transport/CommPort.h"

#include "platform/communication/Communication.h"

#include <algorithm>
#include <cstdint>

namespace {

int OpenCode(int libraryResult)
{
    switch (libraryResult) {
    case Communication::kOk: return 0;
    case Communication::kAlreadyOpen: return CommPort::kOpenRefused;
    case Communication::kNoSuchPort: return CommPort::kNoSuchPort;
    default: return CommPort::kOpenFailed;
    }
}

int ReadCode(int libraryResult)
{
    // A cancelled read also ends in the default branch and so looks like a time-out here; Read
    // keeps the difference in m_readCancelled.
    switch (libraryResult) {
    case Communication::kOk: return 0;
    case Communication::kNotOpen: return CommPort::kLineFailure;
    case Communication::kLineLost: return CommPort::kLineLost;
    case Communication::kOverflow: return CommPort::kReplyTooLong;
    default: return CommPort::kNoReplyYet; // a time-out among them: no reply so far
    }
}

int WriteCode(int libraryResult)
{
    switch (libraryResult) {
    case Communication::kOk: return 0;
    case Communication::kWriteTimeout: return CommPort::kWriteTimedOut;
    default: return CommPort::kLineFailure;
    }
}

std::uint32_t NonNegative(int value)
{
    // A plain cast would turn -1 into 4294967295; clamping makes it 0.
    return static_cast<std::uint32_t>(std::max(value, 0));
}

} // namespace

CommPort::CommPort() : CommPort(std::make_unique<Communication>()) {}

CommPort::CommPort(std::unique_ptr<Communication> library) : m_library(std::move(library)) {}

CommPort::~CommPort()
{
    // A stale port is closed here too. The body runs before the members are destroyed, so
    // m_library and the port name are still usable.
    if (!IsClosed() && !IsClosing()) {
        SetState(kClosing);
        m_library->CommClose(m_settings.portName.c_str());
        SetState(kClosed);
    }
}

void CommPort::ResetSettings()
{
    m_settings.portNumber = -1;
    m_settings.portName = "COM";
    m_settings.baudRate = -1;
    m_settings.dataBits = -1;
    m_settings.parity = -1;
    m_settings.stopBits = -1;
    m_settings.openOption = -1;
    m_settings.defaultReadTimeoutMs = -1;
    m_settings.ioFlag = 0;
}

int CommPort::Open(const AbstractConnectionSpec& spec)
{
    if (IsOpen() || IsOpening()) return kOpenRefused;
    SetState(kOpening);
    const auto* serial = dynamic_cast<const CommPortSpec*>(&spec);
    if (serial == nullptr) {
        SetState(kClosed);
        return kWrongSpec;
    }
    // From here on a failed Open leaves the reset values, not the name of the port opened before.
    ResetSettings();
    if (serial->defaultReadTimeoutMs < 0) {
        SetState(kClosed);
        return kNegativeReadTimeout;
    }
    const int result = m_library->CommOpen(
        serial->portName.c_str(), static_cast<std::uint32_t>(serial->baudRate),
        static_cast<std::uint8_t>(serial->dataBits), static_cast<std::uint8_t>(serial->parity),
        static_cast<std::uint8_t>(serial->stopBits), serial->openOption);
    if (result != Communication::kOk) {
        SetState(kClosed);
        return OpenCode(result);
    }
    // The settings are taken over before the state becomes open, so an open port has its real name
    // in m_settings.
    m_settings = *serial;
    SetState(kOpen);
    return 0;
}

int CommPort::Close()
{
    if (IsClosed() || IsClosing()) return kLineFailure;
    SetState(kClosing);
    const int result = m_library->CommClose(m_settings.portName.c_str());
    SetState(kClosed);
    return result;
}

int CommPort::Read(ReplyBuffer& buffer, int lineCount, int /*usbReadCount*/, int timeoutMs)
{
    if (IsStale()) return kLineLost;
    // Zero or a negative time-out selects the port's default: with a default of 3000, a call with
    // 0 waits up to 3000 ms and a call with 500 up to 500 ms.
    const int timeout = timeoutMs > 0 ? timeoutMs : m_settings.defaultReadTimeoutMs;
    const int result = m_library->CommRead(m_settings.portName.c_str(), buffer.data(),
                                           static_cast<std::uint32_t>(buffer.size()), NonNegative(lineCount),
                                           NonNegative(timeout), m_settings.ioFlag);
    // Must look at the library's own result, because ReadCode no longer tells a cancellation from
    // a time-out.
    m_readCancelled = result == Communication::kCancelled;
    return ReadCode(NoteLineLost(result));
}

int CommPort::Write(const char* text, int length)
{
    if (IsStale()) return kLineLost;
    const int result = m_library->CommWrite(m_settings.portName.c_str(), text, NonNegative(length),
                                            m_settings.ioFlag);
    // Checked before WriteCode, which would report a lost line as kLineFailure (212) instead of
    // kLineLost (214).
    if (NoteLineLost(result) == Communication::kLineLost) return kLineLost;
    return WriteCode(result);
}

int CommPort::NoteLineLost(int libraryResult)
{
    // A hung-up or vanished node never answers again: the purge closes it and a re-plugged
    // instrument gets a new transport.
    if (libraryResult == Communication::kLineLost && IsOpen()) SetState(kStale);
    return libraryResult;
}

int CommPort::CancelRead()
{
    // Leaves the state and m_readCancelled alone; the interrupted Read records the cancellation
    // when the library returns to it.
    return m_library->CommCancelRead(m_settings.portName.c_str());
}

int CommPort::GetKind(int& kind)
{
    kind = kSerialConnection;
    return 0;
}
