#include "operations/OP_DevicePolling.h"

#include "operations/support/OperationHarness.h"
#include "support/BoundedWait.h"
#include "support/FakeSettingParts.h"
#include "support/PoolGate.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <string>

namespace {

using FakeVqx::FakeBacklightPart;
using FakeVqx::FakeComCommandPart;
using FakeVqx::FakeMeasureButtonPart;
using FakeVqx::FakeSyncPart;
// An instrument with every interface the polling may use.
using PolledSensor = FakeVqx::FakeSensor<FakeComCommandPart, FakeMeasureButtonPart, FakeBacklightPart, FakeSyncPart>;
using KeyOnlySensor = FakeVqx::FakeSensor<FakeComCommandPart, FakeMeasureButtonPart>;
using SyncOnlySensor = FakeVqx::FakeSensor<FakeComCommandPart, FakeSyncPart>;

const std::string KeyState = "GetHardwareMeasureButtonPressedState";
const std::string Backlight = "GetBacklightMode";
const std::string Frequency = "GetExternalSyncFrequency";

// A task ends within one cycle of a stop request or a loss; this bound is generous for a busy machine.
constexpr int TaskEndMs = 10000;

// Tells the task to stop and waits for its end. A task that does not end would hang the operation's
// destructor too, so the run stops here and says so.
void StopTask(OperationHarness& h, OP_DevicePolling& op)
{
    h.data->stopPolling = true;
    if (!op.WaitForPollingTask(TaskEndMs)) {
        std::fprintf(stderr, "The polling task did not end within %d ms of the stop request.\n", TaskEndMs);
        std::abort();
    }
}

int Count(const std::vector<ActionType>& types, ActionType type)
{
    return static_cast<int>(std::count(types.begin(), types.end(), type));
}

// Makes the instrument the connected one, with handle 7.
void ConnectTo(OperationHarness& harness, std::shared_ptr<VQX::ISensor> sensor, bool keyDetection,
               const std::string& serial = "P1")
{
    harness.ConnectDevice(serial, std::move(sensor))->dataProfile.supportedFeatures.keyMeasurementPressedDetection =
        keyDetection;
}

class PollingTest : public ::testing::Test {
protected:
    // A polling task still running emits into the recorder, which goes before the operation.
    ~PollingTest() override { StopTask(h, op); }
    void Connect(std::shared_ptr<VQX::ISensor> sensor, bool keyDetection, const std::string& serial = "P1")
    {
        ConnectTo(h, std::move(sensor), keyDetection, serial);
    }
    void SetSyncMode(int mode) { h.data->appMeasConditions.measSettings.syncMode = {true, mode}; }
    // Waits for the calls while this thread's events run (the task hands work to it).
    static bool AwaitCalls(const FakeVqx::FakeSensorCore& sensor, const std::string& method, int count,
                           int timeoutMs = 5000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (sensor.CallCount(method) < count) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(2);
        }
        return true;
    }
    // The task has ended: no call of the method comes for a while.
    static bool Quiet(const FakeVqx::FakeSensorCore& sensor, const std::string& method, int ms = 600)
    {
        const int before = sensor.CallCount(method);
        RecordingActionCreator::Settle(ms);
        return sensor.CallCount(method) == before;
    }

    OperationHarness h;
    OP_DevicePolling op{h.data, h.creator};
    SignalRecorder recorder{&op};
};

TEST_F(PollingTest, EachInstrumentGetsThePollsItsProfileAndInterfacesAllow)
{
    struct Case {
        const char* name;
        bool keyDetection;
        bool keyOnly;          // the instrument has the measure key's interfaces only
        bool enableFails;
        std::string polled;    // the call the task makes; empty: no task
        std::string notPolled;
        QString logged; // a log line expected; empty: none checked
    };
    const Case cases[] = {
        {"key detection", true, false, false, KeyState, Backlight, ""},
        {"no key detection", false, false, false, Backlight, KeyState,
         "WarningLog: OP_DevicePolling::SetupDisconnectedStatePoll: Disconnects through ESC key will be monitored by "
         "sending BALR command"},
        {"nothing to poll", false, true, false, "", KeyState,
         "WarningLog: OP_DevicePolling::SetupDisconnectedStatePoll: null IBackLight type!"},
        {"key cannot be taken over", true, true, true, "", KeyState,
         "WarningLog: OP_DevicePolling::SetupBodyKeyPoll: failed to disable main unit key measurement!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperationHarness h;
        OP_DevicePolling op(h.data, h.creator);
        std::shared_ptr<FakeMeasureButtonPart> sensor;
        if (c.keyOnly)
            sensor = std::make_shared<KeyOnlySensor>();
        else
            sensor = std::make_shared<PolledSensor>();
        sensor->pressed = false;
        if (c.enableFails)
            sensor->SetDefaultResult("EnableHardwareMeasureButton", {2010, 0});
        ConnectTo(h, std::dynamic_pointer_cast<VQX::ISensor>(sensor), c.keyDetection);
        h.Start(op);
        EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
        EXPECT_EQ(sensor->CallCount("EnableHardwareMeasureButton"), c.keyDetection ? 1 : 0);
        if (c.keyDetection) {
            EXPECT_EQ(sensor->Calls().front(), "EnableHardwareMeasureButton(7,0)");
        }
        if (!c.polled.empty())
            EXPECT_TRUE(AwaitCalls(*sensor, c.polled, 2));
        else
            RecordingActionCreator::Settle(300);
        EXPECT_EQ(sensor->CallCount(c.notPolled), 0);
        if (!c.logged.isEmpty()) {
            EXPECT_FALSE(h.LogLinesWith(c.logged).isEmpty()) << c.logged.toStdString();
        }
        StopTask(h, op);
    }
}

// The loop sleeps between its polls and never ends on its own: it runs on a thread of its own, so
// it polls while every thread of Qt's global pool is taken, and takes none of them (Qt's painting
// waits on that pool; on one CPU it has one thread).
TEST_F(PollingTest, PollsOnAThreadOfItsOwnNotOnQtsPool)
{
    auto sensor = std::make_shared<KeyOnlySensor>();
    sensor->pressed = false;
    Connect(sensor, true);
    {
        PoolGate qtPool(QThreadPool::globalInstance());
        ASSERT_TRUE(qtPool.Held()) << "waited 30 s for Qt's pool's threads";
        h.Start(op);
        EXPECT_TRUE(AwaitCalls(*sensor, KeyState, 2)) << "no poll while Qt's pool was taken";
    }
    ASSERT_TRUE(BoundedWait::Until([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }))
        << "Qt's pool did not come free";
    EXPECT_TRUE(AwaitCalls(*sensor, KeyState, sensor->CallCount(KeyState) + 1));
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0) << "the loop runs on Qt's pool";
}

TEST_F(PollingTest, WithoutInstrumentNoTaskStarts)
{
    h.Start(op);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    EXPECT_EQ(h.LogLinesWith("null target device"),
              QStringList{"WarningLog: OP_DevicePolling::do_SubState_01_StartPollingTask: null target device!"});
    h.ClearActions();
    h.Send(op, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop 185"});
}

TEST_F(PollingTest, HeldMeasureKeyGivesAtMostOneMeasureRequestPerSecond)
{
    auto sensor = std::make_shared<KeyOnlySensor>();
    sensor->pressed = true;
    Connect(sensor, true);
    QElapsedTimer clock;
    clock.start();
    h.Start(op);
    ASSERT_TRUE(AwaitCalls(*sensor, KeyState, 1));
    RecordingActionCreator::Settle(1500);
    StopTask(h, op);
    const int presses = Count(h.creator->Types(), ActionType::USER_INSTRUMENT_PRESSED_MEASURE_BUTTON);
    EXPECT_GE(presses, 1);
    EXPECT_LE(presses, 1 + static_cast<int>(clock.elapsed() / 1000));
    // The key is not even read in the second after a press.
    EXPECT_EQ(sensor->CallCount(KeyState), presses);
    EXPECT_EQ(h.LogLinesWith("HW Measure button is pressed").value(0),
              "InfoLog: OP_DevicePolling::RunBodyKeyCheck: HW Measure button is pressed");
}

TEST_F(PollingTest, DisabledMeasureButtonKeepsEveryCallAwayFromTheInstrument)
{
    auto sensor = std::make_shared<PolledSensor>();
    sensor->pressed = false;
    Connect(sensor, true);
    SetSyncMode(2);
    h.data->measureButtonEnabled = false;
    h.Start(op);
    RecordingActionCreator::Settle(700);
    EXPECT_EQ(sensor->Calls(), std::vector<std::string>{"EnableHardwareMeasureButton(7,0)"});
    // The task has kept looping.
    h.data->measureButtonEnabled = true;
    EXPECT_TRUE(AwaitCalls(*sensor, KeyState, 1));
    EXPECT_TRUE(AwaitCalls(*sensor, Frequency, 1));
    // A stop request ends it within a cycle.
    h.data->stopPolling = true;
    EXPECT_TRUE(Quiet(*sensor, KeyState));
}

TEST_F(PollingTest, ExternalFrequencyIsReadAboutOnceASecondAndReportedOnChange)
{
    auto sensor = std::make_shared<SyncOnlySensor>();
    sensor->externalFrequency = 120.0;
    Connect(sensor, false);
    SetSyncMode(1);
    h.Start(op);
    RecordingActionCreator::Settle(400);
    EXPECT_EQ(sensor->CallCount(Frequency), 0) << "internal sync: no read";

    QElapsedTimer clock;
    SetSyncMode(2); // the task follows the application's conditions
    clock.start();
    ASSERT_TRUE(AwaitCalls(*sensor, Frequency, 3, 6000));
    EXPECT_GE(clock.elapsed(), 2000);
    StopTask(h, op);
    EXPECT_EQ(recorder.Names(), QStringList{"broadcast_ExternalFrequencyChanged"});
    EXPECT_EQ(recorder.Last("broadcast_ExternalFrequencyChanged").Arg<double>(0), 120.0);
    EXPECT_EQ(h.data->extSyncFrequency.load(), 120.0);
}

TEST_F(PollingTest, NoResponseEndsTheTaskWithOneLostInstrumentAction)
{
    struct Case {
        const char* name;
        bool keyDetection;
        std::string first; // the check that fails first in the cycle
        VQX::RetCode lost;
    };
    // 1000: the instrument's "ER00", or its line hung up; 2015: no reply within the time-out.
    const Case cases[] = {
        {"measure key and frequency", true, KeyState, {1000, 16}},
        {"probe and frequency", false, Backlight, {1000, 16}},
        {"silent measure key and frequency", true, KeyState, {2015, 0}},
        {"silent probe and frequency", false, Backlight, {2015, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperationHarness h;
        OP_DevicePolling op(h.data, h.creator);
        auto sensor = std::make_shared<PolledSensor>();
        sensor->pressed = false;
        // Every check of the first cycle finds the instrument gone.
        sensor->Script(c.first, {c.lost});
        sensor->Script(Frequency, {c.lost});
        ConnectTo(h, sensor, c.keyDetection);
        h.data->appMeasConditions.measSettings.syncMode = {true, 2};
        h.Start(op);
        ASSERT_TRUE(op.WaitForPollingTask(TaskEndMs)) << "the task did not end after the loss";
        EXPECT_EQ(sensor->CallCount(c.first), 1);
        EXPECT_EQ(sensor->CallCount(Frequency), 1);
        EXPECT_EQ(Count(h.creator->Types(), ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON), 1);
        EXPECT_EQ(h.LogLinesWith("GetExternalSyncFrequency failed").size(), 1);
        EXPECT_TRUE(Quiet(*sensor, c.first, 400));
    }
}

// An instrument that still answers, but only with lines that do not parse: {2999, 0} from the
// plug-in's parse, {1099, 16} from a line without a readable status code.
TEST_F(PollingTest, UnparsableRepliesInARowCountAsLostLikeSilence)
{
    struct Case {
        const char* name;
        bool keyDetection;
        std::string check;
        VQX::RetCode garbage;
    };
    const Case cases[] = {
        {"measure key, unparsable", true, KeyState, {2999, 0}},
        {"probe, unparsable", false, Backlight, {2999, 0}},
        {"probe, no readable status", false, Backlight, {1099, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperationHarness h;
        OP_DevicePolling op(h.data, h.creator);
        auto sensor = std::make_shared<PolledSensor>();
        sensor->pressed = false;
        sensor->SetDefaultResult(c.check, c.garbage);
        ConnectTo(h, sensor, c.keyDetection);
        h.Start(op);
        ASSERT_TRUE(AwaitCalls(*sensor, c.check, 3));
        ASSERT_TRUE(op.WaitForPollingTask(TaskEndMs)) << "the task did not end after the unparsable replies";
        EXPECT_EQ(sensor->CallCount(c.check), 3);
        EXPECT_EQ(Count(h.creator->Types(), ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON), 1);
    }
}

TEST_F(PollingTest, AParsableReplyBetweenUnparsableOnesKeepsTheInstrument)
{
    auto sensor = std::make_shared<PolledSensor>();
    sensor->pressed = false;
    const VQX::RetCode garbage{2999, 0};
    sensor->Script(Backlight, {garbage, garbage, {0, 0}, garbage, garbage, {2010, 0}, garbage, garbage});
    sensor->SetDefaultResult(Backlight, {0, 0});
    Connect(sensor, false);
    h.Start(op);
    EXPECT_TRUE(AwaitCalls(*sensor, Backlight, 10));
    h.data->stopPolling = true;
    ASSERT_TRUE(op.WaitForPollingTask(TaskEndMs)) << "the task did not end after the stop request";
    EXPECT_EQ(Count(h.creator->Types(), ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON), 0);
}

TEST_F(PollingTest, EveryLossAfterAReconnectionIsReportedAgain)
{
    // One operation serves the whole run: lost, plugged in again, lost again gives two actions.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        auto sensor = std::make_shared<KeyOnlySensor>();
        sensor->pressed = false;
        sensor->Script(KeyState, {{0, 0}, {1000, 16}});
        Connect(sensor, true, round == 1 ? "P1" : "P2");
        h.Start(op);
        ASSERT_TRUE(op.WaitForPollingTask(TaskEndMs)) << "the task did not end after the loss";
        EXPECT_EQ(sensor->CallCount(KeyState), 2);
        EXPECT_EQ(Count(h.creator->Types(), ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON), round);
    }
}

TEST_F(PollingTest, OtherFailuresKeepPolling)
{
    auto sensor = std::make_shared<PolledSensor>();
    sensor->pressed = false;
    sensor->SetDefaultResult(KeyState, {2010, 0});
    sensor->Script(Frequency, {{2010, 0}});
    sensor->externalFrequency = 50.0;
    Connect(sensor, true);
    SetSyncMode(2);
    h.data->extSyncFrequency = 50.0;
    h.Start(op);
    EXPECT_TRUE(AwaitCalls(*sensor, KeyState, 4));
    EXPECT_TRUE(AwaitCalls(*sensor, Frequency, 2, 6000));
    StopTask(h, op);
    EXPECT_EQ(Count(h.creator->Types(), ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON), 0);
    // A failed read withdraws the value (no number shown, never a made-up 0 Hz); the next good read
    // reports the frequency again.
    std::vector<double> reported;
    for (const auto& emission : recorder.Emissions())
        reported.push_back(emission.Arg<double>(0));
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_TRUE(std::isnan(reported[0])) << reported[0];
    EXPECT_EQ(reported[1], 50.0);
}

TEST_F(PollingTest, NewStartStopsTheOldTaskBeforeItPollsTheNewInstrument)
{
    auto first = std::make_shared<KeyOnlySensor>();
    first->pressed = false;
    Connect(first, true, "P1");
    h.Start(op);
    ASSERT_TRUE(AwaitCalls(*first, KeyState, 1));

    auto second = std::make_shared<KeyOnlySensor>();
    second->pressed = false;
    Connect(second, true, "P2");
    h.Start(op);
    const int firstCalls = first->CallCount(KeyState);
    EXPECT_FALSE(h.data->stopPolling.load());
    EXPECT_TRUE(AwaitCalls(*second, KeyState, 3));
    EXPECT_EQ(first->CallCount(KeyState), firstCalls);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop", "pop"}));
}

} // namespace
