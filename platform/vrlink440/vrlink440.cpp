/*
 * Implements the C entry points that list, open, close, write and read the serial devices of one
 * folder. An open device lives in a map from index to a shared object holding its channel and a
 * lock. Each call looks the index up under the map lock, lets that lock go, and then does its I/O
 * under the device's own lock, so a slow device does not hold up the others. Channel statuses
 * become the negative result codes on the way out.
 */
#include "platform/vrlink440/vrlink440.h"

#include "platform/sysroot/Sysroot.h"
#include "platform/tty/TtyChannel.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Keeps the entry points visible to a run-time lookup by name even when the library is built with
// hidden symbols.
#define VRLINK440_EXPORT __attribute__((visibility("default")))

namespace {

using platform::TtyStatus;

// The channel is not thread-safe, so io is held around its calls; CancelRead is the exception and
// is made without it.
struct Device {
    std::mutex io;
    platform::TtyChannel channel;
};

std::mutex g_devicesMutex; // guards the map only
// Call only with g_devicesMutex held, and keep it while using the reference or an iterator.
std::map<int, std::shared_ptr<Device>>& OpenDevices()
{
    static std::map<int, std::shared_ptr<Device>> devices;
    return devices;
}

// The device nodes, in name order. Read again at every call: devices come and go.
std::vector<std::string> ListDevices()
{
    std::vector<std::string> names;
    std::error_code ec;
    const std::filesystem::path folder = platform::UnderSysRoot("/dev/vrlink440");
    // A missing folder gives an empty list, and an error midway ends the loop with the names found
    // so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(".") && platform::IsCharDevice(it->path().string()))
            names.push_back(it->path().string());
    }
    // Directory order is unspecified, and the indexes depend on this sort. It compares characters,
    // not numbers: "dev10" comes before "dev2".
    std::sort(names.begin(), names.end());
    return names;
}

// The returned pointer keeps the device alive after the lock is released, even if end_usb removes
// it from the map meanwhile.
std::shared_ptr<Device> FindOpen(int index)
{
    std::lock_guard lock(g_devicesMutex);
    auto it = OpenDevices().find(index);
    return it == OpenDevices().end() ? nullptr : it->second;
}

int ResultOf(TtyStatus status)
{
    switch (status) {
    case TtyStatus::Ok: return 0;
    case TtyStatus::NoSuchDevice: return VRLINK440_E_NO_DEVICE;
    case TtyStatus::NotOpen: return VRLINK440_E_NO_DEVICE;
    case TtyStatus::Busy: return VRLINK440_E_BUSY;
    case TtyStatus::Timeout: return VRLINK440_E_TIMEOUT;
    // A read ended by end_usb therefore looks like a time-out to its caller.
    case TtyStatus::Cancelled: return VRLINK440_E_TIMEOUT;
    case TtyStatus::HangUp: return VRLINK440_E_LINE_LOST;
    case TtyStatus::IoError: return VRLINK440_E_LINE_LOST;
    case TtyStatus::Overflow: return VRLINK440_E_OVERFLOW;
    case TtyStatus::BadSettings:
    case TtyStatus::OpenFailed:
    case TtyStatus::BadArgument: return VRLINK440_E_FAILED;
    }
    return VRLINK440_E_FAILED;
}

constexpr std::chrono::milliseconds kWriteTimeout {5000};

} // namespace

extern "C" {

VRLINK440_EXPORT int get_num(void)
{
    return static_cast<int>(ListDevices().size());
}

// The index is looked up in the folder only here; afterwards it is just the map key. With "a" and
// "b" attached and index 1 opened, unplugging "a" makes get_num return 1, yet index 1 still
// reaches "b".
VRLINK440_EXPORT int int_usb(int index)
{
    const std::vector<std::string> devices = ListDevices();
    if (index < 0 || static_cast<std::size_t>(index) >= devices.size())
        return VRLINK440_E_NO_DEVICE;
    auto device = std::make_shared<Device>();
    {
        std::lock_guard lock(g_devicesMutex);
        // The index is claimed before the device is opened; emplace leaves an existing entry
        // alone, so a second call for it ends here without touching the device.
        if (!OpenDevices().emplace(index, device).second)
            return VRLINK440_E_BUSY;
    }
    std::lock_guard io(device->io);
    const TtyStatus status = device->channel.Open(devices[static_cast<std::size_t>(index)], {});
    if (status != TtyStatus::Ok) {
        // The map lock is taken while io is held. Waiting for io with the map lock held would risk
        // a deadlock, which is why the other functions release the map lock first.
        std::lock_guard lock(g_devicesMutex);
        OpenDevices().erase(index);
    }
    return ResultOf(status);
}

VRLINK440_EXPORT int end_usb(int index)
{
    std::shared_ptr<Device> device;
    {
        std::lock_guard lock(g_devicesMutex);
        auto it = OpenDevices().find(index);
        if (it == OpenDevices().end())
            return VRLINK440_E_NO_DEVICE;
        device = it->second;
        OpenDevices().erase(it);
    }
    // Must come before locking io: a waiting read holds io, and without the cancel this call could
    // block for that read's whole time-out. A call that already found the device but gets io only
    // after the close receives VRLINK440_E_NO_DEVICE.
    device->channel.CancelRead();
    std::lock_guard io(device->io);
    device->channel.Close();
    return 0;
}

VRLINK440_EXPORT int write64_usb(int index, const char* text, int /*length*/, int textLength)
{
    std::shared_ptr<Device> device = FindOpen(index);
    if (!device)
        return VRLINK440_E_NO_DEVICE;
    if (text == nullptr || textLength < 0)
        return VRLINK440_E_FAILED;
    std::lock_guard io(device->io);
    const TtyStatus status =
        device->channel.Write(text, static_cast<std::size_t>(textLength), kWriteTimeout);
    // On failure only the code is returned, not how many bytes went out before it.
    return status == TtyStatus::Ok ? textLength : ResultOf(status);
}

VRLINK440_EXPORT int read64_usb(int index, char* buffer, int timeoutMs, int /*count*/)
{
    std::shared_ptr<Device> device = FindOpen(index);
    if (!device)
        return VRLINK440_E_NO_DEVICE;
    if (buffer == nullptr)
        return VRLINK440_E_FAILED;
    // The time-out covers the read alone; waiting for io behind another call comes on top of it.
    const std::chrono::milliseconds timeout(timeoutMs > 0 ? timeoutMs : VRLINK440_DEFAULT_TIMEOUT_MS);
    std::lock_guard io(device->io);
    const TtyStatus status = device->channel.ReadLines(buffer, VRLINK440_REPLY_MAX + 1, 1, timeout);
    return status == TtyStatus::Ok ? static_cast<int>(std::char_traits<char>::length(buffer))
                                   : ResultOf(status);
}

} // extern "C"
