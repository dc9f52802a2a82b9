// The store: its members after construction, the move to its own thread, the action hand-off and
// the release of everything at the end.
#include "StoreFixture.h"

#include "support/LogCapture.h"
#include "support/BoundedQtWait.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Ties the shared store objects to a thread that a test may move the store to. A test prepares the
// members, moves the store and only then, if it needs routing, starts the thread; tests that never
// start it leave nothing to stop.
class Store : public ::testing::Test, protected StoreObjects {
protected:
    // Runs after a failed ASSERT too, when the body did not reach its own quit. The quit has to
    // come before the wait, since the thread's event loop would otherwise go on running.
    void TearDown() override
    {
        if (thread.isRunning()) {
            thread.quit();
            BoundedWait::ThreadEnd(thread, "the store thread's end");
        }
    }

    // Destroyed before the objects of the base class, and a QThread must not be destroyed while it
    // runs, hence the stop in TearDown.
    QThread thread;
};

// Reads the class from the object's own meta-object, so a base pointer still gives the derived
// name. A null pointer, such as a failed dynamic_cast, becomes "(none)" and shows up as a plain
// mismatch.
std::string ClassName(const QObject* object)
{
    return object ? object->metaObject()->className() : "(none)";
}

TEST_F(Store, HasOneOperationOfItsOwnClassForEveryUseCaseAndEmptyStacks)
{
    // The keys are the raw values of UseCaseType, so renumbering the enum breaks this table.
    const std::map<int, std::string> expected = {
        {0, "OP_LaunchApp"}, {1, "OP_SelectMeasDevice"}, {2, "OP_Connect"}, {3, "OP_Disconnect"},
        {4, "OP_AbnormalDisconnect"}, {5, "OP_ReflectMeasConditions"}, {7, "OP_ColorSelectData"},
        {8, "OP_MeasureSetting"}, {9, "OP_ApplicationSettings"}, {10, "OP_InstrumentUtility"},
        {11, "OP_ColorWindow"}, {12, "OP_List"}, {13, "OP_ListItemSelect"}, {14, "OP_ClearList"},
        {15, "OP_SyncScan"}, {16, "OP_PreMeas"}, {17, "OP_DarkMeas"}, {18, "OP_UserCalibMeas"},
        {19, "OP_Idle"}, {20, "OP_SingleMeasure"}, {21, "OP_IntervalMeasure"}, {22, "OP_SubSingleMeasure"},
        {23, "OP_SubAveragingMeasure"}, {24, "OP_DevicePolling"}, {25, "OP_SoftwareInformation"},
        {26, "OP_OpenManual"}, {27, "OP_ExitApp"}, {28, "OP_CopyTableBufferToClipboard"},
        {29, "OP_SaveTableBufferToCsv"}, {30, "OP_RemoveDataItem"}};
    // Addresses, not names: two use cases that shared one operation would leave fewer than 30
    // entries here.
    std::set<const void*> distinct;
    // Goes past the last entry on purpose: of these 33 values, 6, 31 and 32 are not in the table
    // and must give null.
    for (int value = 0; value <= 32; ++value) {
        const auto operation = store->GetUseCaseForType(UseCaseType(value));
        const auto found = expected.find(value);
        if (found == expected.end()) {
            EXPECT_EQ(operation, nullptr) << value;
            continue;
        }
        ASSERT_NE(operation, nullptr) << value;
        EXPECT_EQ(ClassName(dynamic_cast<QObject*>(operation.get())), found->second);
        distinct.insert(operation.get());
    }
    EXPECT_EQ(distinct.size(), expected.size());
    for (const auto& stack : store->Stacks())
        EXPECT_TRUE(stack.empty());
}

TEST_F(Store, MetaCastKnowsItsThreeNames)
{
    EXPECT_NE(store->qt_metacast("MainApplication"), nullptr);
    // qt_metacast returns a void pointer, so it has to point at the flux_qt::Store part itself;
    // comparing with the static_cast checks that address and not just that the name is known.
    EXPECT_EQ(store->qt_metacast("flux_qt::Store"), static_cast<flux_qt::Store*>(store.get()));
    EXPECT_NE(store->qt_metacast("BaseMainApplication<>"), nullptr);
}

TEST_F(Store, MovingToItsThreadTakesEveryMemberAlongAndASecondPreparationOnlyWarns)
{
    // A multiset, so that a second child of the same class makes the comparison fail instead of
    // vanishing: 30 operations and 5 helpers, 35 in all.
    const std::multiset<std::string> members = {
        "OP_Connect", "OP_Disconnect", "OP_AbnormalDisconnect", "OP_ExitApp", "OP_Idle", "OP_LaunchApp",
        "OP_ReflectMeasConditions", "OP_ColorSelectData", "OP_ColorWindow", "OP_List", "OP_ListItemSelect",
        "OP_ClearList", "OP_SelectMeasDevice", "OP_SingleMeasure", "OP_IntervalMeasure",
        "OP_SubAveragingMeasure", "OP_SubSingleMeasure", "OP_SoftwareInformation", "OP_OpenManual",
        "OP_MeasureSetting", "OP_SyncScan", "OP_PreMeas", "OP_DarkMeas", "OP_UserCalibMeas",
        "OP_ApplicationSettings", "OP_InstrumentUtility", "OP_DevicePolling", "OP_CopyTableBufferToClipboard",
        "OP_SaveTableBufferToCsv", "OP_RemoveDataItem", "MeasurementService", "DiscoveryUtil",
        "DataProfileUtil", "AppSetupInfoConfig", "MeasConditionsConfig"};
    // The members start without a parent. QObject::moveToThread takes only the object and its
    // children along, so without the preparation they would stay behind in the test's thread.
    EXPECT_TRUE(store->children().isEmpty());

    // Must come before moveToThread, which moves the children present at that moment. The thread
    // need not run for this; an object can belong to a thread that has not started.
    store->prepareMembersForMovingToThread(&thread);
    store->moveToThread(&thread);
    std::multiset<std::string> moved;
    for (const QObject* child : store->children()) {
        moved.insert(ClassName(child));
        EXPECT_EQ(child->thread(), &thread) << ClassName(child);
    }
    EXPECT_EQ(moved, members);

    // Created after the first preparation, so the comparison below covers just what the second one
    // logs.
    LogCapture log;
    store->prepareMembersForMovingToThread(&thread);
    EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("WarningLog: MainApplication::prepareMembersForMovingToThread: "
                                                      "moveToThread was already called on this object!")});
    EXPECT_EQ(store->children().size(), int(members.size()));
}

// Message-box requests are consumed by the store itself and answered by its own signals, which
// shows where and in which order the routing ran.
TEST_F(Store, ActionsHandedOverInTheDispatcherThreadAreRoutedOnceEachInTheStoreThreadInOrder)
{
    store->prepareMembersForMovingToThread(&thread);
    store->moveToThread(&thread);
    thread.start();

    std::mutex mutex;
    std::vector<std::pair<char, QThread*>> routed;  // 'S' show, 'H' hide
    // Called in the store thread while the test thread polls the count, hence the lock in both
    // lambdas.
    const auto record = [&](char kind) {
        const std::lock_guard lock(mutex);
        routed.emplace_back(kind, QThread::currentThread());
    };
    const auto count = [&] {
        const std::lock_guard lock(mutex);
        return routed.size();
    };
    // A direct connection runs the lambda in the thread that emits, so the recorded thread is the
    // one the routing ran in. A queued one would report the store's thread wherever the signal
    // came from.
    QObject::connect(store.get(), &MainApplication::broadcast_UpdateUiForShowingMsgBox, store.get(),
                     [&] { record('S'); }, Qt::DirectConnection);
    QObject::connect(store.get(), &MainApplication::broadcast_UpdateUiForHidingMsgBox, store.get(),
                     [&] { record('H'); }, Qt::DirectConnection);

    // Runs of equal actions would expose merging, and the changes between them a swapped order.
    const std::string sequence = "SSHSHHHS";
    // Stands in for the dispatcher's thread: process() is called from outside the store's thread,
    // so the store has to carry each action over by itself.
    BoundedWait::Thread sender([&] {
        for (const char kind : sequence)
            store->process(flux_qt::Action::Create(kind == 'S' ? ActionType::SYSTEM_MESSAGE_DIALOG_SHOW
                                                               : ActionType::SYSTEM_MESSAGE_DIALOG_HIDE));
    });
    sender.Join("the thread handing the actions over");
    // At least, not exactly: a surplus delivery must end the wait too, and then fails the size
    // check further down.
    ASSERT_TRUE(BoundedWait::Until([&] { return count() >= sequence.size(); }))
        << "waited " << BoundedWait::DefaultMs << " ms for every action to be routed in the store thread";
    // Nothing delivered twice: a call queued now runs after everything the routing has queued.
    std::atomic<bool> drained{false};
    QMetaObject::invokeMethod(store.get(), [&] { drained = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(BoundedWait::Until([&] { return drained.load(); }))
        << "waited " << BoundedWait::DefaultMs << " ms for the store thread's queue to drain";
    thread.quit();
    BoundedWait::ThreadEnd(thread, "the store thread's end");

    // Read without the lock from here on, as the store thread has ended and nothing writes any
    // more.
    ASSERT_EQ(routed.size(), sequence.size());
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        EXPECT_EQ(routed[i].first, sequence[i]) << i;
        EXPECT_EQ(routed[i].second, &thread) << i;
    }
}

TEST_F(Store, TheDispatcherLetsGoOfTheStoreSoThatItIsDestroyedWithItsOperations)
{
    dispatcher->AddStore(store);
    // Makes the operations QObject children of the store while shared pointers own them as well,
    // the case in which a parent's destructor could delete an object that is still shared.
    store->prepareMembersForMovingToThread(&thread);
    std::weak_ptr<MainApplication> watched = store;
    // A share of an operation held past the store's end stays valid: the store's QObject part
    // does not delete it.
    auto idle = store->GetUseCaseForType(UseCaseType::Idle);
    // Watches the operation without holding it; a QPointer turns null when its object is
    // destroyed.
    QPointer<QObject> idleObject = dynamic_cast<QObject*>(idle.get());

    // Drops the test's own shares, so that what keeps the store alive now is held by the objects
    // themselves.
    store.reset();
    creator.reset();
    EXPECT_FALSE(watched.expired()) << "the dispatcher, store and creator hold one another";

    // Has to be called before the test gives up its pointer to the dispatcher, as this call is
    // what breaks the ring of shares.
    dispatcher->ReleaseStoresAndMiddlewares();
    dispatcher.reset();
    EXPECT_TRUE(watched.expired());
    ASSERT_FALSE(idleObject.isNull());
    // The parent link is gone although the operation lives on, so `idle` holds the last share and
    // its reset destroys the object exactly once.
    EXPECT_EQ(idleObject->parent(), nullptr);
    idle.reset();
    EXPECT_TRUE(idleObject.isNull());
}

} // namespace
