/*
 * Walks the USB device folders of sysfs and turns the matching devices into port entries.
 * Enumerate reads the two ids and the serial, builds the instance id and matches it; FindTty and
 * PortNameOfTty then lead from the device folder to a COM name. Interface folders lie beside the
 * devices but hold no idVendor, so they drop out at the first test. A file or folder that cannot
 * be read shortens the result and raises no error.
 */
#include "plugins/common/discovery/UsbPortEnumeration.h"

#include "platform/sysroot/Sysroot.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace UsbPortEnumeration {
namespace {

// Attribute files are short; anything longer is not one.
constexpr std::size_t kMaxAttributeLength = 4096;

// The first line of a regular file without trailing blanks; nothing when it cannot be read.
std::optional<std::string> ReadAttribute(const fs::path& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Reads up to the limit and then trims to the bytes received, because sysfs reports a nominal
    // file size, not the text's length. A longer file is cut at 4096 bytes.
    std::string text(kMaxAttributeLength, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    text = text.substr(0, text.find('\n'));
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

// A four-digit-or-shorter hexadecimal id, as idVendor and idProduct hold it.
std::optional<unsigned> ParseUsbId(const std::optional<std::string>& text)
{
    // Four digits at most keep the value within 0xFFFF, so the sum below cannot overflow.
    if (!text || text->empty() || text->size() > 4) return std::nullopt;
    unsigned value = 0;
    for (char c : *text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        // Each digit shifts the value by one hexadecimal place: "5e7a" runs through 5, 94, 1511
        // and 24186, which is 0x5E7A.
        value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                       ? c - '0'
                                                       : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    return value;
}

// Directory iteration has no defined order; sorting makes the raw USB numbering repeatable. The
// order is by text, so "1-10" comes before "1-2". A missing folder gives an empty list.
std::vector<fs::path> SortedEntries(const fs::path& folder)
{
    std::vector<fs::path> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool StartsWith(const std::string& text, std::string_view prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The tty of a device's first interface that has one: "<interface>/tty/<name>" (ACM) or
// "<interface>/ttyUSB<n>" (USB serial converters).
std::optional<std::string> FindTty(const fs::path& device)
{
    // Interfaces of device "1-2" are named like "1-2:1.0". The colon keeps out "1-2.1", a device
    // behind a hub, whose tty belongs to another entry.
    const std::string interfacePrefix = device.filename().string() + ":";
    for (const fs::path& interface : SortedEntries(device)) {
        if (!StartsWith(interface.filename().string(), interfacePrefix)) continue;
        // Returns in its first pass; the loop merely covers an absent or empty tty folder.
        for (const fs::path& tty : SortedEntries(interface / "tty")) return tty.filename().string();
        for (const fs::path& entry : SortedEntries(interface)) {
            if (StartsWith(entry.filename().string(), "ttyUSB")) return entry.filename().string();
        }
    }
    return std::nullopt;
}

// The port name a serial device reports: COMn where the tty has one, else the tty's own name.
std::string PortNameOfTty(const std::string& tty)
{
    // The fallback name, such as ttyUSB0, does not start with COM, so Enumerate leaves that device
    // out.
    if (const auto number = platform::ComPortForTtyName(tty)) return platform::ComPortName(*number);
    return tty;
}

} // namespace

// The masks hold both ids to four digits, so the prefix is 22 characters and fits its buffer. The
// serial is appended afterwards and may have any length.
std::string InstanceId(unsigned vendorId, unsigned productId, std::string_view serial)
{
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "USB\\VID_%04X&PID_%04X\\", vendorId & 0xFFFFu, productId & 0xFFFFu);
    return std::string(prefix).append(serial);
}

std::optional<std::int64_t> ComPortNumber(std::string_view portName)
{
    if (portName.size() < 3 || portName.substr(0, 3) != "COM") return std::nullopt;
    std::string_view rest = portName.substr(3);
    std::size_t i = 0;
    while (i < rest.size() && std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
    bool negative = false;
    // One sign is accepted as atoi does: "COM+7" gives 7, while "COM-7" is rejected below.
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) negative = rest[i++] == '-';
    std::int64_t value = 0;
    bool digits = false;
    for (; i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])); ++i) {
        digits = true;
        // Clamping at 4097 prevents overflow on long digit strings and still marks them as too
        // high: "COM99999" runs through 9, 99, 999, 4097 and 4097, and is rejected.
        value = std::min<std::int64_t>(value * 10 + (rest[i] - '0'), kMaxPortNumber + 1);
    }
    if (!digits || negative || value < 1 || value > kMaxPortNumber) return std::nullopt;
    return value;
}

std::vector<PortEntry> Enumerate(const std::regex& pattern)
{
    std::vector<PortEntry> ports;
    std::int64_t rawUsbCount = 0;
    for (const fs::path& device : SortedEntries(platform::UnderSysRoot("/sys/bus/usb/devices"))) {
        const auto vendor = ParseUsbId(ReadAttribute(device / "idVendor"));
        const auto product = ParseUsbId(ReadAttribute(device / "idProduct"));
        if (!vendor || !product) continue;
        // A device without a serial gets an id that ends in the backslash; the pattern decides
        // whether that matches.
        const std::string id = InstanceId(*vendor, *product, ReadAttribute(device / "serial").value_or(""));
        if (id.size() > kMaxInstanceIdLength || !std::regex_match(id, pattern)) continue;
        const auto tty = FindTty(device);
        if (!tty) {
            // The number counts matching devices without a tty, so it can change when another such
            // device is plugged in or removed.
            ports.push_back({rawUsbCount++, std::string(kRawUsbPortName)});
            continue;
        }
        const std::string name = PortNameOfTty(*tty);
        if (const auto number = ComPortNumber(name)) ports.push_back({*number, name});
    }
    return ports;
}

} // namespace UsbPortEnumeration
