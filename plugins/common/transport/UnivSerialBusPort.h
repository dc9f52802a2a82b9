#pragma once

#include "plugins/common/connection/AbstractConnection.h"
#include "plugins/common/connection/ConnectionSpec.h"
#include "platform/vrlink440/vrlink440.h"

#include <string>

// USB transport through the instruments' USB driver library, which it loads at run time: from
// the folder of the module that contains this code first, then through the system's library
// search (never from the working directory). Without the library or any of its five entry
// points every Open fails with kFailed and the driver is never called.
class UnivSerialBusPort : public AbstractConnection {
public:
    // Result codes; 0 is success.
    static constexpr int kFailed = 1;       // no device, a refused open, a failed read or write
    static constexpr int kOpenRefused = 207; // Open: open already
    static constexpr int kLineLost = 214;    // Read, Write: the device went away; the port is stale
    static constexpr int kWrongSpec = 402;  // Open: the settings are not a UsbPortSpec
    static constexpr int kNotOpen = 609;    // Close: closed already

    UnivSerialBusPort();
    // Loads the driver from this file only (tests); a name without a folder loads nothing.
    explicit UnivSerialBusPort(const std::string& libraryPath);
    // Unloads the library; does not close the device (its owner closes it first).
    ~UnivSerialBusPort() override;

    int Open(const AbstractConnectionSpec& spec) override;
    int Close() override;
    int Read(ReplyBuffer& buffer, int lineCount, int usbReadCount, int timeoutMs) override;
    int Write(const char* text, int length) override;
    int CancelRead() override;
    int GetKind(int& kind) override;

    // True when the library and all five entry points were found.
    bool HasDriver() const { return m_library != nullptr; }
    int DeviceIndex() const { return m_deviceIndex; }

private:
    // 0 for a driver success, else the transport's code; a lost device makes the port stale.
    int ResultCode(int driverResult);
    // Resolves the five entry points, or unloads the library when one is missing.
    void ResolveEntryPoints();

    int m_deviceIndex = -1;
    void* m_library = nullptr;
    vrlink440_int_usb_fn m_intUsb = nullptr;
    vrlink440_end_usb_fn m_endUsb = nullptr;
    vrlink440_write64_usb_fn m_write64Usb = nullptr;
    vrlink440_read64_usb_fn m_read64Usb = nullptr;
    vrlink440_get_num_fn m_getNum = nullptr;
};
