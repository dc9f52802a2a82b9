#pragma once

// The VQX_SYSROOT tree under which the device search, the serial library and the USB driver find
// a simulated instrument: its USB device under sys/bus/usb/devices/ and its node under dev/.
// Several instruments may share one tree, each with its own node and USB device folder.

#include "simulator/InstrumentState.h"

#include <string>

namespace vqsim {

struct LayoutOptions {
    int ttyIndex = 0;          // dev/ttyACM<n>, that is COM<n+1>
    bool rawUsb = false;       // no serial interface: dev/vrlink440/0 instead of dev/ttyACM<n>
    std::string busPath;       // sys/bus/usb/devices/<busPath>; empty: "1-<n+1>"
};

class SysrootLayout {
public:
    SysrootLayout() = default;
    ~SysrootLayout() { Remove(); }
    SysrootLayout(const SysrootLayout&) = delete;
    SysrootLayout& operator=(const SysrootLayout&) = delete;

    // Lays out the USB device and then the node, which appears in one step (a new dev/ appears
    // whole), so a watcher that sees the node finds everything. The tree may hold other
    // instruments; refuses when this one's node or USB device folder is taken, unless they are
    // the leftovers of a simulator that is gone (its owner record no longer locked), which are
    // taken over. False with a message.
    bool Create(const std::string& root, const Identity& identity, const std::string& slavePath,
                const LayoutOptions& options, std::string& error);
    // Removes this instrument's node and USB device folder, the folders above them that are left
    // empty, and the root itself when it was absent or empty before and is empty now.
    void Remove();

    // The node of the instrument, such as <root>/dev/ttyACM0.
    const std::string& NodePath() const { return m_node; }
    // "COM1", or the raw USB device's driver node name.
    const std::string& PortName() const { return m_portName; }

private:
    std::string m_root;
    bool m_removeRoot = false;
    std::string m_node;
    std::string m_device;
    std::string m_portName;
    std::string m_ownerRecord; // <root>/.vqsim/<entries>.owner: pid and node, locked while alive
    int m_lockFd = -1;
};

} // namespace vqsim
