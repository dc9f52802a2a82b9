/*
 * Opens a pseudo-terminal and acts as the peer on its master end. The constructor prepares both
 * ends, or leaves just an error text when a step fails. Write and the two readers share the
 * non-blocking master and use poll to bound each wait. After HangUp, non-empty writes fail and
 * reads return an empty string.
 */
#include "support/PtyPair.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace testsupport {
namespace {

bool MakeRaw(int fd)
{
    termios tio {};
    if (::tcgetattr(fd, &tio) != 0)
        return false;
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

// Rounds up, so 0.4 ms left gives 1 and not a zero wait that would end early. A passed deadline
// gives 0, because poll takes a negative timeout as waiting forever.
int MillisecondsUntil(std::chrono::steady_clock::time_point t)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(t - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

PtyPair::PtyPair()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        error_ = std::string("posix_openpt: ") + std::strerror(errno);
        if (master >= 0)
            ::close(master);
        return;
    }
    const char* name = ::ptsname(master);
    const int slave = name ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (slave < 0 || !MakeRaw(slave)) {
        error_ = std::string("slave: ") + std::strerror(errno);
        if (slave >= 0)
            ::close(slave);
        ::close(master);
        return;
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // Set only once every step has succeeded, so Ok() stays false after a failure.
    slavePath_ = name;
    heldSlave_ = slave;
    master_ = master;
}

PtyPair::~PtyPair()
{
    HangUp();
    if (heldSlave_ >= 0)
        ::close(heldSlave_);
}

bool PtyPair::Write(std::string_view bytes)
{
    while (!bytes.empty()) {
        if (master_ < 0)
            return false;
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EAGAIN) {
            // The terminal's buffer is full. The 2 s bound applies to each wait, not to the whole
            // write.
            pollfd pfd {master_, POLLOUT, 0};
            if (::poll(&pfd, 1, 2000) <= 0)
                return false;
        } else if (!(n < 0 && errno == EINTR)) {
            return false;
        }
    }
    return true;
}

std::string PtyPair::ReadAvailable(std::chrono::milliseconds quiet, std::chrono::milliseconds limit)
{
    std::string out;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (master_ >= 0) {
        pollfd pfd {master_, POLLIN, 0};
        // The shorter wait wins: with quiet 50 and 30 ms left of the limit, poll waits 30.
        const int wait = std::min(static_cast<int>(quiet.count()), MillisecondsUntil(end));
        if (::poll(&pfd, 1, wait) <= 0 || !(pfd.revents & POLLIN))
            break;
        char chunk[4096];
        const ssize_t n = ::read(master_, chunk, sizeof chunk);
        if (n <= 0)
            break;
        out.append(chunk, static_cast<std::size_t>(n));
    }
    return out;
}

std::string PtyPair::ReadUntil(char terminator, std::chrono::milliseconds timeout)
{
    std::string out;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (master_ >= 0 && out.find(terminator) == std::string::npos) {
        pollfd pfd {master_, POLLIN, 0};
        if (::poll(&pfd, 1, MillisecondsUntil(end)) <= 0 || !(pfd.revents & POLLIN))
            break;
        char c;
        // Reads single bytes so that whatever follows the terminator stays queued for the next
        // read.
        if (::read(master_, &c, 1) != 1)
            break;
        out += c;
    }
    return out;
}

void PtyPair::HangUp()
{
    if (master_ >= 0) {
        ::close(master_);
        // Makes a second call, such as the destructor's, do nothing instead of closing a reused
        // descriptor.
        master_ = -1;
    }
}

} // namespace testsupport
