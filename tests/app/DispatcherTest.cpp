/*
 * Drives the action dispatcher with test middlewares and stores that write down every call they
 * get. An action passed to dispatch waits in the event loop of the dispatcher's thread, then goes
 * through the middlewares in the order they were added and on to the stores. The tests read the
 * shared journal to check order, overlap and what each step saw. The tests at the end cover the
 * action itself and the payload that carries a change of use case.
 */
#include "app/UseCaseType.h"
#include "app/flux/Dispatcher.h"

#include "support/QtPrinters.h"
#include "support/BoundedQtWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using flux_qt::Action;
using ActionPtr = std::shared_ptr<Action>;

struct Event {
    std::string where;
    ActionType type;
    int payload;
};

// Written in the dispatcher's thread while the test thread polls it, hence the lock around each
// access. Events returns a copy, so a test can go through it while more are added.
class Journal {
public:
    void Add(const std::string& where, const ActionPtr& action)
    {
        const std::lock_guard lock(mutex_);
        // Keeps the payload as an int; one that holds no number is recorded as 0.
        events_.push_back({where, action->type, action->payload.toInt()});
    }
    std::vector<Event> Events() const
    {
        const std::lock_guard lock(mutex_);
        return events_;
    }
    std::size_t Count(const std::string& where) const
    {
        const std::lock_guard lock(mutex_);
        std::size_t n = 0;
        for (const Event& e : events_)
            n += e.where == where ? 1 : 0;
        return n;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Event> events_;
};

// Records the action as it came in, before the behaviour can replace or swallow it. Without a
// behaviour the action is passed on unchanged.
class TestMiddleware : public flux_qt::Middleware {
public:
    using Behaviour = std::function<ActionPtr(const ActionPtr&)>;
    TestMiddleware(std::string name, Journal& journal, Behaviour behaviour = {})
        : name_(std::move(name)), journal_(journal), behaviour_(std::move(behaviour)) {}
    ActionPtr process(const ActionPtr& action) override
    {
        journal_.Add(name_, action);
        return behaviour_ ? behaviour_(action) : action;
    }

private:
    std::string name_;
    Journal& journal_;
    Behaviour behaviour_;
};

class TestStore : public flux_qt::Store {
public:
    using Behaviour = std::function<void(const ActionPtr&)>;
    TestStore(std::string name, Journal& journal, Behaviour behaviour = {})
        : name_(std::move(name)), journal_(journal), behaviour_(std::move(behaviour)) {}
    // Leaves "name>" on entry and "name<" on exit, so a second action starting in between would
    // show in the journal. maxDepth above 1 means that calls overlapped or that the store was
    // entered again from its own behaviour.
    void process(const ActionPtr& action) override
    {
        const int depth = ++depth_;
        maxDepth = std::max(maxDepth.load(), depth);
        journal_.Add(name_ + ">", action);
        if (behaviour_)
            behaviour_(action);
        // Invites another thread to run in the middle of the call, so that missing serialisation
        // has a chance to show.
        std::this_thread::yield();
        journal_.Add(name_ + "<", action);
        --depth_;
    }
    std::atomic<int> maxDepth{0};

private:
    std::string name_;
    Journal& journal_;
    Behaviour behaviour_;
    std::atomic<int> depth_{0};
};

// Makes a bare pointer because dispatch takes one. The tests never delete it: after the call it
// belongs to the dispatcher.
Action* MakeAction(ActionType type, int payload)
{
    return new Action{type, QVariant(payload), false};
}

// A dispatcher in a thread of its own, as the program runs it.
class DispatcherTest : public ::testing::Test {
protected:
    void TearDown() override { StopThread(); }
    // Called after the middlewares and stores are added, so the chains do not change while actions
    // run. Actions dispatched earlier are not lost: Qt moves an object's waiting events to the new
    // thread with it.
    void StartThread()
    {
        dispatcher->moveToThread(&thread);
        thread.start();
    }
    // The thread has to end before the members are destroyed, as a QThread must not be destroyed
    // while running. A test that never started it passes straight through.
    void StopThread()
    {
        if (thread.isRunning()) {
            thread.quit();
            BoundedWait::ThreadEnd(thread, "the dispatcher thread's end");
        }
    }
    // An upper bound only: on two loaded cores each of the stores' yields may cost a time slice.
    bool WaitFor(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The condition runs in the test thread, so it may read only what is guarded, such as the
        // journal.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Declared first and so destroyed last: the middlewares and stores held by the dispatcher keep
    // a reference to it.
    Journal journal;
    std::shared_ptr<flux_qt::Dispatcher> dispatcher = std::make_shared<flux_qt::Dispatcher>();
    QThread thread;
};

TEST_F(DispatcherTest, ActionsFromTwoThreadsRunOneAtATimeInFifoOrder)
{
    dispatcher->AddMiddleware(std::make_shared<TestMiddleware>("m1", journal));
    dispatcher->AddMiddleware(std::make_shared<TestMiddleware>("m2", journal));
    auto first = std::make_shared<TestStore>("s1", journal);
    auto second = std::make_shared<TestStore>("s2", journal);
    dispatcher->AddStore(first);
    dispatcher->AddStore(second);
    StartThread();

    constexpr int PerThread = 300;
    // Each sender uses an action type of its own, so the type tells later which thread an action
    // came from.
    auto sender = [this](ActionType type) {
        for (int i = 0; i < PerThread; ++i)
            dispatcher->dispatch(MakeAction(type, i));
    };
    BoundedWait::Thread a(sender, ActionType::USER_MAIN_WINDOW_PRESSED_MEASURE_BUTTON);
    BoundedWait::Thread b(sender, ActionType::SYSTEM_MEAS_COMPLETED);
    a.Join("the first sending thread to dispatch its actions");
    b.Join("the second sending thread to dispatch its actions");
    // "s2<" is the last entry an action leaves, so 600 of them mean that all actions are through.
    ASSERT_TRUE(WaitFor([this] { return journal.Count("s2<") == 2 * PerThread; }));

    // Each action passes m1, m2, s1, s2 whole before the next one reaches m1.
    const std::vector<Event> events = journal.Events();
    // Six entries for each of 2 * 300 actions, 3600 in all.
    ASSERT_EQ(events.size(), std::size_t{6 * 2 * PerThread});
    const char* steps[] = {"m1", "m2", "s1>", "s1<", "s2>", "s2<"};
    std::map<ActionType, int> next;
    for (std::size_t i = 0; i < events.size(); i += 6) {
        for (std::size_t k = 0; k < 6; ++k) {
            ASSERT_EQ(events[i + k].where, steps[k]) << "at " << i + k;
            ASSERT_EQ(events[i + k].type, events[i].type) << "at " << i + k;
            ASSERT_EQ(events[i + k].payload, events[i].payload) << "at " << i + k;
        }
        // Order is checked for each type by itself, since the two senders may mix in any way.
        EXPECT_EQ(events[i].payload, next[events[i].type]++);  // each sender's order is kept
    }
    EXPECT_EQ(first->maxDepth, 1);
    EXPECT_EQ(second->maxDepth, 1);
}

TEST_F(DispatcherTest, AMiddlewarePassesReplacesOrSwallows)
{
    const ActionPtr replacement = Action::Create(ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT);
    const struct {
        const char* name;
        TestMiddleware::Behaviour first;
        bool laterSeesIt;
        ActionType storeSees;  // SYSTEM_SWITCH_TO_USE_CASE: the store sees nothing
    } cases[] = {
        {"pass", [](const ActionPtr& a) { return a; }, true, ActionType::USER_USB_PORT_REMOVED_INSTRUMENT},
        {"replace", [&](const ActionPtr&) { return replacement; }, true,
         ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT},
        {"swallow", [](const ActionPtr&) { return ActionPtr(); }, false, ActionType::SYSTEM_SWITCH_TO_USE_CASE},
    };
    for (const auto& c : cases) {
        // Declared before the dispatcher, whose middlewares and store refer to it.
        Journal local;
        flux_qt::Dispatcher direct;  // runs in this thread's event loop
        direct.AddMiddleware(std::make_shared<TestMiddleware>("first", local, c.first));
        direct.AddMiddleware(std::make_shared<TestMiddleware>("later", local));
        direct.AddStore(std::make_shared<TestStore>("store", local));
        direct.dispatch(MakeAction(ActionType::USER_USB_PORT_REMOVED_INSTRUMENT, 7));
        // dispatch has only queued the action; this runs it.
        QCoreApplication::processEvents();

        std::vector<Event> seen = local.Events();
        ASSERT_FALSE(seen.empty()) << c.name;
        EXPECT_EQ(seen[0].type, ActionType::USER_USB_PORT_REMOVED_INSTRUMENT) << c.name;
        // An empty pointer ends the chain, so the first middleware's own entry is the only one.
        if (!c.laterSeesIt) {
            EXPECT_EQ(seen.size(), 1u) << c.name;
            continue;
        }
        // The entries are "first", "later", "store>" and "store<". The first is left out of the
        // type check below because it saw the original action even when it replaced it.
        ASSERT_EQ(seen.size(), 4u) << c.name;
        EXPECT_EQ(seen[1].where, "later") << c.name;
        for (std::size_t i = 1; i < seen.size(); ++i)
            EXPECT_EQ(seen[i].type, c.storeSees) << c.name << " event " << i;
    }
}

TEST_F(DispatcherTest, AnActionDispatchedByAStoreQueuesBehindThoseWaiting)
{
    // Dispatches from inside process. The new action must wait its turn: run at once, it would
    // give 1, 99, 2, 3 and a depth of 2. Its payload of 99 does not set off another one.
    auto store = std::make_shared<TestStore>("s", journal, [this](const ActionPtr& action) {
        if (action->payload.toInt() == 1)
            dispatcher->dispatch(MakeAction(ActionType::SYSTEM_PUSH_USE_CASE, 99));
    });
    dispatcher->AddStore(store);
    // Three actions wait before the dispatcher's thread runs.
    for (int i = 1; i <= 3; ++i)
        dispatcher->dispatch(MakeAction(ActionType::SYSTEM_TIMER_FIRED, i));
    StartThread();
    // Three actions from the test and one from the store.
    ASSERT_TRUE(WaitFor([this] { return journal.Count("s<") == 4; }));

    std::vector<int> order;
    for (const Event& e : journal.Events())
        if (e.where == "s>")
            order.push_back(e.payload);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 99}));
    EXPECT_EQ(store->maxDepth, 1);
}

TEST_F(DispatcherTest, EmptyChainsAndNullActions)
{
    // No middlewares: straight to the store. A null action is dropped and the next one still runs.
    auto store = std::make_shared<TestStore>("s", journal);
    dispatcher->AddStore(store);
    StartThread();
    dispatcher->dispatch(nullptr);
    dispatcher->dispatch(MakeAction(ActionType::SYSTEM_MEAS_FAILED, 5));
    ASSERT_TRUE(WaitFor([this] { return journal.Count("s<") == 1; }));
    // The first entry is already the second action, so the null one never reached the store.
    EXPECT_EQ(journal.Events().front().payload, 5);

    // No stores: the middlewares see the action and it is dropped.
    Journal local;
    flux_qt::Dispatcher noStores;
    noStores.AddMiddleware(std::make_shared<TestMiddleware>("m", local));
    noStores.dispatch(MakeAction(ActionType::SYSTEM_MEAS_FAILED, 6));
    QCoreApplication::processEvents();
    ASSERT_EQ(local.Events().size(), 1u);
    EXPECT_EQ(local.Events().front().payload, 6);
}

TEST(FluxAction, CreateMakesAnEmptyAction)
{
    const ActionPtr action = Action::Create(ActionType::SYSTEM_START_CURRENT_USE_CASE);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->type, ActionType::SYSTEM_START_CURRENT_USE_CASE);
    // An invalid QVariant, which differs from one holding 0 or an empty text.
    EXPECT_FALSE(action->payload.isValid());
    EXPECT_FALSE(action->flag);
}

TEST(StateChangePayloadTest, SurvivesAQVariantRoundTripWithItsFollowUpAction)
{
    const ActionPtr followUp = Action::Create(ActionType::USER_MAIN_WINDOW_PRESSED_MEASURE_BUTTON);
    Action request{ActionType::SYSTEM_PUSH_USE_CASE,
                   QVariant::fromValue(StateChangePayload{UseCaseType::Idle, UseCaseType::SingleMeasure, followUp}),
                   false};
    // Copying the action copies the payload, but the follow-up action inside is a shared pointer,
    // so both copies lead to the same object. That is why the pointers themselves are compared.
    const Action copy = request;  // the payload travels by value

    const StateChangePayload read = StateChangePayload::FromAction(copy);
    EXPECT_EQ(read.from, UseCaseType::Idle);
    EXPECT_EQ(read.to, UseCaseType::SingleMeasure);
    EXPECT_EQ(read.followUpAction.get(), followUp.get());
    EXPECT_STREQ(QMetaType::fromType<StateChangePayload>().name(), "StateChangePayload");
}

TEST(StateChangePayloadTest, OtherPayloadsReadAsTheDefault)
{
    // No payload, a number and a text: none holds a StateChangePayload. The reader then gets
    // LaunchApp on both sides and no follow-up, without an error to tell it that the payload was
    // of another type.
    const QVariant payloads[] = {QVariant(), QVariant(5), QVariant(QStringLiteral("push"))};
    for (const QVariant& payload : payloads) {
        const StateChangePayload read =
            StateChangePayload::FromAction(Action{ActionType::SYSTEM_POP_USE_CASE, payload, false});
        EXPECT_EQ(read.from, UseCaseType::LaunchApp) << payload.typeName();
        EXPECT_EQ(read.to, UseCaseType::LaunchApp) << payload.typeName();
        EXPECT_FALSE(read.followUpAction) << payload.typeName();
    }
}

} // namespace
