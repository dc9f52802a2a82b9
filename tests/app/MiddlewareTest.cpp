// The action logger and the USB action compressors, alone and in the dispatcher's chain.

#include "app/ActionCreator.h"
#include "app/middleware/ActionLogger.h"
#include "app/middleware/TimedActionCompressor.h"
#include "app/records/MetaTypes.h"

#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/BoundedQtWait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <functional>
#include <type_traits>
#include <mutex>
#include <vector>

namespace {

using flux_qt::Action;
using ActionPtr = std::shared_ptr<Action>;

QStringList TextsOf(const LogCapture& log, const QString& category)
{
    QStringList texts;
    for (const auto& line : log.Lines())
        if (line.category == category)
            texts << line.text;
    return texts;
}

const QString Removed = QStringLiteral("ActionType::USER_USB_PORT_REMOVED_INSTRUMENT");
const QString Inserted = QStringLiteral("ActionType::USER_USB_PORT_INSERTED_INSTRUMENT");

QString Consuming(const QString& name)
{
    return QStringLiteral("TimedActionCompressor::process: Consuming an Action of type:") + name;
}

QString Publishing(const QString& name, int count)
{
    return QStringLiteral("TimedActionCompressor::process: Publishing a single %1 action from %2 pooled Action(s).")
        .arg(name)
        .arg(count);
}

TEST(ActionLogger, LogsEveryActionButTimerTicksAndPassesEachUnchanged)
{
    const LogCapture log;
    ActionLogger logger;
    for (int type = 0; type < ActionTypeCount; ++type) {
        const ActionPtr action = Action::Create(static_cast<ActionType>(type));
        EXPECT_EQ(logger.process(action), action) << "type " << type;
    }
    const QStringList lines = TextsOf(log, QStringLiteral("ActionLog"));
    ASSERT_EQ(lines.size(), ActionTypeCount - 1);
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith(QStringLiteral("ActionLogger::process"))) << line.toStdString();
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("SYSTEM_TIMER_FIRED")));
    EXPECT_EQ(lines[1], QStringLiteral("ActionLogger::process ActionType::SYSTEM_PUSH_USE_CASE"));
    // A value without a name gives the bare prefix.
    EXPECT_EQ(lines[48 - 1], QStringLiteral("ActionLogger::process"));
    EXPECT_EQ(lines[186 - 1], QStringLiteral("ActionLogger::process ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT"));
}

// The compressor has one way to publish: the action it makes itself, the one that then passes.
static_assert(!std::is_constructible_v<TimedActionCompressor, ActionType, std::function<void()>, int>);

// A compressor driven by hand: its timer never fires by itself; OnTimeout() stands in for it. The
// actions it publishes are kept, not sent on.
struct HandDriven {
    HandDriven()
        : compressor(ActionType::USER_USB_PORT_REMOVED_INSTRUMENT,
                     [this](Action* action) { sent.push_back(ActionPtr(action)); },
                     QVariant::fromValue(App::USBDeviceAddRemovePayload{}), 60000)
    {
    }
    ActionPtr Removal() const { return Action::Create(ActionType::USER_USB_PORT_REMOVED_INSTRUMENT); }
    std::vector<ActionPtr> sent;
    TimedActionCompressor compressor;
};

TEST(TimedActionCompressor, PassesOtherTypesUntouchedAndUnlogged)
{
    const LogCapture log;
    HandDriven rig;
    for (ActionType type : {ActionType::USER_USB_PORT_INSERTED_INSTRUMENT, ActionType::SYSTEM_TIMER_FIRED,
                            ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT}) {
        const ActionPtr action = Action::Create(type);
        EXPECT_EQ(rig.compressor.process(action), action);
    }
    EXPECT_TRUE(TextsOf(log, QStringLiteral("InfoLog")).isEmpty());
}

TEST(TimedActionCompressor, SwallowsABurstAndLetsOneActionPassAfterTheTimeout)
{
    const LogCapture log;
    HandDriven rig;
    std::weak_ptr<Action> firstPooled;
    {
        const ActionPtr first = rig.Removal();
        firstPooled = first;
        EXPECT_EQ(rig.compressor.process(first), nullptr);
    }
    EXPECT_EQ(rig.compressor.process(rig.Removal()), nullptr);
    EXPECT_FALSE(firstPooled.expired());  // kept in the pool
    EXPECT_TRUE(rig.sent.empty());

    rig.compressor.OnTimeout();
    ASSERT_EQ(rig.sent.size(), 1u);
    EXPECT_EQ(rig.compressor.process(rig.sent[0]), rig.sent[0]);
    EXPECT_TRUE(firstPooled.expired());  // the pool is emptied

    // Back to idle: the next removal is pooled again.
    EXPECT_EQ(rig.compressor.process(rig.Removal()), nullptr);

    EXPECT_EQ(TextsOf(log, QStringLiteral("InfoLog")),
              (QStringList{Consuming(Removed), Consuming(Removed), Publishing(Removed, 2), Consuming(Removed)}));
}

// A removal that arrives while the published action is on its way does not pass in its place: it
// starts a new burst, and each burst is published once.
TEST(TimedActionCompressor, AnActionArrivingWhileThePublishedOneIsOnItsWayIsPooled)
{
    const LogCapture log;
    HandDriven rig;
    EXPECT_EQ(rig.compressor.process(rig.Removal()), nullptr);
    rig.compressor.OnTimeout();
    ASSERT_EQ(rig.sent.size(), 1u);
    EXPECT_EQ(rig.compressor.process(rig.Removal()), nullptr) << "a real removal overtook the published one";
    EXPECT_EQ(rig.compressor.process(rig.sent[0]), rig.sent[0]);
    rig.compressor.OnTimeout();
    ASSERT_EQ(rig.sent.size(), 2u);
    EXPECT_EQ(rig.compressor.process(rig.sent[1]), rig.sent[1]);
    EXPECT_EQ(TextsOf(log, QStringLiteral("InfoLog")),
              (QStringList{Consuming(Removed), Consuming(Removed), Publishing(Removed, 1), Publishing(Removed, 1)}));
}

TEST(TimedActionCompressor, WithoutACallbackATimeoutPublishesNothing)
{
    TimedActionCompressor compressor(ActionType::USER_USB_PORT_REMOVED_INSTRUMENT, nullptr, QVariant(), 60000);
    EXPECT_EQ(compressor.process(Action::Create(ActionType::USER_USB_PORT_REMOVED_INSTRUMENT)), nullptr);
    compressor.OnTimeout();
    EXPECT_EQ(compressor.process(Action::Create(ActionType::USER_USB_PORT_REMOVED_INSTRUMENT)), nullptr);
}

// Keeps every action that reaches it, with the time it arrived.
class TimedStore : public flux_qt::Store {
public:
    struct Arrival {
        ActionPtr action;
        qint64 atMs;
    };
    explicit TimedStore(const QElapsedTimer& clock) : clock(clock) {}
    void process(const ActionPtr& action) override
    {
        const std::lock_guard lock(mutex);
        arrivals.push_back({action, clock.elapsed()});
    }
    std::vector<Arrival> Arrivals()
    {
        const std::lock_guard lock(mutex);
        return arrivals;
    }

private:
    const QElapsedTimer& clock;
    std::mutex mutex;
    std::vector<Arrival> arrivals;
};

// The chain as the program builds it: the dispatcher in a thread of its own, the middlewares on
// this (the GUI) thread, the compressors publishing through the action creator.
class Chain : public ::testing::Test {
protected:
    void SetUp() override
    {
        App::RegisterMetaTypes();
        clock.start();
        store = std::make_shared<TimedStore>(clock);
        dispatcher->AddStore(store);
        dispatcher->AddMiddleware(std::make_shared<ActionLogger>());
        // Published as the program publishes: through the dispatcher, with an empty path.
        const auto publish = TimedActionCompressor::DispatchThrough(dispatcher);
        const QVariant payload = QVariant::fromValue(App::USBDeviceAddRemovePayload{});
        dispatcher->AddMiddleware(std::make_shared<TimedActionCompressor>(ActionType::USER_USB_PORT_REMOVED_INSTRUMENT,
                                                                          publish, payload, 1000));
        dispatcher->AddMiddleware(std::make_shared<TimedActionCompressor>(ActionType::USER_USB_PORT_INSERTED_INSTRUMENT,
                                                                          publish, payload, 1000));
        dispatcher->moveToThread(&thread);
        thread.start();
    }
    void TearDown() override
    {
        thread.quit();
        BoundedWait::ThreadEnd(thread, "the dispatcher thread's end");
    }

    static App::USBDeviceAddRemovePayload Path(const char* path) { return {QString::fromLatin1(path)}; }

    // Runs this thread's events until the store has seen `count` actions; ten seconds at most.
    void WaitForArrivals(std::size_t count)
    {
        QTRY_COMPARE_WITH_TIMEOUT(store->Arrivals().size(), count, 10000);
    }

    // Runs this thread's events until the compressors have consumed `count` actions.
    void WaitForConsumed(int count)
    {
        QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(TextsOf(log, QStringLiteral("InfoLog")).filter(
                                      QStringLiteral(": Consuming ")).size()),
                                  count, 10000);
    }

    // Nothing more comes: an action sent now arrives next, as the dispatcher keeps the order.
    void ExpectNothingMoreThan(std::size_t count)
    {
        creator->SystemTimerFired();
        WaitForArrivals(count + 1);
        EXPECT_EQ(store->Arrivals().back().action->type, ActionType::SYSTEM_TIMER_FIRED);
    }

    const LogCapture log;
    QElapsedTimer clock;
    QThread thread;
    std::shared_ptr<flux_qt::Dispatcher> dispatcher = std::make_shared<flux_qt::Dispatcher>();
    std::shared_ptr<ActionCreator> creator = std::make_shared<ActionCreator>(dispatcher);
    std::shared_ptr<TimedStore> store;
};

TEST_F(Chain, OneRemovalIsPublishedOnceASecondLaterWithAnEmptyPath)
{
    creator->UserUsbPortRemovedInstrument(Path(R"(\\?\USB#VID_1234&PID_0001#A)"));
    const qint64 sentAt = clock.elapsed();
    WaitForArrivals(1);
    ExpectNothingMoreThan(1);

    const auto arrivals = store->Arrivals();
    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_EQ(arrivals[0].action->type, ActionType::USER_USB_PORT_REMOVED_INSTRUMENT);
    EXPECT_TRUE(arrivals[0].action->payload.value<App::USBDeviceAddRemovePayload>().deviceInfo.isEmpty());
    const qint64 delay = arrivals[0].atMs - sentAt;
    EXPECT_GE(delay, 940);  // a coarse timer may fire up to 5 % early

    EXPECT_EQ(TextsOf(log, QStringLiteral("InfoLog")), (QStringList{Consuming(Removed), Publishing(Removed, 1)}));
    // The logger saw the pooled and the published action.
    EXPECT_EQ(TextsOf(log, QStringLiteral("ActionLog")),
              (QStringList{QStringLiteral("ActionLogger::process ") + Removed,
                           QStringLiteral("ActionLogger::process ") + Removed}));
}

TEST_F(Chain, ThreeRemovalsCloseTogetherArePublishedOnceAfterTheLast)
{
    // Each removal comes a tenth of the interval after the previous one was taken in: the burst
    // lasts 200 ms, so a timer that is not restarted would publish 200 ms early.
    creator->UserUsbPortRemovedInstrument(Path("A"));
    WaitForConsumed(1);
    QTest::qWait(100);
    creator->UserUsbPortRemovedInstrument(Path("B"));
    WaitForConsumed(2);
    QTest::qWait(100);
    const qint64 lastAt = clock.elapsed();
    creator->UserUsbPortRemovedInstrument(Path("C"));
    WaitForArrivals(1);
    ExpectNothingMoreThan(1);

    const auto arrivals = store->Arrivals();
    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_EQ(arrivals[0].action->type, ActionType::USER_USB_PORT_REMOVED_INSTRUMENT);
    EXPECT_GE(arrivals[0].atMs - lastAt, 940);
    EXPECT_EQ(TextsOf(log, QStringLiteral("InfoLog")),
              (QStringList{Consuming(Removed), Consuming(Removed), Consuming(Removed), Publishing(Removed, 3)}));
}

TEST_F(Chain, InsertionsAndRemovalsArePooledApart)
{
    creator->UserUsbPortRemovedInstrument(Path("A"));
    creator->UserUsbPortInsertedInstrument(Path("B"));
    creator->SystemTimerFired();  // other actions are not held back: it arrives first
    WaitForArrivals(3);
    ExpectNothingMoreThan(3);

    const auto arrivals = store->Arrivals();
    ASSERT_EQ(arrivals.size(), 4u);
    EXPECT_EQ(arrivals[0].action->type, ActionType::SYSTEM_TIMER_FIRED);
    std::vector<ActionType> published{arrivals[1].action->type, arrivals[2].action->type};
    std::sort(published.begin(), published.end());
    EXPECT_EQ(published, (std::vector<ActionType>{ActionType::USER_USB_PORT_INSERTED_INSTRUMENT,
                                                  ActionType::USER_USB_PORT_REMOVED_INSTRUMENT}));
    const QStringList info = TextsOf(log, QStringLiteral("InfoLog"));
    EXPECT_EQ(info.size(), 4);
    EXPECT_TRUE(info.contains(Publishing(Removed, 1)));
    EXPECT_TRUE(info.contains(Publishing(Inserted, 1)));
}

} // namespace
