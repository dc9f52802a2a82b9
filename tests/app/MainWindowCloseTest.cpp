// The main window's close as the store takes it while the main flow still finishes a use case:
// the close waits for the idle state and then starts the exit, once; a close that comes while an
// exit is under way starts none. The store and the dispatcher run in the test's thread with the real
// operations; every action passes a recording middleware.
#include "StoreFixture.h"

#include "app/records/ExportRecords.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

namespace {

bool IsExitPush(const flux_qt::Action& action)
{
    return action.type == ActionType::SYSTEM_PUSH_USE_CASE
           && StateChangePayload::FromAction(action).to == UseCaseType::ExitApp;
}

// Counts the actions the dispatcher runs. The exit's own push is counted and held back: the exit's
// use case is not run, and the main flow stays with its exit under way.
class Recorder : public flux_qt::Middleware {
public:
    std::shared_ptr<flux_qt::Action> process(const std::shared_ptr<flux_qt::Action>& action) override
    {
        ++actions;
        if (!IsExitPush(*action))
            return action;
        ++exitPushes;
        return nullptr;
    }

    int actions = 0;
    int exitPushes = 0;
};

class MainWindowCloseStore : public ::testing::Test, protected StoreObjects {
protected:
    void SetUp() override
    {
        dispatcher->AddMiddleware(recorder);
        dispatcher->AddStore(store);
        creator->SystemPushUseCase(StateChangePayload{UseCaseType::None, UseCaseType::Idle, nullptr});
        Settle();
        ASSERT_EQ(MainTop(), UseCaseType::Idle);
    }

    void TearDown() override { dispatcher->ReleaseStoresAndMiddlewares(); }

    // Until every action dispatched so far has been routed and none followed: a marker the store
    // answers itself goes through the dispatcher, again, until it was the only action of its round.
    void Settle()
    {
        QSignalSpy markers(store.get(), &MainApplication::broadcast_UpdateUiForShowingMsgBox);
        for (int round = 1; round <= 100; ++round) {
            const int before = recorder->actions;
            creator->SystemMessageDialogShow();
            ASSERT_TRUE(QTest::qWaitFor([&] { return markers.count() == round; }, 30000))
                << "the store did not route the marker of round " << round << " within 30 s";
            if (recorder->actions == before + 1)
                return;
        }
        FAIL() << "the store kept dispatching actions for 100 rounds";
    }

    UseCaseType MainTop() const
    {
        const auto& main = store->Stacks()[0];
        if (main.empty())
            return UseCaseType::None;
        for (int value = 0; value < int(UseCaseType::None); ++value) {
            if (store->GetUseCaseForType(UseCaseType(value)) == main.top())
                return UseCaseType(value);
        }
        return UseCaseType::Unassigned;
    }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

// A use case of the main flow: the steps that put it on top of the idle state and the user's last
// step, after which it returns to the idle state.
struct MainFlowUseCase {
    const char* name;
    UseCaseType useCase;
    std::function<void(ActionCreator&)> open;
    std::function<void(ActionCreator&)> finish;
};

const MainFlowUseCase kUseCases[] = {
    {"AboutDialog", UseCaseType::SoftwareInformation,
     [](ActionCreator& c) { c.UserMainWindowPressedAboutButton(); },
     [](ActionCreator& c) { c.UserDialogPressedClose(); }},
    // An empty list: the export says there is nothing to copy or save, and ends with its OK.
    {"CopyOfTheList", UseCaseType::CopyTableBufferToClipboard,
     [](ActionCreator& c) { c.SystemMainWindowCollectedTableDataForCopyToClipboard(App::MeasListTableData{}); },
     [](ActionCreator& c) { c.UserMessageDialogPressedOk(); }},
    {"SaveOfTheList", UseCaseType::SaveTableBufferToCsv,
     [](ActionCreator& c) { c.SystemMainWindowCollectedTableDataForSaveToCsv(App::MeasListTableData{}); },
     [](ActionCreator& c) { c.UserMessageDialogPressedOk(); }},
};

enum class CloseComes {
    WhileItWaits,          // the use case waits for the user's last step
    RightBehindItsLastStep // queued behind that step, before the use case has returned
};

void PrintTo(const MainFlowUseCase& useCase, std::ostream* out)
{
    *out << useCase.name;
}

void PrintTo(CloseComes comes, std::ostream* out)
{
    *out << (comes == CloseComes::WhileItWaits ? "while it waits" : "right behind its last step");
}

class MainWindowCloseWhileBusy : public MainWindowCloseStore,
                                 public ::testing::WithParamInterface<std::tuple<MainFlowUseCase, CloseComes>> {};

TEST_P(MainWindowCloseWhileBusy, StartsTheExitOnceTheIdleStateIsBackAndNoSecondOneDuringIt)
{
    const auto& [useCase, comes] = GetParam();
    useCase.open(*creator);
    Settle();
    ASSERT_EQ(MainTop(), useCase.useCase);

    if (comes == CloseComes::WhileItWaits) {
        creator->UserMainWindowPressedCloseButton();
        Settle();
        EXPECT_EQ(MainTop(), useCase.useCase);
        EXPECT_EQ(recorder->exitPushes, 0) << "the exit came before the use case had returned";
        useCase.finish(*creator);
    } else {
        useCase.finish(*creator);
        creator->UserMainWindowPressedCloseButton();
    }
    Settle();
    EXPECT_EQ(MainTop(), UseCaseType::Idle);
    EXPECT_EQ(recorder->exitPushes, 1) << "the close that came while the use case finished was lost";

    // The exit is under way: a second close starts no second exit.
    creator->UserMainWindowPressedCloseButton();
    Settle();
    EXPECT_EQ(recorder->exitPushes, 1);
}

INSTANTIATE_TEST_SUITE_P(
    MainFlow, MainWindowCloseWhileBusy,
    ::testing::Combine(::testing::ValuesIn(kUseCases),
                       ::testing::Values(CloseComes::WhileItWaits, CloseComes::RightBehindItsLastStep)),
    [](const ::testing::TestParamInfo<MainWindowCloseWhileBusy::ParamType>& info) {
        return std::string(std::get<0>(info.param).name)
               + (std::get<1>(info.param) == CloseComes::WhileItWaits ? "_CloseWhileItWaits" : "_CloseRightBehindItsLastStep");
    });

// The idle state at rest takes the close at once; closes pressed again before the exit has
// returned start no second one.
TEST_F(MainWindowCloseStore, AtRestTheCloseStartsTheExitAtOnceAndRepeatedClosesNoSecondOne)
{
    creator->UserMainWindowPressedCloseButton();
    Settle();
    EXPECT_EQ(recorder->exitPushes, 1);
    creator->UserMainWindowPressedCloseButton();
    creator->UserMainWindowPressedCloseButton();
    Settle();
    EXPECT_EQ(recorder->exitPushes, 1);
    EXPECT_EQ(MainTop(), UseCaseType::Idle);
}

} // namespace
