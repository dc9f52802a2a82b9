// The dark measurement and the pre-measurement through libVQ7700Plugin.so and the real
// measurement service against a simulated VQ-7700 in this process.

#include "operations/OP_DarkMeas.h"
#include "operations/OP_PreMeas.h"
#include "operations/SimulatedVq7700Fixture.h"

namespace {

class DarkPreMeasSimulatorTest : public SimulatedVq7700Test {};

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
