// The device search over a VQX_SYSROOT tree of USB devices, with a scripted model helper and fake
// transports: which ports are listed, how they are numbered and sorted, which are probed, and what
// is left open.

#include "plugins/common/discovery/Discovery.h"
#include "plugins/common/discovery/UsbPortEnumeration.h"
#include "plugins/common/ipc/IPCMutex.h"
#include "plugins/vq7700/discovery/VQ7700DiscoveryHelper.h"

#include "plugins/common/support/FakeConnection.h"
#include "support/BoundedWait.h"
#include "support/SysrootTree.h"

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// The vendor number that the model's instance pattern accepts; devices added with another one must
// be ignored by the search.
constexpr std::uint16_t kMakerVendor = 0x5E7A;

// Model A's pattern and lock names; answers per port name as scripted, and records each exchange.
class ScriptedHelper : public VQ7700DiscoveryHelper {
public:
    // The defaults describe an instrument that answers everything. Tests fill it by position, so
    // {"1", false, true} means a serial of "1" that refuses remote mode; reordering the members
    // would silently change those tests.
    struct Instrument {
        std::string serial = "10000001";
        bool acceptsRemote = true;
        bool identifies = true;
    };

    // Keyed by the port name found in the connection spec, and a second call for the same port
    // replaces the first. It takes no lock, so it must be called before a search starts.
    void Attach(const std::string& portName, Instrument instrument) { instruments[portName] = instrument; }

    bool EnterRemoteMode(std::shared_ptr<ConnectionManager> manager, int& handle) override
    {
        // The attempt is recorded before the answer is decided, so a refusal also shows up in
        // Exchanges().
        const auto* instrument = At(manager, handle, "remote on");
        return instrument && instrument->acceptsRemote;
    }
    bool LeaveRemoteMode(std::shared_ptr<ConnectionManager> manager, int& handle) override
    {
        return At(manager, handle, "remote off") != nullptr;
    }
    bool IdentifyDevice(std::shared_ptr<ConnectionManager> manager, int& handle, std::string& serialNumber,
                        std::string& firmwareVersion, std::string& productName, std::string& customNumber,
                        int& variationCode) override
    {
        const auto* instrument = At(manager, handle, "identify");
        // On failure the output arguments are left untouched, as nothing has been written yet.
        if (!instrument || !instrument->identifies) return false;
        serialNumber = instrument->serial;
        firmwareVersion = "1.10";
        productName = "VQ-7700";
        customNumber = "0";
        variationCode = 200;
        return true;
    }

    std::vector<std::string> Exchanges() const
    {
        // Returns a copy made under the lock, because a test may ask for the list while a search
        // is running on another thread.
        std::lock_guard<std::mutex> lock(mutex);
        return exchanges;
    }

private:
    // Turns the handle into a port name through the manager, records the exchange under that name,
    // and returns the scripted instrument or null if none is attached. The pointer stays good
    // after the lock is released, since map entries do not move and none are erased.
    const Instrument* At(const std::shared_ptr<ConnectionManager>& manager, int handle, const std::string& what)
    {
        std::shared_ptr<AbstractConnectionSpec> spec;
        manager->GetPortSpec(handle, spec);
        // A handle without a spec is recorded as "?", so a probe on a wrong handle shows in the
        // exchange list and does not crash the test.
        const std::string port = spec ? spec->GetPortName() : "?";
        std::lock_guard<std::mutex> lock(mutex);
        exchanges.push_back(port + " " + what);
        const auto it = instruments.find(port);
        return it == instruments.end() ? nullptr : &it->second;
    }

    // Mutable so that the const Exchanges() can lock it.
    mutable std::mutex mutex;
    std::map<std::string, Instrument> instruments;
    std::vector<std::string> exchanges;
};

// Wires a search to a temporary device tree, fake transports and the scripted helper. Tests add
// devices, attach instruments under the resulting port names, then search.
class DiscoveryTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no search is made without a usable
    // tree.
    void SetUp() override { ASSERT_TRUE(tree.Ok()); }

    // A maker's device with the model's serial form; `tty` empty for one without a serial port.
    void AddDevice(const std::string& busPath, const std::string& tty, const std::string& serial = "ADPN10000001",
                   std::uint16_t vendor = kMakerVendor)
    {
        // A failed assertion leaves only this helper; the calling test carries on and will usually
        // report follow-up failures.
        ASSERT_TRUE(tree.AddUsbDevice({busPath, vendor, 0x4A10, serial, tty}));
    }

    // For full searches, where only the list matters; the single record is thrown away.
    // SingleRecordModes calls the search directly because it checks that record.
    int Search(std::vector<PortRecord>& records, int mode = Discovery::kProbeAll, std::int64_t number = 0,
               bool keepOpen = false)
    {
        PortRecord record;
        return discovery.SearchAllDevices(records, record, mode, number, keepOpen);
    }

    // Keeps the order of the list, so comparing the names also checks the sorting.
    static std::vector<std::string> Names(const std::vector<PortRecord>& records)
    {
        std::vector<std::string> names;
        for (const auto& r : records) names.push_back(FieldText(r.portName));
        return names;
    }

    // The members are built in this order and depend on it: the manager takes its factory from the
    // transports, and the search takes the helper and the manager.
    testsupport::SysrootTree tree;
    FakeTransports transports;
    std::shared_ptr<ConnectionManager> manager = std::make_shared<ConnectionManager>(transports.Factory());
    std::shared_ptr<ScriptedHelper> helper = std::make_shared<ScriptedHelper>();
    Discovery discovery{helper, manager};
};

TEST(UsbPortNames, PortNumberFromName)
{
    // Digits are read up to the first other character, so "COM12abc" gives 12 and "COM007" gives
    // 7. Valid numbers run from 1 to 4096, the prefix must be in capitals, and a number too long
    // for the integer type gives no result.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
        {"COM1", 1},        {"COM12", 12},     {"COM4096", 4096},   {"COM4097", std::nullopt},
        {"COM0", std::nullopt}, {"COMX", std::nullopt}, {"COM", std::nullopt}, {"CO", std::nullopt},
        {"", std::nullopt},  {"com3", std::nullopt}, {"COM007", 7},   {"COM12abc", 12},
        {"COM-3", std::nullopt}, {"COM99999999999999999999", std::nullopt}, {"XCOM3", std::nullopt},
    };
    for (const auto& [name, number] : cases)
        EXPECT_EQ(UsbPortEnumeration::ComPortNumber(name), number) << '"' << name << '"';
}

TEST(UsbPortNames, InstanceIdsAgainstTheModelPattern)
{
    const std::regex pattern(VQ7700DiscoveryHelper::kUsbInstancePattern, std::regex::ECMAScript);
    // A backslash lost or added while editing the pattern literal would change its length and show
    // up here.
    EXPECT_EQ(std::string(VQ7700DiscoveryHelper::kUsbInstancePattern).size(), 31u);
    const std::vector<std::pair<std::string, bool>> cases = {
        {UsbPortEnumeration::InstanceId(0x5E7A, 0x4A10, "ADPN10000001"), true},
        {UsbPortEnumeration::InstanceId(0x5e7a, 0x0001, "ADPN"), true},
        {UsbPortEnumeration::InstanceId(0x5E7B, 0x4A10, "ADPN10000001"), false},
        {UsbPortEnumeration::InstanceId(0x5E7A, 0x4A10, "10000001"), false},
        {UsbPortEnumeration::InstanceId(0x5E7A, 0x4A10, ""), false},
        {"XUSB\\VID_5E7A&PID_4A10\\ADPN1", false},
    };
    // The whole ID has to match, which is why a leading X is enough to fail. The serial must begin
    // with ADPN, but nothing needs to follow it.
    for (const auto& [id, matches] : cases) EXPECT_EQ(std::regex_match(id, pattern), matches) << id;
    EXPECT_EQ(UsbPortEnumeration::InstanceId(0x5e7a, 0x4a10, "S"), "USB\\VID_5E7A&PID_4A10\\S");
}

TEST_F(DiscoveryTest, NoDeviceOfTheVendorFindsNothingAndEmptiesTheList)
{
    // Each of the two devices fails one part of the pattern: the first has the wrong vendor, the
    // second the right vendor but the wrong serial form.
    AddDevice("1-1", "ttyACM0", "ADPN10000001", 0x1234);
    AddDevice("1-2", "ttyACM1", "SERIAL");
    // Two blank entries to begin with, which the search must remove even though it finds nothing.
    std::vector<PortRecord> records(2);
    EXPECT_EQ(Search(records), Discovery::kNothingFound);
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(helper->Exchanges().empty());
    EXPECT_EQ(transports.Count(), 0u);
}

TEST_F(DiscoveryTest, PortsAreListedByNumberWithTheirIdentity)
{
    // ttyACM numbers are shifted by 1 and ttyUSB numbers by 257, so ttyACM4 becomes COM5 and
    // ttyUSB0 becomes COM257. The devices are added out of order on purpose of the sorting check.
    AddDevice("1-1", "ttyACM4", "ADPN10000005");  // COM5
    AddDevice("1-2", "ttyACM2", "ADPN10000003");  // COM3
    AddDevice("1-3", "ttyUSB0", "ADPN10000257"); // COM257
    helper->Attach("COM5", {"10000005"});
    helper->Attach("COM3", {"10000003"});
    helper->Attach("COM257", {"10000257"});
    std::vector<PortRecord> records;
    ASSERT_EQ(Search(records), Discovery::kDone);
    // The order is numeric. Sorted as text, COM257 would come before COM3.
    EXPECT_EQ(Names(records), (std::vector<std::string>{"COM3", "COM5", "COM257"}));
    EXPECT_EQ(FieldText(records[0].serialNumber), "10000003");
    EXPECT_EQ(FieldText(records[0].productName), "VQ-7700");
    EXPECT_EQ(FieldText(records[0].firmwareVersion), "1.10");
    EXPECT_EQ(FieldText(records[0].customNumber), "0");
    EXPECT_EQ(records[0].variationCode, 200);
    EXPECT_EQ(records[0].portNumber, 3);
    EXPECT_EQ(records[0].connectionKind, 0);
    // The port was closed again after the probe, so the record carries no handle.
    EXPECT_EQ(records[0].handle, -1);
    EXPECT_EQ(helper->Exchanges(),
              (std::vector<std::string>{"COM3 remote on", "COM3 identify", "COM3 remote off", "COM5 remote on",
                                        "COM5 identify", "COM5 remote off", "COM257 remote on",
                                        "COM257 identify", "COM257 remote off"}));
    EXPECT_FALSE(manager->IsConnected(0) || manager->IsConnected(1) || manager->IsConnected(2));
}

TEST_F(DiscoveryTest, DevicesWithoutASerialPortAreRawUsbCountedFromZero)
{
    AddDevice("1-1", "");
    AddDevice("1-2", "");
    // A raw USB device is opened under its bare count, so the helper knows it as "0", while the
    // list shows "COM0". That name is allowed here although ComPortNumber() rejects it for serial
    // ports.
    helper->Attach("0", {"20000000"});
    helper->Attach("1", {"20000001"});
    std::vector<PortRecord> records;
    ASSERT_EQ(Search(records), Discovery::kDone);
    ASSERT_EQ(Names(records), (std::vector<std::string>{"COM0", "COM1"}));
    for (const auto& record : records) EXPECT_EQ(record.connectionKind, 1);
    EXPECT_EQ(FieldText(records[1].serialNumber), "20000001");
}

TEST_F(DiscoveryTest, PortNamesWithoutAValidComNumberAreLeftOut)
{
    AddDevice("1-1", "ttyS0");  // a tty that maps to no COM name
    AddDevice("1-2", "ttyUSB3840");  // COM4097
    // Both ports have an instrument that would answer, so their absence from the result can only
    // come from their names.
    helper->Attach("ttyS0", {});
    helper->Attach("COM4097", {});
    std::vector<PortRecord> records;
    EXPECT_EQ(Search(records), Discovery::kNothingFound);
    EXPECT_TRUE(helper->Exchanges().empty());
}

TEST_F(DiscoveryTest, InstrumentsThatDoNotAnswerAreLeftOutAndClosed)
{
    AddDevice("1-1", "ttyACM0");
    AddDevice("1-2", "ttyACM1");
    AddDevice("1-3", "ttyACM2");
    helper->Attach("COM1", {"1", false, true});  // refuses remote mode
    helper->Attach("COM2", {"2", true, false});  // does not identify
    helper->Attach("COM3", {"10000003"});
    // With 0 the fake ports open, so what is left out here is left out for its answers. The next
    // test uses 1 to make opening fail.
    transports.SetOpenResult(0);
    std::vector<PortRecord> records;
    // One answering instrument is enough for success, even if others were dropped.
    ASSERT_EQ(Search(records), Discovery::kDone);
    EXPECT_EQ(Names(records), (std::vector<std::string>{"COM3"}));
    // Remote mode is left only where it was entered.
    EXPECT_EQ(helper->Exchanges(),
              (std::vector<std::string>{"COM1 remote on", "COM2 remote on", "COM2 identify", "COM2 remote off",
                                        "COM3 remote on", "COM3 identify", "COM3 remote off"}));
    for (int handle = 0; handle < 3; ++handle) EXPECT_FALSE(manager->IsConnected(handle)) << handle;
}

TEST_F(DiscoveryTest, PortsThatDoNotOpenAreLeftOut)
{
    AddDevice("1-1", "ttyACM0");
    helper->Attach("COM1", {});
    transports.SetOpenResult(1);
    std::vector<PortRecord> records;
    EXPECT_EQ(Search(records), Discovery::kNothingFound);
    EXPECT_TRUE(helper->Exchanges().empty());
}

TEST_F(DiscoveryTest, APortOpenInThisProcessIsListedByItsHandleWithoutExchanges)
{
    AddDevice("1-1", "ttyACM0");
    AddDevice("1-2", "ttyACM1");
    helper->Attach("COM1", {});
    helper->Attach("COM2", {"10000002"});
    int open = -1;
    // Opened through the same manager that the search uses, which is how the search can recognise
    // the port as already open.
    ASSERT_TRUE(manager->OpenCommPort(SerialSpec("COM1"), open));
    std::vector<PortRecord> records;
    ASSERT_EQ(Search(records), Discovery::kDone);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].handle, open);
    // Without an exchange nothing is known about the instrument, so the identity stays empty and
    // the handle is what the caller can use.
    EXPECT_EQ(FieldText(records[0].serialNumber), "");
    EXPECT_EQ(records[1].handle, -1);
    EXPECT_EQ(helper->Exchanges(),
              (std::vector<std::string>{"COM2 remote on", "COM2 identify", "COM2 remote off"}));
    // The search closes only what it opened itself; closing this port would cut off its owner.
    EXPECT_TRUE(manager->IsConnected(open));
}

TEST_F(DiscoveryTest, KeepOpenLeavesTheProbedPortsOpen)
{
    AddDevice("1-1", "ttyACM0");
    helper->Attach("COM1", {});
    std::vector<PortRecord> records;
    ASSERT_EQ(Search(records, Discovery::kProbeAll, 0, true), Discovery::kDone);
    int handle = -1;
    EXPECT_TRUE(manager->IsOpen(SerialSpec("COM1"), handle));
    // There is no "remote off": a port kept open stays in remote mode, ready for the caller.
    EXPECT_EQ(helper->Exchanges(), (std::vector<std::string>{"COM1 remote on", "COM1 identify"}));
}

TEST_F(DiscoveryTest, SingleRecordModes)
{
    AddDevice("1-1", "ttyACM0");
    AddDevice("1-2", "ttyACM1");
    AddDevice("1-3", "");
    // COM1 refuses remote mode, so the search for the first answering port must pass over it and
    // settle on COM2.
    helper->Attach("COM1", {"10000001", false, true});
    helper->Attach("COM2", {"10000002"});

    struct Case {
        const char* name;
        int mode;
        std::int64_t number;
        std::vector<PortRecord> before;
        int result;
        std::vector<std::string> after;
        // Port name expected in the single record, empty if that record must stay blank.
        std::string found;
    };
    // Has the number 2 but a name no port could have, so the result shows whether the existing
    // entry was returned or COM2 was probed again.
    PortRecord listed;
    listed.portNumber = 2;
    CopyToField(listed.portName, "LISTED");
    // A listed port is matched by its number, and its old record is handed back. A number above
    // 4096 is refused even in a full search, which otherwise ignores it, and then the caller's
    // list is not emptied.
    const std::vector<Case> cases = {
        {"first answering port", Discovery::kProbeFirst, 0, {}, Discovery::kDone, {"COM2"}, "COM2"},
        {"given port", Discovery::kProbeNumber, 2, {}, Discovery::kDone, {"COM2"}, "COM2"},
        {"given port does not answer", Discovery::kProbeNumber, 1, {}, Discovery::kNothingFound, {}, ""},
        {"given port absent", Discovery::kProbeNumber, 9, {}, Discovery::kNothingFound, {}, ""},
        {"port already in the list", Discovery::kProbeNumber, 2, {listed}, Discovery::kAlreadyListed, {"LISTED"},
         "LISTED"},
        {"port number too high", Discovery::kProbeNumber, 4097, {}, Discovery::kPortNumberTooHigh, {}, ""},
        {"port number too high, full search", Discovery::kProbeAll, 4097, {listed}, Discovery::kPortNumberTooHigh,
         {"LISTED"}, ""},
        {"unknown mode", 3, 0, {}, Discovery::kNothingFound, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PortRecord> records = c.before;
        PortRecord record;
        EXPECT_EQ(discovery.SearchAllDevices(records, record, c.mode, c.number, false), c.result);
        EXPECT_EQ(Names(records), c.after);
        EXPECT_EQ(FieldText(record.portName), c.found);
        if (!c.found.empty() && c.result == Discovery::kDone) {
            EXPECT_EQ(record.connectionKind, 0);
        }
    }
}

TEST_F(DiscoveryTest, SearchHoldsTheModelsCrossProcessLock)
{
    AddDevice("1-1", "ttyACM0");
    helper->Attach("COM1", {});
    // Held in an optional so that the lock can be released in the middle of the test by destroying
    // the object.
    std::optional<IPCMutex> held;
    held.emplace(kVQ7700IpcNamespace, kVQ7700IpcMutexName);
    ASSERT_TRUE(held->Lock());
    std::vector<PortRecord> records;
    // Runs on its own thread because the search is expected to block while this thread holds the
    // lock.
    auto search = std::async(std::launch::async, [&] { return Search(records); });
    // Still waiting after 300 ms and with no exchange recorded, so the lock is taken before any
    // instrument is addressed.
    EXPECT_EQ(search.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    EXPECT_TRUE(helper->Exchanges().empty());
    held.reset();
    // get() has no time limit of its own, so the wait for the result is made here first.
    BoundedWait::StdFutureReady(search, "the search once the port lock is released");
    EXPECT_EQ(search.get(), Discovery::kDone);
}

TEST_F(DiscoveryTest, ALockKeptPastTheWaitDelaysTheSearchButDoesNotStopIt)
{
    AddDevice("1-1", "ttyACM0");
    helper->Attach("COM1", {});
    IPCMutex held(kVQ7700IpcNamespace, kVQ7700IpcMutexName);
    ASSERT_TRUE(held.Lock());
    // A second search object with a wait of 200 ms in place of the fixture's default, so the test
    // need not sit through the longer one.
    Discovery waiting{helper, manager, std::chrono::milliseconds(200)};
    std::vector<PortRecord> records;
    PortRecord record;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(waiting.SearchAllDevices(records, record, Discovery::kProbeAll, 0, false), Discovery::kDone);
    // The lock is held until the end of the test, so the search must have waited its full 200 ms
    // before going on without it.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_FALSE(helper->Exchanges().empty());
}

TEST(PortRecordFields, LongTextsAreCutToTheField)
{
    PortRecord record;
    // Ten characters go into a field that keeps eight, so the last two are dropped. The product
    // name of 14 characters fits exactly.
    CopyToField(record.serialNumber, "1234567890");
    CopyToField(record.productName, "exactly14chars");
    CopyToField(record.customNumber, "");
    EXPECT_EQ(FieldText(record.serialNumber), "12345678");
    EXPECT_EQ(FieldText(record.productName), "exactly14chars");
    EXPECT_EQ(FieldText(record.customNumber), "");
    // No terminating zero here, so the reader must stop at the end of the array and not run on
    // past it.
    char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(FieldText(unterminated), "abcd");
}

} // namespace
