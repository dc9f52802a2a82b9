/*
 * Drives one terminal device with non-blocking calls and does its waiting in poll, up to a
 * deadline fixed when the call starts. Both kinds of read take their bytes from carry_, which
 * FillCarry tops up from the device, so surplus bytes stay for the next read. discarding_ outlives
 * a read that overflowed and makes later line reads skip to the next CR. An eventfd polled beside
 * the device lets CancelRead wake a read from another thread; the other methods take no lock, so
 * callers must run them one at a time.
 */
#include "platform/tty/TtyChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kCr = '\r';

// termios takes rate constants, not plain numbers, so a rate missing from the table, such as
// 14400, is refused instead of rounded.
std::optional<speed_t> SpeedFor(std::uint32_t baud)
{
    struct Entry { std::uint32_t baud; speed_t speed; };
    static constexpr Entry kSpeeds[] = {
        {50, B50}, {75, B75}, {110, B110}, {134, B134}, {150, B150}, {200, B200}, {300, B300},
        {600, B600}, {1200, B1200}, {1800, B1800}, {2400, B2400}, {4800, B4800},
        {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600},
        {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
        {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
        {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
        {3500000, B3500000}, {4000000, B4000000},
    };
    for (const Entry& e : kSpeeds)
        if (e.baud == baud)
            return e.speed;
    return std::nullopt;
}

std::optional<tcflag_t> CharSizeFor(int dataBits)
{
    switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    case 8: return CS8;
    default: return std::nullopt;
    }
}

// Must pass before ApplySettings, which dereferences both lookups without a check.
bool ValidSettings(const LineSettings& s)
{
    return SpeedFor(s.baudRate) && CharSizeFor(s.dataBits) && s.parity >= 0 && s.parity <= 2
        && (s.stopBits == 1 || s.stopBits == 2);
}

bool ApplySettings(int fd, const LineSettings& s)
{
    termios tio {};
    if (::tcgetattr(fd, &tio) != 0)
        return false;
    ::cfmakeraw(&tio);
    // CSIZE is a field of several bits: setting CS7 over the CS8 left by cfmakeraw would still
    // read as CS8, so the field is cleared first.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    // CLOCAL ignores the modem control lines, so a cable without carrier detect works; CREAD turns
    // the receiver on.
    tio.c_cflag |= *CharSizeFor(s.dataBits) | CLOCAL | CREAD;
    if (s.parity != 0)
        tio.c_cflag |= PARENB | (s.parity == 1 ? PARODD : 0);
    if (s.stopBits == 2)
        tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With both at zero, read itself does not wait for bytes or a timer; the waiting is left to
    // poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    const speed_t speed = *SpeedFor(s.baudRate);
    return ::cfsetispeed(&tio, speed) == 0 && ::cfsetospeed(&tio, speed) == 0
        && ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

// Milliseconds left until the deadline, rounded up so that a wait never ends before it.
int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    // With 0.4 ms left this gives 1; rounding down to 0 would make the callers' poll loops spin
    // until the deadline.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    // poll takes an int, so a longer wait is cut here and the callers loop until the real
    // deadline.
    return ms > INT32_MAX ? INT32_MAX : static_cast<int>(ms);
}

Clock::time_point DeadlineAfter(std::chrono::milliseconds timeout)
{
    const auto now = Clock::now();
    if (timeout.count() < 0)
        return now;
    // Adding a huge time-out to now would overflow the clock, so it becomes the latest time the
    // clock can hold.
    if (timeout > std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now))
        return Clock::time_point::max();
    return now + timeout;
}

// End of the first `lines` lines in text (one past their last CR), or npos.
std::size_t EndOfLines(const std::string& text, unsigned lines)
{
    // For "A\rB\rC" and two lines, the CRs are at 1 and 3 and the result is 4, leaving "C" out.
    std::size_t pos = 0;
    for (unsigned i = 0; i < lines; ++i) {
        pos = text.find(kCr, pos);
        if (pos == std::string::npos)
            return pos;
        ++pos;
    }
    return pos;
}

} // namespace

const char* TtyStatusText(TtyStatus status)
{
    switch (status) {
    case TtyStatus::Ok: return "ok";
    case TtyStatus::NoSuchDevice: return "no such device";
    case TtyStatus::Busy: return "device busy";
    case TtyStatus::BadSettings: return "unsupported line settings";
    case TtyStatus::OpenFailed: return "open failed";
    case TtyStatus::NotOpen: return "not open";
    case TtyStatus::Timeout: return "timed out";
    case TtyStatus::HangUp: return "line hung up";
    case TtyStatus::Overflow: return "reply longer than the buffer";
    case TtyStatus::Cancelled: return "cancelled";
    case TtyStatus::IoError: return "input/output error";
    case TtyStatus::BadArgument: return "bad argument";
    }
    return "unknown";
}

// The eventfd lives as long as the object, not the open, so CancelRead can use it without regard
// to Close. It is non-blocking so that draining an empty one returns at once. If it cannot be
// made, Open refuses.
TtyChannel::TtyChannel() : cancelFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

TtyChannel::~TtyChannel()
{
    Close();
    if (cancelFd_ >= 0)
        ::close(cancelFd_);
}

TtyStatus TtyChannel::Open(const std::string& path, const LineSettings& settings)
{
    if (IsOpen())
        return TtyStatus::Busy;
    if (cancelFd_ < 0)
        return TtyStatus::OpenFailed;
    if (!ValidSettings(settings))
        return TtyStatus::BadSettings;

    // Checked before opening, because merely opening some other kind of node can have side
    // effects.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return (errno == ENOENT || errno == ENOTDIR) ? TtyStatus::NoSuchDevice : TtyStatus::OpenFailed;
    if (!S_ISCHR(st.st_mode))
        return TtyStatus::NoSuchDevice;

    // O_NOCTTY keeps the line from becoming the controlling terminal. O_NONBLOCK keeps open from
    // waiting for a carrier and leaves later waits to poll.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
        // The kernel's answer when another open of the terminal has set TIOCEXCL.
        case EBUSY: return TtyStatus::Busy;
        case ENOENT: case ENXIO: case ENODEV: case ENOTDIR: return TtyStatus::NoSuchDevice;
        default: return TtyStatus::OpenFailed;
        }
    }
    auto fail = [fd](TtyStatus status) {
        ::close(fd);
        return status;
    };
    // The node may have been swapped between the check and the open.
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !::isatty(fd))
        return fail(TtyStatus::NoSuchDevice);
    // The lock belongs to this open of the file, so it also refuses a second channel in the same
    // process. It works between programs that use flock; TIOCEXCL below turns away ordinary opens
    // by the rest. The argument reads errno before fail closes the descriptor, which could change
    // it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail(errno == EWOULDBLOCK ? TtyStatus::Busy : TtyStatus::OpenFailed);
    ::ioctl(fd, TIOCEXCL);
    if (!ApplySettings(fd, settings)) {
        ::ioctl(fd, TIOCNXCL);
        return fail(TtyStatus::OpenFailed);
    }
    ::tcflush(fd, TCIOFLUSH); // bytes from before this open belong to nobody
    DrainCancel();
    // Set only once everything has succeeded, so a failed open leaves the channel closed.
    fd_ = fd;
    carry_.clear();
    discarding_ = false;
    return TtyStatus::Ok;
}

// May be called on a closed channel. Bytes received but not yet read are lost.
void TtyChannel::Close()
{
    if (fd_ >= 0) {
        ::ioctl(fd_, TIOCNXCL); // else the flag outlives this open on a shared pseudo-terminal
        ::close(fd_);           // also releases the flock
        fd_ = -1;
    }
    carry_.clear();
    discarding_ = false;
}

// Adds one to the eventfd's counter, which stays readable until drained. The result is ignored:
// the write can only fail for a full counter, and then a cancel is already pending.
void TtyChannel::CancelRead()
{
    if (cancelFd_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(cancelFd_, &one, sizeof one);
    }
}

void TtyChannel::DrainCancel()
{
    // One read returns the whole count and resets it to zero, so three cancels in a row end one
    // wait, not three.
    std::uint64_t count = 0;
    [[maybe_unused]] ssize_t n = ::read(cancelFd_, &count, sizeof count);
}

// Waits for input and appends one chunk to carry_, or says why it could not. Ok means at least one
// new byte, not a complete reply, so callers check carry_ again and loop.
TtyStatus TtyChannel::FillCarry(Clock::time_point deadline)
{
    for (;;) {
        std::array<pollfd, 2> fds {{{fd_, POLLIN, 0}, {cancelFd_, POLLIN, 0}}};
        // After the deadline the wait is 0 but poll still looks once, so a read with a zero
        // time-out gets bytes that have already arrived.
        const int ready = ::poll(fds.data(), fds.size(), MillisecondsLeft(deadline));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return TtyStatus::IoError;
        }
        if (ready == 0) {
            if (Clock::now() >= deadline)
                return TtyStatus::Timeout;
            continue;
        }
        // Looked at before the device, so a cancel wins over data arriving together with it; that
        // data stays in the driver for the next read.
        if (fds[1].revents & POLLIN) {
            DrainCancel();
            return TtyStatus::Cancelled;
        }
        if (fds[0].revents & POLLNVAL)
            return TtyStatus::IoError;
        // Read even when POLLHUP is set: data sent just before a hang-up is still delivered.
        std::array<char, 4096> chunk;
        const ssize_t n = ::read(fd_, chunk.data(), chunk.size());
        if (n > 0) {
            carry_.append(chunk.data(), static_cast<std::size_t>(n));
            return TtyStatus::Ok;
        }
        if (n == 0)
            return TtyStatus::HangUp;
        if (errno == EAGAIN || errno == EINTR) {
            // Nothing is left to read and the line is gone. Retrying would spin, since poll
            // reports a hang-up at once every time.
            if (fds[0].revents & (POLLHUP | POLLERR))
                return TtyStatus::HangUp;
            continue;
        }
        // Linux reports EIO for reads from a terminal whose other side has gone, so it counts as a
        // hang-up.
        return errno == EIO ? TtyStatus::HangUp : TtyStatus::IoError;
    }
}

// Finishes skipping a reply that overflowed before its end had arrived. Without a CR, all held
// bytes belong to that reply and the skipping goes on.
void TtyChannel::DropDiscardedBytes()
{
    if (!discarding_)
        return;
    const std::size_t cr = carry_.find(kCr);
    if (cr == std::string::npos) {
        carry_.clear();
        return;
    }
    // With "tail\rOK\r" held, "OK\r" remains and is the next line.
    carry_.erase(0, cr + 1);
    discarding_ = false;
}

// Serves lines already held in carry_ before it waits on the device. One deadline covers the whole
// call, however many chunks it takes.
TtyStatus TtyChannel::ReadLines(char* buffer, std::size_t bufferSize, unsigned lineCount,
                                std::chrono::milliseconds timeout)
{
    if (!IsOpen())
        return TtyStatus::NotOpen;
    if (buffer == nullptr || bufferSize < 2)
        return TtyStatus::BadArgument;
    // A read that fails after this point leaves the caller an empty string.
    buffer[0] = '\0';
    const unsigned lines = lineCount == 0 ? 1 : lineCount;
    // One byte is kept for the NUL: a buffer of 16 holds a reply of at most 15 bytes, CR included.
    const std::size_t capacity = bufferSize - 1;
    const Clock::time_point deadline = DeadlineAfter(timeout);
    DrainCancel(); // a cancel sent while no read waited is not for this one

    for (;;) {
        DropDiscardedBytes();
        if (!discarding_) {
            const std::size_t end = EndOfLines(carry_, lines);
            if (end != std::string::npos && end <= capacity) {
                std::memcpy(buffer, carry_.data(), end);
                buffer[end] = '\0';
                carry_.erase(0, end);
                return TtyStatus::Ok;
            }
            // Without the final CR, a reply that already fills the capacity needs at least one
            // byte more: 15 bytes held against a capacity of 15 can no longer fit, so there is no
            // point in waiting.
            if (end != std::string::npos || carry_.size() >= capacity) {
                // Too long for the buffer: drop the reply so that the next read starts in step.
                if (end != std::string::npos) {
                    carry_.erase(0, end);
                } else {
                    carry_.clear();
                    // The rest of the reply is still to come; the flag makes the next line read
                    // drop it up to its CR.
                    discarding_ = true;
                }
                return TtyStatus::Overflow;
            }
        }
        // On a time-out or cancel, the partial line stays in carry_ and the next read continues
        // it.
        if (const TtyStatus fill = FillCarry(deadline); fill != TtyStatus::Ok)
            return fill;
    }
}

TtyStatus TtyChannel::ReadBytes(char* buffer, std::size_t count, std::chrono::milliseconds timeout)
{
    if (!IsOpen())
        return TtyStatus::NotOpen;
    if (buffer == nullptr && count > 0)
        return TtyStatus::BadArgument;
    const Clock::time_point deadline = DeadlineAfter(timeout);
    DrainCancel();
    discarding_ = false; // raw bytes are wanted, whatever they belong to
    // Nothing is copied until all the bytes are there, so a read that times out loses none. If 10
    // bytes arrive for a count of 4, the other 6 stay for the next read.
    while (carry_.size() < count) {
        if (const TtyStatus fill = FillCarry(deadline); fill != TtyStatus::Ok)
            return fill;
    }
    std::memcpy(buffer, carry_.data(), count);
    carry_.erase(0, count);
    return TtyStatus::Ok;
}

// Tries to write first and polls only when the driver takes no more. After a failure some bytes
// may already be sent, and the caller is not told how many, so repeating the whole text can send
// its start twice.
TtyStatus TtyChannel::Write(const char* data, std::size_t length, std::chrono::milliseconds timeout)
{
    if (!IsOpen())
        return TtyStatus::NotOpen;
    if (data == nullptr && length > 0)
        return TtyStatus::BadArgument;
    const Clock::time_point deadline = DeadlineAfter(timeout);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd_, data + done, length - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN, or a write of zero bytes, falls through to the poll for room.
        if (n < 0 && errno != EAGAIN)
            return (errno == EIO || errno == EPIPE) ? TtyStatus::HangUp : TtyStatus::IoError;
        pollfd pfd {fd_, POLLOUT, 0};
        const int ready = ::poll(&pfd, 1, MillisecondsLeft(deadline));
        if (ready < 0 && errno != EINTR)
            return TtyStatus::IoError;
        if (ready > 0 && (pfd.revents & (POLLHUP | POLLERR)))
            return TtyStatus::HangUp;
        // An early or interrupted wake-up goes back to write with the same deadline.
        if (ready == 0 && Clock::now() >= deadline)
            return TtyStatus::Timeout;
    }
    return TtyStatus::Ok;
}

TtyStatus TtyChannel::SetFlowControl(FlowControl mode)
{
    if (!IsOpen())
        return TtyStatus::NotOpen;
    termios tio {};
    if (::tcgetattr(fd_, &tio) != 0)
        return TtyStatus::IoError;
    // Both kinds are cleared first, so changing from one to the other does not leave both on, and
    // None needs no branch. Speed and framing come from tcgetattr and are kept.
    tio.c_cflag &= ~CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (mode == FlowControl::Hardware)
        tio.c_cflag |= CRTSCTS;
    else if (mode == FlowControl::Software)
        tio.c_iflag |= IXON | IXOFF;
    return ::tcsetattr(fd_, TCSANOW, &tio) == 0 ? TtyStatus::Ok : TtyStatus::IoError;
}

} // namespace platform
