// The model-B plug-in object in this process over the simulated VQ-5500: the device search and
// its identification rules, connection by serial number, the model's single-value calibration
// reads through the facade, and the object without a core.

#include "plugins/vq5500/discovery/VQ5500DiscoveryHelper.h"
#include "plugins/vq5500/plugin/VQ5500Plugin.h"
#include "simulator/VqSim.h"

#include "plugins/common/support/PluginOnSimulator.h"
#include "plugins/common/support/ColorDataOfSpectrum.h"
#include "plugins/vqx/VqxCases.h"
#include "support/SysrootTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr VQX::RetCode kOk{0, 0};
constexpr VQX::RetCode kInvalidArgument{2001, 0};

class VQ5500PluginTest : public PluginOnSimulatorTest<VQ5500Plugin> {
protected:
    VQ5500PluginTest() : PluginOnSimulatorTest("VQ-5500") {}
};

TEST(VQ5500UsbPattern, MatchesModelBProductIdOnly)
{
    VQ5500DiscoveryHelper helper;
    std::string pattern;
    ASSERT_TRUE(helper.GetUsbInstancePattern(pattern));
    EXPECT_EQ(pattern.size(), 28u);
    const std::regex expression(pattern, std::regex::ECMAScript);
    const struct {
        const char* id;
        bool matches;
    } cases[] = {
        {"USB\\VID_5E7A&PID_4A17\\ABC123", true},
        {"USB\\VID_5E7A&PID_4A17\\", true},
        {"USB\\VID_5E7A&PID_0001\\ABC123", false},
        {"USB\\VID_5E7A&PID_4A10\\ADPN10000001", false},  // model A's marker, another product id
        {"USB\\VID_1234&PID_4A17\\ABC123", false},
        {"XUSB\\VID_5E7A&PID_4A17\\ABC123", false},        // the whole id must match
    };
    for (const auto& c : cases) EXPECT_EQ(std::regex_match(c.id, expression), c.matches) << c.id;

    std::string namespaceName;
    std::string mutexName;
    ASSERT_TRUE(helper.GetIpcMutexNames(namespaceName, mutexName));
    EXPECT_EQ(namespaceName, "VQ5500");
    EXPECT_EQ(mutexName, "globalIPCMutex");
}

TEST_F(VQ5500PluginTest, SearchListsTheInstrumentAfterRemoteModeIdentificationAndVersion)
{
    auto& sim = AddInstrument(0, "55000001");
    auto& modelA = AddInstrument(1, "77000001", "VQ-7700");
    const auto found = Search();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].portName, "COM1");
    EXPECT_EQ(found[0].pluginTypeName, "VQ-5500");
    EXPECT_EQ(found[0].productName, "VQ-5500");
    EXPECT_EQ(found[0].serialNumber, "55000001");
    EXPECT_EQ(found[0].firmwareVersion, "3.01.0000");
    EXPECT_EQ(found[0].customNumber, "") << "the instrument has one, but model B reads none";
    EXPECT_EQ(found[0].variationCode, 200);
    EXPECT_EQ(found[0].portNumber, 1);
    EXPECT_EQ(found[0].connectionKind, 0);
    EXPECT_EQ(Requests(sim), (std::vector<std::string>{"RMTS,1", "IDDR", "VERR", "RMTS,0"}));
    EXPECT_TRUE(modelA.ReceivedCommands().empty()) << "a model-A device is not model B's to probe";
}

// Only "OK00" counts: an error reply, even with code 00, or an OK with a warning code leaves the
// instrument out; the next search, with the instrument answering normally again, lists it.
TEST_F(VQ5500PluginTest, AnInstrumentThatDoesNotAnswerOk00IsLeftOut)
{
    const struct {
        const char* command;
        int code;
        std::vector<std::string> requests;
    } cases[] = {
        {"RMTS", 0, {"RMTS,1"}},
        {"IDDR", 0, {"RMTS,1", "IDDR", "RMTS,0"}},
        {"VERR", 0, {"RMTS,1", "IDDR", "VERR", "RMTS,0"}},
        {"VERR", 10, {"RMTS,1", "IDDR", "VERR", "RMTS,0"}},
    };
    auto& sim = AddInstrument(0, "55000001");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " ER" + std::to_string(c.code));
        sim.ClearLog();
        sim.InjectFault(c.command, vqsim::Fault::ErrorReply(c.code).Times(1));
        EXPECT_TRUE(Search().empty());
        EXPECT_EQ(Requests(sim), c.requests);
        EXPECT_EQ(Search().size(), 1u);
    }
}

TEST_F(VQ5500PluginTest, ConnectionsBySerialNumberAndTheSingleValueCalibrationReads)
{
    auto& sim = AddInstrument(0, "55000001");
    const auto found = Search();
    ASSERT_EQ(found.size(), 1u);
    int handle = -1;
    ASSERT_EQ(plugin.Connect(found[0], 1, handle), kOk);
    int second = -1;
    EXPECT_EQ(plugin.Connect(found[0], 1, second), (VQX::RetCode{2003, 0}));

    // Arguments in range reach the instrument (which holds no table here and says so); the others
    // are refused with nothing sent.
    double value = -1.0;
    const struct {
        int level;
        int filter;  // 0: the close-up lens
        int index;
        bool valid;
    } cases[] = {
        {0, 0, 0, true},  {2, 0, 400, true}, {3, 0, 0, false},  {0, 0, 401, false}, {0, 0, -1, false},
        {1, 1, 0, true},  {1, 2, 400, true}, {0, -1, 0, false}, {0, 3, 0, false},   {-1, 2, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " filter " + std::to_string(c.filter) + " index "
                     + std::to_string(c.index));
        sim.ClearLog();
        const VQX::RetCode result = c.filter == 0
                                        ? plugin.GetCloseupLensLevelCalibration(handle, c.level, c.index, value)
                                        : plugin.GetExternalNdFilterLevelCalibration(handle, c.level, c.filter,
                                                                                     c.index, value);
        EXPECT_EQ(result == kInvalidArgument, !c.valid);
        EXPECT_EQ(sim.ReceivedCommands().size(), c.valid ? 1u : 0u);
    }
    EXPECT_EQ(plugin.GetExternalNdFilterLevelCalibration(handle, 0, 0, 0, value), kInvalidArgument);
    EXPECT_EQ(plugin.GetCloseupLensLevelCalibration(handle + 100, 0, 0, value), (VQX::RetCode{2002, 0}));

    // The first connection is intact after the refused second one.
    EXPECT_EQ(plugin.Measure(handle), kOk);
    EXPECT_EQ(plugin.Disconnect(handle), kOk);
    EXPECT_EQ(plugin.Disconnect(handle), (VQX::RetCode{2002, 0}));
}

// The colour data of a measurement are the colour of its spectrum; the model-B instrument sends
// the purity as a fraction.
TEST_F(VQ5500PluginTest, ColorDataAreTheColourOfTheMeasuredSpectrum)
{
    auto& sim = AddInstrument(0, "55000001");
    sim.UpdateState([](vqsim::InstrumentState& s) {
        s.source.shape = vqsim::SpectrumShape::Daylight;
        s.source.temperatureK = 5003.0;
        s.source.luminance = 80.0;
    });
    const auto found = Search();
    ASSERT_EQ(found.size(), 1u);
    int handle = -1;
    ASSERT_EQ(plugin.Connect(found[0], 1, handle), kOk);

    EXPECT_EQ(testsupport::ExpectColourDataOfTheMeasuredSpectrum(plugin, handle, sim, 100.0),
              testsupport::ColourDataRequests());
    VQX::ColorData lvxy;
    ASSERT_EQ(plugin.GetColorData(handle, 0, 0, lvxy), kOk);
    ASSERT_EQ(lvxy.values.size(), 3u);
    EXPECT_NEAR(lvxy.values[0], 80.0, 0.25);
    EXPECT_NEAR(lvxy.values[1], 0.3457, 0.0005);
    EXPECT_NEAR(lvxy.values[2], 0.3585, 0.0005);
    EXPECT_EQ(plugin.Disconnect(handle), kOk);
}

TEST(VQ5500PluginWithoutCore, EveryOperationAnswers2017AndTouchesNothing)
{
    VQ5500Plugin plugin(nullptr);
    int reached = 0;
    for (const auto& op : VqxTest::AllOperations()) {
        const VQX::RetCode result = op.call(&plugin);
        if (result == VqxTest::NotReachable) continue;
        ++reached;
        EXPECT_EQ(result, (VQX::RetCode{2017, 0})) << op.QualifiedName();
    }
    EXPECT_EQ(reached, 72);  // the 71 operations of the model and the reply-time limit
    std::string name = "unchanged";
    EXPECT_EQ(plugin.GetPluginTypeName(name), (VQX::RetCode{2017, 0}));
    EXPECT_EQ(name, "unchanged");
    double value = 7.0;
    EXPECT_EQ(plugin.GetCloseupLensLevelCalibration(0, 0, 0, value), (VQX::RetCode{2017, 0}));
    EXPECT_EQ(value, 7.0);
}

} // namespace
