#include "plugins/common/connection/AbstractConnection.h"

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsSince(Clock::time_point start)
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    return static_cast<int>(std::min<long long>(elapsed, 1LL << 30));
}

}  // namespace

void AbstractConnection::LimitReadTime(int milliseconds)
{
    std::lock_guard<std::mutex> lock(m_limitMutex);
    m_readLimitMs = std::max(milliseconds, 0);
    if (m_readLimitMs > 0 && m_reading && !m_wakePending) {
        m_wakePending = true;
        CancelRead();
    }
}

int AbstractConnection::LimitedRead(ReplyBuffer& buffer, int lineCount, int usbReadCount, int timeoutMs)
{
    const Clock::time_point start = Clock::now();
    for (bool woken = false;; woken = true) {
        int timeout = timeoutMs;
        {
            std::lock_guard<std::mutex> lock(m_limitMutex);
            const int waited = MillisecondsSince(start);
            // After a wake the read goes on for what is left of its own time-out; 0 (the port's
            // default) is bounded by the limit alone.
            if (woken && timeoutMs > 0) timeout = std::max(timeoutMs - waited, 1);
            if (m_readLimitMs > 0) {
                const int left = std::max(m_readLimitMs - waited, 1);
                if (timeout <= 0 || timeout > left) timeout = left;
            }
            m_reading = true;
        }
        const int result = Read(buffer, lineCount, usbReadCount, timeout);
        std::lock_guard<std::mutex> lock(m_limitMutex);
        m_reading = false;
        // A cancel of LimitReadTime that came after this read had ended is taken by the next one.
        if (!m_wakePending || !ReadWasCancelled()) return result;
        m_wakePending = false;
        if (m_readLimitMs > 0 && MillisecondsSince(start) >= m_readLimitMs) return result;
    }
}
