#pragma once

// Where the Linux layers find /sys and /dev, and how serial port names map to device nodes.
//
// Port names stay "COMn" everywhere. The mapping to device nodes is fixed and reversible:
// ttyACMk is COM(k+1) for k in 0..255, ttyUSBk is COM(k+257). COM0 is never a serial port.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// $VQX_SYSROOT, or "/" when it is unset, empty or not a trusted folder (platform::RedirectFolder).
// Read again at every call.
std::string SysRoot();

// An absolute path ("/dev/ttyACM0") under the current root.
std::string UnderSysRoot(std::string_view absolutePath);

// "COMn" with n >= 1 written without leading zeros gives n; any other text gives nothing.
std::optional<int> ParseComPortName(std::string_view name);
std::string ComPortName(int number);

// COM number to device name ("ttyACM0") and back; nothing where the rule has no counterpart.
std::optional<std::string> TtyNameForComPort(int number);
std::optional<int> ComPortForTtyName(std::string_view ttyName);

// True when the path exists and, after following symbolic links, is a character device.
bool IsCharDevice(const std::string& path);

enum class PortNodeStatus {
    Ok,            // path names a character device
    BadName,       // not "COM" followed by a port number
    Missing,       // no device node of that name under the root
    NotCharDevice, // the node exists but is no character device (a regular file, a folder ...)
};

struct PortNode {
    PortNodeStatus status = PortNodeStatus::BadName;
    std::string path; // the device node under the root, empty for BadName
};

// Resolves a port name to its device node under the current root.
PortNode ResolveComPort(std::string_view portName);

} // namespace platform
