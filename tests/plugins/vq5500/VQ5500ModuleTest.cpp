// libVQ5500Plugin.so as the program meets it: accepted by the plug-in loader beside the model-A
// module, its interface table, driven end to end against vqsim, searching from several processes,
// and listed with a model-A instrument of the same device tree.

#include "app/PluginLoader.h"
#include "device/DiscoveryUtil.h"
#include "plugins/common/ipc/IPCMutex.h"
#include "simulator/VqSim.h"

#include "plugins/common/support/LoadedModule.h"
#include "plugins/vqx/VqxCases.h"
#include "support/SysrootTree.h"
#include "support/TextDifference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using testsupport::LoadedModule;
using testsupport::Process;
using testsupport::ScratchFolder;
using testsupport::WaitForPath;

constexpr VQX::RetCode kOk{0, 0};

// Model B's interfaces besides its root.
const std::set<std::string> kModelBInterfaces = {
    "IPluginInfo", "IDiscovery", "IConnection", "ISetRemoteMode", "IInstrumentInfo", "IMeasurement",
    "IMeasurementCompletionCallback", "IColorData", "IHardwareMeasure", "IMeasurementSpeed", "ISyncMode",
    "IGetMeasurementAngle", "IBrightnessUnit", "IColorSpaceMode", "IRs232BaudRate", "IObserverMode",
    "IDisplayMode", "IFactorySetting", "IBackLight", "IUserCalibrationChannel", "IUserCalibration",
    "ICloseupLens", "ICloseupLensCalibration", "ICloseupLensCalibrationWavelength", "IExternalNdFilter",
    "IExternalNdFilterCalibration", "IExternalNdFilterCalibrationWavelength", "ITargetChannel",
    "ITargetSpectralData", "ITargetColorData", "IDeleteTargetData", "IStoredData", "IComCommand",
    "IExecuteComCommand", "IReplyTimeLimit"};

// A file that cannot be opened gives an empty string, not an error, so the caller has to check for
// that before it compares anything. Binary mode keeps the comparison exact to the byte.
std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The requests in vqsim's --verbose output, in order.
std::vector<std::string> VerboseRequests(const std::string& output)
{
    // In "\n> RMTS,1\n> IDDR\n" the first match is at 0, and adding 3 skips the newline, the sign
    // and the blank, so the text up to the next newline is "RMTS,1". The search goes on from the
    // start of that text, so the newline that ends one request can also open the next. A request
    // on the very first line of the output is not found, because no newline stands before it.
    std::vector<std::string> requests;
    std::size_t at = 0;
    while ((at = output.find("\n> ", at)) != std::string::npos) {
        at += 3;
        requests.push_back(output.substr(at, output.find('\n', at) - at));
    }
    return requests;
}

// The same while vqsim runs: its output may still lag behind the last reply the plug-in read, so
// this waits (bounded) until it holds `count` requests.
std::vector<std::string> AwaitVerboseRequests(const Process& vqsim, std::size_t count)
{
    // The bound is 1000 rounds of 10 ms, about ten seconds. When it runs out the list is returned
    // as it is, so the caller's comparison fails and shows what did arrive. Surplus requests are
    // returned too and are not cut to `count`.
    std::vector<std::string> requests = VerboseRequests(vqsim.Output());
    for (int i = 0; i < 1000 && requests.size() < count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        requests = VerboseRequests(vqsim.Output());
    }
    return requests;
}

// For a simulator inside the test process: the requests come from its log, in log order, with no
// output to parse.
std::vector<std::string> Requests(const vqsim::Simulator& sim)
{
    std::vector<std::string> requests;
    for (const auto& entry : sim.ReceivedCommands()) requests.push_back(entry.request);
    return requests;
}

// The whole exchange of a model-B search with one instrument: remote mode on, identification,
// firmware version, remote mode off. The tests compare complete lists, so an extra, missing or
// reordered request fails them.
const std::vector<std::string> kProbe = {"RMTS,1", "IDDR", "VERR", "RMTS,0"};

// Both modules in one program folder, loaded as the program loads them.
PluginLoader::PluginList LoadBothModules(const fs::path& folder)
{
    // The loader is given a folder and not single files, so both modules are copied side by side.
    // copy_file throws if the target exists, which means each call needs a folder without these
    // two files.
    fs::copy_file(VQ7700_PLUGIN_PATH, folder / "libVQ7700Plugin.so");
    fs::copy_file(VQ5500_PLUGIN_PATH, folder / "libVQ5500Plugin.so");
    PluginLoader::PluginList plugins;
    // EXPECT, because the ASSERT macros return without a value and cannot stand in a function that
    // returns one. After a failure the list still goes back, and the caller checks it.
    EXPECT_EQ(PluginLoader::LoadPlugins(QString::fromStdString(folder.string()), {1, 0, 0, 0}, plugins), kOk);
    return plugins;
}

TEST(VQ5500Module, TheLoaderAcceptsBothModulesOfOneProgramFolder)
{
    ScratchFolder program("vq5500-module");
    ASSERT_FALSE(program.path.empty());
    const PluginLoader::PluginList plugins = LoadBothModules(program.path);
    ASSERT_EQ(plugins.size(), 2u);
    // A set, so the order in which the loader found the modules does not matter. Two plug-ins with
    // the same name would leave one entry and fail the final comparison.
    std::set<std::string> names;
    for (const auto& plugin : plugins) {
        // The loader's list holds the root interface. The others are reached by a cast at run
        // time, which gives null if the object does not offer the interface.
        auto* info = dynamic_cast<VQX::IPluginInfo*>(plugin.get());
        ASSERT_NE(info, nullptr);
        std::string name;
        VQX::VersionNumber version;
        EXPECT_EQ(info->GetPluginTypeName(name), kOk);
        names.insert(name);
        EXPECT_EQ(info->GetPluginVersion(version), kOk);
        EXPECT_EQ(version, (VQX::VersionNumber{1, 0, 0, 0})) << name;
        EXPECT_EQ(info->GetSupportedInterfaceVersion(version), kOk);
        EXPECT_EQ(version, (VQX::VersionNumber{1, 0, 0, 0})) << name;
    }
    EXPECT_EQ(names, (std::set<std::string>{"VQ-7700", "VQ-5500"}));
}

TEST(VQ5500Module, OneObjectWithModelBsInterfacesOnly)
{
    LoadedModule plugin(VQ5500_PLUGIN_PATH);
    ASSERT_NE(plugin.sensor, nullptr) << dlerror();
    void* again = nullptr;
    // The module has one object: a second call of the entry point must give the address that the
    // first one gave. A null output pointer is accepted as well and also answers 0.
    EXPECT_EQ(plugin.entry(&again), 0);
    EXPECT_EQ(again, static_cast<void*>(plugin.sensor));
    EXPECT_EQ(plugin.entry(nullptr), 0);

    int offered = 0;
    int missing = 0;
    // Walks the interfaces of both models and expects each to be reachable exactly when the set
    // above names it, so an interface too many fails just like one too few.
    for (const auto& i : VqxTest::AllInterfaces()) {
        const bool modelB = kModelBInterfaces.count(i.name) == 1;
        EXPECT_EQ(i.reachable(plugin.sensor), modelB) << i.name;
        ++(modelB ? offered : missing);
    }
    // The set has 35 names, and the root makes 36. The count catches a name in the set that
    // AllInterfaces does not know: the loop would never meet it, and `offered` would stop at 34.
    EXPECT_EQ(offered + 1, 36) << "with the root";
    EXPECT_EQ(missing, 35);

    // No connection was made, so this number is no valid handle. Calls through three different
    // interfaces must all refuse it with the same code, 2002.
    int handle = 4711;
    EXPECT_EQ(plugin.As<VQX::IMeasurement>()->Measure(handle), (VQX::RetCode{2002, 0}));
    double value = 0.0;
    EXPECT_EQ(plugin.As<VQX::ICloseupLensCalibrationWavelength>()->GetCloseupLensLevelCalibration(handle, 0, 0, value),
              (VQX::RetCode{2002, 0}));
    EXPECT_EQ(plugin.As<VQX::IConnection>()->Disconnect(handle), (VQX::RetCode{2002, 0}));
}

TEST(VQ5500Module, SearchConnectMeasureAndDisconnectAgainstVqsim)
{
    ScratchFolder scratch("vq5500-module");
    ASSERT_FALSE(scratch.path.empty());
    const fs::path root = scratch.path / "root";
    // --verbose is needed because the requests are later read from this output. The time factor of
    // 0.05 cuts simulated times to a twentieth.
    Process vqsim = Process::Spawn({VQSIM_PATH, "--model", "VQ-5500", "--root", root.string(), "--serial", "55001234",
                                    "--time-factor", "0.05", "--verbose"},
                                   scratch.path / "vqsim.out");
    ASSERT_GT(vqsim.pid, 0);
    // vqsim lays out the device tree itself after it has started, so a search before this node
    // exists could find nothing.
    ASSERT_TRUE(WaitForPath(root / "dev" / "ttyACM0", &vqsim));
    ::setenv("VQX_SYSROOT", root.c_str(), 1);
    {
        // The module is loaded after VQX_SYSROOT is set and goes at the end of this block, before
        // the variable is removed, so it has the simulated tree for its whole life.
        LoadedModule plugin(VQ5500_PLUGIN_PATH);
        ASSERT_NE(plugin.sensor, nullptr) << dlerror();
        std::vector<VQX::DeviceInfo> devices;
        ASSERT_EQ(plugin.As<VQX::IDiscovery>()->SearchAllDevices(devices), kOk);
        ASSERT_EQ(devices.size(), 1u);
        const VQX::DeviceInfo& found = devices[0];
        EXPECT_EQ(found.portName, "COM1");
        EXPECT_EQ(found.pluginTypeName, "VQ-5500");
        EXPECT_EQ(found.productName, "VQ-5500");
        EXPECT_EQ(found.serialNumber, "55001234");
        EXPECT_EQ(found.firmwareVersion, "3.01.0000");
        EXPECT_EQ(found.customNumber, "");
        EXPECT_EQ(found.variationCode, 200);
        EXPECT_EQ(found.connectionKind, 0);
        // Checked before Connect, so the list can hold only what the search sent.
        EXPECT_EQ(AwaitVerboseRequests(vqsim, kProbe.size()), kProbe) << vqsim.Output();

        auto* connection = plugin.As<VQX::IConnection>();
        int handle = -1;
        ASSERT_EQ(connection->Connect(found, 1, handle), kOk);

        // The asynchronous measurement ends in the callback, on the plug-in's thread.
        std::mutex mutex;
        // The callback takes these locals by reference and runs on another thread, so it writes
        // them under the mutex. The starting values, -1 and 0, differ from the expected ones and
        // show up if the callback never wrote them.
        std::condition_variable done;
        bool called = false;
        VQX::RetCode callbackResult{-1, -1};
        std::size_t values = 0;
        auto callback = [&](VQX::MeasurementResult result, VQX::RetCode code, void*) {
            std::lock_guard<std::mutex> lock(mutex);
            called = true;
            callbackResult = code;
            values = result.spectralData.values.size();
            done.notify_all();
        };
        // Registered before the measurement starts, so that even a very quick completion finds the
        // callback in place.
        ASSERT_EQ(plugin.As<VQX::IMeasurementCompletionCallback>()->RegisterMeasurementCompletionCallback(
                      handle, callback, nullptr),
                  kOk);
        int seconds = -1;
        ASSERT_EQ(plugin.As<VQX::IMeasurement>()->MeasureAsync(handle, seconds), kOk);
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The predicate covers a callback that ran before the wait began, which would
            // otherwise be a lost notification, and also spurious wake-ups. The 60 seconds are
            // only a limit for a failing run.
            ASSERT_TRUE(done.wait_for(lock, 60s, [&] { return called; }));
        }
        // The callback wrote these values under the mutex that the wait took afterwards, so they
        // are visible here without the lock.
        EXPECT_EQ(callbackResult, kOk);
        // One value per nanometre from 380 to 780, both ends included: 780 - 380 + 1 = 401.
        EXPECT_EQ(values, 401u);
        VQX::MeasurementResult stored;
        EXPECT_EQ(plugin.As<VQX::IMeasurement>()->GetResult(handle, stored), kOk);
        EXPECT_EQ(stored.spectralData.values.size(), 401u);

        // The profile is the model's document with the instrument's identity.
        std::string golden = ReadFile(fs::path(LUMIVO_SOURCE_DIR) / "tests/plugins/vq5500/data/profile_VQ-5500_0.json");
        ASSERT_FALSE(golden.empty());
        // The stored document has variation code 0 and firmware 1.05, while this instrument
        // reports 200 and 3.01.0000. Each text must be found, so a changed document fails here
        // with the missing text and not later as a puzzling difference.
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"\"variationCode\": 0,", "\"variationCode\": 200,"},
                                       {"\"firmwareVersion\": \"1.05\",", "\"firmwareVersion\": \"3.01.0000\","}}) {
            const std::size_t at = golden.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            golden.replace(at, from.size(), to);
        }
        std::string profile;
        EXPECT_EQ(plugin.As<VQX::IInstrumentInfo>()->GetDataProfile(handle, profile), kOk);
        EXPECT_EQ(profile, golden) << FirstDifference(golden, profile);

        int second = -1;
        // A second connection to the same instrument is refused with 2003 and must not disturb the
        // first, whose handle still disconnects normally. After that the handle is used up and
        // gives 2002.
        EXPECT_EQ(connection->Connect(found, 1, second), (VQX::RetCode{2003, 0}));
        EXPECT_EQ(connection->Disconnect(handle), kOk);
        EXPECT_EQ(connection->Disconnect(handle), (VQX::RetCode{2002, 0}));
    }
    ::unsetenv("VQX_SYSROOT");
    // Once Stop has returned the exit code the output is complete, so the last request can be read
    // without waiting. It shows that disconnecting took the instrument out of remote mode.
    EXPECT_EQ(vqsim.Stop(), 0);
    EXPECT_EQ(VerboseRequests(vqsim.Output()).back(), "RMTS,0");
}

TEST(VQ5500Module, AnInstrumentThatFailsTheVersionQueryIsNotListed)
{
    testsupport::SysrootTree tree;
    ASSERT_TRUE(tree.Ok());
    vqsim::SimulatorOptions options;
    vqsim::ApplyModel("VQ-5500", options);
    vqsim::Simulator sim(options);
    std::string error;
    ASSERT_TRUE(sim.Start(&error)) << error;
    // The name ttyACM0 in both entries ties the USB device to the simulator's serial port. 0x4A17
    // is the product id that model B's search looks for.
    ASSERT_TRUE(tree.AddSerialNode("ttyACM0", sim.SlavePath()));
    ASSERT_TRUE(tree.AddUsbDevice({"1-1", 0x5E7A, 0x4A17, "55000001", "ttyACM0"}));
    sim.InjectFault("VERR", vqsim::Fault::ErrorReply(10).Times(-1));

    LoadedModule plugin(VQ5500_PLUGIN_PATH);
    ASSERT_NE(plugin.sensor, nullptr) << dlerror();
    // Starts with one entry, so an empty list afterwards shows that the search replaced the old
    // contents. An instrument that fails its probe does not make the search itself fail.
    std::vector<VQX::DeviceInfo> devices(1);
    EXPECT_EQ(plugin.As<VQX::IDiscovery>()->SearchAllDevices(devices), kOk);
    EXPECT_TRUE(devices.empty());
    EXPECT_EQ(Requests(sim), kProbe) << "remote mode is left before the port is closed";
}

// The test holds model B's search lock: a model-A search in another process finishes meanwhile,
// and the two model-B searches wait; released, they probe one after the other.
TEST(VQ5500Module, ModelBSearchesOfTwoProcessesTakeTurnsAndDoNotHoldUpModelA)
{
    testsupport::SysrootTree tree;
    ASSERT_TRUE(tree.Ok());
    vqsim::SimulatorOptions optionsB;
    vqsim::ApplyModel("VQ-5500", optionsB);
    optionsB.identity.serialNumber = "55000002";
    vqsim::Simulator simB(optionsB);
    // Options without ApplyModel describe a model-A instrument.
    vqsim::SimulatorOptions optionsA;
    optionsA.identity.serialNumber = "77000003";
    vqsim::Simulator simA(optionsA);
    std::string error;
    ASSERT_TRUE(simB.Start(&error)) << error;
    ASSERT_TRUE(simA.Start(&error)) << error;
    ASSERT_TRUE(tree.AddSerialNode("ttyACM0", simB.SlavePath()));
    ASSERT_TRUE(tree.AddUsbDevice({"1-1", 0x5E7A, 0x4A17, "55000002", "ttyACM0"}));
    ASSERT_TRUE(tree.AddSerialNode("ttyACM1", simA.SlavePath()));
    ASSERT_TRUE(tree.AddUsbDevice({"1-2", 0x5E7A, 0x4A10, "ADPN77000003", "ttyACM1"}));
    // Each model-B probe takes a while, so two unserialised searches would meet on the port.
    simB.InjectFault("IDDR", vqsim::Fault::Delay(300ms).Times(-1));

    ScratchFolder scratch("vq5500-search");
    ASSERT_FALSE(scratch.path.empty());
    // Declared outside the block because both searches must outlive the lock that is held inside
    // it.
    Process first;
    Process second;
    {
        // The same two names that model B's discovery helper gives, so the test competes for the
        // very lock that the searching processes need.
        IPCMutex held("VQ5500", "globalIPCMutex");
        ASSERT_TRUE(held.Lock());
        first = Process::Spawn({SEARCH_PROBE_PATH, VQ5500_PLUGIN_PATH}, scratch.path / "first.out");
        second = Process::Spawn({SEARCH_PROBE_PATH, VQ5500_PLUGIN_PATH}, scratch.path / "second.out");
        Process modelA = Process::Spawn({SEARCH_PROBE_PATH, VQ7700_PLUGIN_PATH}, scratch.path / "a.out");
        // Model A's search runs to its end while the lock is still held, which it could not do if
        // both models shared one lock. Its port is COM2 because ttyACM0 counts as COM1.
        EXPECT_EQ(modelA.Wait(), 0);
        EXPECT_EQ(modelA.Output(), "COM2 77000003\n");
        // Both were started before model A's search, so they have had at least its whole duration
        // to reach the port. They must still be waiting, with nothing sent.
        EXPECT_TRUE(first.Running());
        EXPECT_TRUE(second.Running());
        EXPECT_TRUE(simB.ReceivedCommands().empty()) << "probed without the lock";
    }
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(second.Wait(), 0);
    EXPECT_EQ(first.Output(), "COM1 55000002\n");
    EXPECT_EQ(second.Output(), "COM1 55000002\n");
    // Eight requests, one complete probe after the other. Overlapping searches would mix them, for
    // example with two RMTS,1 in a row.
    std::vector<std::string> twice = kProbe;
    twice.insert(twice.end(), kProbe.begin(), kProbe.end());
    EXPECT_EQ(Requests(simB), twice);
}

// Two vqsim processes lay out one tree; the program's device list holds the instruments of both
// plug-ins, except a model-B instrument whose firmware is too old, which is counted instead.
TEST(VQ5500Module, OneRefreshListsBothModelsOfOneTree)
{
    // The two firmware versions lie on either side of the limit: 3.01.0000 is accepted, 3.00.0009
    // is too old.
    const struct {
        const char* firmware;
        std::vector<std::string> listed;
        int oldFirmware;
    } cases[] = {
        {"3.01.0000", {"COM1 VQ-7700 77000004", "COM2 VQ-5500 55000004"}, 0},
        {"3.00.0009", {"COM1 VQ-7700 77000004"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firmware);
        ScratchFolder scratch("vq5500-tree");
        ASSERT_FALSE(scratch.path.empty());
        const fs::path root = scratch.path / "root";
        Process modelA = Process::Spawn({VQSIM_PATH, "--model", "VQ-7700", "--root", root.string(), "--serial",
                                         "77000004", "--time-factor", "0.05"},
                                        scratch.path / "a.out");
        // Model A's node must be there before the second simulator starts, so that the latter
        // joins an existing tree and takes ttyACM1.
        ASSERT_TRUE(WaitForPath(root / "dev" / "ttyACM0", &modelA));
        Process modelB = Process::Spawn({VQSIM_PATH, "--model", "VQ-5500", "--root", root.string(), "--tty", "1",
                                         "--serial", "55000004", "--firmware", c.firmware, "--time-factor", "0.05"},
                                        scratch.path / "b.out");
        ASSERT_TRUE(WaitForPath(root / "dev" / "ttyACM1", &modelB)) << modelB.Output();
        ::setenv("VQX_SYSROOT", root.c_str(), 1);
        {
            fs::create_directory(scratch.path / "program");
            PluginLoader::PluginList plugins = LoadBothModules(scratch.path / "program");
            std::vector<std::shared_ptr<VQX::IDiscovery>> searches;
            // The cast pointers share ownership with the plug-in list, so the search objects are
            // the loaded plug-ins themselves and not copies.
            for (const auto& plugin : plugins) searches.push_back(std::dynamic_pointer_cast<VQX::IDiscovery>(plugin));
            DiscoveryUtil discovery(searches);
            EXPECT_EQ(discovery.RefreshDeviceList(), kOk);
            std::vector<std::string> listed;
            for (const App::DeviceInfo& device : discovery.GetDeviceList())
                listed.push_back(device.description.portName + " " + device.description.pluginTypeName + " "
                                 + device.description.serialNumber);
            // Vectors are compared, so the order counts as well: COM1 before COM2.
            EXPECT_EQ(listed, c.listed);
            EXPECT_EQ(discovery.GetOldFirmwareDeviceCount(), c.oldFirmware);
        }
        ::unsetenv("VQX_SYSROOT");

        // Each simulator takes away only its own instrument; the last one takes the tree.
        EXPECT_EQ(modelB.Stop(), 0);
        EXPECT_FALSE(fs::exists(root / "dev" / "ttyACM1"));
        EXPECT_FALSE(fs::exists(root / "sys/bus/usb/devices/1-2"));
        // is_symlink looks at the entry itself, whereas exists would follow the link to the
        // simulator's terminal.
        EXPECT_TRUE(fs::is_symlink(root / "dev" / "ttyACM0"));
        EXPECT_TRUE(fs::exists(root / "sys/bus/usb/devices/1-1/idProduct"));
        EXPECT_EQ(modelA.Stop(), 0);
        EXPECT_FALSE(fs::exists(root));
    }
}

} // namespace
