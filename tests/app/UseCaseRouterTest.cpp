// The use-case stacks and the routing of actions, with recording operations and a scripted
// device list.

#include "app/ActionCreator.h"
#include "app/BaseState.h"
#include "app/IUserOperation.h"
#include "app/UseCaseRouter.h"
#include "app/flux/Dispatcher.h"
#include "app/records/MetaTypes.h"

#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using flux_qt::Action;
using ActionPtr = std::shared_ptr<Action>;

// One entry of the journal: which operation was handed which action. The pointer is kept as well
// as the type, so a test can check that the very same action object arrived, as the follow-up
// tests do.
struct Delivery {
    UseCaseType to;
    ActionPtr action;
};

// A user operation that records what it is given and may answer with requests.
class RecordingOperation : public QObject, public IUserOperation<>, private BaseState {
public:
    using Reaction = std::function<void(RecordingOperation&, const ActionPtr&)>;

    // `id` goes to the base, and `process` reads it back from there. The member `journal` is a
    // reference bound to the caller's vector, so that vector must outlive the operation.
    RecordingOperation(UseCaseType id, std::shared_ptr<IActionCreator> creator, std::vector<Delivery>& journal)
        : BaseState(id, std::move(creator))
        , journal(journal)
    {
    }
    void process(const ActionPtr& action) override
    {
        // The entry is written before the reaction runs, so the journal shows an action ahead of
        // whatever the reaction to it sets off.
        journal.push_back({id, action});
        if (react)
            react(*this, action);
    }

    using BaseState::PopUseCase;
    using BaseState::PushUseCase;
    using BaseState::SwitchUseCase;

    // Empty unless a test sets it, in which case the operation just records. Because BaseState is
    // a private base, the using declarations above are what let a reaction call the request
    // methods.
    Reaction react;

private:
    // Shared by all operations of a fixture, which gives one order of deliveries across all stacks
    // rather than one per operation.
    std::vector<Delivery>& journal;
};

// Stands in for the device search: tests fill `devices` with what the next query should report and
// read `refreshes` to see how often a refresh was asked for.
class FakeDiscovery final : public IDiscoveryUtil {
public:
    VQX::RetCode RefreshDeviceList() override
    {
        // The refresh leaves `devices` as the test set it; counting is all that happens here.
        ++refreshes;
        return {};
    }
    std::vector<App::DeviceInfo> GetDeviceList() override { return devices; }
    int GetOldFirmwareDeviceCount() override { return 0; }
    int GetModelBDeviceCount() override { return 0; }

    int refreshes = 0;
    std::vector<App::DeviceInfo> devices;
};

// Sets just the serial number, since that is what the USB cases compare; the other fields keep
// their defaults.
App::DeviceInfo Device(const std::string& serial)
{
    App::DeviceInfo device;
    device.description.serialNumber = serial;
    return device;
}

// The store's part of the routing without its thread hop: the dispatcher runs on this thread,
// hands each action to the router, and the operations' requests go through a real creator.
class Routing : public ::testing::Test, public flux_qt::Store {
protected:
    // Connects the real dispatcher, creator and router with this fixture in the store's place. The
    // members are already constructed when the body runs, so the operations can take `creator` and
    // `journal` here.
    Routing()
    {
        App::RegisterMetaTypes();
        UseCaseRouter::OperationTable table;
        // Unassigned is passed over: its slot in `operations` stays null and the table gets no
        // entry for it, which the tests of missing operations depend on.
        for (int value = 0; value <= 30; ++value) {
            if (value == static_cast<int>(UseCaseType::Unassigned))
                continue;
            const auto id = static_cast<UseCaseType>(value);
            operations[value] = std::make_shared<RecordingOperation>(id, creator, journal);
            table[id] = operations[value];
        }
        // The router can be built only now, once the table is filled. It gets the address of
        // `storeSignals`, which is declared before `router` and so is destroyed after it.
        router.emplace(table, data, discovery, &storeSignals);
        // The aliasing constructor with an empty owner gives a non-null pointer that owns nothing.
        // An ordinary shared_ptr to `this` would delete the fixture, which belongs to the test
        // framework.
        dispatcher->AddStore(std::shared_ptr<flux_qt::Store>(std::shared_ptr<void>(), this));
    }

    // Called by the dispatcher for each queued action; routing happens directly within the call,
    // so the journal is complete when the call returns.
    void process(const ActionPtr& action) override { router->Route(action); }

    // Runs every queued action, including those queued while running.
    std::vector<Delivery> Run()
    {
        // Queued calls wait as MetaCall events of the dispatcher, and no event loop runs in these
        // tests, so they are delivered by hand. Several rounds leave room for chains, such as a
        // button press that leads to a push, whose start action leads to another push.
        for (int round = 0; round < 20; ++round)
            QCoreApplication::sendPostedEvents(dispatcher.get(), QEvent::MetaCall);
        // Hands out the journal and leaves it empty, so each call answers just what was delivered
        // since the previous one.
        return std::exchange(journal, {});
    }

    // The enum value is the index. The id must lie within 0 to 30 and not be Unassigned, whose
    // slot holds a null pointer.
    RecordingOperation& Op(UseCaseType id) { return *operations[static_cast<int>(id)]; }

    // Sets up the stacks by requests from nowhere, then forgets what was delivered.
    void Start(std::initializer_list<UseCaseType> pushes)
    {
        // The pushed id decides on the stack, so one list can fill several stacks; ids of the same
        // stack end up with the last one on top. Nothing is cleared first: a second call adds to
        // the stacks as they are.
        for (UseCaseType id : pushes)
            creator->SystemPushUseCase({UseCaseType::None, id, nullptr});
        // The result is dropped on purpose. This empties the journal of the start actions, so the
        // next Run() shows the test's own actions alone.
        Run();
    }

    // Lists the ids on one stack from the top down; an entry without an operation appears as
    // Unassigned.
    std::vector<UseCaseType> Stack(int stackId) const
    {
        // A std::stack can be read only by popping it, so a copy is taken apart and the router's
        // own stack stays as it was.
        auto copy = router->Stacks()[stackId];
        std::vector<UseCaseType> ids;  // top first
        for (; !copy.empty(); copy.pop()) {
            // The cast of a null pointer gives null, which is how an empty entry on the stack is
            // told from a real operation.
            const auto* op = dynamic_cast<const RecordingOperation*>(copy.top().get());
            ids.push_back(op ? FindId(op) : UseCaseType::Unassigned);
        }
        return ids;
    }

    UseCaseType FindId(const RecordingOperation* op) const
    {
        // Compares addresses, so the answer is the fixture's own instance and not merely one with
        // an equal id. The null slot of Unassigned cannot match, as Stack() passes non-null
        // pointers.
        for (int value = 0; value <= 30; ++value)
            if (operations[value].get() == op)
                return static_cast<UseCaseType>(value);
        return UseCaseType::Unassigned;
    }

    // Gives the warning and error lines as "category: text" in the order they were logged. The
    // capture is never cleared, so the list covers the whole test so far and later checks must
    // repeat the earlier lines.
    QStringList Warnings() const
    {
        QStringList texts;
        for (const auto& line : log.Lines())
            if (line.category == QStringLiteral("WarningLog") || line.category == QStringLiteral("ErrorLog"))
                texts << line.category + QStringLiteral(": ") + line.text;
        return texts;
    }

    // The pair of lines logged when an action meets a stack without a usable top: the first names
    // the stack, the second is general. Both appear once per such stack and action.
    static QStringList NoActiveUseCase(int stackId)
    {
        return {QStringLiteral("WarningLog: MainApplication::process: unhandled Action; no active Use Case at Stack #")
                    + QString::number(stackId),
                QStringLiteral("WarningLog: MainApplication::process: No active Use Case!")};
    }

    // Declared first, so it is constructed before the objects whose log lines it collects and
    // destroyed after them.
    const LogCapture log;
    std::shared_ptr<flux_qt::Dispatcher> dispatcher = std::make_shared<flux_qt::Dispatcher>();
    std::shared_ptr<ActionCreator> creator = std::make_shared<ActionCreator>(dispatcher);
    std::shared_ptr<App::ApplicationData> data = std::make_shared<App::ApplicationData>();
    std::shared_ptr<FakeDiscovery> discovery = std::make_shared<FakeDiscovery>();
    StoreSignals storeSignals;
    std::vector<Delivery> journal;
    // Indexed by the numeric value of UseCaseType, 0 to 30.
    std::shared_ptr<RecordingOperation> operations[31];
    // Optional because its constructor needs the finished table, which exists only in the body of
    // the fixture's constructor.
    std::optional<UseCaseRouter> router;
};

using Deliveries = std::vector<std::pair<UseCaseType, ActionType>>;

// Reduces deliveries to receiver and action type. Actions made inside the creator have addresses a
// test cannot know beforehand, so whole entries could not be compared.
Deliveries Summary(const std::vector<Delivery>& deliveries)
{
    Deliveries summary;
    for (const Delivery& d : deliveries)
        summary.emplace_back(d.to, d.action->type);
    return summary;
}

// Lookups

struct StackCase {
    // A plain int, so that values such as 40 and -1 can be listed beside the real ones.
    int useCase;
    int stack;
    // Whether the lookup logs an error. Stack 0 is also the answer for unknown values, so the log
    // line is what tells a fallback from a proper result.
    bool errorLine;
};

class StackLookup : public ::testing::TestWithParam<StackCase> {};

TEST_P(StackLookup, GivesTheStackAndFlagsValuesWithoutAnOperation)
{
    // Local to the test, and compared as a whole below: any further log line would fail the case.
    const LogCapture log;
    const StackCase& c = GetParam();
    EXPECT_EQ(UseCaseRouter::GetStackIDForType(static_cast<UseCaseType>(c.useCase)), c.stack);
    QStringList expected;
    if (c.errorLine)
        expected << QStringLiteral("ErrorLog: MainApplication::GetStackIDForType: Error: Unhandled UseCaseType. Add "
                                   "your UseCaseType to this function.");
    EXPECT_EQ(log.Texts(), expected);
}

// Values 6, 32, 40 and -1 fall back to stack 0 with an error line. Value 31 gives stack 0 without
// one, although the operation lookup finds nothing for it.
INSTANTIATE_TEST_SUITE_P(Values, StackLookup,
                         ::testing::Values(StackCase{0, 0, false}, StackCase{5, 0, false}, StackCase{6, 0, true},
                                           StackCase{7, 2, false}, StackCase{10, 0, false}, StackCase{11, 3, false},
                                           StackCase{19, 0, false}, StackCase{20, 1, false}, StackCase{21, 1, false},
                                           StackCase{22, 1, false}, StackCase{23, 1, false}, StackCase{24, 0, false},
                                           StackCase{30, 0, false}, StackCase{31, 0, false}, StackCase{32, 0, true},
                                           StackCase{40, 0, true}, StackCase{-1, 0, true}),
                         [](const ::testing::TestParamInfo<StackCase>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "UseCase-1" would be rejected. All negative values share one name,
                             // and names must be unique, so the list can hold just one of them.
                             const int value = info.param.useCase;
                             return value < 0 ? std::string("Negative") : "UseCase" + std::to_string(value);
                         });

TEST_F(Routing, OperationLookupFindsTheStoresInstanceOrNothing)
{
    for (int value = 0; value <= 30; ++value) {
        // Value 6 has no operation and is checked below with the values past the end of the table.
        if (value != 6) {
            EXPECT_EQ(router->GetUseCaseForType(static_cast<UseCaseType>(value)), operations[value]) << value;
        }
    }
    for (int value : {6, 31, 32, 40})
        EXPECT_EQ(router->GetUseCaseForType(static_cast<UseCaseType>(value)), nullptr) << value;
}

// Requests

TEST_F(Routing, TheStartUpPushStartsTheLaunchOperationAlone)
{
    creator->SystemPushUseCase({UseCaseType::None, UseCaseType::LaunchApp, nullptr});
    EXPECT_EQ(Summary(Run()), (Deliveries{{UseCaseType::LaunchApp, ActionType::SYSTEM_START_CURRENT_USE_CASE}}));
    EXPECT_EQ(Stack(0), std::vector<UseCaseType>{UseCaseType::LaunchApp});
    // The push must leave stacks 1 and up untouched.
    for (int stackId = 1; stackId < UseCaseRouter::StackCount; ++stackId)
        EXPECT_TRUE(Stack(stackId).empty());
}

TEST_F(Routing, APushStartsOnlyTheNewTopAndLaterActionsReachBothStacksInOrder)
{
    Start({UseCaseType::Idle});
    creator->SystemPushUseCase({UseCaseType::Idle, UseCaseType::SingleMeasure, nullptr});
    // Idle gets nothing although it is still the top of stack 0: the start action goes to the
    // stack that was pushed to, not to all of them.
    EXPECT_EQ(Summary(Run()), (Deliveries{{UseCaseType::SingleMeasure, ActionType::SYSTEM_START_CURRENT_USE_CASE}}));
    EXPECT_EQ(Stack(1), std::vector<UseCaseType>{UseCaseType::SingleMeasure});

    creator->SystemTimerFired();
    // An ordinary action is delivered once per occupied stack, stack 0 before stack 1.
    EXPECT_EQ(Summary(Run()), (Deliveries{{UseCaseType::Idle, ActionType::SYSTEM_TIMER_FIRED},
                                          {UseCaseType::SingleMeasure, ActionType::SYSTEM_TIMER_FIRED}}));
}

TEST_F(Routing, APushWithAFollowUpDeliversItInPlaceOfTheStart)
{
    Start({UseCaseType::Idle});
    const ActionPtr followUp = Action::Create(ActionType::USER_MAIN_WINDOW_PRESSED_MEASURE_BUTTON);
    creator->SystemPushUseCase({UseCaseType::Idle, UseCaseType::MeasureSetting, followUp});
    const auto deliveries = Run();
    // Exactly one delivery means that no start action came along with the follow-up.
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].to, UseCaseType::MeasureSetting);
    // Compares pointers: the action given with the request is passed on as it is, not rebuilt.
    EXPECT_EQ(deliveries[0].action, followUp);
}

TEST_F(Routing, APopContinuesTheOperationBelowWithTheFollowUpOrAContinueAction)
{
    Start({UseCaseType::Idle, UseCaseType::SingleMeasure, UseCaseType::SubSingleMeasure});
    const ActionPtr followUp = Action::Create(ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT);
    // The first id of a pop decides which stack is popped, here stack 1; the second is None
    // because a pop has no target.
    creator->SystemPopUseCase({UseCaseType::SubSingleMeasure, UseCaseType::None, followUp});
    auto deliveries = Run();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].to, UseCaseType::SingleMeasure);
    EXPECT_EQ(deliveries[0].action, followUp);

    // Builds on the stacks left by the first half: SubSingleMeasure goes back on top of
    // SingleMeasure, and this time the pop carries no follow-up, so a continue action is made
    // instead.
    Start({UseCaseType::SubSingleMeasure});
    creator->SystemPopUseCase({UseCaseType::SubSingleMeasure, UseCaseType::None, nullptr});
    EXPECT_EQ(Summary(Run()),
              (Deliveries{{UseCaseType::SingleMeasure, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE}}));
    EXPECT_EQ(Stack(1), std::vector<UseCaseType>{UseCaseType::SingleMeasure});
    EXPECT_EQ(Stack(0), std::vector<UseCaseType>{UseCaseType::Idle});
}

// With nothing left below, there is no operation to continue. Unlike a pop on a stack that was
// already empty, this is a normal end and logs no warning.
TEST_F(Routing, APopThatEmptiesItsStackDeliversToNobodyQuietly)
{
    Start({UseCaseType::Idle, UseCaseType::SingleMeasure});
    creator->SystemPopUseCase({UseCaseType::SingleMeasure, UseCaseType::None, nullptr});
    EXPECT_TRUE(Run().empty());
    EXPECT_TRUE(Stack(1).empty());
    EXPECT_TRUE(Warnings().isEmpty());
}

TEST_F(Routing, ASwitchReplacesTheTopAndStartsItWithoutTheFollowUp)
{
    Start({UseCaseType::LaunchApp, UseCaseType::SelectMeasDevice});
    // The timer action given as follow-up must not show up in the deliveries: after a switch the
    // new top gets the start action, whereas a push would have delivered the follow-up.
    creator->SystemSwitchToUseCase({UseCaseType::SelectMeasDevice, UseCaseType::Connect,
                                    Action::Create(ActionType::SYSTEM_TIMER_FIRED)});
    EXPECT_EQ(Summary(Run()), (Deliveries{{UseCaseType::Connect, ActionType::SYSTEM_START_CURRENT_USE_CASE}}));
    // Top first: Connect took the place of SelectMeasDevice, while LaunchApp below was neither
    // removed nor told.
    EXPECT_EQ(Stack(0), (std::vector<UseCaseType>{UseCaseType::Connect, UseCaseType::LaunchApp}));
}

TEST_F(Routing, APopOrSwitchOnAnEmptyStackIsIgnoredWithAWarning)
{
    Start({UseCaseType::Idle});
    creator->SystemPopUseCase({UseCaseType::SingleMeasure, UseCaseType::None, nullptr});
    creator->SystemSwitchToUseCase({UseCaseType::ColorSelectData, UseCaseType::ColorWindow, nullptr});
    EXPECT_TRUE(Run().empty());
    // The switch is reported for stack 2, that of the id being left (ColorSelectData), and not for
    // stack 3, that of the target ColorWindow.
    EXPECT_EQ(Warnings(), NoActiveUseCase(1) + NoActiveUseCase(2));
    EXPECT_EQ(Stack(0), std::vector<UseCaseType>{UseCaseType::Idle});
    EXPECT_TRUE(Stack(1).empty());
    EXPECT_TRUE(Stack(3).empty());

    // The stacks still work.
    creator->SystemPushUseCase({UseCaseType::Idle, UseCaseType::ColorWindow, nullptr});
    EXPECT_EQ(Summary(Run()), (Deliveries{{UseCaseType::ColorWindow, ActionType::SYSTEM_START_CURRENT_USE_CASE}}));
}

TEST_F(Routing, AUseCaseWithoutAnOperationLeavesAnEmptyEntryUntilItIsPopped)
{
    Start({UseCaseType::Idle, UseCaseType::SingleMeasure});
    // The stack lookup knows no stack for this id and falls back to 0, so an entry without an
    // operation lands on top of Idle.
    creator->SystemPushUseCase({UseCaseType::Idle, UseCaseType::Unassigned, nullptr});
    EXPECT_TRUE(Run().empty());
    QStringList expected{QStringLiteral("ErrorLog: MainApplication::GetStackIDForType: Error: Unhandled "
                                        "UseCaseType. Add your UseCaseType to this function.")};
    // The error comes first because the stack is looked up before the start action is sent.
    expected += NoActiveUseCase(0);  // the start action finds the empty entry
    EXPECT_EQ(Warnings(), expected);
    EXPECT_EQ(Stack(0), (std::vector<UseCaseType>{UseCaseType::Unassigned, UseCaseType::Idle}));

    // Ordinary actions still reach the other stacks.
    creator->SystemTimerFired();
    // Idle is hidden below the empty entry and gets nothing, but the gap on stack 0 does not keep
    // the action from stack 1.
    EXPECT_EQ(Summary(Run()), (Deliveries{{UseCaseType::SingleMeasure, ActionType::SYSTEM_TIMER_FIRED}}));
    EXPECT_EQ(Warnings(), expected + NoActiveUseCase(0));

    // Idle names stack 0 here. The pop removes the empty entry above it, not Idle itself, which
    // then continues.
    creator->SystemPopUseCase({UseCaseType::Idle, UseCaseType::None, nullptr});
    EXPECT_EQ(Summary(Run()), (Deliveries{{UseCaseType::Idle, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE}}));
}

TEST_F(Routing, OrdinaryActionsReachTheTopOfEachStackFromStackZeroUp)
{
    // The pushes run from the highest stack to the lowest, so the expected order below can come
    // only from the stack numbers and not from the order of pushing.
    Start({UseCaseType::ColorWindow, UseCaseType::ColorSelectData, UseCaseType::IntervalMeasure,
           UseCaseType::Idle});
    creator->UserMainWindowPressedEscKey();
    EXPECT_EQ(Summary(Run()), (Deliveries{{UseCaseType::Idle, ActionType::USER_MAIN_WINDOW_PRESSED_ESC_KEY},
                                          {UseCaseType::IntervalMeasure, ActionType::USER_MAIN_WINDOW_PRESSED_ESC_KEY},
                                          {UseCaseType::ColorSelectData, ActionType::USER_MAIN_WINDOW_PRESSED_ESC_KEY},
                                          {UseCaseType::ColorWindow, ActionType::USER_MAIN_WINDOW_PRESSED_ESC_KEY}}));
}

TEST_F(Routing, RequestsTakeTheirPlaceInTheQueue)
{
    // Three actions are queued before any is handled. The first still finds Idle on top; the push
    // is carried out next, so the third reaches ListItemSelect on the same stack and no longer
    // Idle.
    Start({UseCaseType::Idle});
    creator->UserMainWindowPressedListTab();
    creator->SystemPushUseCase({UseCaseType::Idle, UseCaseType::ListItemSelect, nullptr});
    creator->UserMainWindowPressedListTrendTab();
    EXPECT_EQ(Summary(Run()),
              (Deliveries{{UseCaseType::Idle, ActionType::USER_MAIN_WINDOW_PRESSED_LIST_TAB},
                          {UseCaseType::ListItemSelect, ActionType::SYSTEM_START_CURRENT_USE_CASE},
                          {UseCaseType::ListItemSelect, ActionType::USER_MAIN_WINDOW_PRESSED_LIST_TREND_TAB}}));
}

TEST_F(Routing, AMeasurementRunsThroughItsOperationsAndHandsTheLossOfTheInstrumentDown)
{
    // The reactions play the part of real operations: Idle starts a measurement on the button,
    // SingleMeasure starts its sub-step once started, and both measuring operations pop themselves
    // when the instrument is lost.
    Op(UseCaseType::Idle).react = [](RecordingOperation& op, const ActionPtr& action) {
        if (action->type == ActionType::USER_MAIN_WINDOW_PRESSED_MEASURE_BUTTON)
            op.PushUseCase(UseCaseType::SingleMeasure);
    };
    Op(UseCaseType::SingleMeasure).react = [](RecordingOperation& op, const ActionPtr& action) {
        if (action->type == ActionType::SYSTEM_START_CURRENT_USE_CASE)
            op.PushUseCase(UseCaseType::SubSingleMeasure);
        else if (action->type == ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT)
            op.PopUseCase(action);
    };
    Op(UseCaseType::SubSingleMeasure).react = [](RecordingOperation& op, const ActionPtr& action) {
        if (action->type == ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT)
            op.PopUseCase(action);
    };
    Start({UseCaseType::Idle});
    // The fake device list stays empty, so the removal report below finds this device missing and
    // becomes the loss of the active instrument.
    data->connectedDevice = std::make_shared<App::DeviceInfo>(Device("10001234"));

    creator->UserMainWindowPressedMeasureButton();
    EXPECT_EQ(Summary(Run()),
              (Deliveries{{UseCaseType::Idle, ActionType::USER_MAIN_WINDOW_PRESSED_MEASURE_BUTTON},
                          {UseCaseType::SingleMeasure, ActionType::SYSTEM_START_CURRENT_USE_CASE},
                          {UseCaseType::SubSingleMeasure, ActionType::SYSTEM_START_CURRENT_USE_CASE}}));
    EXPECT_EQ(Stack(1), (std::vector<UseCaseType>{UseCaseType::SubSingleMeasure, UseCaseType::SingleMeasure}));

    creator->UserUsbPortRemovedInstrument({});
    // Idle and SubSingleMeasure get the action as tops of their stacks. SingleMeasure gets it as
    // the follow-up of the pop above it and then pops as well.
    EXPECT_EQ(Summary(Run()),
              (Deliveries{{UseCaseType::Idle, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT},
                          {UseCaseType::SubSingleMeasure, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT},
                          {UseCaseType::SingleMeasure, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT}}));
    EXPECT_TRUE(Stack(1).empty());  // the last pop's action reached nobody
    EXPECT_EQ(Stack(0), std::vector<UseCaseType>{UseCaseType::Idle});
}

// Preprocessing of USB changes

struct UsbCase {
    // Becomes part of the test name, so it may hold only letters and digits.
    const char* name;
    ActionType received;
    // Here and in the next two fields a serial number, or nothing for a null device pointer in the
    // application data.
    std::optional<std::string> connected;
    std::optional<std::string> lastConnected;
    std::optional<std::string> selected;
    // The serials that discovery reports after the change, in list order.
    std::vector<std::string> listed;
    ActionType routed;
};

class UsbPreprocessing : public Routing, public ::testing::WithParamInterface<UsbCase> {};

TEST_P(UsbPreprocessing, RefreshesTheListAndRoutesTheChangeOrItsMeaning)
{
    const UsbCase& c = GetParam();
    Start({UseCaseType::Idle});
    auto device = [](const std::optional<std::string>& serial) {
        // Without a serial the result is a null pointer, not a device with an empty serial.
        return serial ? std::make_shared<App::DeviceInfo>(Device(*serial)) : nullptr;
    };
    data->connectedDevice = device(c.connected);
    data->lastConnectedDevice = device(c.lastConnected);
    data->selectedDevice = device(c.selected);
    for (const std::string& serial : c.listed)
        discovery->devices.push_back(Device(serial));

    // The table uses just the two USB actions, so anything but a removal is an insertion.
    if (c.received == ActionType::USER_USB_PORT_REMOVED_INSTRUMENT)
        creator->UserUsbPortRemovedInstrument({QStringLiteral("PATH")});
    else
        creator->UserUsbPortInsertedInstrument({QStringLiteral("PATH")});
    EXPECT_EQ(Summary(Run()), (Deliveries{{UseCaseType::Idle, c.routed}}));
    // One refresh per USB change, whether or not the action is then turned into another one.
    EXPECT_EQ(discovery->refreshes, 1);
    // Must stop the test on a mismatch, as the loop below indexes the list by the expected size.
    ASSERT_EQ(data->deviceList.size(), c.listed.size());
    for (std::size_t i = 0; i < c.listed.size(); ++i)
        EXPECT_EQ(data->deviceList[i].description.serialNumber, c.listed[i]);
}

// Short names that keep each row of the table below on one line.
constexpr ActionType Removed = ActionType::USER_USB_PORT_REMOVED_INSTRUMENT;
constexpr ActionType Inserted = ActionType::USER_USB_PORT_INSERTED_INSTRUMENT;
constexpr ActionType Lost = ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT;
constexpr ActionType Back = ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT;

// With A1 connected, a removal that leaves {B2, A1} stays a removal, while one that leaves {B2}
// becomes Lost. "a1" and "A1 " do not count as A1. An insertion becomes Back when the last
// connected serial is listed and no device is selected; with B2 selected it stays an insertion.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsbPreprocessing,
    ::testing::Values(
        UsbCase{"RemovalWithoutConnection", Removed, {}, {}, {}, {}, Removed},
        UsbCase{"RemovalOfAnotherDevice", Removed, "A1", {}, {}, {"B2", "A1"}, Removed},
        UsbCase{"RemovalOfTheConnectedDevice", Removed, "A1", {}, {}, {"B2"}, Lost},
        UsbCase{"RemovalOfTheOnlyDevice", Removed, "A1", {}, {}, {}, Lost},
        UsbCase{"RemovalSerialComparedByteWise", Removed, "A1", {}, {}, {"a1", "A1 "}, Lost},
        UsbCase{"InsertionWithNothingLost", Inserted, {}, {}, {}, {"A1"}, Inserted},
        UsbCase{"InsertionOfTheLostDevice", Inserted, {}, "A1", {}, {"B2", "A1"}, Back},
        UsbCase{"InsertionWhileADeviceIsSelected", Inserted, {}, "A1", "B2", {"A1"}, Inserted},
        UsbCase{"InsertionOfAnotherDevice", Inserted, {}, "A1", {}, {"B2"}, Inserted}),
    [](const ::testing::TestParamInfo<UsbCase>& info) { return std::string(info.param.name); });

// Actions the store consumes

TEST_F(Routing, MessageBoxReportsBecomeStoreSignalsAndReachNoOperation)
{
    Start({UseCaseType::Idle});
    // The spies must exist before Run(), since they count just the signals emitted while they are
    // connected.
    QSignalSpy shown(&storeSignals, &StoreSignals::broadcast_UpdateUiForShowingMsgBox);
    QSignalSpy hidden(&storeSignals, &StoreSignals::broadcast_UpdateUiForHidingMsgBox);
    creator->SystemMessageDialogShow();
    creator->SystemMessageDialogHide();
    creator->SystemMessageDialogShow();
    EXPECT_TRUE(Run().empty());
    EXPECT_EQ(shown.count(), 2);
    EXPECT_EQ(hidden.count(), 1);
}

TEST_F(Routing, TheMainWindowsDataReportSetsItsReadyFlag)
{
    Start({UseCaseType::Idle});
    // The flag starts as true in a fresh record, so it is cleared first; otherwise the check would
    // pass without the action doing anything.
    data->mainWindowReadyForData = false;
    creator->SystemMainWindowAddedMeasData();
    EXPECT_TRUE(Run().empty());
    EXPECT_TRUE(data->mainWindowReadyForData);
}

TEST_F(Routing, TheMeasureButtonStatusIsReadAsAFlag)
{
    Start({UseCaseType::Idle});
    // Payloads follow the conversion of QVariant to bool: the text "false" and the number 0 give
    // false, and so do an empty variant and a type that has no such conversion.
    const struct {
        QVariant payload;
        bool enabled;
    } cases[] = {
        {QVariant(true), true},           {QVariant(false), false},
        {QVariant(1), true},              {QVariant(0), false},
        {QVariant(QStringLiteral("true")), true}, {QVariant(QStringLiteral("false")), false},
        {QVariant(), false},              {QVariant::fromValue(App::MeasStatusPayload{}), false},
    };
    for (const auto& c : cases) {
        // Preset to the opposite, so that a case passes only if the action really writes the flag.
        data->measureButtonEnabled = !c.enabled;
        // Routed directly rather than through the creator, so that the payload can have any type.
        router->Route(std::make_shared<Action>(
            Action{ActionType::SYSTEM_MAIN_WINDOW_UPDATED_MEASURE_BUTTON_STATUS, c.payload, false}));
        EXPECT_EQ(data->measureButtonEnabled, c.enabled) << c.payload.typeName();
    }
    // Direct routing would fill the journal too, so this covers all the cases above: none of them
    // reached Idle.
    EXPECT_TRUE(Run().empty());
}

} // namespace
