#pragma once

// A plug-in object in this process and simulated instruments in a throw-away device tree, each
// on its own serial node and listed as a USB device of its model.

#include "simulator/VqSim.h"
#include "support/SysrootTree.h"

#include "plugins/vqx/VQX.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

template <class Plugin>
class PluginOnSimulatorTest : public ::testing::Test {
protected:
    explicit PluginOnSimulatorTest(std::string model) : defaultModel(std::move(model)) {}

    void SetUp() override { ASSERT_TRUE(tree.Ok()); }

    // A simulated instrument of the model (the plug-in's own when empty) on ttyACM<index>
    // (COM<index + 1>), listed with the model's USB product id and serial prefix.
    vqsim::Simulator& AddInstrument(int index, const std::string& serial = "10000001", const std::string& model = {})
    {
        vqsim::SimulatorOptions options;
        EXPECT_TRUE(vqsim::ApplyModel(model.empty() ? defaultModel : model, options));
        options.timeFactor = 0.05;
        options.identity.serialNumber = serial;
        sims.push_back(std::make_unique<vqsim::Simulator>(options));
        std::string error;
        EXPECT_TRUE(sims.back()->Start(&error)) << error;
        const std::string tty = "ttyACM" + std::to_string(index);
        EXPECT_TRUE(tree.AddSerialNode(tty, sims.back()->SlavePath()));
        EXPECT_TRUE(tree.AddUsbDevice({"1-" + std::to_string(index + 1), 0x5E7A,
                                       static_cast<std::uint16_t>(options.identity.usbProductId),
                                       options.identity.usbSerialPrefix + serial, tty}));
        return *sims.back();
    }

    std::vector<VQX::DeviceInfo> Search()
    {
        std::vector<VQX::DeviceInfo> found;
        EXPECT_EQ(plugin.SearchAllDevices(found), (VQX::RetCode{0, 0}));
        return found;
    }

    static std::vector<std::string> Requests(const vqsim::Simulator& sim)
    {
        std::vector<std::string> requests;
        for (const auto& entry : sim.ReceivedCommands()) requests.push_back(entry.request);
        return requests;
    }

    const std::string defaultModel;
    testsupport::SysrootTree tree;
    std::vector<std::unique_ptr<vqsim::Simulator>> sims;
    Plugin plugin;
};
