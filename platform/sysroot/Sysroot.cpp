/*
 * Turns port names into device paths and back by arithmetic on the number, with no table or scan
 * of devices. ResolveComPort runs the whole path: it parses the name, derives the tty name, puts
 * it under the current root and stats the result. No result is cached, so a changed root or a
 * replugged device shows at the next call.
 */
#include "platform/sysroot/Sysroot.h"

#include "platform/sysroot/FileTrust.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>

namespace platform {
namespace {

constexpr int kAcmPorts = 256;         // ttyACM0..ttyACM255 are COM1..COM256
constexpr int kUsbSerialFirst = 257;   // ttyUSB0 is COM257

// Decimal digits without sign or leading zeros ("0" itself is allowed); nothing on overflow.
std::optional<int> ParseCanonicalNumber(std::string_view digits)
{
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    int value = 0;
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    // Text such as "12x" parses as 12 but stops short of the end, and from_chars accepts a minus
    // sign, so both the end and the range are checked.
    if (ec != std::errc() || ptr != end || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

std::string SysRoot()
{
    return RedirectFolder("VQX_SYSROOT").value_or("/");
}

std::string UnderSysRoot(std::string_view absolutePath)
{
    std::string root = SysRoot();
    // Both sides lose their slashes so that exactly one joins them: "/srv/root/" and
    // "/dev/ttyACM0" give "/srv/root/dev/ttyACM0". A root of "/" is kept as it is.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    while (!absolutePath.empty() && absolutePath.front() == '/')
        absolutePath.remove_prefix(1);
    if (root == "/")
        return "/" + std::string(absolutePath);
    return root + "/" + std::string(absolutePath);
}

std::optional<int> ParseComPortName(std::string_view name)
{
    if (!name.starts_with("COM"))
        return std::nullopt;
    std::optional<int> number = ParseCanonicalNumber(name.substr(3));
    if (!number || *number < 1)
        return std::nullopt;
    return number;
}

std::string ComPortName(int number)
{
    return "COM" + std::to_string(number);
}

std::optional<std::string> TtyNameForComPort(int number)
{
    if (number < 1)
        return std::nullopt;
    // COM256 gives ttyACM255, and COM257 gives ttyUSB0.
    if (number <= kAcmPorts)
        return "ttyACM" + std::to_string(number - 1);
    return "ttyUSB" + std::to_string(number - kUsbSerialFirst);
}

std::optional<int> ComPortForTtyName(std::string_view ttyName)
{
    if (ttyName.starts_with("ttyACM")) {
        std::optional<int> k = ParseCanonicalNumber(ttyName.substr(6));
        // ttyACM256 would become COM257, which belongs to ttyUSB0, so it has no port number.
        if (!k || *k >= kAcmPorts)
            return std::nullopt;
        return *k + 1;
    }
    if (ttyName.starts_with("ttyUSB")) {
        std::optional<int> k = ParseCanonicalNumber(ttyName.substr(6));
        // Keeps the addition below from overflowing int.
        if (!k || *k > INT_MAX - kUsbSerialFirst)
            return std::nullopt;
        return *k + kUsbSerialFirst;
    }
    return std::nullopt;
}

bool IsCharDevice(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

PortNode ResolveComPort(std::string_view portName)
{
    PortNode node;
    std::optional<int> number = ParseComPortName(portName);
    std::optional<std::string> tty = number ? TtyNameForComPort(*number) : std::nullopt;
    // The status is still the default BadName here, and the path is empty.
    if (!tty)
        return node;
    node.path = UnderSysRoot("/dev/" + *tty);
    struct stat st {};
    // Any failure of stat counts as Missing, a denied folder as well as an absent node.
    if (::stat(node.path.c_str(), &st) != 0) {
        node.status = PortNodeStatus::Missing;
        return node;
    }
    node.status = S_ISCHR(st.st_mode) ? PortNodeStatus::Ok : PortNodeStatus::NotCharDevice;
    return node;
}

} // namespace platform
