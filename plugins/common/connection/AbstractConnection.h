#pragma once

#include "plugins/common/protocol/ProtocolText.h"

#include <atomic>
#include <memory>
#include <mutex>

class AbstractConnectionSpec;

// Kinds reported by AbstractConnection::GetKind.
constexpr int kSerialConnection = 0;
constexpr int kUsbConnection = 1;

// One open transport to an instrument. Held only by shared pointers. Result codes are the
// transport's own; 0 is success.
class AbstractConnection : public std::enable_shared_from_this<AbstractConnection> {
public:
    enum State : int { kClosed = 0, kOpening = 1, kOpen = 2, kClosing = 3, kStale = 4 };

    AbstractConnection() = default;
    AbstractConnection(const AbstractConnection&) = delete;
    AbstractConnection& operator=(const AbstractConnection&) = delete;
    virtual ~AbstractConnection() = default;

    virtual int Open(const AbstractConnectionSpec& spec) = 0;
    virtual int Close() = 0;
    // Reads one reply into `buffer`, leaving its last byte NUL. `lineCount` is the serial read's line
    // count, `usbReadCount` the USB read's count.
    virtual int Read(ReplyBuffer& buffer, int lineCount, int usbReadCount, int timeoutMs) = 0;
    // Writes `length` bytes of `text`; length 0 writes the whole NUL-terminated text.
    virtual int Write(const char* text, int length) = 0;
    virtual int CancelRead() = 0;
    // kSerialConnection or kUsbConnection; returns 0.
    virtual int GetKind(int& kind) = 0;

    // From now on no read waits longer than `milliseconds` for its reply, a read of the port's
    // default time-out (0) included; a read waiting now is woken and waits only what is left of
    // that since it began. 0 gives each read its own time-out again.
    void LimitReadTime(int milliseconds);
    // Read under that limit: the commands read through it.
    int LimitedRead(ReplyBuffer& buffer, int lineCount, int usbReadCount, int timeoutMs);

    int GetState() const { return m_state.load(); }
    bool IsClosed() const { return GetState() == kClosed; }
    bool IsOpening() const { return GetState() == kOpening; }
    bool IsOpen() const { return GetState() == kOpen; }
    bool IsClosing() const { return GetState() == kClosing; }
    bool IsStale() const { return GetState() == kStale; }

protected:
    void SetState(State state) { m_state.store(state); }
    // True when the last Read ended because of CancelRead; a transport that cannot cancel says no.
    virtual bool ReadWasCancelled() const { return false; }

private:
    std::atomic<int> m_state{kClosed};
    std::mutex m_limitMutex;
    int m_readLimitMs = 0;      // 0: none
    bool m_reading = false;     // a LimitedRead waits in Read
    bool m_wakePending = false; // LimitReadTime cancelled a read, and no read has ended by it yet
};
