#pragma once

#include "plugins/common/command/AbstractCommand.h"
#include "plugins/common/protocol/CommandStatus.h"
#include "plugins/common/protocol/ProtocolText.h"

// Send and Receive of every command, with its read counts, reply time-out and reply buffer.
class BaseCommand : public AbstractCommand {
public:
    static constexpr int kDefaultReplyTimeoutMs = 10000;
    // Transport code of a command run without a connection or lock.
    static constexpr int kNoConnection = 212;

    int Send(std::shared_ptr<AbstractConnection> connection, std::shared_ptr<ConnectionMutex> mutex,
             std::string& sentText) override;
    int Receive(std::shared_ptr<AbstractConnection> connection, std::shared_ptr<ConnectionMutex> mutex,
                int timeoutFactor, std::string& replyText) override;
    void SetTimeout(int milliseconds) override { m_replyTimeoutMs = milliseconds; }

    int GetTimeout() const { return m_replyTimeoutMs; }

protected:
    // Receive's result for a reply that ParseReply refused.
    virtual int UnparsableReplyCode() const { return CommandStatus::kUnparsableReply; }

    ReplyBuffer& ReplyData() { return m_replyBuffer; }
    const ReplyBuffer& ReplyData() const { return m_replyBuffer; }

private:
    int m_replyLineCount = 1;
    int m_usbReadCount = 5;
    int m_replyTimeoutMs = kDefaultReplyTimeoutMs;
    ReplyBuffer m_replyBuffer{};
};

// A command whose parsed result is a record beginning with `CommandStatus status`.
template <class Result>
class CommandWithResult : public BaseCommand {
public:
    using ResultType = Result;

    // Copies the whole result record.
    void GetParsedResult(Result& result) const { result = m_result; }

protected:
    Result m_result{};
};
