#pragma once

#include "plugins/common/discovery/PortRecord.h"

#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

// The USB devices under $VQX_SYSROOT/sys/bus/usb/devices, as the device search lists them.
namespace UsbPortEnumeration {

inline constexpr std::int64_t kMaxPortNumber = 4096;
// Longest instance id that is looked at; longer ids are left out.
inline constexpr std::size_t kMaxInstanceIdLength = 1023;

// "USB\VID_%04X&PID_%04X\<serial>".
std::string InstanceId(unsigned vendorId, unsigned productId, std::string_view serial);

// The port number of a port name: "COM" and a decimal number (leading digits, as atoi reads
// them) of 1 to 4096; nothing for any other name.
std::optional<std::int64_t> ComPortNumber(std::string_view portName);

// One entry per device whose whole instance id matches `pattern`, in folder-name order: its
// serial port as COMn, or a raw USB entry numbered from 0 when it has no serial port. A device
// whose serial port has no valid COM name is left out.
std::vector<PortEntry> Enumerate(const std::regex& pattern);

} // namespace UsbPortEnumeration
