#pragma once

// The VQX_SYSROOT tree under which the device search, the serial library and the USB driver find
// a simulated instrument: its USB device under sys/bus/usb/devices/ and its node under dev/.

#include "simulator/InstrumentState.h"

#include <string>

namespace vqsim {

struct LayoutOptions {
    int ttyIndex = 0;          // dev/ttyACM<n>, that is COM<n+1>
    bool rawUsb = false;       // no serial interface: dev/vrlink440/0 instead of dev/ttyACM<n>
    std::string busPath = "1-1";
};

class SysrootLayout {
public:
    SysrootLayout() = default;
    ~SysrootLayout() { Remove(); }
    SysrootLayout(const SysrootLayout&) = delete;
    SysrootLayout& operator=(const SysrootLayout&) = delete;

    // Lays out sys/ and then dev/, which appears whole in one step, so a watcher that sees dev/
    // finds everything. Refuses a root that already holds dev/ or sys/. False with a message.
    bool Create(const std::string& root, const Identity& identity, const std::string& slavePath,
                const LayoutOptions& options, std::string& error);
    // Removes what Create made, and the root itself when it was absent or empty before.
    void Remove();

    // The node of the instrument, such as <root>/dev/ttyACM0.
    const std::string& NodePath() const { return m_node; }
    // "COM1", or the raw USB device's driver node name.
    const std::string& PortName() const { return m_portName; }

private:
    std::string m_root;
    bool m_removeRoot = false;
    std::string m_node;
    std::string m_portName;
};

} // namespace vqsim
