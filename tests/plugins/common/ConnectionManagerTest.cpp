/*
 * Checks how a connection manager hands out handles, shares registered ports and closes or forgets
 * them, with no real port involved. The manager builds its connections through the factory of
 * FakeTransports, and the tests then look up a fake by its order of creation to see what was done
 * to it or to force a state on it. Handles and fakes both count from 0, so in tests without a
 * failed open, handle 2 belongs to fake 2. The lifetime tests do without the fixture, because they
 * decide themselves when a manager is created and destroyed.
 */
#include "plugins/common/connection/ConnectionManager.h"
#include "plugins/common/support/FakeConnection.h"

#include <gtest/gtest.h>

namespace {

class ConnectionManagerTest : public ::testing::Test {
protected:
    // Must stay declared before the manager: members are initialised in declaration order, and the
    // manager's initialiser calls Factory() on this one. Destruction runs in reverse, so the fakes
    // outlive the manager.
    FakeTransports transports;
    ConnectionManager manager{transports.Factory()};

    // Returns -1 if the open fails, because a failed open leaves the out parameter alone. The
    // expectation is not fatal, so the calling test carries on with that -1.
    int OpenSerial(const std::string& port)
    {
        int handle = -1;
        EXPECT_TRUE(manager.OpenCommPort(SerialSpec(port), handle));
        return handle;
    }
};

}  // namespace

TEST_F(ConnectionManagerTest, HandlesCountUpFromZeroAndAreNeverReused)
{
    EXPECT_EQ(OpenSerial("COM3"), 0);
    EXPECT_EQ(OpenSerial("COM4"), 1);
    EXPECT_TRUE(manager.Close(0));
    // Handle 0 is free by now, yet the count goes on to 2. A caller that still holds the old 0 can
    // therefore not reach the new COM3 by accident.
    EXPECT_EQ(OpenSerial("COM3"), 2);
    EXPECT_EQ(transports.Count(), 3u);

    // The closed port got a new transport; the first one stays closed.
    EXPECT_TRUE(transports.At(0)->IsClosed());
    EXPECT_TRUE(transports.At(2)->IsOpen());
}

TEST_F(ConnectionManagerTest, APortThatIsRegisteredIsNotOpenedTwice)
{
    struct Case {
        const char* name;
        std::function<bool(int&)> reopen;
    };
    // A USB device index and a serial port name with the same text are one port.
    const Case cases[] = {
        {"same serial name", [this](int& h) { return manager.OpenCommPort(SerialSpec("3", 600), h); }},
        {"USB index 3", [this](int& h) { return manager.OpenUsbPort(UsbSpec(3), h); }},
    };
    const int first = OpenSerial("3");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int handle = -1;
        EXPECT_TRUE(c.reopen(handle));
        EXPECT_EQ(handle, first);
        EXPECT_EQ(transports.Count(), 1u) << "no second transport";
    }
    // Even a transport that was closed behind the manager's back still counts as registered.
    transports.At(0)->ForceState(AbstractConnection::kClosed);
    int handle = -1;
    EXPECT_TRUE(manager.OpenCommPort(SerialSpec("3"), handle));
    EXPECT_EQ(handle, first);
    // The handle pointer may be null here: opening a port that is already registered succeeds
    // without reporting its handle.
    EXPECT_TRUE(manager.Open(SerialSpec("3"), nullptr, kSerialConnection));

    EXPECT_TRUE(manager.IsOpen(UsbSpec(3), handle));
    // Names are compared as they stand. "3" matches USB index 3, but "COM3" is another port.
    EXPECT_FALSE(manager.IsOpen(SerialSpec("COM3"), handle));
}

TEST_F(ConnectionManagerTest, AFailedOpenChangesNothing)
{
    // A nonzero result makes the fake's open fail, and it stays in force until it is set back to 0
    // below.
    transports.SetOpenResult(209);
    int handle = 77;
    EXPECT_FALSE(manager.OpenCommPort(SerialSpec("COM3"), handle));
    EXPECT_EQ(handle, 77);
    EXPECT_FALSE(manager.IsOpen(SerialSpec("COM3"), handle));

    transports.SetOpenResult(0);
    EXPECT_EQ(OpenSerial("COM3"), 0) << "the failed open used no handle";
}

TEST_F(ConnectionManagerTest, RefusesASpecOfTheWrongClassOrAMissingTransport)
{
    int handle = 5;
    // The spec's class is checked before a transport is made, which is why the count is still 0
    // after three refusals. Kind 7 is handled as serial, so the USB spec fails the same check
    // there.
    EXPECT_FALSE(manager.Open(UsbSpec(1), &handle, kSerialConnection));
    EXPECT_FALSE(manager.Open(SerialSpec("COM1"), &handle, kUsbConnection));
    EXPECT_FALSE(manager.Open(UsbSpec(1), &handle, 7)) << "an unknown kind is serial";
    EXPECT_EQ(handle, 5);
    EXPECT_EQ(transports.Count(), 0u);

    // This factory yields a null pointer. The manager has to report that as a failed open instead
    // of using the pointer.
    ConnectionManager noTransports([](int) { return std::shared_ptr<AbstractConnection>(); });
    EXPECT_FALSE(noTransports.OpenCommPort(SerialSpec("COM1"), handle));
    EXPECT_EQ(handle, 5);
}

TEST_F(ConnectionManagerTest, TheOpenedTransportMatchesTheKindAndKeepsACopyOfTheSpec)
{
    int serial = -1;
    int usb = -1;
    CommPortSpec spec = SerialSpec("COM9", 600);
    ASSERT_TRUE(manager.OpenCommPort(spec, serial));
    ASSERT_TRUE(manager.OpenUsbPort(UsbSpec(0), usb));
    spec.baudRate = 9600;  // the caller's spec may change afterwards

    std::shared_ptr<AbstractConnectionSpec> stored;
    manager.GetPortSpec(serial, stored);
    // The cast succeeds only if the stored object is still a full CommPortSpec, so a copy cut down
    // to its base class would be noticed here.
    const auto* storedSerial = dynamic_cast<const CommPortSpec*>(stored.get());
    ASSERT_NE(storedSerial, nullptr);
    EXPECT_EQ(storedSerial->baudRate, 600);
    EXPECT_EQ(storedSerial->defaultReadTimeoutMs, 15000);

    manager.GetPortSpec(usb, stored);
    EXPECT_NE(dynamic_cast<const UsbPortSpec*>(stored.get()), nullptr);

    int kind = -1;
    std::shared_ptr<AbstractConnection> connection;
    manager.GetConnection(usb, connection);
    ASSERT_TRUE(connection);
    connection->GetKind(kind);
    EXPECT_EQ(kind, kUsbConnection);
}

TEST_F(ConnectionManagerTest, CloseAndRemoveRefuseHandlesOutOfRangeOrUnknown)
{
    OpenSerial("COM3");
    // Only handle 0 is open. -1 and 65536 stand for numbers out of range, 1 and 99 for plausible
    // numbers that were not handed out.
    for (int handle : {-1, 65536, 1, 99}) {
        SCOPED_TRACE(handle);
        EXPECT_FALSE(manager.Close(handle));
        EXPECT_FALSE(manager.Remove(handle));
        EXPECT_FALSE(manager.IsConnected(handle));
    }
    EXPECT_EQ(transports.At(0)->CloseCalls(), 0);
    EXPECT_TRUE(manager.IsConnected(0));
}

TEST_F(ConnectionManagerTest, CloseForgetsTheHandleEvenWhenTheTransportFails)
{
    const int handle = OpenSerial("COM3");
    // The transport's close reports 212, but Close still returns true and drops the entry. Keeping
    // it would leave the port registered, and a later open would get the old handle back.
    transports.At(0)->SetCloseResult(212);
    EXPECT_TRUE(manager.Close(handle));
    EXPECT_EQ(transports.At(0)->CloseCalls(), 1);
    EXPECT_FALSE(manager.Close(handle)) << "closing twice";

    std::shared_ptr<AbstractConnection> connection;
    // The getter returns true even though the handle is gone, so callers must test the pointer and
    // not the return value.
    EXPECT_TRUE(manager.GetConnection(handle, connection));
    EXPECT_FALSE(connection);
}

TEST_F(ConnectionManagerTest, GettersLeaveTheOutParameterAloneForUnknownHandles)
{
    const int handle = OpenSerial("COM3");
    // A connection the manager has never seen. If it is still there after the call, the getter
    // neither replaced nor cleared the caller's pointer.
    auto sentinel = std::make_shared<FakeConnection>();
    std::shared_ptr<AbstractConnection> connection = sentinel;
    std::shared_ptr<ConnectionMutex> mutex;
    std::shared_ptr<AbstractConnectionSpec> spec;

    EXPECT_TRUE(manager.GetConnection(42, connection));
    EXPECT_EQ(connection, sentinel);
    EXPECT_TRUE(manager.GetMutex(42, mutex));
    EXPECT_FALSE(mutex);
    EXPECT_TRUE(manager.GetPortSpec(-1, spec));
    EXPECT_FALSE(spec);

    EXPECT_TRUE(manager.GetConnection(handle, connection));
    EXPECT_EQ(connection, transports.At(0));
    EXPECT_TRUE(manager.GetMutex(handle, mutex));
    EXPECT_TRUE(mutex);
}

TEST_F(ConnectionManagerTest, IsConnectedFollowsTheTransportState)
{
    const int handle = OpenSerial("COM3");
    EXPECT_TRUE(manager.IsConnected(handle));
    // Only the fake's state changes and the handle stays registered, so IsConnected has to ask the
    // transport and cannot just look the handle up.
    transports.At(0)->ForceState(AbstractConnection::kClosed);
    EXPECT_FALSE(manager.IsConnected(handle));
}

TEST_F(ConnectionManagerTest, RemoveForgetsWithoutClosing)
{
    const int handle = OpenSerial("COM3");
    EXPECT_TRUE(manager.Remove(handle));
    EXPECT_FALSE(manager.Remove(handle));
    // Unlike Close, Remove leaves the transport open; whoever still holds it has to close it.
    EXPECT_TRUE(transports.At(0)->IsOpen());
    EXPECT_EQ(transports.At(0)->CloseCalls(), 0);
}

TEST_F(ConnectionManagerTest, StaleConnectionsArePurgedHighestFirstBeforeEveryOpen)
{
    OpenSerial("COM1");
    OpenSerial("COM2");
    OpenSerial("COM3");
    EXPECT_FALSE(manager.PurgeConnections()) << "nothing stale";

    // Handles 0 and 2 go stale and 1 stays good. Without the purge at the start of the open, COM3
    // would still match handle 2, and the call would return 2 instead of 3.
    transports.At(0)->ForceState(AbstractConnection::kStale);
    transports.At(2)->ForceState(AbstractConnection::kStale);
    // COM3 is stale: it is purged first, and then opened anew under a new handle.
    EXPECT_EQ(OpenSerial("COM3"), 3);
    EXPECT_EQ(transports.At(0)->CloseCalls(), 1);
    EXPECT_EQ(transports.At(2)->CloseCalls(), 1);
    EXPECT_FALSE(manager.IsConnected(0));
    EXPECT_TRUE(manager.IsConnected(1));
    EXPECT_FALSE(manager.IsConnected(2));
    EXPECT_TRUE(manager.IsConnected(3));
}

TEST(ConnectionManagerLifetime, DestructionClosesOpenConnections)
{
    FakeTransports transports;
    {
        // The inner scope destroys the manager while the fakes live on, so their close counts can
        // be read afterwards.
        ConnectionManager manager(transports.Factory());
        int handle = -1;
        ASSERT_TRUE(manager.OpenCommPort(SerialSpec("COM1"), handle));
        ASSERT_TRUE(manager.OpenCommPort(SerialSpec("COM2"), handle));
        // Changes the state without a call to close, so the count expected below is 0 and not 1.
        transports.At(1)->ForceState(AbstractConnection::kClosed);
    }
    EXPECT_EQ(transports.At(0)->CloseCalls(), 1);
    EXPECT_EQ(transports.At(1)->CloseCalls(), 0) << "a closed transport is not closed again";
}

TEST(ConnectionManagerLifetime, OneInstanceWhileAnyHolderLives)
{
    // A weak pointer watches the instance without being a holder; a shared one would keep it alive
    // past the scope.
    std::weak_ptr<ConnectionManager> first;
    {
        auto a = ConnectionManager::GetInstance();
        auto b = ConnectionManager::GetInstance();
        ASSERT_TRUE(a);
        EXPECT_EQ(a, b);
        first = a;
    }
    EXPECT_TRUE(first.expired()) << "the instance ends with its last holder";
    auto fresh = ConnectionManager::GetInstance();
    ASSERT_TRUE(fresh);
    int handle = -1;
    EXPECT_FALSE(fresh->IsConnected(0));
    EXPECT_FALSE(fresh->IsOpen(SerialSpec("COM1"), handle));
}
