#pragma once

#include "plugins/common/connection/AbstractConnection.h"
#include "plugins/common/connection/ConnectionSpec.h"

#include <memory>

class Communication;

// Serial transport: passes every operation to the serial library under the port's name and
// turns the library's results into the transport's codes.
class CommPort : public AbstractConnection {
public:
    // Result codes; 0 is success.
    static constexpr int kNegativeReadTimeout = 201; // Open: the port settings' default read time-out < 0
    static constexpr int kOpenRefused = 207;         // Open: open already, or the port is in use
    static constexpr int kNoSuchPort = 208;          // Open: the library found no such port
    static constexpr int kOpenFailed = 209;          // Open: any other failure of the library
    static constexpr int kWriteTimedOut = 211;       // Write: the line took the bytes too slowly
    static constexpr int kLineFailure = 212;         // Write failed; Read of a port not open; Close of a closed port
    static constexpr int kLineLost = 214;            // Read, Write: the peer hung up or the device failed; the port is stale
    static constexpr int kNoReplyYet = 215;          // Read: no complete reply, and other failures
    static constexpr int kReplyTooLong = 216;        // Read: the reply did not fit the buffer
    static constexpr int kWrongSpec = 402;           // Open: the settings are not a CommPortSpec

    CommPort();
    // With the given library object (tests pass a fake one).
    explicit CommPort(std::unique_ptr<Communication> library);
    ~CommPort() override;

    int Open(const AbstractConnectionSpec& spec) override;
    int Close() override;
    int Read(ReplyBuffer& buffer, int lineCount, int usbReadCount, int timeoutMs) override;
    int Write(const char* text, int length) override;
    int CancelRead() override;
    int GetKind(int& kind) override;

    // The settings of the open port; reset values after a failed open.
    const CommPortSpec& PortSettings() const { return m_settings; }

protected:
    bool ReadWasCancelled() const override { return m_readCancelled; }

private:
    void ResetSettings();
    // Marks an open port stale when the library lost its line; returns the result.
    int NoteLineLost(int libraryResult);

    CommPortSpec m_settings; // all zero until the first Open
    std::unique_ptr<Communication> m_library;
    bool m_readCancelled = false; // the last Read, which runs under the connection's lock
};
