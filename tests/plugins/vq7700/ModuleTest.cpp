// libVQ7700Plugin.so as the program meets it: found and accepted by the plug-in loader, driven
// end to end against vqsim, and searching from two processes at once.

#include "app/PluginLoader.h"
#include "simulator/VqSim.h"

#include "plugins/common/support/LoadedModule.h"
#include "support/SysrootTree.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr VQX::RetCode kOk{0, 0};

using testsupport::Process;
using testsupport::ScratchFolder;

// Binds the general module loader to this plug-in's path, so that a test gets a freshly loaded
// module by declaring a variable.
struct LoadedPlugin : testsupport::LoadedModule {
    LoadedPlugin() : LoadedModule(VQ7700_PLUGIN_PATH) {}
};

TEST(VQ7700Module, TheLoaderAcceptsItAndReportsItsIdentity)
{
    ScratchFolder program;
    ASSERT_FALSE(program.path.empty());
    // The folder holds nothing but this copy, which is why exactly one plug-in is expected from
    // the loader.
    fs::copy_file(VQ7700_PLUGIN_PATH, program.path / "libVQ7700Plugin.so");
    PluginLoader::PluginList plugins;
    ASSERT_EQ(PluginLoader::LoadPlugins(QString::fromStdString(program.path.string()), {1, 0, 0, 0}, plugins), kOk);
    ASSERT_EQ(plugins.size(), 1u);
    auto* info = dynamic_cast<VQX::IPluginInfo*>(plugins[0].get());
    ASSERT_NE(info, nullptr);
    std::string name;
    VQX::VersionNumber version;
    EXPECT_EQ(info->GetPluginTypeName(name), kOk);
    EXPECT_EQ(name, "VQ-7700");
    EXPECT_EQ(info->GetPluginVersion(version), kOk);
    EXPECT_EQ(version, (VQX::VersionNumber{1, 0, 0, 0}));
    EXPECT_EQ(info->GetSupportedInterfaceVersion(version), kOk);
    EXPECT_EQ(version, (VQX::VersionNumber{1, 0, 0, 0}));
}

TEST(VQ7700Module, SearchConnectMeasureDisconnectAgainstVqsim)
{
    ScratchFolder scratch("vq7700-module");
    ASSERT_FALSE(scratch.path.empty());
    const fs::path root = scratch.path / "root";
    Process vqsim = Process::Spawn({VQSIM_PATH, "--model", "VQ-7700", "--root", root.string(), "--serial", "20261215",
                                    "--firmware", "2.03", "--time-factor", "0.05"},
                                   scratch.path / "vqsim.out");
    ASSERT_GT(vqsim.pid, 0);
    // The simulator is a separate process and creates its tree some time after the spawn. The wait
    // is bounded at 500 * 10 ms = 5 s, and the assertion below stops the test if the folder never
    // appears.
    for (int i = 0; i < 500 && !fs::exists(root / "dev"); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::exists(root / "dev"));
    ::setenv("VQX_SYSROOT", root.c_str(), 1);

    {
        // The inner block ends the plug-in's life before the environment variable is removed and
        // the simulator is stopped, so it never outlives the tree and the port it works on.
        LoadedPlugin plugin;
        ASSERT_NE(plugin.sensor, nullptr) << dlerror();
        std::vector<VQX::DeviceInfo> devices;
        ASSERT_EQ(plugin.As<VQX::IDiscovery>()->SearchAllDevices(devices), kOk);
        ASSERT_EQ(devices.size(), 1u);
        EXPECT_EQ(devices[0].portName, "COM1");
        EXPECT_EQ(devices[0].portNumber, 1);
        EXPECT_EQ(devices[0].productName, "VQ-7700");
        EXPECT_EQ(devices[0].serialNumber, "20261215");
        EXPECT_EQ(devices[0].firmwareVersion, "2.03");
        EXPECT_EQ(devices[0].pluginTypeName, "VQ-7700");

        auto* connection = plugin.As<VQX::IConnection>();
        int handle = -1;
        ASSERT_EQ(connection->Connect(devices[0], 1, handle), kOk);
        auto* measurement = plugin.As<VQX::IMeasurement>();
        EXPECT_EQ(measurement->Measure(handle), kOk);
        VQX::MeasurementResult result;
        EXPECT_EQ(measurement->GetResult(handle, result), kOk);
        EXPECT_EQ(result.spectralData.values.size(), 401u);
        std::string profile;
        EXPECT_EQ(plugin.As<VQX::IInstrumentInfo>()->GetDataProfile(handle, profile), kOk);
        EXPECT_NE(profile.find("\"type\""), std::string::npos);

        // The instrument is still held by the first handle, so a second Connect is refused with
        // 2003. Disconnecting frees the handle, and using it once more gives 2002.
        int second = -1;
        EXPECT_EQ(connection->Connect(devices[0], 1, second), (VQX::RetCode{2003, 0}));
        EXPECT_EQ(connection->Disconnect(handle), kOk);
        EXPECT_EQ(connection->Disconnect(handle), (VQX::RetCode{2002, 0}));
    }
    ::unsetenv("VQX_SYSROOT");
    vqsim.Kill(SIGTERM);
}

TEST(VQ7700Module, SearchesOfTwoProcessesRunOneAfterTheOther)
{
    testsupport::SysrootTree tree;
    ASSERT_TRUE(tree.Ok());
    vqsim::Simulator sim;
    std::string error;
    ASSERT_TRUE(sim.Start(&error)) << error;
    ASSERT_TRUE(tree.AddSerialNode("ttyACM0", sim.SlavePath()));
    ASSERT_TRUE(tree.AddUsbDevice({"1-1", 0x5E7A, 0x4A10, "ADPN10000001", "ttyACM0"}));
    // Each search takes a while, so two unserialised searches would meet on the port.
    sim.InjectFault("IDDR", vqsim::Fault::Delay(300ms).Times(-1));

    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path.empty());
    // Two real processes are needed: a lock that lives inside one process would not keep these
    // searches apart. Both start before either is waited for, so they compete for the same port.
    Process first = Process::Spawn({SEARCH_PROBE_PATH, VQ7700_PLUGIN_PATH}, scratch.path / "first.out");
    Process second = Process::Spawn({SEARCH_PROBE_PATH, VQ7700_PLUGIN_PATH}, scratch.path / "second.out");
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(second.Wait(), 0);
    // The search that had to wait must still find the instrument, so both outputs are the same
    // full line.
    EXPECT_EQ(first.Output(), "COM1 10000001\n");
    EXPECT_EQ(second.Output(), "COM1 10000001\n");

    std::vector<std::string> requests;
    for (const auto& entry : sim.ReceivedCommands()) requests.push_back(entry.request);
    // The requests of one undisturbed search, from switching remote mode on to switching it off.
    const std::vector<std::string> one = {"RMTS,1", "IDDR", "VERR", "CTNR", "RMTS,0"};
    std::vector<std::string> two = one;
    two.insert(two.end(), one.begin(), one.end());
    // The log must be that sequence twice, back to back. Overlapping searches would mix their
    // requests, for example with a second RMTS,1 before the first RMTS,0, and the comparison would
    // fail. Which process went first does not matter.
    EXPECT_EQ(requests, two);
}

} // namespace
