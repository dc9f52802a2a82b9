/*
 * Runs the loss of the instrument as a small state machine. A start moves to HandleLoss, which
 * closes the connection, clears the shared application data and shows an error box; WaitForUser
 * then stays until the user presses OK or the instrument reconnects. After a reconnection
 * WaitForPop absorbs late repeats. A step that returns true has set the next substate and goes on
 * at once, while false waits for the next action. The substate lives in the object across runs, so
 * a start resets it.
 */
#include "operations/OP_AbnormalDisconnect.h"
#include "operations/OperationCommon.h"

#include "common/UiTexts.h"
#include "device/DeviceCommUtil.h"

#include <array>
#include <utility>

using SubstateRunner::Continue;
using SubstateRunner::Is;

namespace {

// Indexes into the table of Substates(), so the values must follow the order of its rows:
// LogName(WaitForUser) reads row 2.
enum : int {
    Start = 0,
    HandleLoss = 1,
    WaitForUser = 2,
    WaitForPop = 3,
};

using Operations::Text;

} // namespace

OP_AbnormalDisconnect::OP_AbnormalDisconnect(std::shared_ptr<App::ApplicationData> applicationData,
                                             std::shared_ptr<IActionCreator> actionCreator,
                                             std::shared_ptr<MeasConditionsConfig> measConditionsConfig)
    : BaseState(UseCaseType::AbnormalDisconnect, std::move(actionCreator))
    , applicationData(std::move(applicationData))
    , measConditionsConfig(std::move(measConditionsConfig))
{
}

OP_AbnormalDisconnect::~OP_AbnormalDisconnect() = default;

std::span<const OP_AbnormalDisconnect::Substate> OP_AbnormalDisconnect::Substates()
{
    static constexpr std::array<Substate, 4> table{{
        {"OP_AbnormalDisconnect::do_SubState_00_Start", &OP_AbnormalDisconnect::do_SubState_00_Start},
        {"OP_AbnormalDisconnect::do_SubState_01_HandleAbnormalDisconnection",
         &OP_AbnormalDisconnect::do_SubState_01_HandleAbnormalDisconnection},
        {"OP_AbnormalDisconnect::do_SubState_02_WaitForUserActionAfterDisconnection",
         &OP_AbnormalDisconnect::do_SubState_02_WaitForUserActionAfterDisconnection},
        {"OP_AbnormalDisconnect::do_SubState_03_HandleSporadicReconnectionRequests",
         &OP_AbnormalDisconnect::do_SubState_03_HandleSporadicReconnectionRequests},
    }};
    return table;
}

const char* OP_AbnormalDisconnect::LogName(int index)
{
    // There is no range check: index has to be 0 to 3.
    return Substates()[static_cast<std::size_t>(index)].logName;
}

void OP_AbnormalDisconnect::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    ActionPtr action = incoming;
    if (Is(action, ActionType::SYSTEM_START_CURRENT_USE_CASE)) {
        // A second push of this use case (one loss reported twice) shares this object with the
        // first: it must leave the first run's substate as it found it.
        if (!applicationData->connectedDevice) {
            UnwindDuplicate();
            return;
        }
        // An earlier run leaves WaitForUser or WaitForPop behind, where a start would count as
        // unhandled.
        substate = Start;
    }
    SubstateRunner::Run(*this, Substates(), substate, action, "OP_AbnormalDisconnect::process");
}

// The log names the row of HandleLoss also when process finds the duplicate before any step has
// run.
void OP_AbnormalDisconnect::UnwindDuplicate()
{
    DebugLogger::Log(Text("%1: Error: This should not happen! This Store Delegate was incorrectly pushed twice onto "
                          "the stack. This situation is not supported, and should be remedied by preventing the "
                          "pushing of the same Store Delegate twice.")
                         .arg(Text(LogName(HandleLoss))),
                     LogCategory::ErrorLog);
    PopUseCase();
}

bool OP_AbnormalDisconnect::do_SubState_00_Start(ActionPtr& action)
{
    // When Begin declines, substate stays at Start and the run ends.
    if (!SubstateRunner::Begin(LogName(Start), action))
        return false;
    substate = HandleLoss;
    return true;
}

bool OP_AbnormalDisconnect::do_SubState_01_HandleAbnormalDisconnection(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        SubstateRunner::LogUnhandled(LogName(HandleLoss), action);
        return false;
    }
    App::ApplicationData& data = *applicationData;
    // process checks the instrument on a start only, so a CONTINUE arriving here has to check it
    // again before it is used.
    if (!data.connectedDevice) {
        UnwindDuplicate();
        return false;
    }
    // Needs the device pointer, so it comes before connectedDevice is cleared below.
    DeviceCommUtil::Disconnect(data.connectedDevice);
    // The saved conditions cannot be given back to a lost instrument.
    measConditionsConfig->DeleteInstrumentMeasConditionsFile();
    measConditionsConfig->DeleteInstrumentMeasConditionsTempFile();
    // A default record, not null, takes the place of the lost instrument's details.
    measConditionsConfig->SetDeviceInfo(std::make_shared<App::DeviceInfo>());
    data.lastConnectedDevice = data.connectedDevice; // recognised when it comes back
    data.connectedDevice = nullptr;
    data.stopPolling = true;
    // Sent after connectedDevice is cleared, so a directly connected slot that reads the shared
    // data finds no instrument.
    emit broadcast_UpdateUiForDeviceDisconnected();
    emit broadcast_WaitingForUserResponse(MESSAGE_MSG_ERR_NO_RESPONSE_FROM_INSTRUMENT, {}, {},
                                          MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error,
                                          App::UserDialogResponseConfig::Ok);
    DebugLogger::Log(Text("%1: Disconnected current device").arg(Text(LogName(HandleLoss))),
                     LogCategory::DeviceConnectionLog);
    substate = WaitForUser;
    // WaitForUser takes this CONTINUE as its first action and just waits; the error box is already
    // requested.
    action = Continue();
    return true;
}

bool OP_AbnormalDisconnect::do_SubState_02_WaitForUserActionAfterDisconnection(ActionPtr& action)
{
    const auto log = [](const char* text) {
        DebugLogger::Log(Text(text).arg(Text(LogName(WaitForUser))), LogCategory::DeviceConnectionLog);
    };
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        emit broadcast_UpdateUiForDeviceDisconnected();
        PopUseCase();
        return false;
    case ActionType::USER_USB_PORT_REMOVED_INSTRUMENT:
        log("%1: Safely ignored another request for processing of USB removal.");
        return false;
    case ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT:
        log("%1: Safely ignored another request for disconnecting the device.");
        return false;
    case ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT:
        log("%1: Received request to reconnect the device.");
        emit broadcast_HideMessageBox();
        // The pop takes the reconnection action along, so it has to come before action is replaced
        // by the CONTINUE. The box is hidden first because no OK is needed any more.
        PopUseCase(action);
        substate = WaitForPop;
        action = Continue();
        return true;
    default:
        SubstateRunner::LogUnhandled(LogName(WaitForUser), action);
        return false;
    }
}

// Reached after the pop. The object stays in this substate until the next start, so repeated
// reports of the same reconnection end here with a log entry and no second pop.
bool OP_AbnormalDisconnect::do_SubState_03_HandleSporadicReconnectionRequests(ActionPtr& action)
{
    const auto log = [](const char* text) {
        DebugLogger::Log(Text(text).arg(Text(LogName(WaitForPop))), LogCategory::DeviceConnectionLog);
    };
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        return false;
    case ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT:
        log("%1: Safely ignored another request for reconnecting the device.");
        return false;
    case ActionType::USER_USB_PORT_INSERTED_INSTRUMENT:
        log("%1: Safely ignored another request for processing of USB insertion.");
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(WaitForPop), action);
        return false;
    }
}
