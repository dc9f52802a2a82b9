/*
 * Lets the user pick an instrument and leaves the choice in `applicationData->selectedDevice`,
 * where null means that no new connection is wanted. A run asks for confirmation if results exist,
 * refreshes the device list and then waits on the selection dialog. Plugging or unplugging an
 * instrument while the dialog is open loops back to the refresh. `initialDevice` and
 * `chosenDevice` track the choice meanwhile, and the shared selection is written only when the
 * dialog is answered.
 */
#include "operations/OP_SelectMeasDevice.h"

#include "common/UiTexts.h"

#include <algorithm>
#include <array>
#include <utility>

using SubstateRunner::Continue;
using SubstateRunner::Is;

OP_SelectMeasDevice::OP_SelectMeasDevice(std::shared_ptr<IDiscoveryUtil> discovery,
                                         std::shared_ptr<App::ApplicationData> applicationData,
                                         std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::SelectMeasDevice, std::move(actionCreator))
    , discovery(std::move(discovery))
    , applicationData(std::move(applicationData))
{
}

OP_SelectMeasDevice::~OP_SelectMeasDevice() = default;

std::span<const OP_SelectMeasDevice::Substate> OP_SelectMeasDevice::Substates()
{
    // The table position is the substate number: the handlers named 02_01 and 02_02 are substates
    // 2 and 3.
    static constexpr std::array<Substate, 4> table{{
        {"OP_SelectMeasDevice::do_SubState_00_Start", &OP_SelectMeasDevice::do_SubState_00_Start},
        {"OP_SelectMeasDevice::do_SubState_01_ShowDialogDeviceConfirmation",
         &OP_SelectMeasDevice::do_SubState_01_ShowDialogDeviceConfirmation},
        {"OP_SelectMeasDevice::do_SubState_02_01_PrepareDeviceInfoList",
         &OP_SelectMeasDevice::do_SubState_02_01_PrepareDeviceInfoList},
        {"OP_SelectMeasDevice::do_SubState_02_02_ShowDialogDeviceSelection",
         &OP_SelectMeasDevice::do_SubState_02_02_ShowDialogDeviceSelection},
    }};
    return table;
}

void OP_SelectMeasDevice::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    // Loss or return of the connected instrument: the use case below handles it.
    if (Is(incoming, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT)
        || Is(incoming, ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT)) {
        Leave(incoming);
        return;
    }
    if (Is(incoming, ActionType::SYSTEM_START_CURRENT_USE_CASE))
        substate = 0;
    SubstateRunner::Run(*this, Substates(), substate, incoming, "OP_SelectMeasDevice::process");
}

// Exit for a lost or returned instrument. It can be called before the selection dialog was ever
// shown, and it hides the dialog before the pop passes the action on.
void OP_SelectMeasDevice::Leave(ActionPtr followUp)
{
    emit broadcast_HideDialog_DeviceSelection();
    PopUseCase(std::move(followUp));
}

bool OP_SelectMeasDevice::do_SubState_00_Start(ActionPtr& action)
{
    if (!SubstateRunner::Begin(Substates()[0].logName, action))
        return false;
    substate = 1;
    return true;
}

bool OP_SelectMeasDevice::do_SubState_01_ShowDialogDeviceConfirmation(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        // With no results there is nothing to warn about. The action is still the continue action
        // that the next substate requires, so it is passed on unchanged.
        if (applicationData->measurementList.empty()) {
            substate = 2;
            return true;
        }
        emit broadcast_WaitingForUserResponse(MESSAGE_MSG_INSTRUMENT_SELECT_CONFIRM, QString(), QString(),
                                              MESSAGE_TITLE_CONFIRMATION, App::UserDialogType::Warning,
                                              App::UserDialogResponseConfig::YesNo);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        // The next substate accepts only the continue action; passing the Yes press on would just
        // be logged as unhandled.
        action = Continue();
        substate = 2;
        return true;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        // The selection dialog has not been opened at this point, so there is nothing to hide.
        PopUseCase();
        return false;
    default:
        SubstateRunner::LogUnhandled(Substates()[1].logName, action);
        return false;
    }
}

bool OP_SelectMeasDevice::do_SubState_02_01_PrepareDeviceInfoList(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        SubstateRunner::LogUnhandled(Substates()[2].logName, action);
        return false;
    }
    emit broadcast_ShowTransientMessage_UpdatingDeviceList();
    // Runs again after each USB change, so an item picked but not yet confirmed is replaced by the
    // connected instrument.
    initialDevice = applicationData->connectedDevice;
    chosenDevice = initialDevice;
    if (discovery) {
        // The refresh has to come before the read, or the dialog would show the devices of the
        // previous scan.
        discovery->RefreshDeviceList();
        deviceList = discovery->GetDeviceList();
    } else {
        deviceList.clear();
    }

    // A connected instrument that is missing from the fresh list is treated as disconnected, and
    // the use case leaves with that action. Without a discovery object the list is empty, so a
    // connected instrument cannot be found in it either.
    if (const auto connected = applicationData->connectedDevice) {
        if (!App::IsListed(deviceList, *connected)) {
            // The transient message would otherwise stay up with the dialog gone.
            emit broadcast_HideTransientMessage_UpdatingDeviceList();
            Leave(flux_qt::Action::Create(ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT));
            return false;
        }
    }

    // The signal takes a device and not a pointer, so having no choice is sent as a
    // default-constructed DeviceInfo.
    emit broadcast_UpdateDeviceList(deviceList, chosenDevice ? *chosenDevice : App::DeviceInfo{});
    emit broadcast_HideTransientMessage_UpdatingDeviceList();
    action = Continue();
    substate = 3;
    return true;
}

bool OP_SelectMeasDevice::do_SubState_02_02_ShowDialogDeviceSelection(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_ShowDialog_DeviceSelection();
        return false;
    case ActionType::USER_INST_SELECT_DIALOG_CHANGED_SELECT_INSTRUMENT_ITEM:
        // A payload that does not hold this pointer type converts to null, which counts as no
        // choice.
        chosenDevice = qvariant_cast<std::shared_ptr<App::DeviceInfo>>(action->payload);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK: {
        // If A is connected and B is chosen, `selectedDevice` becomes B; if A is chosen again, it
        // is set back to null below. With nothing connected, the choice stands as it is.
        applicationData->selectedDevice = chosenDevice;
        const auto connected = applicationData->connectedDevice;
        if (connected && chosenDevice && App::SameInstrument(*connected, *chosenDevice))
            applicationData->selectedDevice = nullptr; // no reconnection to the same instrument
        initialDevice = chosenDevice;
        PopUseCase();
        emit broadcast_HideDialog_DeviceSelection();
        return false;
    }
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_CANCEL:
    case ActionType::USER_DIALOG_PRESSED_CLOSE:
        // Cancelling and closing both discard the pick and clear any earlier selection, so the
        // existing connection is kept.
        applicationData->selectedDevice = nullptr;
        chosenDevice = initialDevice;
        PopUseCase();
        emit broadcast_HideDialog_DeviceSelection();
        return false;
    case ActionType::USER_USB_PORT_INSERTED_INSTRUMENT:
    case ActionType::USER_USB_PORT_REMOVED_INSTRUMENT:
        // The USB action is replaced by a continue action so that the list substate accepts it and
        // rebuilds the list, after which the dialog is requested again.
        action = Continue();
        substate = 2;
        return true;
    default:
        SubstateRunner::LogUnhandled(Substates()[3].logName, action);
        return false;
    }
}
