// The model-A plug-in object in this process, over the simulated instrument: identity, device
// search, connection by handle, routing of every operation, and the entry point.

#include "plugins/common/connection/ConnectionManager.h"
#include "plugins/vq7700/plugin/VQ7700EntryPoint.h"
#include "plugins/vq7700/plugin/VQ7700Plugin.h"
#include "simulator/VqSim.h"

#include "plugins/common/support/FakeConnection.h"
#include "plugins/common/support/ColorDataOfSpectrum.h"
#include "plugins/common/support/PluginOnSimulator.h"
#include "plugins/vqx/VqxCases.h"
#include "support/BoundedWait.h"
#include "support/SysrootTree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// The fixture tests drive one plug-in object against instruments added with AddInstrument and
// check two sides: the answers given to the caller and the command log of the instrument, read
// with Requests. A search result goes into Connect, which hands out the handle that the device
// operations need until Disconnect ends it. Other tests build the plug-in without a core, or fetch
// it from the entry point, where the caller owns the object and deletes it. Output arguments are
// often preset to marker values, so that a refused call can be shown to leave them alone.
constexpr VQX::RetCode kOk{0, 0};

class PluginTest : public PluginOnSimulatorTest<VQ7700Plugin> {
protected:
    PluginTest() : PluginOnSimulatorTest("VQ-7700") {}
};

TEST_F(PluginTest, Identity)
{
    std::string name;
    VQX::VersionNumber plugin_version;
    VQX::VersionNumber interface_version;
    EXPECT_EQ(plugin.GetPluginTypeName(name), kOk);
    EXPECT_EQ(plugin.GetPluginVersion(plugin_version), kOk);
    EXPECT_EQ(plugin.GetSupportedInterfaceVersion(interface_version), kOk);
    EXPECT_EQ(name, "VQ-7700");
    EXPECT_EQ(plugin_version, (VQX::VersionNumber{1, 0, 0, 0}));
    EXPECT_EQ(interface_version, (VQX::VersionNumber{1, 0, 0, 0}));
}

TEST_F(PluginTest, SearchFindsTheSimulatedInstrument)
{
    auto& sim = AddInstrument(0);
    // Three default entries are in the list beforehand, so the size of 1 below shows that the
    // search replaces the caller's contents instead of appending to them.
    std::vector<VQX::DeviceInfo> found(3);
    ASSERT_EQ(plugin.SearchAllDevices(found), kOk);
    ASSERT_EQ(found.size(), 1u);
    VQX::DeviceInfo expected;
    expected.portName = "COM1";
    expected.pluginTypeName = "VQ-7700";
    expected.productName = "VQ-7700";
    expected.serialNumber = "10000001";
    expected.firmwareVersion = "1.10";
    expected.customNumber = "0";
    expected.variationCode = 200;
    expected.portNumber = 1;
    expected.connectionKind = 0;
    EXPECT_EQ(found[0], expected);
    // The whole log is compared, so order and number count: three queries between RMTS,1 and
    // RMTS,0, and no further command.
    EXPECT_EQ(Requests(sim), (std::vector<std::string>{"RMTS,1", "IDDR", "VERR", "CTNR", "RMTS,0"}));
}

TEST_F(PluginTest, SearchWithoutInstrumentGivesAnEmptyList)
{
    // The two entries put in here must be gone afterwards: finding nothing is a success that still
    // clears the list.
    std::vector<VQX::DeviceInfo> found(2);
    EXPECT_EQ(plugin.SearchAllDevices(found), kOk);
    EXPECT_TRUE(found.empty());
}

TEST_F(PluginTest, InstrumentsThatDoNotIdentifyAreLeftOut)
{
    auto& refusing = AddInstrument(0, "10000001");
    AddInstrument(1, "10000002");
    // CTNR is the last of the three queries of a search, so this instrument has answered IDDR and
    // VERR by then. A partly answered identification is not enough to be listed.
    refusing.InjectFault("CTNR", vqsim::Fault::ErrorReply(17));
    const auto found = Search();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].portName, "COM2");
    // The closing RMTS,0 is sent even though a query failed. Leaving the probe early on the error
    // would skip it.
    EXPECT_EQ(Requests(refusing).back(), "RMTS,0");
}

TEST_F(PluginTest, ConnectMeasureDisconnect)
{
    auto& sim = AddInstrument(0);
    const auto found = Search();
    ASSERT_EQ(found.size(), 1u);
    int handle = -1;
    ASSERT_EQ(plugin.Connect(found[0], 1, handle), kOk);
    EXPECT_GE(handle, 0);

    ASSERT_EQ(plugin.Measure(handle), kOk);
    VQX::MeasurementResult result;
    ASSERT_EQ(plugin.GetResult(handle, result), kOk);
    // 401 values are one per nanometre from 380 to 780, both ends included: 780 - 380 + 1.
    EXPECT_EQ(result.spectralData.values.size(), 401u);

    // Connected: listed with the description it was connected with, and not probed again.
    sim.ClearLog();
    const auto again = Search();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], found[0]);
    EXPECT_TRUE(Requests(sim).empty());

    // The same instrument a second time: refused, nothing sent.
    int second = -1;
    EXPECT_EQ(plugin.Connect(found[0], 1, second), (VQX::RetCode{2003, 0}));
    EXPECT_EQ(second, -1);
    EXPECT_TRUE(Requests(sim).empty());
    // The refused attempt must not disturb the first connection, so its handle still has to
    // answer. Only the return code matters; the button state is not checked.
    bool pressed = true;
    EXPECT_EQ(plugin.GetHardwareMeasureButtonPressedState(handle, pressed), kOk);

    std::string name;
    EXPECT_EQ(plugin.GetPluginTypeName(name), kOk);
    EXPECT_EQ(name, "VQ-7700");

    ASSERT_EQ(plugin.Disconnect(handle), kOk);
    EXPECT_EQ(plugin.Disconnect(handle), (VQX::RetCode{2002, 0}));
    // 77 is a marker: a call refused with 2002 must not write to its output.
    int mode = 77;
    EXPECT_EQ(plugin.GetRemoteMode(handle, mode), (VQX::RetCode{2002, 0}));
    EXPECT_EQ(mode, 77);

    // Disconnect has to release the instrument, or this call would be refused with 2003 as above.
    // The new handle differs from the old one, so a stale copy of the old handle cannot reach the
    // new connection.
    int reconnected = -1;
    ASSERT_EQ(plugin.Connect(found[0], 1, reconnected), kOk);
    EXPECT_NE(reconnected, handle);
    EXPECT_EQ(plugin.Disconnect(reconnected), kOk);
}

// The colour data of a measurement come from the instrument (MEDR colour blocks) and are the
// colour of the spectrum that the same measurement delivered: D65 at the set luminance here.
TEST_F(PluginTest, ColorDataAreTheColourOfTheMeasuredSpectrum)
{
    auto& sim = AddInstrument(0);
    // The light source is set before the measurement is taken. Daylight at 6504 K has the
    // chromaticity x 0.3127, y 0.3290, which is where the expected values below come from.
    sim.UpdateState([](vqsim::InstrumentState& s) {
        s.source.shape = vqsim::SpectrumShape::Daylight;
        s.source.temperatureK = 6504.0;
        s.source.luminance = 250.0;
    });
    const auto found = Search();
    ASSERT_EQ(found.size(), 1u);
    int handle = -1;
    ASSERT_EQ(plugin.Connect(found[0], 1, handle), kOk);

    EXPECT_EQ(testsupport::ExpectColourDataOfTheMeasuredSpectrum(plugin, handle, sim, 1.0),
              testsupport::ColourDataRequests());
    VQX::ColorData lvxy;
    ASSERT_EQ(plugin.GetColorData(handle, 0, 0, lvxy), kOk);
    ASSERT_EQ(lvxy.values.size(), 3u);
    // The tolerance is 0.3 % of the set luminance: 249.25 to 250.75 passes.
    EXPECT_NEAR(lvxy.values[0], 250.0, 0.75);
    EXPECT_NEAR(lvxy.values[1], 0.3127, 0.0005);
    EXPECT_NEAR(lvxy.values[2], 0.3290, 0.0005);
    EXPECT_EQ(plugin.Disconnect(handle), kOk);
}

TEST_F(PluginTest, AFailedConnectionRegistersNothing)
{
    AddInstrument(0);
    const auto found = Search();
    ASSERT_EQ(found.size(), 1u);
    // The other tests connect with remote mode 1. These values must be refused with 2001, and the
    // loop repeats the attempt on the same instrument to show that no refusal affects the next.
    for (const int remoteMode : {0, 3, 5, -1}) {
        SCOPED_TRACE(remoteMode);
        int handle = -1;
        EXPECT_EQ(plugin.Connect(found[0], remoteMode, handle), (VQX::RetCode{2001, 0}));
        // No handle was given out, and none reaches a device.
        EXPECT_EQ(handle, -1);
        int mode = 77;
        EXPECT_EQ(plugin.GetRemoteMode(handle, mode), (VQX::RetCode{2002, 0}));
        EXPECT_EQ(plugin.Disconnect(handle), (VQX::RetCode{2002, 0}));
    }
    // A registration left behind by one of the refused attempts would make this connection fail
    // with 2003, the answer for an instrument that is already connected.
    int handle = -1;
    ASSERT_EQ(plugin.Connect(found[0], 1, handle), kOk);
    EXPECT_EQ(plugin.Disconnect(handle), kOk);
}

TEST_F(PluginTest, TwoInstrumentsAreReachedByTheirOwnHandles)
{
    AddInstrument(0, "10000001");
    AddInstrument(1, "10000002");
    const auto found = Search();
    ASSERT_EQ(found.size(), 2u);
    int first = -1;
    int second = -1;
    ASSERT_EQ(plugin.Connect(found[0], 1, first), kOk);
    ASSERT_EQ(plugin.Connect(found[1], 1, second), kOk);
    EXPECT_NE(first, second);
    // The pairs rely on the search listing COM1 before COM2, because first was connected from
    // found[0]. Asking each handle for its serial number shows that the calls are not mixed up.
    for (const auto& [handle, serial] : {std::pair{first, "10000001"}, std::pair{second, "10000002"}}) {
        std::string product;
        std::string serialNumber;
        int variation = 0;
        EXPECT_EQ(plugin.GetIdentificationDetails(handle, product, variation, serialNumber), kOk);
        EXPECT_EQ(serialNumber, serial);
    }
    EXPECT_EQ(plugin.Disconnect(first), kOk);
    EXPECT_EQ(plugin.Disconnect(second), kOk);
}

TEST_F(PluginTest, APortOpenInTheLibraryButNotConnectedIsNotListed)
{
    auto& sim = AddInstrument(0);
    const auto manager = ConnectionManager::GetInstance();  // the one the plug-in's core holds
    int handle = -1;
    // This handle comes from the connection manager, not from Connect, so the plug-in has no
    // device for it and the port must be given back with Close. The empty log below shows that the
    // search skips the open port without sending to it.
    ASSERT_TRUE(manager->OpenCommPort(SerialSpec("COM1"), handle));
    EXPECT_TRUE(Search().empty());
    EXPECT_TRUE(Requests(sim).empty());
    manager->Close(handle);
}

TEST_F(PluginTest, EveryDeviceOperationWithAnUnknownHandleAnswers2002)
{
    // These operations do not look up a connected device, so an unknown handle cannot make them
    // answer 2002 and they are left out of the check.
    const std::set<std::string> answeredByCore = {"GetPluginTypeName", "GetSupportedInterfaceVersion",
                                                  "GetPluginVersion", "SearchAllDevices", "Connect",
                                                  "LimitReplyTime"};
    int count = 0;
    for (const auto& op : VqxTest::AllOperations()) {
        const VQX::RetCode result = op.call(&plugin);
        if (result == VqxTest::NotReachable || answeredByCore.count(op.name)) continue;
        EXPECT_EQ(result, (VQX::RetCode{2002, 0})) << op.QualifiedName();
        ++count;
    }
    // The total guards the skips above: if operations became unreachable, their checks would
    // silently vanish, and only this number would show it. It has to change when a device
    // operation is added or removed.
    EXPECT_EQ(count, 129);  // the 128 device operations and Disconnect
}

TEST_F(PluginTest, EveryInterfaceOfTheModelIsReachableFromTheRoot)
{
    VQX::ISensor* root = &plugin;
    // The object travels as void* through the entry point and is cast back to ISensor. Equal
    // addresses keep that cast valid even if the pointer was not converted to ISensor first.
    EXPECT_EQ(static_cast<void*>(root), static_cast<void*>(&plugin));
    for (const auto& i : VqxTest::AllInterfaces()) {
        // Just these two interfaces must be out of reach. A new interface in the table is expected
        // to be reachable unless it is named here.
        const bool modelB = i.name == "ICloseupLensCalibrationWavelength"
            || i.name == "IExternalNdFilterCalibrationWavelength";
        EXPECT_EQ(i.reachable(root), !modelB) << i.name;
    }
}

TEST(PluginWithoutCore, EveryOperationAnswers2017AndTouchesNothing)
{
    VQ7700Plugin plugin(nullptr);
    for (const auto& op : VqxTest::AllOperations()) {
        const VQX::RetCode result = op.call(&plugin);
        if (result == VqxTest::NotReachable) continue;
        EXPECT_EQ(result, (VQX::RetCode{2017, 0})) << op.QualifiedName();
    }
    std::string name = "unchanged";
    EXPECT_EQ(plugin.GetPluginTypeName(name), (VQX::RetCode{2017, 0}));
    EXPECT_EQ(name, "unchanged");
    // Both entries must survive, unlike a search with a core, which clears the list even when it
    // finds nothing.
    std::vector<VQX::DeviceInfo> devices(2);
    EXPECT_EQ(plugin.SearchAllDevices(devices), (VQX::RetCode{2017, 0}));
    EXPECT_EQ(devices.size(), 2u);
    VQX::VersionNumber version{9, 9, 9, 9};
    EXPECT_EQ(plugin.GetSupportedInterfaceVersion(version), (VQX::RetCode{2017, 0}));
    EXPECT_EQ(version, (VQX::VersionNumber{9, 9, 9, 9}));
}

TEST(PluginEntryPoint, OneObjectUntilItIsDestroyed)
{
    void* first = nullptr;
    void* second = nullptr;
    EXPECT_EQ(VQ7700EntryPoint::GetRootObject(&first), 0);
    EXPECT_EQ(VQ7700EntryPoint::GetRootObject(&second), 0);
    ASSERT_NE(first, nullptr);
    // Both requests give the same object, so it is deleted once; deleting through both pointers
    // would free it twice.
    EXPECT_EQ(first, second);
    EXPECT_EQ(VQ7700EntryPoint::GetRootObject(nullptr), 0);

    delete static_cast<VQX::ISensor*>(first);
    // The stored object went with it: the next request builds a working one.
    void* next = nullptr;
    EXPECT_EQ(VQ7700EntryPoint::GetRootObject(&next), 0);
    ASSERT_NE(next, nullptr);
    std::string name;
    // The void* must become an ISensor again before the cross-cast. Casting it straight to
    // IPluginInfo could point at the wrong part of the object.
    EXPECT_EQ(dynamic_cast<VQX::IPluginInfo*>(static_cast<VQX::ISensor*>(next))->GetPluginTypeName(name), kOk);
    EXPECT_EQ(name, "VQ-7700");
    delete static_cast<VQX::ISensor*>(next);
}

TEST(PluginEntryPoint, ConcurrentRequestsBuildOneObject)
{
    std::vector<void*> objects(8, nullptr);
    std::vector<BoundedWait::Thread> threads;
    // The vector has its final size before the first thread starts, so the references stay valid
    // and each thread writes its own slot without a lock. The slots are read only after the joins.
    for (auto& object : objects) threads.emplace_back([&object] { VQ7700EntryPoint::GetRootObject(&object); });
    for (auto& thread : threads) thread.Join("a thread requesting the root object");
    ASSERT_NE(objects[0], nullptr);
    for (void* object : objects) EXPECT_EQ(object, objects[0]);
    delete static_cast<VQX::ISensor*>(objects[0]);
}

// A poll on the handle while the connection ends, as the program's polling job may run it: the
// poll never crashes, and once the disconnection returned every answer is {2002, 0}.
TEST_F(PluginTest, PollingWhileDisconnecting)
{
    AddInstrument(0);
    const auto found = Search();
    ASSERT_EQ(found.size(), 1u);
    int handle = -1;
    ASSERT_EQ(plugin.Connect(found[0], 1, handle), kOk);
    std::atomic<bool> disconnected{false};
    std::atomic<bool> stop{false};
    std::atomic<int> polls{0};
    std::atomic<int> pollsAfter{0};
    std::atomic<int> wrongAfter{0};
    BoundedWait::Thread poller([&] {
        while (!stop) {
            // The flag is read before the call. If it is set, Disconnect had already returned, so
            // the answer must be 2002. Read after the call, it would also blame a poll that began
            // while the handle was still valid.
            const bool after = disconnected;
            bool pressed = false;
            const VQX::RetCode r = plugin.GetHardwareMeasureButtonPressedState(handle, pressed);
            if (after) {
                ++pollsAfter;
                if (r != VQX::RetCode{2002, 0}) ++wrongAfter;
            }
            ++polls;
        }
    });
    // A poll that hangs fails the test, saying which polls did not come, instead of hanging it.
    const bool before = BoundedWait::Until([&] { return polls >= 3; }, 10000);
    // A failed wait is only recorded, because leaving the test here would skip setting stop and
    // joining the poller. The second wait is then skipped through before, which saves another 10
    // s.
    EXPECT_TRUE(before) << "3 polls before the disconnection did not come within 10 s";
    EXPECT_EQ(plugin.Disconnect(handle), kOk);
    disconnected = true;
    EXPECT_TRUE(before && BoundedWait::Until([&] { return pollsAfter >= 3; }, 10000))
        << "3 polls after the disconnection did not come within 10 s";
    stop = true;
    poller.Join("the poller to stop after the disconnection");
    EXPECT_EQ(wrongAfter, 0);
}

} // namespace
