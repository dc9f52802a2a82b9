/*
 * Tests the USB port at two levels. The first tests load a scripted driver whose shared state sets
 * the results and records the calls, which shows what the port decides itself and what it passes
 * on. The last fixture uses the real driver over a pseudo-terminal, with the test playing the
 * instrument at the other end. A port goes from closed to open, may turn stale when the line is
 * lost, and needs an explicit Close to become closed again.
 */
#include "plugins/common/command/CommandCommon.h"
#include "plugins/common/command/CommandExecutor.h"
#include "plugins/common/connection/ConnectionManager.h"
#include "plugins/common/transport/UnivSerialBusPort.h"

#include "plugins/common/support/FakeConnection.h"
#include "plugins/common/support/HandleExecutor.h"
#include "support/PtyPair.h"
#include "support/SysrootTree.h"
#include "plugins/common/support/UsbDriverStub.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <future>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The scripted driver, loaded by the test as well so that its record can be read and set.
class ScriptedDriver {
public:
    // Loading a path that is already loaded returns the same library instance, so the test and the
    // port see one state record. Constructing this object resets that record to its defaults.
    explicit ScriptedDriver(const char* path) : m_handle(::dlopen(path, RTLD_NOW | RTLD_LOCAL))
    {
        auto fn = m_handle ? reinterpret_cast<UsbDriverStubStateFn>(::dlsym(m_handle, "usb_stub_state")) : nullptr;
        if (fn != nullptr) {
            m_state = fn();
            *m_state = UsbDriverStubState {};
        }
    }
    // The state record lives inside the library, so m_state must not be used once the handle is
    // closed.
    ~ScriptedDriver()
    {
        if (m_handle) ::dlclose(m_handle);
    }
    // Check Ok() first: the pointer is null when the library or its state function was not found.
    UsbDriverStubState* operator->() const { return m_state; }
    bool Ok() const { return m_state != nullptr; }

private:
    void* m_handle;
    UsbDriverStubState* m_state = nullptr;
};

class UsbPortDriverCalls : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(driver.Ok()) << ::dlerror(); }

    // Members are built in this order, so the record is reset before the port exists, and the port
    // is destroyed while this handle still keeps the library loaded.
    ScriptedDriver driver {USB_DRIVER_STUB};
    UnivSerialBusPort port {USB_DRIVER_STUB};
    ReplyBuffer buffer {};
};

TEST(UsbPortWithoutDriver, EveryOpenFailsAndNothingIsCalled)
{
    // This library loads and exposes its state, yet the port must treat it as no driver at all.
    // The call count at the end shows that the port did not use it even in part.
    ScriptedDriver incomplete {USB_DRIVER_STUB_INCOMPLETE};
    ASSERT_TRUE(incomplete.Ok());
    ReplyBuffer buffer {};
    for (const char* path : {"/nonexistent/libvrlink440.so", "libvrlink440.so", USB_DRIVER_STUB_INCOMPLETE}) {
        SCOPED_TRACE(path);
        UnivSerialBusPort port {path};
        EXPECT_FALSE(port.HasDriver());
        EXPECT_EQ(port.Open(UsbSpec(0)), UnivSerialBusPort::kFailed);
        EXPECT_EQ(port.Open(UsbSpec(0)), UnivSerialBusPort::kFailed);
        // A missing driver outranks a wrong spec: the same call returns kWrongSpec when a driver
        // is loaded.
        EXPECT_EQ(port.Open(SerialSpec("COM1")), UnivSerialBusPort::kFailed);
        EXPECT_TRUE(port.IsClosed());
        EXPECT_EQ(port.Write("IDDR\r", 0), UnivSerialBusPort::kFailed);
        EXPECT_EQ(port.Read(buffer, 1, 5, 10), UnivSerialBusPort::kFailed);
        EXPECT_EQ(port.Close(), UnivSerialBusPort::kNotOpen);
    }
    EXPECT_EQ(incomplete->calls, 0);
}

TEST_F(UsbPortDriverCalls, OpenNeedsADeviceAndMapsTheDriverResult)
{
    struct Case {
        int devices, openResult, expected, state;
    };
    // With fewer than one device the port fails without asking the driver to open. Otherwise an
    // open result of 0 is the one success here: both -2 and 5 are failures.
    const Case cases[] = {
        {0, 0, UnivSerialBusPort::kFailed, AbstractConnection::kClosed},
        {-1, 0, UnivSerialBusPort::kFailed, AbstractConnection::kClosed},
        {1, 0, 0, AbstractConnection::kOpen},
        {3, 0, 0, AbstractConnection::kOpen},
        {1, -2, UnivSerialBusPort::kFailed, AbstractConnection::kClosed},
        {1, 5, UnivSerialBusPort::kFailed, AbstractConnection::kClosed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.devices << ' ' << c.openResult);
        driver->devices = c.devices;
        driver->openResult = c.openResult;
        driver->intUsbCalls = 0;
        // A fresh port for each row, because a port left open by an earlier row would refuse the
        // next Open.
        UnivSerialBusPort p {USB_DRIVER_STUB};
        EXPECT_EQ(p.Open(UsbSpec(2)), c.expected);
        EXPECT_EQ(p.GetState(), c.state);
        EXPECT_EQ(driver->intUsbCalls, c.devices >= 1 ? 1 : 0);
        if (c.devices >= 1) {
            // Index 2 reaches the driver even when it reports a single device: the port does not
            // compare the index with the count.
            EXPECT_EQ(driver->lastIndex, 2);
        }
    }
}

TEST_F(UsbPortDriverCalls, OpenOfAnOpenPortAndOfAWrongSpec)
{
    EXPECT_EQ(port.Open(SerialSpec("COM1")), UnivSerialBusPort::kWrongSpec);
    EXPECT_TRUE(port.IsClosed());
    ASSERT_EQ(port.Open(UsbSpec(1)), 0);
    // The port refuses this by its own state. The call count below stays at 1, so the driver was
    // not asked to open again.
    EXPECT_EQ(port.Open(UsbSpec(1)), UnivSerialBusPort::kOpenRefused);
    EXPECT_TRUE(port.IsOpen());
    driver->devices = 0; // no instrument attached: the device test comes first
    EXPECT_EQ(port.Open(UsbSpec(1)), UnivSerialBusPort::kFailed);
    EXPECT_EQ(driver->intUsbCalls, 1);
    EXPECT_EQ(port.DeviceIndex(), 1);
}

TEST_F(UsbPortDriverCalls, ReadAndWriteMapNegativeResultsToFailure)
{
    ASSERT_EQ(port.Open(UsbSpec(0)), 0);
    struct Case {
        int driverResult, expected;
    };
    // Positive driver results are not passed on: 17 becomes 0, so callers cannot learn a byte
    // count from the return value. An ordinary negative result fails the call but leaves the port
    // open.
    for (const Case& c : {Case {0, 0}, Case {17, 0}, Case {-1, UnivSerialBusPort::kFailed},
                          Case {-100, UnivSerialBusPort::kFailed}}) {
        driver->ioResult = c.driverResult;
        EXPECT_EQ(port.Read(buffer, 1, 5, 100), c.expected) << c.driverResult;
        EXPECT_EQ(port.Write("IDDR\r", 0), c.expected) << c.driverResult;
        EXPECT_TRUE(port.IsOpen());
    }
}

TEST_F(UsbPortDriverCalls, AVanishedDeviceMakesThePortStaleUntilItIsClosed)
{
    for (const bool onWrite : {false, true}) {
        SCOPED_TRACE(onWrite ? "write" : "read");
        UnivSerialBusPort p {USB_DRIVER_STUB};
        ASSERT_EQ(p.Open(UsbSpec(0)), 0);
        driver->ioResult = VRLINK440_E_LINE_LOST;
        EXPECT_EQ(onWrite ? p.Write("IDDR\r", 0) : p.Read(buffer, 1, 5, 100), UnivSerialBusPort::kLineLost);
        EXPECT_TRUE(p.IsStale());
        // The driver would succeed again from here on, so the kLineLost results below can only
        // come from the state the port remembers.
        driver->ioResult = 0;
        const int calls = driver->calls;
        EXPECT_EQ(p.Read(buffer, 1, 5, 100), UnivSerialBusPort::kLineLost);
        EXPECT_EQ(p.Write("IDDR\r", 0), UnivSerialBusPort::kLineLost);
        EXPECT_EQ(driver->calls, calls) << "a stale port calls the driver no more";
        // Close still works on a stale port and is the way out of that state.
        EXPECT_EQ(p.Close(), 0);
        EXPECT_TRUE(p.IsClosed());
    }
}

TEST_F(UsbPortDriverCalls, ArgumentsReachTheDriverUnchanged)
{
    ASSERT_EQ(port.Open(UsbSpec(4)), 0);
    for (int timeout : {0, 100, 30000}) {
        ASSERT_EQ(port.Read(buffer, 1, 5, timeout), 0);
        EXPECT_EQ(driver->lastTimeout, timeout); // 0 included: the driver's own default
        EXPECT_EQ(driver->lastCount, 5);
        EXPECT_EQ(driver->lastIndex, 4);
    }
    EXPECT_STREQ(buffer.data(), "OK00\r");
    // The length is handed over as given, without being checked or replaced by the text length.
    // The driver still receives all seven characters of "MEAS,1\r", even when the length is 3.
    for (int length : {0, -5, 3}) {
        ASSERT_EQ(port.Write("MEAS,1\r", length), 0);
        EXPECT_EQ(driver->lastLength, length);
        EXPECT_EQ(driver->lastTextLength, 7);
    }
    EXPECT_EQ(port.Write(nullptr, 0), UnivSerialBusPort::kFailed);
}

TEST_F(UsbPortDriverCalls, CloseTwiceAndDestruction)
{
    ASSERT_EQ(port.Open(UsbSpec(0)), 0);
    // A nonzero close result is returned to the caller, but the port counts as closed all the
    // same, so the second Close does not reach the driver.
    driver->closeResult = 3;
    EXPECT_EQ(port.Close(), 3);
    EXPECT_TRUE(port.IsClosed());
    EXPECT_EQ(port.Close(), UnivSerialBusPort::kNotOpen);
    EXPECT_EQ(driver->endUsbCalls, 1);
    {
        UnivSerialBusPort open {USB_DRIVER_STUB};
        ASSERT_EQ(open.Open(UsbSpec(0)), 0);
    }
    EXPECT_EQ(driver->endUsbCalls, 1) << "the destructor leaves closing to the owner";
    int kind = -1;
    EXPECT_EQ(port.GetKind(kind), 0);
    EXPECT_EQ(kind, kUsbConnection);
    EXPECT_EQ(port.CancelRead(), 0);
}

// The real driver, found beside this program, serving a pseudo-terminal as device 0.
class UsbPortOverDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok() && tree.Ok());
        // The node is added after the port member was constructed, so devices must be looked up
        // when the port is opened and not when it is built.
        ASSERT_TRUE(tree.AddUsbDriverNode("vq0", pty.SlavePath()));
        ASSERT_TRUE(port.HasDriver()) << "libvrlink440.so was not found beside the program";
    }

    testsupport::PtyPair pty;
    testsupport::SysrootTree tree;
    UnivSerialBusPort port;
    ReplyBuffer buffer {};
};

TEST_F(UsbPortOverDriver, OpenWriteReadClose)
{
    ASSERT_EQ(port.Open(UsbSpec(0)), 0);
    ASSERT_EQ(port.Write("IDDR\r", 0), 0);
    EXPECT_EQ(pty.ReadUntil('\r'), "IDDR\r");
    ASSERT_TRUE(pty.Write("OK00,VQ-7700,0,1234\r"));
    ASSERT_EQ(port.Read(buffer, 1, 5, 1000), 0);
    EXPECT_STREQ(buffer.data(), "OK00,VQ-7700,0,1234\r");
    // A time-out is a plain failure and does not make the port stale: the Close that follows still
    // returns 0.
    EXPECT_EQ(port.Read(buffer, 1, 5, 100), UnivSerialBusPort::kFailed); // silent: time-out
    EXPECT_EQ(port.Close(), 0);
}

TEST_F(UsbPortOverDriver, SecondOpenOfTheDeviceFails)
{
    ASSERT_EQ(port.Open(UsbSpec(0)), 0);
    UnivSerialBusPort second;
    // This port is closed itself, so the refusal comes from below it and reads kFailed, not
    // kOpenRefused. The failed attempts leave it usable, and it opens once the first port lets go
    // of the device.
    EXPECT_EQ(second.Open(UsbSpec(0)), UnivSerialBusPort::kFailed);
    EXPECT_EQ(second.Open(UsbSpec(1)), UnivSerialBusPort::kFailed); // no such device
    EXPECT_EQ(port.Close(), 0);
    EXPECT_EQ(second.Open(UsbSpec(0)), 0);
    EXPECT_EQ(second.Close(), 0);
}

TEST_F(UsbPortOverDriver, ConnectionManagerRunsACommandOverUsb)
{
    ConnectionManager manager;
    int handle = -1;
    // The manager opens a connection of its own. The fixture's port stays closed in this test,
    // since a second open of device 0 would fail.
    ASSERT_TRUE(manager.OpenUsbPort(UsbSpec(0), handle));
    const std::unique_ptr<CommandExecutor> executor = ExecutorForHandle(manager, handle);
    ASSERT_TRUE(executor);

    // Execute waits for the reply, so the instrument side has to run on another thread. The async
    // policy matters: a deferred task would start at peer.get(), after Execute had already given
    // up.
    auto peer = std::async(std::launch::async, [this] {
        const std::string request = pty.ReadUntil('\r');
        pty.Write("OK00,3.01.0000\r");
        return request;
    });
    CommandCommon command("VERR");
    CommandCommonResult result;
    EXPECT_EQ(executor->Execute(command, result, 1), (CommandStatus {0, 0}));
    // The command was built without a CR, so the terminator was added on the way out. The received
    // reply keeps its own CR.
    EXPECT_EQ(peer.get(), "VERR\r");
    EXPECT_EQ(result.reply, "OK00,3.01.0000\r");
    EXPECT_TRUE(manager.Close(handle));
    EXPECT_FALSE(manager.OpenUsbPort(UsbSpec(5), handle)); // no such device
}

} // namespace
