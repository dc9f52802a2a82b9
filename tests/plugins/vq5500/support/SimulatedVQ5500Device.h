#pragma once

// A model-B device object on the simulator playing a VQ-5500 over a pseudo-terminal, through the
// real serial transport and connection manager.

#include "plugins/common/support/SimulatedDevice.h"
#include "plugins/vq5500/device/VQ5500Device.h"

#include <memory>
#include <string>
#include <vector>

class SimulatedVQ5500DeviceTest : public SimulatedDeviceTest {
protected:
    // The simulator as a VQ-5500, one announced second passing in 50 ms.
    static vqsim::SimulatorOptions ModelB()
    {
        vqsim::SimulatorOptions options = FastLocal();
        vqsim::ApplyModel("VQ-5500", options);
        return options;
    }

    // The description the device search gives for the simulated VQ-5500 on COM1.
    static VQX::DeviceInfo DescriptionB()
    {
        VQX::DeviceInfo info = Description("VQ-5500", 200);
        info.pluginTypeName = "VQ-5500";
        info.firmwareVersion = "3.01.0000";
        return info;
    }

    // Starts the simulator and connects a model-B device in remote mode 1; the simulator's log
    // is cleared.
    void ConnectB()
    {
        StartSimulator(ModelB());
        deviceB = std::make_shared<VQ5500Device>(manager);
        device = deviceB;
        ASSERT_EQ(deviceB->Connect(DescriptionB(), 1, handle), (VQX::RetCode{0, 0}));
        sim->ClearLog();
    }

    void TearDown() override
    {
        SimulatedDeviceTest::TearDown();
        deviceB.reset();
        if (!sim) return;
        for (const vqsim::LogEntry& entry : sim->ReceivedCommands())
            EXPECT_FALSE(entry.foreign) << "sent a command that the VQ-5500 does not have: " << entry.request;
    }

    std::shared_ptr<VQ5500Device> deviceB;
};
