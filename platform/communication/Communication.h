#pragma once

// Serial communication by port name ("COM3"), on termios.
//
// Port names map to device nodes under $VQX_SYSROOT by the fixed rule of platform/sysroot.
// Every port is opened exclusively and raw; reads wait with poll() against a steady-clock
// deadline and keep the bytes after the last complete line, and a partial line at a time-out,
// for the next read of that port. One object may hold several ports; it is thread-safe, and
// calls on different ports do not wait for each other.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform {
class TtyChannel;
}

class Communication {
public:
    // Results of the operations. A read that times out before its lines are complete gives
    // kTimeout, and its partial line is kept for the next read.
    enum Result : int {
        kOk = 0,
        kAlreadyOpen = 1,   // open: the port is open already, here or in another process
        kBadSettings = 2,   // open: baud rate, data bits, parity or stop bits not supported
        kOpenFailed = 3,    // open: any other failure of the system
        kNotOpen = 4,       // the port is not open in this object
        kTimeout = 5,       // read: no complete reply within the time-out
        kNoSuchPort = 6,    // open: not "COM" plus a number, or no character device behind it
        kWriteTimeout = 7,  // write: the line did not take the bytes within the time-out
        kLineLost = 8,      // read or write: the peer hung up or the device failed
        kCancelled = 10,    // read: ended by CommCancelRead
        kOverflow = 11,     // read: the reply is longer than the buffer; it is dropped
        kBadArgument = 12,  // a null pointer or a buffer too small for one byte and its NUL
    };

    // Flow-control modes of CommFlowCtrl.
    enum FlowMode : int { kFlowNone = 0, kFlowHardware = 1, kFlowSoftware = 2 };

    Communication();
    virtual ~Communication();
    Communication(const Communication&) = delete;
    Communication& operator=(const Communication&) = delete;

    // parity: 0 none, 1 odd, 2 even; stopBits: 1 or 2. The open option is accepted and unused.
    virtual int CommOpen(const char* port, std::uint32_t baudRate, std::uint8_t dataBits,
                         std::uint8_t parity, std::uint8_t stopBits, int openOption);
    virtual int CommClose(const char* port);
    // length 0 writes the whole NUL-terminated text. The I/O flag is accepted and unused.
    virtual int CommWrite(const char* port, const char* text, std::uint32_t length, int ioFlag);
    // Reads lineCount lines (at least one) ended by CR, CR included, NUL-terminated; writes at
    // most bufferSize - 1 bytes and the NUL.
    virtual int CommRead(const char* port, char* buffer, std::uint32_t bufferSize,
                         std::uint32_t lineCount, std::uint32_t timeoutMs, int ioFlag);
    // Reads exactly count bytes; no NUL is added.
    virtual int CommReadBytes(const char* port, char* buffer, std::uint32_t count,
                              std::uint32_t timeoutMs, int ioFlag);
    // Ends a read of the port that is waiting, from any thread.
    virtual int CommCancelRead(const char* port);
    virtual int CommFlowCtrl(const char* port, int mode);

private:
    struct Port;
    std::shared_ptr<Port> Find(const char* port);

    std::mutex mapMutex_; // guards the map only, never held across a wait
    std::map<std::string, std::shared_ptr<Port>> ports_;
};
