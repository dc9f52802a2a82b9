/*
 * Feeds a window with the main window's current data for as long as its use case runs. It first
 * requests the data and waits in substate 1, opens the window when a valid payload arrives, then
 * forwards updates in substate 2. The loop in process lets one incoming action pass through
 * several steps, and closing ends the use case.
 */
#include "operations/OP_ColorSelectData.h"

#include "app/LogCategory.h"
#include "operations/SubstateRunner.h"

#include <utility>

using SubstateRunner::Continue;
using SubstateRunner::Is;

OP_ColorSelectData::OP_ColorSelectData(std::shared_ptr<App::ApplicationData> applicationData,
                                       std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::ColorSelectData, std::move(actionCreator))
    , applicationData(std::move(applicationData))
{
}

OP_ColorSelectData::~OP_ColorSelectData() = default;

// Leaves substate as it is; the next start action sets it back to 1.
void OP_ColorSelectData::Close()
{
    emit broadcast_CloseColorSelectData();
    PopUseCase();
}

void OP_ColorSelectData::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    std::shared_ptr<flux_qt::Action> action = incoming;
    for (;;) {
        // In substate 0 whatever action arrives counts as a start.
        if (Is(action, ActionType::SYSTEM_START_CURRENT_USE_CASE) || substate == 0) {
            substate = 1;
            emit broadcast_RequestCurrentData();
            // Replacing the start action is what ends this branch; otherwise the next pass would
            // match it again and loop forever.
            action = Continue();
            continue;
        }
        // Tested ahead of the substate, so these also end the use case in substate 1, before the
        // window has opened.
        switch (action->type) {
        case ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON:
        case ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT:
        case ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT:
            Close();
            return;
        default:
            break;
        }
        switch (substate) {
        case 1:
            if (!Is(action, ActionType::SYSTEM_MAIN_WINDOW_UPDATED_CURRENT_DATA)
                || !action->payload.canConvert<App::CurrentDataPayload>())
                return;
            // The values go out before the open signal, and must be read before Continue replaces
            // the action that carries them.
            emit broadcast_CurrentDataUpdated(action->payload.value<App::CurrentDataPayload>());
            emit broadcast_OpenColorSelectData();
            substate = 2;
            action = Continue();
            continue;
        case 2:
            switch (action->type) {
            case ActionType::SYSTEM_MAIN_WINDOW_UPDATED_CURRENT_DATA:
                // An update with another payload type is dropped, so no new values are sent.
                if (action->payload.canConvert<App::CurrentDataPayload>())
                    emit broadcast_CurrentDataUpdated(action->payload.value<App::CurrentDataPayload>());
                return;
            case ActionType::USER_MAIN_WINDOW_PRESSED_INSTRUMENT_SELECTION_BUTTON:
            case ActionType::USER_MAIN_WINDOW_PRESSED_MEASURE_SETTING_BUTTON:
            case ActionType::USER_MAIN_WINDOW_PRESSED_APPLICATION_SETTINGS_BUTTON:
            case ActionType::USER_MAIN_WINDOW_PRESSED_INSTRUMENT_UTILITY_BUTTON:
            case ActionType::USER_MAIN_WINDOW_PRESSED_ABOUT_BUTTON:
            case ActionType::USER_COLOR_SELECT_DATA_DIALOG_PRESSED_CLOSE_BUTTON:
                Close();
                return;
            default:
                return;
            }
        default:
            DebugLogger::Log(QStringLiteral("%1: unknown substate!").arg(QStringLiteral("OP_ColorSelectData::process")),
                             LogCategory::WarningLog);
            return;
        }
    }
}
