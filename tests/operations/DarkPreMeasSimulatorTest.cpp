// The dark measurement and the pre-measurement through libVQ7700Plugin.so and the real
// measurement service against a simulated VQ-7700 in this process. The actions that the service
// and the tick timer send are handed to the operation as the store would.

#include "operations/OP_DarkMeas.h"
#include "operations/OP_PreMeas.h"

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
std::shared_ptr<VQX::ISensor> LoadPlugin()
{
    void* library = dlopen(VQ7700_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return {};
    auto entry = reinterpret_cast<int (*)(void**)>(dlsym(library, "GetRootObject"));
    void* object = nullptr;
    if (entry == nullptr || entry(&object) != 0 || object == nullptr)
        return {};
    return std::shared_ptr<VQX::ISensor>(static_cast<VQX::ISensor*>(object), [](VQX::ISensor* s) { delete s; });
}

class DarkPreMeasSimulatorTest : public ::testing::Test {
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
        h.data->connectedDevice = device;
        service = std::make_shared<MeasurementService>(device, h.creator);
    }

    void TearDown() override
    {
        if (service)
            service->Stop();
        if (device && device->deviceHandle)
            DeviceCommUtil::Disconnect(device);
        qunsetenv("VQX_SYSROOT");
    }

    // Hands the service's and the timer's actions to the operation until `done` holds.
    bool Pump(OperationHarness::Operation& op, const std::function<bool()>& done, std::chrono::seconds limit = 30s)
    {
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

    OperationHarness h;
    QTemporaryDir root;
    std::unique_ptr<vqsim::Simulator> sim;
    vqsim::SysrootLayout layout;
    std::shared_ptr<VQX::ISensor> sensor;
    std::shared_ptr<App::DeviceInfo> device;
    std::shared_ptr<MeasurementService> service;
    std::size_t next = 0;
};

TEST_F(DarkPreMeasSimulatorTest, ADarkMeasurementSucceeds)
{
    OP_DarkMeas op(service, h.data, h.creator);
    SignalRecorder recorder(&op);
    sim->ClearLog();
    h.Start(op);
    ASSERT_TRUE(Pump(op, [&] { return recorder.Count(AskUser) > 0; }));
    EXPECT_EQ(LastBoxMessage(recorder), "Dark measurement is successful.");
    EXPECT_TRUE(h.data->darkMeasFinished);
    const std::vector<std::string> requests = Requests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), "DMES"), requests.end());
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(h.RequestTexts().last(), "pop");
}

// The plug-in stops waiting for the completion 2 s after the announced time and reports the
// missing reply, so the box is the failure's, before the program's own deadline 4 s after it.
TEST_F(DarkPreMeasSimulatorTest, ASilentCompletionIsReportedByThePluginBeforeTheProgramsDeadline)
{
    const int announcedSecs = sim->State().darkSeconds;
    sim->InjectFault("DMES", vqsim::Fault::Silence().At(vqsim::FaultStage::Completion));
    OP_DarkMeas op(service, h.data, h.creator);
    SignalRecorder recorder(&op);
    const auto started = std::chrono::steady_clock::now();
    h.Start(op);
    ASSERT_TRUE(Pump(op, [&] { return recorder.Count(AskUser) > 0; }));
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(LastBoxMessage(recorder), "Communication error with instrument.");
    EXPECT_FALSE(recorder.Last(AskUser).Arg<QString>(1).isEmpty()); // the plug-in's result
    EXPECT_FALSE(h.data->darkMeasFinished);
    EXPECT_GT(elapsed, std::chrono::seconds(announcedSecs) + 2s);
    std::printf("dark failure box after %.3f s (announced %d s): %s\n", std::chrono::duration<double>(elapsed).count(),
                announcedSecs, recorder.Last(AskUser).Arg<QString>(1).toStdString().c_str());
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(h.RequestTexts().last(), "pop");
}

TEST_F(DarkPreMeasSimulatorTest, APreMeasurementSucceedsAndTheInstrumentIsLeftInManual)
{
    App::MeasConditions& edited = h.data->preMeasConditions.measSettings;
    edited.speedMode = {true, 0};
    edited.integrationTimeUsec = {true, 100000};
    edited.syncMode = {true, 0};
    edited.frequency = {true, 60.0};
    edited.intgMode = {true, 0};
    edited.userCalCh = {true, 0};
    edited.darklessMode = {true, 0};
    OP_PreMeas op(h.data, h.creator);
    SignalRecorder recorder(&op);
    h.Start(op);
    App::PreMeasModel model = recorder.Last("broadcast_OpenPreMeas").Arg<App::PreMeasModel>(0);
    ASSERT_FALSE(model.supportedSettings.speedModes.empty());
    ASSERT_TRUE(model.supportedSettings.speedModes.count(App::SpeedMode::Normal));
    ASSERT_TRUE(model.supportedSettings.inNdFilters.count(App::BuiltInNDMode::Auto));
    EXPECT_EQ(model.conditions.measSettings.speedMode.value, 0);
    EXPECT_EQ(model.conditions.measSettings.inNdFilter.value, 2);

    sim->ClearLog();
    h.Send(op, ActionType::USER_PREMEAS_DIALOG_PRESSED_OK_BUTTON, QVariant::fromValue(model));
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    ASSERT_EQ(LastBoxMessage(recorder), "Pre-measurement is successful.")
        << recorder.Last(AskUser).Arg<QString>(1).toStdString() << "\n"
        << recorder.Last(AskUser).Arg<QString>(2).toStdString();
    const std::vector<std::string> requests = Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back(), "PMES,0,2");

    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_TRUE(h.data->preMeasResultReturned);
    const App::MeasConditions& app = h.data->appMeasConditions.measSettings;
    EXPECT_EQ(app.speedMode.value, 3);
    const vqsim::InstrumentState state = sim->State();
    EXPECT_EQ(state.conditions.speedMode, 3);
    EXPECT_EQ(state.conditions.integrationTimeUs, app.integrationTimeUsec.value);
    EXPECT_EQ(state.conditions.builtinNdFilter, app.inNdFilter.value);
    EXPECT_GT(app.integrationTimeUsec.value, 0);
    EXPECT_EQ(h.RequestTexts().last(), "pop");
}

// With no completion at all, through the real service, timer and clock: the time-out box comes
// after the expected end plus 4 s, never before. How late it may come is bounded loosely (a
// loaded machine or a sanitizer build runs late); the exact tick is checked with a fake clock.
TEST(DarkMeasRealTime, WithoutACompletionTheTimeOutComesJustOverFourSecondsAfterTheExpectedEnd)
{
    using SilentSensor = FakeVqx::FakeSensor<FakeVqx::FakeDarkMeasurePart, FakeVqx::FakeComCommandPart>;
    OperationHarness h;
    auto sensor = std::make_shared<SilentSensor>();
    sensor->expectedTimeSecs = 1;
    auto device = h.ConnectDevice("S42", sensor);
    auto service = std::make_shared<MeasurementService>(device, h.creator);
    OP_DarkMeas op(service, h.data, h.creator);
    SignalRecorder recorder(&op);
    const auto started = std::chrono::steady_clock::now();
    h.Start(op);
    std::size_t next = 0;
    const QDeadlineTimer deadline(60000);
    while (recorder.Count(AskUser) == 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const std::vector<RecordingActionCreator::Record> records = h.creator->Records();
        for (; next < records.size(); ++next) {
            if (records[next].type != ActionType::SYSTEM_PREMEAS_COMPLETED
                && records[next].type != ActionType::SYSTEM_TIMER_FIRED)
                continue;
            auto action = flux_qt::Action::Create(records[next].type);
            action->payload = records[next].payload;
            op.process(action);
        }
        QThread::usleep(500);
    }
    const auto elapsed = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(recorder.Last(AskUser).Arg<QString>(0), "Timeout occurred during dark measurement.");
    EXPECT_GT(elapsed, 1s + 4s);
    EXPECT_LT(elapsed, 1s + 4s + 20s);
    std::printf("dark time-out box after %.3f s (expected 1 s)\n", std::chrono::duration<double>(elapsed).count());
    service->Stop();
}

} // namespace
