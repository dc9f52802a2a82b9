/*
 * Drives the device selection operation from start to exit and checks the signals it broadcasts,
 * the requests it makes to leave and what ends up in selectedDevice. A test prepares the shared
 * data and the fake discovery first, starts the operation, then sends the actions a user or the
 * system would cause. With results in the measurement list the operation stops at a question; with
 * an empty list it searches at once and goes on to the dialog. The recorder is attached before the
 * start, so the signals of the first search are recorded too.
 */
#include "operations/OP_SelectMeasDevice.h"

#include "operations/support/OperationHarness.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Signals are compared by name as text, so a renamed signal fails these tests at run time and not
// at compile time.
const QString ShowTransient = QStringLiteral("broadcast_ShowTransientMessage_UpdatingDeviceList");
const QString HideTransient = QStringLiteral("broadcast_HideTransientMessage_UpdatingDeviceList");
const QString UpdateList = QStringLiteral("broadcast_UpdateDeviceList");
const QString ShowDialog = QStringLiteral("broadcast_ShowDialog_DeviceSelection");
const QString HideDialog = QStringLiteral("broadcast_HideDialog_DeviceSelection");
const QString AskUser = QStringLiteral("broadcast_WaitingForUserResponse");

class SelectMeasDeviceTest : public ::testing::Test {
protected:
    SelectMeasDeviceTest()
    {
        h.discovery->devices = {OperationHarness::MakeDevice("A1"), OperationHarness::MakeDevice("B2")};
    }

    // Changes only the shared data and leaves the discovery list alone, so a connected serial that
    // discovery does not offer plays an instrument that has gone.
    void Connect(const std::string& serial)
    {
        h.data->connectedDevice = std::make_shared<App::DeviceInfo>(OperationHarness::MakeDevice(serial));
    }
    // Reports a row change and nothing more; the dialog stays open until the test sends OK, cancel
    // or close.
    void Choose(const std::string& serial)
    {
        auto row = std::make_shared<App::DeviceInfo>(OperationHarness::MakeDevice(serial));
        h.Send(op, ActionType::USER_INST_SELECT_DIALOG_CHANGED_SELECT_INSTRUMENT_ITEM, QVariant::fromValue(row));
    }
    // A blank record is enough, because the question depends on the list having entries and not on
    // their content.
    void AddResult() { h.data->measurementList.push_back(std::make_shared<App::MeasurementResult>()); }

    // The order of these members matters: op is built from the harness's parts and the recorder
    // takes op's address.
    OperationHarness h;
    OP_SelectMeasDevice op{h.discovery, h.data, h.creator};
    SignalRecorder recorder{&op};
};

TEST_F(SelectMeasDeviceTest, EmptyListSearchesAndShowsTheDialogWithoutAsking)
{
    Connect("B2");
    h.Start(op);

    // The list goes out before the dialog is shown, so the dialog opens with its rows filled.
    EXPECT_EQ(recorder.Names(), (QStringList{ShowTransient, UpdateList, HideTransient, ShowDialog}));
    EXPECT_EQ(h.discovery->refreshCount, 1);
    const auto update = recorder.Last(UpdateList);
    const auto list = update.Arg<std::vector<App::DeviceInfo>>(0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].description.serialNumber, "B2");
    EXPECT_EQ(update.Arg<App::DeviceInfo>(1).description.serialNumber, "B2");
    // No request means the operation has not left; it waits in the dialog.
    EXPECT_TRUE(h.RequestTexts().isEmpty());
}

TEST_F(SelectMeasDeviceTest, NothingConnectedSendsAnEmptyCurrentDevice)
{
    h.Start(op);
    EXPECT_EQ(recorder.Last(UpdateList).Arg<App::DeviceInfo>(1).description.serialNumber, "");
}

TEST_F(SelectMeasDeviceTest, ListWithDataAsksFirstAndNoLeavesSelectionAlone)
{
    AddResult();
    // The pointer is kept so that the check after No compares identity: the very same object must
    // remain, not an equal copy.
    const auto earlier = std::make_shared<App::DeviceInfo>(OperationHarness::MakeDevice("A1"));
    h.data->selectedDevice = earlier;
    h.Start(op);

    EXPECT_EQ(recorder.Names(), (QStringList{AskUser}));
    const auto box = recorder.Last(AskUser);
    EXPECT_EQ(box.Arg<QString>(0),
              "If you change the instrument, the existing measurement data will be erased. Continue?");
    EXPECT_EQ(box.Arg<QString>(1), "");
    EXPECT_EQ(box.Arg<QString>(2), "");
    EXPECT_EQ(box.Arg<QString>(3), "Confirmation");
    EXPECT_EQ(box.Arg<App::UserDialogType>(4), App::UserDialogType::Warning);
    EXPECT_EQ(box.Arg<App::UserDialogResponseConfig>(5), App::UserDialogResponseConfig::YesNo);
    // The search has to wait for the answer, so refreshCount is still zero while the question is
    // open.
    EXPECT_EQ(h.discovery->refreshCount, 0);

    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    // A bare pop leaves without a message; a pop with a number, as in the loss tests, passes that
    // action on.
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop"}));
    EXPECT_EQ(h.data->selectedDevice, earlier);
    EXPECT_EQ(recorder.Count(ShowDialog), 0);
    EXPECT_EQ(h.discovery->refreshCount, 0);
}

TEST_F(SelectMeasDeviceTest, YesGoesOnToTheDialog)
{
    AddResult();
    h.Start(op);
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(recorder.Names(), (QStringList{AskUser, ShowTransient, UpdateList, HideTransient, ShowDialog}));
}

// An empty connected means no instrument, and an empty selected means selectedDevice must be null
// after OK.
struct OkCase {
    const char* name;
    std::optional<std::string> connected;
    std::optional<std::string> chosen; // none: OK without touching the list
    std::optional<std::string> selected;
};

class SelectMeasDeviceOkTest : public SelectMeasDeviceTest, public ::testing::WithParamInterface<OkCase> {};

TEST_P(SelectMeasDeviceOkTest, OkLeavesTheAnswerInSelectedDevice)
{
    const OkCase& c = GetParam();
    if (c.connected)
        Connect(*c.connected);
    h.Start(op);
    if (c.chosen)
        Choose(*c.chosen);
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);

    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop"}));
    EXPECT_EQ(recorder.Names().last(), HideDialog);
    if (c.selected) {
        // Has to be an ASSERT, since the next line dereferences the pointer.
        ASSERT_TRUE(h.data->selectedDevice);
        EXPECT_EQ(h.data->selectedDevice->description.serialNumber, *c.selected);
    } else {
        EXPECT_FALSE(h.data->selectedDevice);
    }
}

// A selection results only when a row was chosen and differs from the connected instrument: A1
// connected with B2 chosen gives B2, A1 with A1 gives null, and A1 chosen with nothing connected
// gives A1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectMeasDeviceOkTest,
    ::testing::Values(OkCase{"OtherRowOfConnected", "A1", "B2", "B2"},
                      OkCase{"RowOfConnected", "A1", "A1", std::nullopt},
                      OkCase{"UntouchedWithConnected", "A1", std::nullopt, std::nullopt},
                      OkCase{"UntouchedNothingConnected", std::nullopt, std::nullopt, std::nullopt},
                      OkCase{"RowNothingConnected", std::nullopt, "A1", "A1"},
                      OkCase{"LastChangeCounts", "A1", "A1", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// B2 alone would have been selected; going back to the connected A1 has to undo it, so the result
// is null.
TEST_F(SelectMeasDeviceTest, LaterRowChangeWins)
{
    Connect("A1");
    h.Start(op);
    Choose("B2");
    Choose("A1");
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_FALSE(h.data->selectedDevice);
}

TEST_F(SelectMeasDeviceTest, CancelAndCloseClearTheSelection)
{
    for (const ActionType button : {ActionType::USER_MESSAGE_DIALOG_PRESSED_CANCEL, ActionType::USER_DIALOG_PRESSED_CLOSE}) {
        h.ClearActions();
        recorder.Clear();
        // Both an old selection (A1) and a pending row (B2) exist when the button is pressed, and
        // neither may survive.
        h.data->selectedDevice = std::make_shared<App::DeviceInfo>(OperationHarness::MakeDevice("A1"));
        h.Start(op);
        Choose("B2");
        h.Send(op, button);
        EXPECT_FALSE(h.data->selectedDevice);
        EXPECT_EQ(h.RequestTexts(), (QStringList{"pop"}));
        EXPECT_EQ(recorder.Names().last(), HideDialog);
    }
}

TEST_F(SelectMeasDeviceTest, PluggingAnInstrumentInResendsTheListWithTheDialogOpen)
{
    h.Start(op);
    recorder.Clear();
    h.discovery->devices.push_back(OperationHarness::MakeDevice("C3"));
    h.Send(op, ActionType::USER_USB_PORT_INSERTED_INSTRUMENT);

    EXPECT_EQ(recorder.Names(), (QStringList{ShowTransient, UpdateList, HideTransient, ShowDialog}));
    EXPECT_EQ(recorder.Last(UpdateList).Arg<std::vector<App::DeviceInfo>>(0).size(), 3u);
    // One search came from the start and one from the plugged-in instrument.
    EXPECT_EQ(h.discovery->refreshCount, 2);
    EXPECT_TRUE(h.RequestTexts().isEmpty());
}

TEST_F(SelectMeasDeviceTest, UnpluggingTheConnectedInstrumentClosesTheDialogAndHandsDownTheLoss)
{
    Connect("A1");
    h.Start(op);
    recorder.Clear();
    // The list has to change before the action is sent, because the operation searches again while
    // handling it.
    h.discovery->devices = {OperationHarness::MakeDevice("B2")};
    h.Send(op, ActionType::USER_USB_PORT_REMOVED_INSTRUMENT);

    // UpdateList is absent: A1 is missing from the new search, so the dialog closes instead of
    // getting a new list.
    EXPECT_EQ(recorder.Names(), (QStringList{ShowTransient, HideTransient, HideDialog}));
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop 185"}));
}

TEST_F(SelectMeasDeviceTest, ConnectedInstrumentMissingAtStartLeavesWithTheLoss)
{
    Connect("Z9");
    h.discovery->devices.clear();
    h.Start(op);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop 185"}));
    EXPECT_EQ(recorder.Count(ShowDialog), 0);
}

TEST_F(SelectMeasDeviceTest, LossOrReturnInAnySubstateIsHandedDown)
{
    for (const ActionType event : {ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT,
                                   ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT}) {
        for (const bool withData : {true, false}) {
            h.ClearActions();
            recorder.Clear();
            // The previous pass may have added a result, which would send the pass without data to
            // the question.
            h.data->measurementList.clear();
            if (withData)
                AddResult(); // waits at the question; without data at the dialog
            h.Start(op);
            h.Send(op, event);
            EXPECT_EQ(h.RequestTexts(), (QStringList{QStringLiteral("pop %1").arg(static_cast<int>(event))}));
            // The hide signal is expected from the question too, where the dialog was never shown.
            EXPECT_EQ(recorder.Names().last(), HideDialog);
        }
    }
}

TEST_F(SelectMeasDeviceTest, UnexpectedActionIsLoggedAndIgnored)
{
    h.Start(op);
    recorder.Clear();
    h.Send(op, ActionType::SYSTEM_TIMER_FIRED);
    EXPECT_TRUE(recorder.Names().isEmpty());
    EXPECT_TRUE(h.RequestTexts().isEmpty());
    // value(0) yields an empty string when no line matches, so a missing log entry fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(h.LogLinesWith("unhandled action").value(0),
              "WarningLog: OP_SelectMeasDevice::do_SubState_02_02_ShowDialogDeviceSelection: unhandled action: "
              "ActionType::SYSTEM_TIMER_FIRED");
}

} // namespace
