/*
 * Keeps a working colour for the window and mirrors it into colorWindowRgb of the shared settings.
 * process loads that colour and opens the window, then handles dialog actions in substate 1.
 * Channel values from the dialog change the working colour and are saved through StoreColor, while
 * the up and down buttons send a proposal through OfferStep and change nothing here. Close tells
 * the window first and then pops the use case.
 */
#include "operations/OP_ColorWindow.h"

#include "app/LogCategory.h"
#include "operations/SubstateRunner.h"

#include <algorithm>
#include <utility>

using SubstateRunner::Continue;
using SubstateRunner::Is;

namespace {

// The QColor constructor gives an invalid colour for a channel outside 0..255, so sums and entered
// values pass through here first: 300 becomes 255 and -1 becomes 0.
int Channel(int value)
{
    return std::clamp(value, 0, 255);
}

} // namespace

OP_ColorWindow::OP_ColorWindow(std::shared_ptr<App::ApplicationData> applicationData,
                               std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::ColorWindow, std::move(actionCreator))
    , applicationData(std::move(applicationData))
{
}

OP_ColorWindow::~OP_ColorWindow() = default;

void OP_ColorWindow::Close()
{
    emit broadcast_CloseColorWindow();
    PopUseCase();
}

void OP_ColorWindow::StoreColor()
{
    App::RgbColor& stored = applicationData->appSetupInfo.colorWindowRgb;
    // Compared before the writes below, which would make both sides equal. Entering 300 for red
    // twice stores 255 both times, but the second time nothing differs and no signal goes out.
    const bool changed = stored.red != color.red() || stored.green != color.green() || stored.blue != color.blue();
    stored.red = static_cast<std::uint8_t>(color.red());
    stored.green = static_cast<std::uint8_t>(color.green());
    stored.blue = static_cast<std::uint8_t>(color.blue());
    if (changed)
        emit broadcast_ColorWindowColorUpdated(color);
}

// The working colour stays as it is, so pressing up twice offers the same colour unless a channel
// update comes in between. From 255, 128, 0 a step of 1 offers 255, 129, 1.
void OP_ColorWindow::OfferStep(int step)
{
    const QColor offered(Channel(color.red() + step), Channel(color.green() + step), Channel(color.blue() + step));
    emit broadcast_ColorWindowSettingValueUpdated(offered);
}

void OP_ColorWindow::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    std::shared_ptr<flux_qt::Action> action = incoming;
    for (;;) {
        // Substate 0 opens the window whatever the action is. Close leaves substate at 1, so a
        // later run of the same object reloads the stored colour through the start action.
        if (Is(action, ActionType::SYSTEM_START_CURRENT_USE_CASE) || substate == 0) {
            const App::RgbColor& stored = applicationData->appSetupInfo.colorWindowRgb;
            color = QColor(stored.red, stored.green, stored.blue, 255);
            emit broadcast_OpenColorWindow(color);
            substate = 1;
            action = Continue();
            continue;
        }
        if (substate != 1) {
            DebugLogger::Log(QStringLiteral("%1: unknown substate!").arg(QStringLiteral("OP_ColorWindow::process")),
                             LogCategory::WarningLog);
            return;
        }
        switch (action->type) {
        case ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON:
        case ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT:
        case ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT:
        case ActionType::USER_MAIN_WINDOW_PRESSED_INSTRUMENT_SELECTION_BUTTON:
        case ActionType::USER_MAIN_WINDOW_PRESSED_MEASURE_SETTING_BUTTON:
        case ActionType::USER_MAIN_WINDOW_PRESSED_APPLICATION_SETTINGS_BUTTON:
        case ActionType::USER_MAIN_WINDOW_PRESSED_INSTRUMENT_UTILITY_BUTTON:
        case ActionType::USER_MAIN_WINDOW_PRESSED_ABOUT_BUTTON:
        case ActionType::USER_COLOR_WINDOW_DIALOG_PRESSED_CLOSE_BUTTON:
        case ActionType::SYSTEM_COLOR_WINDOW_FORCE_CLOSE:
        case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_MEAS_SETTING_TAB:
        case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_SETTING_TAB:
        case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_SETUP_TAB:
        case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_DATA_UTILITY_TAB:
        case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_INFO_TAB:
        case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_SYNC_SCAN_BUTTON:
        case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_OPEN_CH_DATA_MANAGEMENT:
            Close();
            return;
        case ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_PRESSED_CLOSE_BUTTON:
            // Closes the setting dialog alone; the use case is not popped and keeps taking
            // actions.
            emit broadcast_CloseColorWindowSetting();
            break;
        case ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_UPDATED_R_VALUE:
        case ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_UPDATED_G_VALUE:
        case ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_UPDATED_B_VALUE: {
            bool isInt = false;
            // A failed conversion yields 0, which without the flag would pass for a real channel
            // value.
            const int value = action->payload.toInt(&isInt);
            if (!isInt)
                return; // a channel update without a number changes nothing
            if (action->type == ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_UPDATED_R_VALUE)
                color.setRed(Channel(value));
            else if (action->type == ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_UPDATED_G_VALUE)
                color.setGreen(Channel(value));
            else
                color.setBlue(Channel(value));
            StoreColor();
            break;
        }
        case ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_PRESSED_UP_BUTTON:
            OfferStep(1);
            break;
        case ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_PRESSED_DOWN_BUTTON:
            OfferStep(-1);
            break;
        default:
            return; // action 4 and every other action
        }
        // The continue action matches no case above, so the next pass ends in default.
        action = Continue();
    }
}
