// The dark measurement, the pre-measurement and the user-calibration measurement through
// libVQ7700Plugin.so and the real measurement service against a simulated VQ-7700 in this process.

#include "operations/OP_DarkMeas.h"
#include "operations/OP_InstrumentUtility.h"
#include "operations/OP_PreMeas.h"
#include "operations/OP_UserCalibMeas.h"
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

// An instrument that stays silent far beyond the dark time it announced: the plug-in stops it as a
// cancel does once its own wait is over, and the user sees the time-out box at the program's
// deadline (announced time + 4 s after the first response), not a communication error. The
// instrument is idle afterwards: the next dark measurement is taken.
TEST_F(DarkPreMeasSimulatorTest, ASilentDarkMeasurementEndsWithTheTimeoutBoxAndAStoppedInstrument)
{
    constexpr int announcedSecs = 1;
    sim->UpdateState([=](vqsim::InstrumentState& s) {
        s.announcedDarkSeconds = announcedSecs;
        s.darkSeconds = 100000; // scaled by the simulator's time factor, still far beyond every deadline
    });
    OP_DarkMeas op(service, h.data, h.creator);
    SignalRecorder recorder(&op);
    sim->ClearLog();
    const auto started = std::chrono::steady_clock::now();
    h.Start(op);
    ASSERT_TRUE(Pump(op, [&] { return recorder.Count(AskUser) > 0; }, 60s)) << "waited 60 s for the dark box";
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(LastBoxMessage(recorder), "Timeout occurred during dark measurement.");
    EXPECT_FALSE(h.data->darkMeasFinished);
    // Not before the program's deadline; the box follows it at the next tick. The margin after it is
    // loose for a loaded machine, far below the 60 s the wait above allows.
    constexpr auto boxDeadline = std::chrono::seconds(announcedSecs + 4);
    constexpr auto lateMargin = 20s;
    EXPECT_GE(elapsed, boxDeadline);
    EXPECT_LT(elapsed, boxDeadline + lateMargin) << "the time-out box came more than 20 s after the deadline";
    std::printf("dark time-out box after %.3f s (announced %d s, deadline %d s)\n",
                std::chrono::duration<double>(elapsed).count(), announcedSecs, announcedSecs + 4);

    // The instrument was stopped: MEAS,0 after the DMES, answered OK00.
    const std::vector<vqsim::LogEntry> log = sim->ReceivedCommands();
    const auto stop = std::find_if(log.begin(), log.end(), [](const vqsim::LogEntry& e) { return e.request == "MEAS,0"; });
    ASSERT_NE(stop, log.end()) << "the instrument was left measuring";
    EXPECT_EQ(stop->reply, "OK00");
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(h.RequestTexts().last(), "pop");

    // The next command finds the instrument idle.
    sim->UpdateState([](vqsim::InstrumentState& s) {
        s.announcedDarkSeconds.reset();
        s.darkSeconds = 2;
    });
    OP_DarkMeas again(service, h.data, h.creator);
    SignalRecorder againRecorder(&again);
    h.Start(again);
    ASSERT_TRUE(Pump(again, [&] { return againRecorder.Count(AskUser) > 0; }, 60s)) << "waited 60 s for the second dark box";
    EXPECT_EQ(LastBoxMessage(againRecorder), "Dark measurement is successful.");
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

// The user-calibration measurement from the instrument utility takes the instrument's own channel
// out of use while it measures and puts it back afterwards, on an instrument that keeps its
// conditions and on one that loses them (which gets its whole conditions back).
TEST_F(DarkPreMeasSimulatorTest, TheUserCalibrationMeasurementPutsTheInstrumentsChannelBack)
{
    constexpr int ownChannel = 4;
    const auto channel = [this] { return sim->State().conditions.userCalibrationChannel; };
    const auto channelWrites = [this] {
        std::vector<std::string> writes;
        for (const std::string& request : Requests())
            if (request.rfind("UCCS", 0) == 0 || request.rfind("MEAS", 0) == 0)
                writes.push_back(request);
        return writes;
    };
    h.measConditionsConfig->SetDeviceInfo(device);
    for (const bool volatileMemory : {false, true}) {
        SCOPED_TRACE(volatileMemory ? "conditions lost at power-off" : "conditions kept");
        sim->UpdateState([](vqsim::InstrumentState& s) { s.conditions.userCalibrationChannel = ownChannel; });
        device->volatileMemory = volatileMemory;
        App::MeasConditions& own = h.data->deviceMeasConditions;
        own = App::MeasConditions{};
        own.userCalCh = {true, ownChannel}; // as the connection read it
        h.data->appMeasConditions.measSettings.userCalCh = {true, 2};

        OP_InstrumentUtility utility(h.data, h.creator, h.measConditionsConfig);
        SignalRecorder utilityRecorder(&utility);
        h.Start(utility);
        ASSERT_EQ(utility.CurrentSubstate(), OP_InstrumentUtility::S08_IdleState);
        ASSERT_EQ(own.userCalCh.value, ownChannel);
        // The program's conditions are the instrument's but for the channel.
        h.data->appMeasConditions.measSettings = own;
        h.data->appMeasConditions.measSettings.userCalCh = {true, 2};
        sim->ClearLog();
        h.Send(utility, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_MEASURE);
        ASSERT_EQ(h.RequestTexts().value(h.RequestTexts().size() - 1), "push 18");
        EXPECT_EQ(channel(), 0) << "the channel was not taken out of use for the measurement";

        OP_UserCalibMeas measurement(service, h.data, h.creator);
        SignalRecorder measurementRecorder(&measurement);
        h.Start(measurement);
        ASSERT_TRUE(Pump(measurement, [&] { return measurementRecorder.Count(AskUser) > 0; }, 60s))
            << "waited 60 s for the measurement's box";
        EXPECT_EQ(LastBoxMessage(measurementRecorder), "The measurement is successful.");
        EXPECT_EQ(channel(), 0);
        h.Send(measurement, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        ASSERT_EQ(h.RequestTexts().value(h.RequestTexts().size() - 1), "pop");

        h.Resume(utility);
        EXPECT_EQ(utility.CurrentSubstate(), OP_InstrumentUtility::S08_IdleState);
        EXPECT_EQ(channel(), ownChannel) << "the instrument's own channel was not put back";
        // Out of use before the measurement, back after it.
        const std::vector<std::string> writes = channelWrites();
        const auto measured = std::find_if(writes.begin(), writes.end(),
                                           [](const std::string& r) { return r.rfind("MEAS", 0) == 0; });
        ASSERT_NE(measured, writes.end());
        EXPECT_TRUE(std::find(writes.begin(), measured, "UCCS,0") != measured) << "no UCCS,0 before the measurement";
        EXPECT_EQ(writes.back(), "UCCS," + std::to_string(ownChannel));
        EXPECT_EQ(utilityRecorder.Count("broadcast_UserCalibMeasureResults"), 1);
    }
}

// With no completion at all, through the real service, timer and clock: the dark measurement is
// stopped and the time-out box comes after the expected end plus 4 s, never before. How late it may come is bounded loosely (a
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
            // The service's answers and the ticks; the operation's own requests are not actions.
            switch (records[next].type) {
            case ActionType::SYSTEM_PREMEAS_COMPLETED:
            case ActionType::SYSTEM_TIMER_FIRED:
            case ActionType::SYSTEM_MEAS_CANCELLED:
            case ActionType::SYSTEM_CANCELMEAS_FAILED:
            case ActionType::SYSTEM_MEAS_COMPLETED:
            case ActionType::SYSTEM_MEAS_FAILED:
                break;
            default:
                continue;
            }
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
    EXPECT_EQ(sensor->CallCount("CancelDarkMeasureAsync"), 1) << "the dark measurement was left running";
    std::printf("dark time-out box after %.3f s (expected 1 s)\n", std::chrono::duration<double>(elapsed).count());
    service->Stop();
}

} // namespace
