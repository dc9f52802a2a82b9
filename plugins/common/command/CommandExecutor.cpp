/*
 * Runs an exchange through a command object: send unless only a reply is awaited, receive, then
 * append both texts to a log. The first nonzero code ends the exchange and is returned unchanged,
 * so a failed send never goes on to wait for a reply.
 */
#include "plugins/common/command/CommandExecutor.h"

#include <utility>

CommandExecutor::CommandExecutor(std::shared_ptr<AbstractConnection> connection,
                                 std::shared_ptr<ConnectionMutex> mutex,
                                 std::shared_ptr<AbstractConnectionSpec> portSpec)
    : m_connection(std::move(connection)), m_mutex(std::move(mutex)), m_portSpec(std::move(portSpec))
{
}

std::vector<VQX::ComCommand> CommandExecutor::GetLog() const
{
    // The copy is made while the lock is still held, so the caller gets a consistent snapshot that
    // later exchanges do not change.
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_log;
}

void CommandExecutor::ClearLog()
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_log.clear();
}

int CommandExecutor::Exchange(AbstractCommand& command, bool send, int timeoutFactor)
{
    std::string sentText;
    if (send) {
        const int sendResult = command.Send(m_connection, m_mutex, sentText);
        if (sendResult != 0) return sendResult;
    }
    std::string replyText;
    const int receiveResult = command.Receive(m_connection, m_mutex, timeoutFactor, replyText);
    if (receiveResult != 0) return receiveResult;

    // A status-only reply (no comma) is kept without its final CR, as its status code reads it.
    if (replyText.find(',') == std::string::npos && !replyText.empty() && replyText.back() == '\r')
        replyText.pop_back();
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_log.emplace_back(std::move(sentText), std::move(replyText));
    return 0;
}
