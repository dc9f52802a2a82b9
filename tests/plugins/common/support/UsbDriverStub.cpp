// A USB driver library with scripted results. Built once complete and once without read64_usb.
#include "plugins/common/support/UsbDriverStub.h"

#include <cstring>

// C linkage keeps the plain names that a lookup by name in the loaded library needs, and default
// visibility exports them even when the build hides symbols.
#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
UsbDriverStubState g_state;
}

// Hands out the live record, so a script written through the pointer takes effect at the next
// driver call; fetching it does not add to calls.
STUB_EXPORT UsbDriverStubState* usb_stub_state()
{
    return &g_state;
}

STUB_EXPORT int get_num()
{
    ++g_state.calls;
    return g_state.devices;
}

STUB_EXPORT int int_usb(int index)
{
    ++g_state.calls;
    ++g_state.intUsbCalls;
    g_state.lastIndex = index;
    return g_state.openResult;
}

STUB_EXPORT int end_usb(int index)
{
    ++g_state.calls;
    ++g_state.endUsbCalls;
    g_state.lastIndex = index;
    return g_state.closeResult;
}

STUB_EXPORT int write64_usb(int index, const char*, int length, int textLength)
{
    ++g_state.calls;
    g_state.lastIndex = index;
    g_state.lastLength = length;
    g_state.lastTextLength = textLength;
    return g_state.ioResult;
}

#ifndef USB_STUB_WITHOUT_READ
STUB_EXPORT int read64_usb(int index, char* buffer, int timeoutMs, int count)
{
    ++g_state.calls;
    g_state.lastIndex = index;
    g_state.lastTimeout = timeoutMs;
    g_state.lastCount = count;
    // A negative scripted result leaves the buffer as it was.
    if (g_state.ioResult >= 0)
        std::strcpy(buffer, g_state.reply);
    return g_state.ioResult;
}
#endif
