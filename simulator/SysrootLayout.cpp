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
    const fs::path base = fs::absolute(root, ec);
    const bool existed = fs::exists(base, ec);
    if (existed && !fs::is_directory(base, ec)) {
        error = base.string() + " is not a folder";
        return false;
    }
    if (fs::exists(base / "dev", ec) || fs::exists(base / "sys", ec)) {
        error = base.string() + " already holds dev/ or sys/; not overwriting them";
        return false;
    }
    const bool wasEmpty = !existed || fs::is_empty(base, ec);
    if (!fs::create_directories(base, ec) && ec) {
        error = "cannot make " + base.string() + ": " + ec.message();
        return false;
    }
    m_root = base.string();
    m_removeRoot = wasEmpty;

    const std::string tty = "ttyACM" + std::to_string(options.ttyIndex);
    const fs::path device = base / "sys/bus/usb/devices" / options.busPath;
    bool ok = fs::create_directories(device, ec) || !ec;
    ok = ok && WriteFile(device / "idVendor", "5e7a") && WriteFile(device / "idProduct", Hex4(identity.usbProductId))
      && WriteFile(device / "serial", identity.usbSerialPrefix + identity.serialNumber)
      && WriteFile(device / "product", identity.product);
    if (ok && !options.rawUsb) {
        fs::create_directories(device / (options.busPath + ":1.0") / "tty" / tty, ec);
        ok = !ec;
    }

    // dev/ is made under another name and renamed when complete.
    const fs::path staging = base / (".dev-" + std::to_string(::getpid()));
    fs::remove_all(staging, ec);
    const fs::path node = options.rawUsb ? staging / "vrlink440" / "0" : staging / tty;
    ok = ok && fs::create_directories(node.parent_path(), ec);
    if (ok) {
        fs::create_symlink(slavePath, node, ec);
        ok = !ec;
    }
    if (ok) {
        fs::rename(staging, base / "dev", ec);
        ok = !ec;
    }
    if (!ok) {
        error = "cannot lay out the tree under " + base.string() + (ec ? ": " + ec.message() : std::string());
        fs::remove_all(staging, ec);
        Remove();
        return false;
    }
    m_node = (base / "dev" / fs::relative(node, staging)).string();
    m_portName = options.rawUsb ? "vrlink440/0" : "COM" + std::to_string(options.ttyIndex + 1);
    return true;
}

void SysrootLayout::Remove()
{
    if (m_root.empty())
        return;
    std::error_code ec;
    const fs::path base = m_root;
    fs::remove_all(base / "dev", ec); // symbolic links are removed, not followed
    fs::remove_all(base / "sys", ec);
    if (m_removeRoot && fs::is_empty(base, ec))
        fs::remove(base, ec);
    m_root.clear();
    m_node.clear();
    m_portName.clear();
}

} // namespace vqsim
