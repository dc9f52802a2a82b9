/*
 * Checks how DiscoveryUtil gathers the instruments of several plug-ins into one list ordered by
 * port, and how it hides and counts VQ-5500 instruments whose firmware is too old. The fake
 * plug-ins hold the list and result code to report; RefreshDeviceList collects from them, and the
 * getters then show the state of the latest refresh. Until a refresh has run, the list is empty.
 */
#include "device/DiscoveryUtil.h"

#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A plug-in object that reports a fixed list; `Searcher` alone is no sensor.
class Searcher : public VQX::IDiscovery {
public:
    // Made alone (make_shared<Searcher>) and as the base of Plugin.
    virtual ~Searcher() = default;
    // The list is handed over even when the result is a failure, so the tests can show that
    // entries from a failed search are ignored.
    VQX::RetCode SearchAllDevices(std::vector<VQX::DeviceInfo>& devices) override
    {
        ++searches;
        devices = found;
        return result;
    }
    std::vector<VQX::DeviceInfo> found;
    VQX::RetCode result{0, 0};
    int searches = 0;
};

// Joins the discovery and sensor interfaces in one object, which a plug-in needs for its
// instruments to be listed.
class Plugin final : public VQX::ISensor, public Searcher {
};

// The default model is not subject to the firmware check, so tests that do not care about versions
// can leave out both arguments.
VQX::DeviceInfo Instrument(const char* serial, int port, const char* model = "VQ-7700", const char* firmware = "1.10")
{
    VQX::DeviceInfo info;
    info.serialNumber = serial;
    info.portNumber = port;
    info.pluginTypeName = model;
    info.firmwareVersion = firmware;
    return info;
}

std::vector<std::string> Serials(const std::vector<App::DeviceInfo>& devices)
{
    std::vector<std::string> serials;
    for (const App::DeviceInfo& device : devices)
        serials.push_back(device.description.serialNumber);
    return serials;
}

class DiscoveryUtilTest : public ::testing::Test {
protected:
    // Both objects have the same type. What makes an instrument a particular model is the type
    // name in its own record, not the plug-in that reports it.
    std::shared_ptr<Plugin> modelA = std::make_shared<Plugin>();
    std::shared_ptr<Plugin> modelB = std::make_shared<Plugin>();
    LogCapture log;
};

// Three instruments share port 3 and stay in the order of the plug-ins and of their reports: a3,
// a3b, b3.
TEST_F(DiscoveryUtilTest, ListsTheInstrumentsOfEveryPluginByPortNumber)
{
    modelA->found = {Instrument("a5", 5), Instrument("a3", 3), Instrument("a3b", 3)};
    modelB->found = {Instrument("b0", 0, "VQ-5500", "3.01.0000"), Instrument("b3", 3, "VQ-5500", "3.02.0000")};
    DiscoveryUtil util({modelA, modelB});
    EXPECT_TRUE(util.GetDeviceList().empty());
    EXPECT_EQ(util.RefreshDeviceList(), (VQX::RetCode{0, 0}));
    const std::vector<App::DeviceInfo> devices = util.GetDeviceList();
    EXPECT_EQ(Serials(devices), (std::vector<std::string>{"b0", "a3", "a3b", "b3", "a5"}));
    EXPECT_EQ(devices[0].sensor, std::static_pointer_cast<VQX::ISensor>(modelB));
    EXPECT_EQ(devices[1].sensor, std::static_pointer_cast<VQX::ISensor>(modelA));
    // A listed instrument has its sensor but no device handle yet.
    EXPECT_FALSE(devices[0].deviceHandle);
    EXPECT_EQ(devices[0].luminanceUnit, 1);
    EXPECT_EQ(util.GetModelBDeviceCount(), 2);
    EXPECT_EQ(util.GetOldFirmwareDeviceCount(), 0);
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("InfoLog: DiscoveryUtil::RefreshDeviceList: Discovery successful")));
}

// The limit is 3.01, compared by number: 10.0 passes although it sorts before 3.01 as text.
// Unreadable firmware counts as old. The model name must match exactly, so VQ-5500E is neither
// checked nor counted, and the model counter leaves out hidden instruments.
TEST_F(DiscoveryUtilTest, HidesModelBInstrumentsWithOldFirmware)
{
    const struct {
        const char* model;
        const char* firmware;
        bool listed;
        int oldCount;
        int modelBCount;
    } cases[] = {
        {"VQ-5500", "3.00.0009", false, 1, 0},
        {"VQ-5500", "3.01.0000", true, 0, 1},
        {"VQ-5500", "3.02.0000", true, 0, 1},
        {"VQ-5500", "10.0", true, 0, 1},
        {"VQ-5500", "garbled", false, 1, 0},
        {"VQ-5500E", "1.00", true, 0, 0},
        {"VQ-7700", "1.00", true, 0, 0},
    };
    for (const auto& c : cases) {
        modelB->found = {Instrument("b", 1, c.model, c.firmware)};
        DiscoveryUtil util({modelB});
        util.RefreshDeviceList();
        EXPECT_EQ(util.GetDeviceList().size(), c.listed ? 1u : 0u) << c.model << " " << c.firmware;
        EXPECT_EQ(util.GetOldFirmwareDeviceCount(), c.oldCount) << c.firmware;
        EXPECT_EQ(util.GetModelBDeviceCount(), c.modelBCount) << c.firmware;
    }
}

TEST_F(DiscoveryUtilTest, ARefreshReplacesTheListAndCounters)
{
    modelB->found = {Instrument("old", 1, "VQ-5500", "2.0"), Instrument("new", 2, "VQ-5500", "3.2")};
    DiscoveryUtil util({modelB});
    util.RefreshDeviceList();
    // The second refresh sees the same instruments, so counters that added up instead of
    // restarting would show 2.
    util.RefreshDeviceList();
    EXPECT_EQ(util.GetOldFirmwareDeviceCount(), 1);
    EXPECT_EQ(util.GetModelBDeviceCount(), 1);
    modelB->found.clear();
    util.RefreshDeviceList();
    EXPECT_TRUE(util.GetDeviceList().empty());
    EXPECT_EQ(util.GetModelBDeviceCount(), 0);
}

// A failing plug-in does not stop the search. The returned code is that of the last plug-in, so Ok
// can hide earlier failures and a failure can come with a filled list.
TEST_F(DiscoveryUtilTest, FailingPluginsAddNothingAndOnlyTheLastResultIsReturned)
{
    auto noSensor = std::make_shared<Searcher>();
    noSensor->found = {Instrument("ghost", 1)};
    modelA->found = {Instrument("a", 4)};
    modelA->result = {2999, 0};
    modelB->found = {Instrument("b", 2)};
    {
        DiscoveryUtil util({modelA, noSensor, modelB});
        EXPECT_EQ(util.RefreshDeviceList(), (VQX::RetCode{0, 0}));
        EXPECT_EQ(Serials(util.GetDeviceList()), std::vector<std::string>{"b"});
    }
    const QStringList errors = log.Texts().filter(QStringLiteral("ErrorLog: "));
    EXPECT_EQ(errors, (QStringList{QStringLiteral("ErrorLog: DiscoveryUtil::RefreshDeviceList: Error occurred during discovery"),
                                   QStringLiteral("ErrorLog: DiscoveryUtil::RefreshDeviceList: Error occurred: iSensor is null")}));
    // The error lines were collected before this point, so the failure provoked here does not
    // appear among them.
    DiscoveryUtil last({modelB, modelA});
    EXPECT_EQ(last.RefreshDeviceList(), (VQX::RetCode{2999, 0}));
    EXPECT_EQ(Serials(last.GetDeviceList()), std::vector<std::string>{"b"});
}

// An empty plug-in list has its own code, 9000, and must not log a successful discovery.
TEST_F(DiscoveryUtilTest, WithoutPluginsNothingChanges)
{
    DiscoveryUtil util({});
    EXPECT_EQ(util.RefreshDeviceList(), (VQX::RetCode{9000, 0}));
    EXPECT_TRUE(util.GetDeviceList().empty());
    EXPECT_FALSE(log.Texts().join(u'\n').contains(QStringLiteral("Discovery successful")));
}

} // namespace
