/*
 * Takes the connected instrument through an orderly disconnection: it checks that the instrument
 * is not busy, reads the saved conditions, sets them on the instrument, disconnects, releases the
 * shared state and updates the main window. Handlers that show a box run at least twice, first on
 * a continue action that opens the box and then on the answer that picks the way on. lastResult
 * and previousSubstate carry the failed code and the step to repeat into the communication error
 * box. If the instrument is reported lost in between, the use case switches to the abnormal
 * disconnection.
 */
#include "operations/OP_Disconnect.h"
#include "operations/OperationCommon.h"

#include "common/CommonUtil.h"
#include "common/UiTexts.h"
#include "config/ConfigValidationUtil.h"
#include "device/DeviceCommSettings.h"
#include "device/DeviceCommUtil.h"

#include <QThread>

#include <array>
#include <climits>
#include <utility>

using SubstateRunner::Continue;
using SubstateRunner::Is;

namespace {

// These values index the table in Substates(), so both must change together. They do not match the
// numbers in the handlers' names: two handlers share 03, so Restore is 4 but runs
// do_Substate_03_02, and RestoreImpossible is 5 but runs do_Substate_04.
enum : int {
    Start = 0,
    CheckStatus = 1,
    Busy = 2,
    ReadConditions = 3,
    Restore = 4,
    RestoreImpossible = 5,
    CommunicationError = 6,
    ConfirmForcing = 7,
    Disconnect = 8,
    ForceDisconnect = 9,
    UpdateGui = 10,
};

using Operations::NoResponseCode;
constexpr int BusyCode = 1002;

using Operations::Text;

} // namespace

OP_Disconnect::OP_Disconnect(std::shared_ptr<App::ApplicationData> applicationData,
                             std::shared_ptr<IActionCreator> actionCreator,
                             std::shared_ptr<IMeasConditionsConfig> measConditionsConfig,
                             std::shared_ptr<IMeasurementService> measurementService)
    : BaseState(UseCaseType::Disconnect, std::move(actionCreator))
    , applicationData(std::move(applicationData))
    , measConditionsConfig(std::move(measConditionsConfig))
    , measurementService(std::move(measurementService))
{
}

OP_Disconnect::~OP_Disconnect() = default;

std::span<const OP_Disconnect::Substate> OP_Disconnect::Substates()
{
    static constexpr std::array<Substate, 11> table{{
        {"OP_Disconnect::do_Substate_00_Start", &OP_Disconnect::do_Substate_00_Start},
        {"OP_Disconnect::do_Substate_01_Confirming_Device_Operating_Status",
         &OP_Disconnect::do_Substate_01_Confirming_Device_Operating_Status},
        {"OP_Disconnect::do_Substate_02_Showing_Error_Device_Busy", &OP_Disconnect::do_Substate_02_Showing_Error_Device_Busy},
        {"OP_Disconnect::do_Substate_03_01_Reading_Inst_Meas_Cond_Log_File",
         &OP_Disconnect::do_Substate_03_01_Reading_Inst_Meas_Cond_Log_File},
        {"OP_Disconnect::do_Substate_03_02_Reapplying_Device_Meas_Conditions_To_Device",
         &OP_Disconnect::do_Substate_03_02_Reapplying_Device_Meas_Conditions_To_Device},
        {"OP_Disconnect::do_Substate_04_Showing_Error_Failed_To_Read_Inst_Meas_Cond_Log_File",
         &OP_Disconnect::do_Substate_04_Showing_Error_Failed_To_Read_Inst_Meas_Cond_Log_File},
        {"OP_Disconnect::do_Substate_05_Showing_Error_Occurred_Device_Communication",
         &OP_Disconnect::do_Substate_05_Showing_Error_Occurred_Device_Communication},
        {"OP_Disconnect::do_Substate_06_Showing_Confirmation_Forced_Disconnection",
         &OP_Disconnect::do_Substate_06_Showing_Confirmation_Forced_Disconnection},
        {"OP_Disconnect::do_Substate_07_Requesting_Disconnection_From_Current_Device",
         &OP_Disconnect::do_Substate_07_Requesting_Disconnection_From_Current_Device},
        {"OP_Disconnect::do_Substate_08_Forcing_Disconnection_From_Current_Device",
         &OP_Disconnect::do_Substate_08_Forcing_Disconnection_From_Current_Device},
        {"OP_Disconnect::do_Substate_09_Updating_Gui", &OP_Disconnect::do_Substate_09_Updating_Gui},
    }};
    return table;
}

const char* OP_Disconnect::LogName(int index)
{
    // The index must be one of the enum's values, 0 to 10, since it is used without a check.
    return Substates()[static_cast<std::size_t>(index)].logName;
}

void OP_Disconnect::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    ActionPtr action = incoming;
    // Tested before the substates, so it applies while a box is open too. The orderly path needs
    // an instrument that answers, so nothing of it is continued.
    if (Is(action, ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON)
        || Is(action, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT)) {
        SwitchUseCase(UseCaseType::AbnormalDisconnect);
        return;
    }
    if (Is(action, ActionType::SYSTEM_START_CURRENT_USE_CASE))
        substate = Start;
    SubstateRunner::Run(*this, Substates(), substate, action, "OP_Disconnect::process");
}

// Guard for steps that do work instead of waiting for an answer. Another action is logged and
// dropped, and the substate stays as it is, so a stray click cannot run a device command twice.
bool OP_Disconnect::OnlyContinue(int index, const ActionPtr& action)
{
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE))
        return true;
    SubstateRunner::LogUnhandled(LogName(index), action);
    return false;
}

void OP_Disconnect::ShowBox(const QString& message, const QString& title, App::UserDialogType type,
                            App::UserDialogResponseConfig buttons, const QString& commErrorMsg,
                            const QString& commErrorDetails)
{
    // The signal takes the two communication error texts right after the message, while this
    // method takes them last so that most boxes can leave them out. Mind the order when changing
    // either list.
    emit broadcast_WaitingForUserResponse(message, commErrorMsg, commErrorDetails, title, type, buttons);
}

// The answer to the Yes/No box of substate `index`: Yes goes on to `yes`; No gives the main window
// its connected state back and ends the disconnection.
bool OP_Disconnect::AnswerYesOrStayConnected(ActionPtr& action, int index, int yes)
{
    switch (action->type) {
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        substate = yes;
        // The next handler starts on a continue action. Passing the Yes on would be logged as
        // unhandled there, or be taken as the answer to a box not yet shown.
        action = Continue();
        return true;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        // Undoes broadcast_UpdateUiForDeviceDisconnecting. Both boxes that use this method come
        // after the step that sends that signal.
        emit broadcast_UpdateUiForDeviceConnected();
        PopUseCase();
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(index), action);
        return false;
    }
}

bool OP_Disconnect::do_Substate_00_Start(ActionPtr& action)
{
    if (!SubstateRunner::Begin(LogName(Start), action))
        return false;
    substate = CheckStatus;
    // A starting value: the steps that lead to CommunicationError set previousSubstate themselves
    // before they go there.
    previousSubstate = CheckStatus;
    return true;
}

bool OP_Disconnect::do_Substate_01_Confirming_Device_Operating_Status(ActionPtr& action)
{
    if (!OnlyContinue(CheckStatus, action))
        return false;
    // With no instrument connected there is nothing to undo, so the use case ends without a box or
    // a signal.
    if (!applicationData->connectedDevice) {
        PopUseCase();
        return false;
    }
    int mode = INT_MAX;
    const VQX::RetCode result = DeviceCommUtil::GetRemoteMode(mode, applicationData->connectedDevice);
    // The mode that was read is not used, just the return code. The busy code is the one result
    // that stops the disconnection; another failure goes on to the next step, and a broken
    // connection then shows up when the conditions are set or the disconnection is requested.
    substate = result.code == BusyCode ? Busy : ReadConditions;
    return true;
}

bool OP_Disconnect::do_Substate_02_Showing_Error_Device_Busy(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(MESSAGE_MSG_ERR_CANNOT_DISCONNECT_INSTRUMENT, MESSAGE_TITLE_APPLICATION_ERROR,
                App::UserDialogType::Error, App::UserDialogResponseConfig::Ok);
        DebugLogger::Log(Text("%1: Cannot disconnect Instrument").arg(Text(LogName(Busy))), LogCategory::ErrorLog);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        // The main window has not been told of a disconnection yet, so there is no state to give
        // back before the pop.
        PopUseCase();
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(Busy), action);
        return false;
    }
}

bool OP_Disconnect::do_Substate_03_01_Reading_Inst_Meas_Cond_Log_File(ActionPtr& action)
{
    if (!OnlyContinue(ReadConditions, action))
        return false;
    // Sent before the file is looked at, so each later way out has to tell the main window how it
    // ended: connected again after a No, or disconnected at the end.
    emit broadcast_UpdateUiForDeviceDisconnecting();
    if (measConditionsConfig->IsInstrumentMeasConditionsFileFound()) {
        // The conditions are checked only if they could be read, and against the profile of the
        // instrument now connected, so values it does not accept are not sent to it.
        if (!measConditionsConfig->ReadFromInstrumentMeasConditionsFile(instrumentConditions)
            || !ConfigValidationUtil::IsMeasCondValid(instrumentConditions,
                                                      applicationData->connectedDevice->dataProfile)) {
            // Returns before the progress box below is shown, since the next substate opens a box
            // of its own with a question.
            substate = RestoreImpossible;
            return true;
        }
        substate = Restore;
    } else {
        substate = Disconnect; // nothing to give back
    }
    // Stays until a later box replaces it or the end hides it.
    ShowBox(MESSAGE_MSG_INFO_DISCONNECTING_TO_INSTRUMENT, MESSAGE_TITLE_INFORMATION,
            App::UserDialogType::Information, App::UserDialogResponseConfig::NoButtons);
    return true;
}

bool OP_Disconnect::do_Substate_03_02_Reapplying_Device_Meas_Conditions_To_Device(ActionPtr& action)
{
    if (!OnlyContinue(Restore, action))
        return false;
    // Three ways on: success leads to the normal disconnection, a missing response to the forced
    // one without a question, and another failure to the box that offers a retry.
    if (ApplyDeviceMeasConditionsToDevice()) {
        substate = Disconnect;
    } else if (lastResult.code == NoResponseCode) {
        // Asking for a retry makes little sense when the instrument does not respond, so that box
        // is skipped.
        substate = ForceDisconnect;
        action = Continue();
    } else {
        // A Yes in the error box comes back here, and the settings are then sent again from the
        // first one.
        previousSubstate = Restore;
        substate = CommunicationError;
    }
    return true;
}

bool OP_Disconnect::ApplyDeviceMeasConditionsToDevice()
{
    const auto& device = applicationData->connectedDevice;
    const App::MeasConditions& c = instrumentConditions;
    // Judges one setting. A setting the instrument does not offer counts as applied and leaves
    // lastResult untouched; other results are stored, so after a false the caller finds the failed
    // code in lastResult.
    const auto applied = [this](const VQX::RetCode& result, const char* failure) {
        if (DeviceCommUtil::IsNotOffered(result))
            return true;
        lastResult = result;
        if (!DeviceCommUtil::IsFailed(result))
            return true;
        DebugLogger::Log(Text(failure).arg(Text("OP_Disconnect::ApplyDeviceMeasConditionsToDevice")),
                         LogCategory::ErrorLog);
        return false;
    };
    // The && chain stops at the first failure. If the sync settings succeed and the speed settings
    // fail, the calibration channel is not sent and lastResult holds the code of the speed
    // settings.
    return applied(DeviceCommUtil::SetSyncSettings(c.syncMode, c.frequency.value, device),
                   "%1: Failed to set sync settings!")
           && applied(DeviceCommUtil::SetMeasSpeedSettings(c.speedMode, c.integrationTimeUsec.value,
                                                           c.inNdFilter.value, device),
                      "%1: Failed to set measurement speed settings!")
           && applied(DeviceCommUtil::SetUserCalibChannelSettings(c.userCalCh, device),
                      "%1: Failed to set user calibration channel settings!");
}

bool OP_Disconnect::do_Substate_04_Showing_Error_Failed_To_Read_Inst_Meas_Cond_Log_File(ActionPtr& action)
{
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        ShowBox(MESSAGE_MSG_ERROR_FAILED_TO_RESTORE_INSTRUMENT_SETTINGS, MESSAGE_TITLE_APPLICATION_ERROR,
                App::UserDialogType::Error, App::UserDialogResponseConfig::YesNo);
        DebugLogger::Log(Text("%1: Failed to restore instrument settings").arg(Text(LogName(RestoreImpossible))),
                         LogCategory::ErrorLog);
        return false;
    }
    // Yes disconnects without giving the settings back, so the instrument keeps those it has now.
    return AnswerYesOrStayConnected(action, RestoreImpossible, Disconnect);
}

bool OP_Disconnect::do_Substate_05_Showing_Error_Occurred_Device_Communication(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        // The box shows the text for lastResult and the command log of the device, which is why
        // the device must not be released before this point.
        ShowBox(MESSAGE_MSG_ERR_COMM_ERR_RETRY, MESSAGE_TITLE_COMMUNICATION_ERROR, App::UserDialogType::Error,
                App::UserDialogResponseConfig::YesNo, CommonUtil::GetRetCodeMessage(lastResult.code),
                CommonUtil::GetComCommandLogText(applicationData->connectedDevice));
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        // Repeats the step that failed, Restore or Disconnect, and not the whole sequence.
        substate = previousSubstate;
        action = Continue();
        return true;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        // No declines the retry but does not end the disconnection: a second question follows,
        // whether to force it or stay connected.
        substate = ConfirmForcing;
        action = Continue();
        return true;
    default:
        SubstateRunner::LogUnhandled(LogName(CommunicationError), action);
        return false;
    }
}

bool OP_Disconnect::do_Substate_06_Showing_Confirmation_Forced_Disconnection(ActionPtr& action)
{
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        ShowBox(MESSAGE_MSG_ERR_TERMINATE_COMM_WITH_INSTRUMENT, MESSAGE_TITLE_CONFIRMATION,
                App::UserDialogType::Warning, App::UserDialogResponseConfig::YesNo);
        return false;
    }
    // From here Yes leads to the forced disconnection and No keeps the instrument connected.
    return AnswerYesOrStayConnected(action, ConfirmForcing, ForceDisconnect);
}

bool OP_Disconnect::do_Substate_07_Requesting_Disconnection_From_Current_Device(ActionPtr& action)
{
    if (!OnlyContinue(Disconnect, action))
        return false;
    lastResult = DeviceCommUtil::Disconnect(applicationData->connectedDevice);
    if (DeviceCommUtil::IsFailed(lastResult)) {
        // The device is still held after a failure, so a retry can use it. It returns to this
        // step, and settings already given back are not sent again.
        previousSubstate = Disconnect;
        substate = CommunicationError;
        return true;
    }
    ReleaseDevice();
    substate = UpdateGui;
    return true;
}

bool OP_Disconnect::do_Substate_08_Forcing_Disconnection_From_Current_Device(ActionPtr& action)
{
    if (!OnlyContinue(ForceDisconnect, action))
        return false;
    // The result is ignored on purpose of this path: the shared state is released whether or not
    // the instrument took the command, so a dead connection cannot hold the application in this
    // use case.
    DeviceCommUtil::Disconnect(applicationData->connectedDevice);
    ReleaseDevice();
    substate = UpdateGui;
    return true;
}

void OP_Disconnect::ReleaseDevice()
{
    App::ApplicationData& data = *applicationData;
    // Stopped while connectedDevice is still set, before the shared pointers are cleared. The
    // service may be null, in which case this is skipped.
    if (measurementService)
        measurementService->Stop();
    data.connectedDevice = nullptr;
    data.lastConnectedDevice = nullptr;
    // Ends the polling loop the next time it looks at the flag. The loop keeps a shared pointer to
    // the device, so clearing connectedDevice above does not take the record away under it.
    data.stopPolling = true;
    // The saved conditions belong to the instrument just released. Left in place, they would be
    // found at the next disconnection and set on whatever instrument is connected then.
    measConditionsConfig->DeleteInstrumentMeasConditionsFile();
    measConditionsConfig->DeleteInstrumentMeasConditionsTempFile();
    // An empty record replaces that of the released instrument before the defaults are asked for,
    // and the defaults then overwrite the conditions read in this run.
    measConditionsConfig->SetDeviceInfo(std::make_shared<App::DeviceInfo>());
    measConditionsConfig->GetDefaultMeasConditions(instrumentConditions);
}

bool OP_Disconnect::do_Substate_09_Updating_Gui(ActionPtr& action)
{
    if (!OnlyContinue(UpdateGui, action))
        return false;
    // This blocks the calling thread for half a second, during which it handles no other action.
    QThread::msleep(500); // the main window settles before it is told
    // The progress box was opened without buttons, so the user cannot be left to close it. It goes
    // before the main window changes to its disconnected state.
    emit broadcast_HideMessageBox();
    emit broadcast_UpdateUiForDeviceDisconnected();
    PopUseCase();
    return false;
}
