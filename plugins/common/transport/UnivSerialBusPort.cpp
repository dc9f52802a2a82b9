/*
 * Exchanges data with a USB instrument through a driver library loaded at run time. The
 * constructors find the library and resolve its functions; afterwards m_library is non-null only
 * if every one was found, and HasDriver relies on that. Open stores the device index that the
 * later driver calls use. Read and Write pass driver results through ResultCode, which marks an
 * open port stale when the device is lost, and from then on they return without calling the
 * driver.
 */
#include "plugins/common/transport/UnivSerialBusPort.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

static_assert(kReplyBufferSize >= VRLINK440_REPLY_MAX + 1, "the driver writes up to its reply maximum");

namespace {

// Folder of the module (plug-in or program) that holds this code, or empty.
std::string OwnModuleFolder()
{
    Dl_info info {};
    link_map* map = nullptr;
    // A static object lies inside the loaded image of the module that contains this code, so its
    // address leads dladdr1 to that module.
    static const int anchor = 0;
    if (::dladdr1(&anchor, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0)
        return {};
    std::string file;
    if (map != nullptr && map->l_name != nullptr && map->l_name[0] != '\0') {
        char resolved[PATH_MAX];
        // When the path cannot be resolved, file stays empty and the function returns an empty
        // folder.
        if (::realpath(map->l_name, resolved) != nullptr)
            file = resolved;
    } else {
        // The main program has no name in its link map.
        char exe[PATH_MAX];
        // readlink adds no terminating null, so the text is taken by its length n.
        const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n > 0)
            file.assign(exe, static_cast<std::size_t>(n));
    }
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

// The system's search reaches the working directory through an empty or relative entry of
// LD_LIBRARY_PATH; it is used only when there is none.
bool SystemSearchAvoidsWorkingDirectory()
{
    const char* paths = std::getenv("LD_LIBRARY_PATH");
    if (paths == nullptr)
        return true;
    std::string_view rest(paths);
    for (;;) {
        // Both separators of the variable are honoured. "/opt/lib:" yields "/opt/lib" and then an
        // empty entry, so the result is false; "/opt/lib:/usr/lib" gives true.
        const std::size_t end = rest.find_first_of(":;");
        const std::string_view entry = rest.substr(0, end);
        if (entry.empty() || entry.front() != '/')
            return false;
        if (end == std::string_view::npos)
            return true;
        rest.remove_prefix(end + 1);
    }
}

void* OpenLibrary(const std::string& path)
{
    // RTLD_NOW makes a library with unresolved functions fail here rather than at a later call;
    // RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
    return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

} // namespace

UnivSerialBusPort::UnivSerialBusPort()
{
    const std::string folder = OwnModuleFolder();
    void* library = folder.empty() ? nullptr : OpenLibrary(folder + "/" VRLINK440_LIBRARY_NAME);
    if (library == nullptr && SystemSearchAvoidsWorkingDirectory())
        library = OpenLibrary(VRLINK440_LIBRARY_NAME);
    // The system search is tried only when the first load fails; a library that loads but lacks an
    // entry point is dropped without a second attempt.
    if (library != nullptr) {
        m_library = library;
        ResolveEntryPoints();
    }
}

UnivSerialBusPort::UnivSerialBusPort(const std::string& libraryPath)
{
    // A bare file name would go through the system's search; only a path is taken as given.
    if (libraryPath.find('/') != std::string::npos) {
        m_library = OpenLibrary(libraryPath);
        ResolveEntryPoints();
    }
}

void UnivSerialBusPort::ResolveEntryPoints()
{
    if (m_library == nullptr) return;
    m_getNum = reinterpret_cast<vrlink440_get_num_fn>(::dlsym(m_library, "get_num"));
    m_intUsb = reinterpret_cast<vrlink440_int_usb_fn>(::dlsym(m_library, "int_usb"));
    m_endUsb = reinterpret_cast<vrlink440_end_usb_fn>(::dlsym(m_library, "end_usb"));
    m_write64Usb = reinterpret_cast<vrlink440_write64_usb_fn>(::dlsym(m_library, "write64_usb"));
    m_read64Usb = reinterpret_cast<vrlink440_read64_usb_fn>(::dlsym(m_library, "read64_usb"));
    if (!m_getNum || !m_intUsb || !m_endUsb || !m_write64Usb || !m_read64Usb) {
        // An incomplete driver counts as none: no entry point of it is ever called.
        ::dlclose(m_library);
        m_library = nullptr;
        m_getNum = nullptr;
        m_intUsb = nullptr;
        m_endUsb = nullptr;
        m_write64Usb = nullptr;
        m_read64Usb = nullptr;
    }
}

UnivSerialBusPort::~UnivSerialBusPort()
{
    if (m_library != nullptr) ::dlclose(m_library);
}

int UnivSerialBusPort::Open(const AbstractConnectionSpec& spec)
{
    // HasDriver must come first, since m_getNum is null without a driver. A failure here leaves
    // the connection state as it was.
    if (!HasDriver() || m_getNum() < 1) return kFailed;
    if (IsOpen() || IsOpening()) return kOpenRefused;
    SetState(kOpening);
    const auto* usb = dynamic_cast<const UsbPortSpec*>(&spec);
    if (usb == nullptr) {
        SetState(kClosed);
        return kWrongSpec;
    }
    m_deviceIndex = usb->deviceIndex;
    if (m_intUsb(m_deviceIndex) != 0) {
        SetState(kClosed);
        return kFailed;
    }
    SetState(kOpen);
    return 0;
}

int UnivSerialBusPort::Close()
{
    // A stale port passes this check, so the driver is still told to release the device.
    if (IsClosed() || IsClosing()) return kNotOpen;
    SetState(kClosing);
    const int result = HasDriver() ? m_endUsb(m_deviceIndex) : kFailed;
    SetState(kClosed);
    return result;
}

int UnivSerialBusPort::Read(ReplyBuffer& buffer, int /*lineCount*/, int usbReadCount, int timeoutMs)
{
    if (IsStale()) return kLineLost;
    if (!HasDriver()) return kFailed;
    // The driver is given no buffer size; the static_assert at the top guarantees room for its
    // longest reply.
    return ResultCode(m_read64Usb(m_deviceIndex, buffer.data(), timeoutMs, usbReadCount));
}

int UnivSerialBusPort::Write(const char* text, int length)
{
    if (IsStale()) return kLineLost;
    if (!HasDriver() || text == nullptr) return kFailed;
    // The driver receives the caller's length and the measured one, so text must be
    // null-terminated even when length is given. The next check keeps the cast to int from
    // overflowing.
    const std::size_t textLength = std::strlen(text);
    if (textLength > static_cast<std::size_t>(INT_MAX)) return kFailed;
    return ResultCode(m_write64Usb(m_deviceIndex, text, length, static_cast<int>(textLength)));
}

int UnivSerialBusPort::ResultCode(int driverResult)
{
    // Any result of zero or more is success, so 5 becomes 0.
    if (driverResult >= 0) return 0;
    // A device that went away never answers again: the purge closes it.
    if (driverResult == VRLINK440_E_LINE_LOST && IsOpen()) {
        SetState(kStale);
        return kLineLost;
    }
    return kFailed;
}

int UnivSerialBusPort::CancelRead()
{
    // Reports success without doing anything; a Read in progress lasts until the driver returns.
    return 0;
}

int UnivSerialBusPort::GetKind(int& kind)
{
    kind = kUsbConnection;
    return 0;
}
