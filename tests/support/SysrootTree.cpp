/*
 * Builds a temporary directory tree and points VQX_SYSROOT at it for the object's lifetime. An
 * empty root_ marks a failed construction, and the destructor then leaves the environment alone.
 * The variable belongs to the whole process, so overlapping trees must be destroyed in reverse
 * order to restore the right value.
 */
#include "support/SysrootTree.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace testsupport {
namespace {

// Pads with zeros to four lower-case digits: 0x483 becomes "0483".
std::string Hex4(std::uint16_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

} // namespace

SysrootTree::SysrootTree()
{
    std::error_code ec;
    // mkdtemp() replaces the X's in place, so the pattern must be writable and afterwards holds
    // the real name.
    std::string pattern = (fs::temp_directory_path(ec) / "vqx-sysroot-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr)
        return;
    root_ = pattern;
    fs::create_directories(fs::path(root_) / "dev", ec);
    // Copied before setenv(), which may invalidate the pointer; without a former value the
    // optional stays empty and the destructor unsets the variable.
    if (const char* old = std::getenv("VQX_SYSROOT"))
        previousRoot_ = old;
    ::setenv("VQX_SYSROOT", root_.c_str(), 1);
}

SysrootTree::~SysrootTree()
{
    if (root_.empty())
        return;
    if (previousRoot_)
        ::setenv("VQX_SYSROOT", previousRoot_->c_str(), 1);
    else
        ::unsetenv("VQX_SYSROOT");
    std::error_code ec;
    fs::remove_all(root_, ec); // does not follow the links into /dev/pts
}

std::string SysrootTree::Path(std::string_view relative) const
{
    return (fs::path(root_) / relative).string();
}

bool SysrootTree::Link(std::string_view relative, const std::string& target)
{
    std::error_code ec;
    const fs::path link = fs::path(root_) / relative;
    fs::create_directories(link.parent_path(), ec);
    // create_symlink() fails on an existing name, so removing the old link lets a repeated call
    // change its target.
    fs::remove(link, ec);
    fs::create_symlink(target, link, ec);
    return !ec;
}

bool SysrootTree::AddSerialNode(std::string_view ttyName, const std::string& target)
{
    return Link("dev/" + std::string(ttyName), target);
}

bool SysrootTree::AddUsbDriverNode(std::string_view name, const std::string& target)
{
    return Link("dev/vrlink440/" + std::string(name), target);
}

bool SysrootTree::AddFile(std::string_view relative, std::string_view content)
{
    std::error_code ec;
    const fs::path file = fs::path(root_) / relative;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    return static_cast<bool>(out);
}

bool SysrootTree::AddUsbDevice(const UsbDeviceEntry& device)
{
    const std::string folder = "sys/bus/usb/devices/" + device.busPath;
    bool ok = AddFile(folder + "/idVendor", Hex4(device.vendorId) + "\n")
           && AddFile(folder + "/idProduct", Hex4(device.productId) + "\n")
           && AddFile(folder + "/serial", device.serial + "\n");
    if (ok && !device.ttyName.empty()) {
        std::error_code ec;
        // With busPath "1-1" and ttyName "ttyACM0" this makes 1-1/1-1:1.0/tty/ttyACM0 below the
        // devices folder.
        fs::create_directories(Path(folder + "/" + device.busPath + ":1.0/tty/" + device.ttyName), ec);
        ok = !ec;
    }
    return ok;
}

bool SysrootTree::Remove(std::string_view relative)
{
    std::error_code ec;
    // A path that does not exist is no error to remove_all(), so this still returns true.
    fs::remove_all(fs::path(root_) / relative, ec);
    return !ec;
}

} // namespace testsupport
