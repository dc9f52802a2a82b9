/*
 * Runs the two halves of a command exchange: Send builds and writes the request, Receive reads the
 * reply into a member buffer and has the subclass parse it. Each takes the connection lock for
 * itself, so the lock is free between the two calls.
 */
#include "plugins/common/command/BaseCommand.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Multiplies in 64 bits and clamps: 1500000000 times 2 gives 2147483647 instead of overflowing
// int.
int ScaledTimeout(int timeoutMs, int factor)
{
    const long long scaled = static_cast<long long>(timeoutMs) * factor;
    return static_cast<int>(std::clamp<long long>(scaled, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

}  // namespace

int BaseCommand::Send(std::shared_ptr<AbstractConnection> connection, std::shared_ptr<ConnectionMutex> mutex,
                      std::string& sentText)
{
    if (!connection || !mutex) return kNoConnection;
    ConnectionLock lock(*mutex);
    // Set before the write, so the caller has the request text even when the write fails.
    sentText = MakeCommand();
    return connection->Write(sentText.c_str(), 0);
}

int BaseCommand::Receive(std::shared_ptr<AbstractConnection> connection, std::shared_ptr<ConnectionMutex> mutex,
                         int timeoutFactor, std::string& replyText)
{
    if (!connection || !mutex) return kNoConnection;
    ConnectionLock lock(*mutex);
    // A fresh buffer for every read: a shorter reply never shows bytes of an older one.
    m_replyBuffer.fill('\0');
    const int result = connection->LimitedRead(m_replyBuffer, m_replyLineCount, m_usbReadCount,
                                               ScaledTimeout(m_replyTimeoutMs, timeoutFactor));
    // A failed read leaves replyText as the caller passed it.
    if (result != 0) return result;
    m_replyBuffer.back() = '\0';
    // Copied before parsing, so the caller also gets a reply that ParseReply rejects.
    replyText.assign(m_replyBuffer.data(), ::strnlen(m_replyBuffer.data(), m_replyBuffer.size()));
    return ParseReply() ? 0 : UnparsableReplyCode();
}
