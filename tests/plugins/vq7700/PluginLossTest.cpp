// The model-A plug-in object when its instrument goes away and comes back, and when two searches
// connect one instrument at once.

#include "plugins/common/connection/ConnectionManager.h"
#include "plugins/vq7700/plugin/VQ7700Plugin.h"
#include "simulator/VqSim.h"

#include "support/SysrootTree.h"
#include "support/BoundedWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr VQX::RetCode kOk{0, 0};
constexpr VQX::RetCode kNoResponse{1000, 16};
constexpr VQX::RetCode kAlreadyConnected{2003, 0};

class PluginLossTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree.Ok());
        ASSERT_TRUE(tree.AddUsbDevice({"1-1", 0x5E7A, 0x4A10, "ADPN10000001", "ttyACM0"}));
        StartInstrument();
    }

    // The instrument (again) on ttyACM0, COM1.
    void StartInstrument()
    {
        vqsim::SimulatorOptions options;
        options.timeFactor = 0.05;
        sim = std::make_unique<vqsim::Simulator>(options);
        std::string error;
        ASSERT_TRUE(sim->Start(&error)) << error;
        ASSERT_TRUE(tree.AddSerialNode("ttyACM0", sim->SlavePath()));
    }

    std::vector<VQX::DeviceInfo> Search()
    {
        std::vector<VQX::DeviceInfo> found;
        EXPECT_EQ(plugin.SearchAllDevices(found), kOk);
        return found;
    }

    std::shared_ptr<AbstractConnection> ConnectionOf(int handle) const
    {
        std::shared_ptr<AbstractConnection> connection;
        manager->GetConnection(handle, connection);
        return connection;
    }

    testsupport::SysrootTree tree;
    std::unique_ptr<vqsim::Simulator> sim;
    VQ7700Plugin plugin;
    std::shared_ptr<ConnectionManager> manager = ConnectionManager::GetInstance(); // the plug-in's
};

TEST_F(PluginLossTest, AnInstrumentThatHungUpIsPurgedBySearchAndConnectsAgainOnItsNode)
{
    auto found = Search();
    ASSERT_EQ(found.size(), 1u);
    int handle = -1;
    ASSERT_EQ(plugin.Connect(found[0], 1, handle), kOk);

    // The instrument's end of the line goes away; the node stays.
    sim->Stop();
    bool pressed = false;
    EXPECT_EQ(plugin.GetHardwareMeasureButtonPressedState(handle, pressed), kNoResponse);
    ASSERT_TRUE(ConnectionOf(handle));
    EXPECT_TRUE(ConnectionOf(handle)->IsStale());

    // Back on the same node: the search purges the dead connection and probes the port again.
    StartInstrument();
    found = Search();
    EXPECT_FALSE(ConnectionOf(handle)) << "the stale connection stayed registered";
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].serialNumber, "10000001");

    // The lost device is forgotten by its disconnection even though its line is gone.
    EXPECT_EQ(plugin.Disconnect(handle), (VQX::RetCode{2009, 0}));
    EXPECT_EQ(plugin.Disconnect(handle), (VQX::RetCode{2002, 0}));
    int again = -1;
    ASSERT_EQ(plugin.Connect(found[0], 1, again), kOk);
    EXPECT_NE(again, handle);
    EXPECT_EQ(plugin.GetHardwareMeasureButtonPressedState(again, pressed), kOk);
    EXPECT_EQ(plugin.Disconnect(again), kOk);
}

TEST_F(PluginLossTest, ConcurrentConnectionsOfOneInstrumentRegisterItOnce)
{
    const auto found = Search();
    ASSERT_EQ(found.size(), 1u);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        constexpr int kThreads = 4;
        std::atomic<int> ready{0};
        std::vector<VQX::RetCode> results(kThreads);
        std::vector<int> handles(kThreads, -1);
        std::vector<BoundedWait::Thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                ++ready;
                if (!BoundedWait::Until([&] { return ready.load() >= kThreads; }))
                    BoundedWait::Fail("every connecting thread to start", BoundedWait::DefaultMs);
                results[i] = plugin.Connect(found[0], 1, handles[i]);
            });
        }
        for (auto& thread : threads) thread.Join("a connecting thread's Connect to return");
        int connected = -1;
        for (int i = 0; i < kThreads; ++i) {
            if (results[i] == kOk) {
                EXPECT_EQ(connected, -1) << "connected twice";
                connected = handles[i];
            } else {
                // Refused before the port, or by the port that the first one holds.
                EXPECT_TRUE(results[i] == kAlreadyConnected || results[i] == (VQX::RetCode{2008, 0}))
                    << results[i].code;
            }
        }
        ASSERT_GE(connected, 0);
        bool pressed = false;
        EXPECT_EQ(plugin.GetHardwareMeasureButtonPressedState(connected, pressed), kOk);
        ASSERT_EQ(plugin.Disconnect(connected), kOk);
    }
}

} // namespace
