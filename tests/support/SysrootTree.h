#pragma once

// A throw-away $VQX_SYSROOT tree for tests: device nodes under dev/ (symbolic links to
// pseudo-terminals), USB driver devices under dev/vrlink440/, and USB devices under
// sys/bus/usb/devices/. The constructor points VQX_SYSROOT at the tree; the destructor restores
// the former value and removes the tree.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace testsupport {

struct UsbDeviceEntry {
    std::string busPath = "1-1";   // folder name under sys/bus/usb/devices
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string serial;
    std::string ttyName;           // "ttyACM0"; empty for a device without a serial interface
};

class SysrootTree {
public:
    SysrootTree();
    ~SysrootTree();
    SysrootTree(const SysrootTree&) = delete;
    SysrootTree& operator=(const SysrootTree&) = delete;

    bool Ok() const { return !root_.empty(); }
    const std::string& Root() const { return root_; }
    std::string Path(std::string_view relative) const;

    // <root>/dev/<ttyName> -> target.
    bool AddSerialNode(std::string_view ttyName, const std::string& target);
    // <root>/dev/vrlink440/<name> -> target.
    bool AddUsbDriverNode(std::string_view name, const std::string& target);
    // A regular file (parents made as needed).
    bool AddFile(std::string_view relative, std::string_view content = {});
    // idVendor, idProduct and serial files, and the interface folder with its tty (if any).
    bool AddUsbDevice(const UsbDeviceEntry& device);
    bool Remove(std::string_view relative);

private:
    bool Link(std::string_view relative, const std::string& target);

    std::string root_;
    std::optional<std::string> previousRoot_;
};

} // namespace testsupport
