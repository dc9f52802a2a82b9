#include "simulator/SysrootLayout.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

// What an owner record holds: the owner's pid and its node, relative to dev/.
void ReadOwner(int fd, std::string& pid, std::string& node)
{
    char text[512] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    std::string content(text, got > 0 ? static_cast<std::size_t>(got) : 0);
    const std::size_t newline = content.find('\n');
    pid = content.substr(0, newline);
    node = newline == std::string::npos ? std::string() : content.substr(newline + 1);
    if (!node.empty() && node.back() == '\n')
        node.pop_back();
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
    // Each instrument's entries are recorded with their owner, which holds a lock on the record
    // while it runs: entries whose owner is gone (ended by SIGKILL) are taken over.
    const fs::path ownerRecord = base / ".vqsim" / ((options.rawUsb ? "raw-" : tty + "-") + busPath + ".owner");
    if (const int fd = ::open(ownerRecord.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW); fd >= 0) {
        std::string pid, node;
        ReadOwner(fd, pid, node);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            error = base.string() + ": the USB device " + busPath + " belongs to a running simulator (pid " + pid
                  + "); not overwriting it";
            return false;
        }
        m_lockFd = fd;
        if (!node.empty() && node.find("..") == std::string::npos
            && fs::symlink_status(base / "dev" / node, ec).type() == fs::file_type::symlink)
            fs::remove(base / "dev" / node, ec);
        fs::remove_all(device, ec);
    }
    const fs::path relativeNode = options.rawUsb ? fs::path("vrlink440") / FreeRawUsbName(base / "dev/vrlink440")
                                                 : fs::path(tty);
    if (fs::symlink_status(base / "dev" / relativeNode, ec).type() != fs::file_type::not_found
        || fs::exists(device, ec)) {
        error = base.string() + " already holds dev/" + relativeNode.string() + " or the USB device " + busPath
              + "; not overwriting them";
        Remove();
        return false;
    }
    const bool wasEmpty = !existed || fs::is_empty(base, ec);
    if (!fs::create_directories(base, ec) && ec) {
        error = "cannot make " + base.string() + ": " + ec.message();
        return false;
    }
    m_root = base.string();
    m_removeRoot = wasEmpty;
    if (m_lockFd < 0) {
        fs::create_directories(ownerRecord.parent_path(), ec);
        m_lockFd = ::open(ownerRecord.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (m_lockFd < 0 || ::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
            error = "cannot record the owner in " + ownerRecord.string() + ": " + std::strerror(errno);
            Remove();
            return false;
        }
    }
    m_ownerRecord = ownerRecord.string();
    const std::string record = std::to_string(::getpid()) + "\n" + relativeNode.string() + "\n";
    if (::ftruncate(m_lockFd, 0) != 0 || ::pwrite(m_lockFd, record.data(), record.size(), 0) != ssize_t(record.size())) {
        error = "cannot record the owner in " + ownerRecord.string() + ": " + std::strerror(errno);
        Remove();
        return false;
    }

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
    if (m_root.empty()) {
        if (m_lockFd >= 0)
            ::close(m_lockFd);
        m_lockFd = -1;
        return;
    }
    std::error_code ec;
    const fs::path base = m_root;
    // Only this instrument's entries; the folders above them go when nothing else is left in them.
    if (!m_node.empty())
        fs::remove(m_node, ec); // the symbolic link, not what it leads to
    if (!m_device.empty())
        fs::remove_all(m_device, ec);
    RemoveEmptyFolders(base / "dev/vrlink440", base);
    RemoveEmptyFolders(base / "sys/bus/usb/devices", base);
    // The record goes last, while the lock is still held.
    if (!m_ownerRecord.empty())
        fs::remove(m_ownerRecord, ec);
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
    m_ownerRecord.clear();
    RemoveEmptyFolders(base / ".vqsim", base);
    if (m_removeRoot && fs::is_empty(base, ec))
        fs::remove(base, ec);
    m_root.clear();
    m_node.clear();
    m_device.clear();
    m_portName.clear();
}

} // namespace vqsim
