/*
 * Connects the recording harness to the plug-in and the measurement service. SetUp builds the
 * chain in order of dependency, from simulator and device tree through plug-in, search and
 * connection to the service. A test then starts an operation and calls Pump, which runs the event
 * loop and passes recorded actions on until a condition holds. TearDown stops the service before
 * it disconnects the device.
 */
#pragma once

// Operations through libVQ7700Plugin.so and the real measurement service against a simulated
// VQ-7700 in this process, found through a device tree of its own. The actions that the service
// and the tick timer send are handed to the operation as the store would.

#include "common/UiTexts.h"
#include "device/DataProfileUtil.h"
#include "device/DeviceCommUtil.h"
#include "device/MeasurementService.h"
#include "operations/support/OperationHarness.h"
#include "simulator/SysrootLayout.h"
#include "simulator/VqSim.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>

namespace {

using namespace std::chrono_literals;

const QString AskUser = QStringLiteral("broadcast_WaitingForUserResponse");

// The plug-in object as the program holds it; the library stays loaded.
inline std::shared_ptr<VQX::ISensor> LoadPlugin()
{
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call. The handle is
    // never closed, because the object's virtual functions are code inside the library.
    void* library = dlopen(VQ7700_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return {};
    auto entry = reinterpret_cast<int (*)(void**)>(dlsym(library, "GetRootObject"));
    void* object = nullptr;
    // The entry point returns 0 on success and hands the object over through its argument. A
    // failure ends in an empty pointer, which SetUp asserts on.
    if (entry == nullptr || entry(&object) != 0 || object == nullptr)
        return {};
    return std::shared_ptr<VQX::ISensor>(static_cast<VQX::ISensor*>(object), [](VQX::ISensor* s) { delete s; });
}

class SimulatedVq7700Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        vqsim::SimulatorOptions options;
        options.timeFactor = 0.05;
        options.source.luminance = 200.0;
        sim = std::make_unique<vqsim::Simulator>(options);
        std::string error;
        ASSERT_TRUE(sim->Start(&error)) << error;
        ASSERT_TRUE(root.isValid());
        // Create needs the path that the started simulator offers, so it comes after Start.
        ASSERT_TRUE(layout.Create(root.path().toStdString(), options.identity, sim->SlavePath(), {}, error)) << error;
        qputenv("VQX_SYSROOT", QFile::encodeName(root.path()));

        sensor = LoadPlugin();
        ASSERT_NE(sensor, nullptr) << dlerror();
        std::vector<VQX::DeviceInfo> found;
        auto* discovery = dynamic_cast<VQX::IDiscovery*>(sensor.get());
        ASSERT_NE(discovery, nullptr);
        ASSERT_EQ(discovery->SearchAllDevices(found), (VQX::RetCode{0, 0}));
        ASSERT_EQ(found.size(), 1u);
        device = std::make_shared<App::DeviceInfo>();
        device->description = found[0];
        device->sensor = sensor;
        ASSERT_EQ(DeviceCommUtil::Connect(1, device), (VQX::RetCode{0, 0}));
        std::string profile;
        ASSERT_EQ(DeviceCommUtil::GetDataProfile(profile, device), (VQX::RetCode{0, 0}));
        ASSERT_TRUE(DataProfileUtil().ParseDataProfile(QString::fromStdString(profile), device->dataProfile));
        // The operation and the service work on the same device object, and so on the same
        // connection and profile.
        h.data->connectedDevice = device;
        service = std::make_shared<MeasurementService>(device, h.creator);
    }

    void TearDown() override
    {
        // googletest runs TearDown even after a fatal assertion in SetUp, so service and device
        // may still be null.
        if (service)
            service->Stop();
        if (device && device->deviceHandle)
            DeviceCommUtil::Disconnect(device);
        qunsetenv("VQX_SYSROOT");
    }

    // Hands the service's and the timer's actions to the operation until `done` holds.
    bool Pump(OperationHarness::Operation& op, const std::function<bool()>& done, std::chrono::seconds limit = 30s)
    {
        // Records of other types are passed over for good, as next moves past them too.
        static const std::set<ActionType> delivered{
            ActionType::SYSTEM_PREMEAS_COMPLETED, ActionType::SYSTEM_PREMEAS_FAILED,
            ActionType::SYSTEM_MEAS_COMPLETED,    ActionType::SYSTEM_MEAS_FAILED,
            ActionType::SYSTEM_MEAS_CANCELLED,    ActionType::SYSTEM_CANCELMEAS_FAILED,
            ActionType::SYSTEM_TIMER_FIRED,       ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON};
        const QDeadlineTimer deadline(std::chrono::duration_cast<std::chrono::milliseconds>(limit).count());
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // This is a snapshot; what process() adds to the recorder is picked up on the next
            // turn. The condition is tested only between snapshots, so the operation may get
            // further actions after the one that fulfils it.
            const std::vector<RecordingActionCreator::Record> records = h.creator->Records();
            for (; next < records.size(); ++next) {
                if (!delivered.count(records[next].type))
                    continue;
                auto action = flux_qt::Action::Create(records[next].type);
                action->payload = records[next].payload;
                op.process(action);
            }
            QThread::usleep(500);
        }
        return true;
    }

    QString LastBoxMessage(const SignalRecorder& recorder) const
    {
        return recorder.Last(AskUser).Arg<QString>(0);
    }

    std::vector<std::string> Requests() const
    {
        std::vector<std::string> requests;
        for (const vqsim::LogEntry& entry : sim->ReceivedCommands())
            requests.push_back(entry.request);
        return requests;
    }

    // Members are destroyed from the bottom up: service, device and sensor go before the
    // simulator, and the simulator before the directory.
    OperationHarness h;
    QTemporaryDir root;
    std::unique_ptr<vqsim::Simulator> sim;
    vqsim::SysrootLayout layout;
    std::shared_ptr<VQX::ISensor> sensor;
    std::shared_ptr<App::DeviceInfo> device;
    std::shared_ptr<MeasurementService> service;
    // Index of the first record not yet handled. It is kept between Pump calls, so a second call
    // does not deliver an action twice.
    std::size_t next = 0;
};

} // namespace
