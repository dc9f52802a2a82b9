// The colour-select data window (stack 2) and the colour window (stack 3).
#include "operations/OP_ColorSelectData.h"
#include "operations/OP_ColorWindow.h"

#include "operations/support/OperationHarness.h"

#include <QColor>

#include <gtest/gtest.h>

#include <span>

namespace {

// The three lists run in parallel, so index 0 is Lv with its value and unit; x and y have empty
// units. Only the first value varies, which is enough to tell one update from the next.
App::CurrentDataPayload Data(const QString& firstValue)
{
    App::CurrentDataPayload payload;
    payload.names = {"Lv", "x", "y"};
    payload.values = {firstValue, "0.3127", "0.3290"};
    payload.units = {"cd/m2", "", ""};
    return payload;
}

// Whether an action closes the open window.
struct CloseCase {
    ActionType action;
    bool closes;
};

// Sends each action to a window that `open` has just opened: exactly the closing ones emit
// `closeSignal` and pop the use case.
template <typename Open>
void ExpectClosesOnlyOn(std::span<const CloseCase> cases, OperationHarness& h, OperationHarness::Operation& op,
                        SignalRecorder& recorder, const QString& closeSignal, Open open)
{
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(ActionTypeName(c.action).toStdString());
        // Every row opens the window anew, because a closing action in the row before has ended
        // it. Requests and signals are cleared after the opening, so only the reaction to the
        // row's action is compared.
        open();
        h.ClearActions();
        recorder.Clear();
        h.Send(op, c.action);
        // For an action that does not close, both lists must be empty, so any other signal or
        // request also fails the row.
        EXPECT_EQ(recorder.Names(), c.closes ? QStringList{closeSignal} : QStringList{});
        EXPECT_EQ(h.RequestTexts(), c.closes ? QStringList{"pop"} : QStringList{});
    }
}

class ColorSelectDataTest : public ::testing::Test {
protected:
    // The payload travels inside a QVariant, as the argument of the action that reports new data
    // from the main window.
    void SendData(const QString& firstValue)
    {
        h.Send(op, ActionType::SYSTEM_MAIN_WINDOW_UPDATED_CURRENT_DATA, QVariant::fromValue(Data(firstValue)));
    }

    OperationHarness h;
    OP_ColorSelectData op{h.data, h.creator};
    SignalRecorder recorder{&op};
};

TEST_F(ColorSelectDataTest, OpensOnlyWithTheFirstCurrentDataAndMirrorsUpdates)
{
    h.Start(op);
    EXPECT_EQ(recorder.Names(), (QStringList{"broadcast_RequestCurrentData"}));

    // Nothing opens while no data arrives.
    h.Send(op, ActionType::USER_MAIN_WINDOW_PRESSED_MEASURE_BUTTON);
    // Resuming while waiting for the first data must not open the window either.
    h.Resume(op);
    h.Send(op, ActionType::USER_MAIN_WINDOW_PRESSED_ABOUT_BUTTON); // not a close while closed
    EXPECT_EQ(recorder.Names().size(), 1);
    EXPECT_TRUE(h.RequestTexts().isEmpty());

    // Two steps open the window: the start only requests the data, and its arrival opens it. The
    // update is sent before the opening.
    SendData("100.0");
    EXPECT_EQ(recorder.Names(), (QStringList{"broadcast_RequestCurrentData", "broadcast_CurrentDataUpdated",
                                             "broadcast_OpenColorSelectData"}));
    SendData("101.5");
    // Later data only refreshes the window: two updates have been sent by now, but still one
    // opening.
    EXPECT_EQ(recorder.Count("broadcast_CurrentDataUpdated"), 2);
    EXPECT_EQ(recorder.Count("broadcast_OpenColorSelectData"), 1);
    const auto shown = recorder.Last("broadcast_CurrentDataUpdated").Arg<App::CurrentDataPayload>(0);
    EXPECT_EQ(shown.values[0], "101.5");
    EXPECT_EQ(shown.units[0], "cd/m2");
    // The actions sent while the window was closed had no effect, yet they must not be logged as
    // unhandled.
    EXPECT_TRUE(h.LogLinesWith("unhandled").isEmpty());
}

TEST_F(ColorSelectDataTest, ClosesOnTheListedActionsOnly)
{
    // Lists both sides on purpose: an action that wrongly starts closing the window is caught as
    // surely as one that stops doing so.
    const CloseCase cases[] = {
        {ActionType::USER_MAIN_WINDOW_PRESSED_INSTRUMENT_SELECTION_BUTTON, true},
        {ActionType::USER_MAIN_WINDOW_PRESSED_MEASURE_SETTING_BUTTON, true},
        {ActionType::USER_MAIN_WINDOW_PRESSED_APPLICATION_SETTINGS_BUTTON, true},
        {ActionType::USER_MAIN_WINDOW_PRESSED_INSTRUMENT_UTILITY_BUTTON, true},
        {ActionType::USER_MAIN_WINDOW_PRESSED_ABOUT_BUTTON, true},
        {ActionType::USER_COLOR_SELECT_DATA_DIALOG_PRESSED_CLOSE_BUTTON, true},
        {ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON, true},
        {ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT, true},
        {ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT, true},
        {ActionType::USER_MAIN_WINDOW_PRESSED_MANUAL_BUTTON, false},
        {ActionType::USER_MAIN_WINDOW_PRESSED_COLOR_WINDOW_BUTTON, false},
        {ActionType::USER_MAIN_WINDOW_PRESSED_MEASURE_BUTTON, false},
        {ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE, false},
    };
    // Data has to follow the start, because the window opens only then. Without it the About row
    // would fail, as that button does not close while the first data is awaited.
    ExpectClosesOnlyOn(cases, h, op, recorder, "broadcast_CloseColorSelectData", [this] {
        h.Start(op);
        SendData("1");
    });
}

TEST_F(ColorSelectDataTest, LossOfTheInstrumentBeforeTheFirstDataAlsoCloses)
{
    h.Start(op);
    recorder.Clear();
    h.Send(op, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT);
    // While no data has come, the About button is ignored but the loss is not. The close signal is
    // sent although no open signal came before it.
    EXPECT_EQ(recorder.Names(), (QStringList{"broadcast_CloseColorSelectData"}));
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop"})); // the idle operation gets 185 on its own stack
}

class ColorWindowTest : public ::testing::Test {
protected:
    // The colour is stored before the start, because the window opens in the stored one. Tests
    // call this repeatedly on the same operation to open it afresh.
    void StartWith(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        h.data->appSetupInfo.colorWindowRgb = {r, g, b};
        h.Start(op);
    }
    // Turns the stored colour into a QColor so that it compares directly with signal arguments.
    // The three-value constructor sets alpha to 255, so a signal with any other alpha would not
    // match.
    QColor Stored() const
    {
        const App::RgbColor& rgb = h.data->appSetupInfo.colorWindowRgb;
        return QColor(rgb.red, rgb.green, rgb.blue);
    }

    OperationHarness h;
    OP_ColorWindow op{h.data, h.creator};
    SignalRecorder recorder{&op};
};

TEST_F(ColorWindowTest, OpensInTheStoredColour)
{
    StartWith(0, 0, 0);
    ASSERT_EQ(recorder.Names(), (QStringList{"broadcast_OpenColorWindow"}));
    const QColor opened = recorder.Last("broadcast_OpenColorWindow").Arg<QColor>(0);
    // Black with alpha 255 written out: the window must be opaque, which three zero channels alone
    // would not show.
    EXPECT_EQ(opened, QColor(0, 0, 0, 255));
}

TEST_F(ColorWindowTest, UpAndDownOfferAClampedCopyAndLeaveTheColour)
{
    struct Case {
        App::RgbColor start;
        ActionType button;
        QColor offered;
    };
    // Each channel moves by one and is clamped on its own. Up from {255, 10, 255} gives 255, 11,
    // 255, and Down from {255, 10, 0} gives 254, 9, 0, so a channel at its limit does not hold
    // back the others.
    const Case cases[] = {
        {{0, 0, 0}, ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_PRESSED_DOWN_BUTTON, QColor(0, 0, 0)},
        {{0, 0, 0}, ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_PRESSED_UP_BUTTON, QColor(1, 1, 1)},
        {{255, 10, 255}, ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_PRESSED_UP_BUTTON, QColor(255, 11, 255)},
        {{255, 10, 0}, ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_PRESSED_DOWN_BUTTON, QColor(254, 9, 0)},
    };
    for (const Case& c : cases) {
        StartWith(c.start.red, c.start.green, c.start.blue);
        // Removes the opening signal, so that the button's signal must be the only one.
        recorder.Clear();
        h.Send(op, c.button);
        ASSERT_EQ(recorder.Names(), (QStringList{"broadcast_ColorWindowSettingValueUpdated"}));
        EXPECT_EQ(recorder.Last("broadcast_ColorWindowSettingValueUpdated").Arg<QColor>(0), c.offered);
        // The buttons only offer a colour. It is stored when the dialog sends its channel values
        // back, which this test does not do.
        EXPECT_EQ(Stored(), QColor(c.start.red, c.start.green, c.start.blue)); // the dialog's R, G, B follow
    }
}

TEST_F(ColorWindowTest, ChannelUpdatesStoreTheColourAndReportOnlyChanges)
{
    StartWith(10, 20, 30);
    recorder.Clear();

    h.Send(op, ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_UPDATED_R_VALUE, 10); // the value it has
    // An unchanged value sends no signal.
    EXPECT_TRUE(recorder.Names().isEmpty());
    EXPECT_EQ(Stored(), QColor(10, 20, 30));

    h.Send(op, ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_UPDATED_G_VALUE, 200);
    h.Send(op, ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_UPDATED_B_VALUE, 0);
    EXPECT_EQ(recorder.Count("broadcast_ColorWindowColorUpdated"), 2);
    // The second signal carries both changes, so every report holds the whole colour and not just
    // the changed channel.
    EXPECT_EQ(recorder.Last("broadcast_ColorWindowColorUpdated").Arg<QColor>(0), QColor(10, 200, 0));
    EXPECT_EQ(Stored(), QColor(10, 200, 0));

    // Up now starts from the updated colour.
    h.Send(op, ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_PRESSED_UP_BUTTON);
    // From the stored 10, 200, 0 each channel goes up by one, which gives 11, 201, 1.
    EXPECT_EQ(recorder.Last("broadcast_ColorWindowSettingValueUpdated").Arg<QColor>(0), QColor(11, 201, 1));

    // Closing neither changes the stored colour nor writes a file.
    h.Send(op, ActionType::USER_COLOR_WINDOW_DIALOG_PRESSED_CLOSE_BUTTON);
    // Still without the offered step: Up left the stored colour alone and closing does not adopt
    // the offer.
    EXPECT_EQ(Stored(), QColor(10, 200, 0));
    EXPECT_FALSE(h.UserFileExists("AppSetupInfo.json"));
}

TEST_F(ColorWindowTest, ChannelValuesOutsideTheRangeAreClampedAndNonNumbersIgnored)
{
    StartWith(10, 20, 30);
    h.Send(op, ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_UPDATED_R_VALUE, 300);
    h.Send(op, ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_UPDATED_G_VALUE, -4);
    h.Send(op, ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_UPDATED_B_VALUE, QVariant());
    // 300 becomes 255 and -4 becomes 0. The empty QVariant leaves blue at 30; since it converts to
    // 0, taking the conversion without checking it would give 0 here.
    EXPECT_EQ(Stored(), QColor(255, 0, 30));
}

TEST_F(ColorWindowTest, TheSettingDialogClosesAloneAndTheWindowOnTheListedActions)
{
    StartWith(1, 2, 3);
    recorder.Clear();
    h.Send(op, ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_PRESSED_CLOSE_BUTTON);
    // The setting dialog is only part of the use case: closing it sends its own signal, and
    // without a pop the colour window stays open.
    EXPECT_EQ(recorder.Names(), (QStringList{"broadcast_CloseColorWindowSetting"}));
    EXPECT_TRUE(h.RequestTexts().isEmpty());

    // Besides the main window's buttons, the tabs and two buttons of the instrument utility dialog
    // close this window, and so does a forced close by the system. The close button of the
    // colour-select window must not, as it belongs to the other use case.
    const CloseCase cases[] = {
        {ActionType::USER_MAIN_WINDOW_PRESSED_INSTRUMENT_SELECTION_BUTTON, true},
        {ActionType::USER_MAIN_WINDOW_PRESSED_MEASURE_SETTING_BUTTON, true},
        {ActionType::USER_MAIN_WINDOW_PRESSED_APPLICATION_SETTINGS_BUTTON, true},
        {ActionType::USER_MAIN_WINDOW_PRESSED_INSTRUMENT_UTILITY_BUTTON, true},
        {ActionType::USER_MAIN_WINDOW_PRESSED_ABOUT_BUTTON, true},
        {ActionType::USER_COLOR_WINDOW_DIALOG_PRESSED_CLOSE_BUTTON, true},
        {ActionType::SYSTEM_COLOR_WINDOW_FORCE_CLOSE, true},
        {ActionType::USER_INST_UTILITY_DIALOG_PRESSED_MEAS_SETTING_TAB, true},
        {ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_SETTING_TAB, true},
        {ActionType::USER_INST_UTILITY_DIALOG_PRESSED_SETUP_TAB, true},
        {ActionType::USER_INST_UTILITY_DIALOG_PRESSED_DATA_UTILITY_TAB, true},
        {ActionType::USER_INST_UTILITY_DIALOG_PRESSED_INFO_TAB, true},
        {ActionType::USER_INST_UTILITY_DIALOG_PRESSED_SYNC_SCAN_BUTTON, true},
        {ActionType::USER_INST_UTILITY_DIALOG_PRESSED_OPEN_CH_DATA_MANAGEMENT, true},
        {ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON, true},
        {ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT, true},
        {ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT, true},
        {ActionType::USER_MAIN_WINDOW_PRESSED_MANUAL_BUTTON, false},
        {ActionType::USER_MAIN_WINDOW_PRESSED_COLOR_WINDOW_BUTTON, false},
        {ActionType::USER_COLOR_SELECT_DATA_DIALOG_PRESSED_CLOSE_BUTTON, false},
        {ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE, false},
    };
    ExpectClosesOnlyOn(cases, h, op, recorder, "broadcast_CloseColorWindow", [this] { StartWith(1, 2, 3); });
    // Covers the whole test, so the actions that leave the window open also have to be accepted
    // quietly.
    EXPECT_TRUE(h.LogLinesWith("unhandled").isEmpty());
}

} // namespace
