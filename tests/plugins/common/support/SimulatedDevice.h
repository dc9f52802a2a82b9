#pragma once

// A device object on the simulated instrument over a pseudo-terminal, through the real serial
// transport and connection manager, as the plug-in connects it.

#include "plugins/common/connection/ConnectionManager.h"
#include "plugins/common/device/VQ7700Device.h"
#include "plugins/vq7700/device/VQ7700DeviceModel.h"
#include "simulator/VqSim.h"

#include "support/SysrootTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SimulatedDeviceTest : public ::testing::Test {
protected:
    // In local operation (Connect switches to remote mode), one announced second passing in 50 ms.
    static vqsim::SimulatorOptions FastLocal()
    {
        vqsim::SimulatorOptions options;
        options.timeFactor = 0.05;
        return options;
    }

    void StartSimulator(vqsim::SimulatorOptions options = FastLocal())
    {
        sim = std::make_unique<vqsim::Simulator>(options);
        std::string error;
        ASSERT_TRUE(sim->Start(&error)) << error;
        ASSERT_TRUE(tree.Ok());
        ASSERT_TRUE(tree.AddSerialNode("ttyACM0", sim->SlavePath()));
    }

    // The description the device search gives for the simulated instrument on COM1.
    static VQX::DeviceInfo Description(const std::string& product = "VQ-7700", int variationCode = 200)
    {
        VQX::DeviceInfo info;
        info.portName = "COM1";
        info.portNumber = 1;
        info.pluginTypeName = "VQ-7700";
        info.productName = product;
        info.serialNumber = "10000001";
        info.firmwareVersion = "1.10";
        info.variationCode = variationCode;
        return info;
    }

    // Starts the simulator and connects a device in remote mode 1; the simulator's log is cleared.
    void Connect(const VQX::DeviceInfo& info = Description(), DeviceModel model = VQ7700DeviceModel())
    {
        StartSimulator();
        device = std::make_shared<VQ7700Device>(manager, std::move(model));
        ASSERT_EQ(device->Connect(info, 1, handle), (VQX::RetCode{0, 0}));
        sim->ClearLog();
    }

    void TearDown() override
    {
        if (device && manager->IsConnected(device->GetHandle())) device->Disconnect();
        device.reset();
    }

    // Requests the simulated instrument received, without their CR.
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> requests;
        for (const auto& entry : sim->ReceivedCommands()) requests.push_back(entry.request);
        return requests;
    }

    // Sent texts of the device's command log.
    std::vector<std::string> LoggedRequests() const
    {
        std::vector<std::shared_ptr<VQX::AbstractComCommand>> log;
        device->GetComCommandLog(log);
        std::vector<std::string> sent;
        for (const auto& entry : log) sent.push_back(entry->GetCommand());
        return sent;
    }

    std::shared_ptr<ConnectionManager> manager = std::make_shared<ConnectionManager>();
    testsupport::SysrootTree tree;
    std::unique_ptr<vqsim::Simulator> sim;
    std::shared_ptr<VQ7700Device> device;
    int handle = -1;
};

// The record of a measurement that ended well: both response texts "OK00" and 401 values on
// the 380 to 780 nm grid.
inline void ExpectMeasuredSpectrum(const VQX::MeasurementResult& result)
{
    EXPECT_EQ(result.startResponseCode, "OK00");
    EXPECT_EQ(result.finishResponseCode, "OK00");
    EXPECT_EQ(result.spectralData.values.size(), 401U);
    EXPECT_EQ(result.spectralData.startWavelength, 380.0);
    EXPECT_EQ(result.spectralData.endWavelength, 780.0);
    EXPECT_EQ(result.spectralData.step, 1.0);
}

// One completion of an asynchronous measurement, as a callback delivered it.
struct Completion {
    VQX::MeasurementResult result;
    VQX::RetCode code;
    void* context = nullptr;
};

// Collects the completions a callback receives; each arrives on a plug-in thread.
class CompletionSink {
public:
    VQX::MeasurementCompletionCallback Callback()
    {
        return [this](VQX::MeasurementResult result, VQX::RetCode code, void* context) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_completions.push_back({std::move(result), code, context});
            m_changed.notify_all();
        };
    }

    VQX::DarkMeasurementCompletionCallback DarkCallback()
    {
        return [this](VQX::RetCode code, void* context) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_completions.push_back({{}, code, context});
            m_changed.notify_all();
        };
    }

    // Waits until `count` completions arrived; false at the time-out.
    bool WaitFor(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_completions.size() >= count; });
    }

    std::vector<Completion> Completions() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_completions;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Completion> m_completions;
};
