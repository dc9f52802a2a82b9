#pragma once

#include "plugins/common/connection/AbstractConnection.h"
#include "plugins/common/connection/ConnectionManager.h"
#include "plugins/common/connection/ConnectionSpec.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A transport that plays scripted replies and records what was written. Thread-safe.
class FakeConnection : public AbstractConnection {
public:
    // Read result when no reply is scripted: the serial transport's "no complete reply yet".
    static constexpr int kNoReply = 215;

    explicit FakeConnection(int kind = kSerialConnection) : m_kind(kind) {}

    // Script: one read delivers `reply` (cut to what fits the buffer) and succeeds.
    void QueueReply(std::string reply)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reads.push_back({0, std::move(reply)});
    }
    // Script: one read fails with `code`.
    void QueueReadFailure(int code)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reads.push_back({code, {}});
    }
    // Script: every read with nothing else queued delivers `reply`.
    void RepeatReply(std::string reply)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_repeatedReply = std::move(reply);
    }
    void SetOpenResult(int code) { m_openResult = code; }
    void SetCloseResult(int code) { m_closeResult = code; }
    void SetWriteResult(int code) { m_writeResult = code; }
    void SetKindResult(int code) { m_kindResult = code; }
    // Puts the transport in a state behind the manager's back.
    void ForceState(State state) { SetState(state); }

    std::vector<std::string> Writes() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_writes;
    }
    std::vector<int> ReadTimeouts() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_readTimeouts;
    }
    int OpenCalls() const { return m_openCalls; }
    int CloseCalls() const { return m_closeCalls; }
    int KindCalls() const { return m_kindCalls; }

    int Open(const AbstractConnectionSpec&) override
    {
        ++m_openCalls;
        SetState(kOpening);
        SetState(m_openResult == 0 ? kOpen : kClosed);
        return m_openResult;
    }
    int Close() override
    {
        ++m_closeCalls;
        SetState(kClosing);
        SetState(kClosed);
        return m_closeResult;
    }
    int Read(ReplyBuffer& buffer, int, int, int timeoutMs) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_readTimeouts.push_back(timeoutMs);
        if (m_reads.empty() && m_repeatedReply.empty()) return kNoReply;
        ScriptedRead read{0, m_repeatedReply};
        if (!m_reads.empty()) {
            read = std::move(m_reads.front());
            m_reads.pop_front();
        }
        if (read.result != 0) return read.result;
        // Like a transport: from the first byte on, never the last byte of the buffer.
        const std::size_t length = std::min(read.reply.size(), buffer.size() - 1);
        std::memcpy(buffer.data(), read.reply.data(), length);
        return 0;
    }
    int Write(const char* text, int length) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_writes.emplace_back(text, length == 0 ? std::strlen(text) : static_cast<std::size_t>(length));
        return m_writeResult;
    }
    int CancelRead() override { return 0; }
    int GetKind(int& kind) override
    {
        ++m_kindCalls;
        kind = m_kind;
        return m_kindResult;
    }

private:
    struct ScriptedRead {
        int result;
        std::string reply;
    };

    const int m_kind;
    std::atomic<int> m_openResult{0};
    std::atomic<int> m_closeResult{0};
    std::atomic<int> m_writeResult{0};
    std::atomic<int> m_kindResult{0};
    std::atomic<int> m_openCalls{0};
    std::atomic<int> m_closeCalls{0};
    std::atomic<int> m_kindCalls{0};
    mutable std::mutex m_mutex;
    std::deque<ScriptedRead> m_reads;
    std::string m_repeatedReply;
    std::vector<std::string> m_writes;
    std::vector<int> m_readTimeouts;
};

// Transport factory for a ConnectionManager under test: makes FakeConnections and keeps them.
class FakeTransports {
public:
    // Open result of the transports made from now on.
    void SetOpenResult(int code) { m_openResult = code; }

    TransportFactory Factory()
    {
        return [this](int kind) {
            auto connection = std::make_shared<FakeConnection>(kind);
            connection->SetOpenResult(m_openResult);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_made.push_back(connection);
            return connection;
        };
    }

    std::size_t Count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_made.size();
    }
    std::shared_ptr<FakeConnection> At(std::size_t index) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_made.at(index);
    }

private:
    std::atomic<int> m_openResult{0};
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<FakeConnection>> m_made;
};

inline CommPortSpec SerialSpec(const std::string& portName, int baudRate = 115200)
{
    CommPortSpec spec = InstrumentSerialSpec(0, portName);
    spec.baudRate = baudRate;
    return spec;
}

inline UsbPortSpec UsbSpec(int deviceIndex)
{
    UsbPortSpec spec;
    spec.deviceIndex = deviceIndex;
    spec.portNumber = deviceIndex;
    return spec;
}
