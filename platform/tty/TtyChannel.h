#pragma once

// One open serial line (a tty or a pseudo-terminal) read in lines ended by CR.
//
// The channel opens its device exclusively (TIOCEXCL and flock, so a second open from this or
// another process fails), sets it raw, and waits with poll() against a steady-clock deadline.
// Bytes read beyond the requested lines, and a partial line at a time-out, stay in a carry
// buffer for the next read. A read never writes more than the buffer holds less its final NUL.
//
// Not thread-safe, except CancelRead, which may be called from any thread while a read waits.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct LineSettings {
    std::uint32_t baudRate = 115200;
    int dataBits = 8;  // 5 to 8
    int parity = 0;    // 0 none, 1 odd, 2 even
    int stopBits = 1;  // 1 or 2
};

enum class FlowControl { None, Hardware, Software };

enum class TtyStatus {
    Ok,
    NoSuchDevice, // open: missing, not a character device, or not a terminal
    Busy,         // open: held by another open (this or another process)
    BadSettings,  // open: a line setting this platform cannot give
    OpenFailed,   // open: any other system failure
    NotOpen,
    Timeout,      // the deadline passed before the requested data was complete
    HangUp,       // the peer hung up or the device went away
    Overflow,     // a line longer than the buffer; it is dropped up to its CR
    Cancelled,    // CancelRead ended the wait
    IoError,
    BadArgument,
};

const char* TtyStatusText(TtyStatus status);

class TtyChannel {
public:
    TtyChannel();
    ~TtyChannel();
    TtyChannel(const TtyChannel&) = delete;
    TtyChannel& operator=(const TtyChannel&) = delete;

    // The settings are checked before the device is touched; a path that is not a character
    // device is never opened.
    TtyStatus Open(const std::string& path, const LineSettings& settings);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    // Reads until lineCount lines (at least one) ended by CR are complete, CR included, and
    // NUL-terminates them in buffer. bufferSize counts the NUL.
    TtyStatus ReadLines(char* buffer, std::size_t bufferSize, unsigned lineCount,
                        std::chrono::milliseconds timeout);
    // Reads exactly count bytes (no NUL is added).
    TtyStatus ReadBytes(char* buffer, std::size_t count, std::chrono::milliseconds timeout);
    TtyStatus Write(const char* data, std::size_t length, std::chrono::milliseconds timeout);
    TtyStatus SetFlowControl(FlowControl mode);
    void CancelRead();

    // Bytes received and kept for the next read.
    std::size_t CarriedBytes() const { return carry_.size(); }

private:
    // Waits for more bytes and appends them to the carry buffer; Ok once some arrived.
    TtyStatus FillCarry(std::chrono::steady_clock::time_point deadline);
    void DropDiscardedBytes();
    void DrainCancel();

    int fd_ = -1;
    int cancelFd_ = -1; // lives as long as the object, so CancelRead never races a Close
    std::string carry_;
    bool discarding_ = false; // dropping the rest of an over-long line up to its CR
};

} // namespace platform
