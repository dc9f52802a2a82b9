#include "simulator/SysrootLayout.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace vqsim {
namespace {

bool WriteFile(const fs::path& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content << '\n';
    out.close();
    return static_cast<bool>(out);
}

std::string Hex4(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value & 0xFFFFu);
    return text;
}

// "1-1" for tty 0, "1-2" for tty 1 ...
std::string DefaultBusPath(int ttyIndex)
{
    return "1-" + std::to_string(ttyIndex + 1);
}

// The lowest number not yet used as a node name in the driver's folder.
std::string FreeRawUsbName(const fs::path& folder)
{
    std::error_code ec;
    for (int n = 0;; ++n) {
        if (fs::symlink_status(folder / std::to_string(n), ec).type() == fs::file_type::not_found)
            return std::to_string(n);
    }
}

// Removes `from` and each folder above it up to (not including) `stop` while they are empty.
void RemoveEmptyFolders(fs::path from, const fs::path& stop)
{
    std::error_code ec;
    while (from != stop && from.has_parent_path()) {
        if (!fs::is_directory(from, ec) || !fs::is_empty(from, ec) || !fs::remove(from, ec)) {
            if (fs::exists(from, ec))
                return;
        }
        from = from.parent_path();
    }
}

} // namespace

bool SysrootLayout::Create(const std::string& root, const Identity& identity, const std::string& slavePath,
                           const LayoutOptions& options, std::string& error)
{
    Remove();
    std::error_code ec;
    if (root.empty()) {
        error = "no root folder given";
        return false;
    }
    if (options.ttyIndex < 0 || options.ttyIndex > 255) {
        error = "the tty number must be 0 to 255";
        return false;
    }
    const std::string busPath = options.busPath.empty() ? DefaultBusPath(options.ttyIndex) : options.busPath;
    if (busPath.find('/') != std::string::npos || busPath == "." || busPath == "..") {
        error = "the bus folder must be a plain name such as 1-2";
        return false;
    }
    const fs::path base = fs::absolute(root, ec);
    const bool existed = fs::exists(base, ec);
    if (existed && !fs::is_directory(base, ec)) {
        error = base.string() + " is not a folder";
        return false;
    }
    const std::string tty = "ttyACM" + std::to_string(options.ttyIndex);
    const fs::path devices = base / "sys/bus/usb/devices";
    const fs::path device = devices / busPath;
    // Another instrument's tree may be there already: only this instrument's own entries must be free.
    const fs::path relativeNode = options.rawUsb ? fs::path("vrlink440") / FreeRawUsbName(base / "dev/vrlink440")
                                                 : fs::path(tty);
    if (fs::symlink_status(base / "dev" / relativeNode, ec).type() != fs::file_type::not_found
        || fs::exists(device, ec)) {
        error = base.string() + " already holds dev/" + relativeNode.string() + " or the USB device " + busPath
              + "; not overwriting them";
        return false;
    }
    const bool wasEmpty = !existed || fs::is_empty(base, ec);
    if (!fs::create_directories(base, ec) && ec) {
        error = "cannot make " + base.string() + ": " + ec.message();
        return false;
    }
    m_root = base.string();
    m_removeRoot = wasEmpty;

    bool ok = fs::create_directories(device, ec) || !ec;
    if (ok)
        m_device = device.string();
    ok = ok && WriteFile(device / "idVendor", "5e7a") && WriteFile(device / "idProduct", Hex4(identity.usbProductId))
      && WriteFile(device / "serial", identity.usbSerialPrefix + identity.serialNumber)
      && WriteFile(device / "product", identity.product);
    if (ok && !options.rawUsb) {
        fs::create_directories(device / (busPath + ":1.0") / "tty" / tty, ec);
        ok = !ec;
    }

    // A new dev/ is made under another name and renamed when complete; into a dev/ that is there
    // already, the node alone is renamed, so it too appears in one step.
    const std::string stagingName = ".dev-" + std::to_string(::getpid()) + "-" + std::to_string(options.ttyIndex);
    const fs::path staging = base / stagingName;
    fs::remove_all(staging, ec);
    const fs::path node = staging / relativeNode;
    ok = ok && fs::create_directories(node.parent_path(), ec);
    if (ok) {
        fs::create_symlink(slavePath, node, ec);
        ok = !ec;
    }
    if (ok) {
        fs::rename(staging, base / "dev", ec);
        if (ec && fs::is_directory(base / "dev", ec)) {
            fs::create_directories((base / "dev" / relativeNode).parent_path(), ec);
            if (!ec)
                fs::rename(node, base / "dev" / relativeNode, ec);
        }
        ok = !ec;
    }
    fs::remove_all(staging, ec);
    if (!ok) {
        error = "cannot lay out the tree under " + base.string() + (ec ? ": " + ec.message() : std::string());
        Remove();
        return false;
    }
    m_node = (base / "dev" / relativeNode).string();
    m_portName = options.rawUsb ? relativeNode.string() : "COM" + std::to_string(options.ttyIndex + 1);
    return true;
}

void SysrootLayout::Remove()
{
    if (m_root.empty())
        return;
    std::error_code ec;
    const fs::path base = m_root;
    // Only this instrument's entries; the folders above them go when nothing else is left in them.
    if (!m_node.empty())
        fs::remove(m_node, ec); // the symbolic link, not what it leads to
    if (!m_device.empty())
        fs::remove_all(m_device, ec);
    RemoveEmptyFolders(base / "dev/vrlink440", base);
    RemoveEmptyFolders(base / "sys/bus/usb/devices", base);
    if (m_removeRoot && fs::is_empty(base, ec))
        fs::remove(base, ec);
    m_root.clear();
    m_node.clear();
    m_device.clear();
    m_portName.clear();
}

} // namespace vqsim
