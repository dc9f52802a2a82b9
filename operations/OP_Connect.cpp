/*
 * Runs the connection as a table of steps indexed by `substate`; process resets the state of a run
 * and hands over to SubstateRunner::Run. A step returns true when it has chosen the next substate
 * and the run can go on, and false when it waits for an answer or a pushed use case, or has
 * popped. Until Officialize the instrument is selectedDevice, read through Target(); that step
 * moves it to connectedDevice and publishes the conditions gathered in instrumentConditions and
 * appConditions. Failed reads pass through CommunicationError, which uses lastResult and
 * retrySubstate, and GiveUp undoes an unfinished connection.
 */
#include "operations/OP_Connect.h"
#include "operations/OperationCommon.h"

#include "common/CommonUtil.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "config/ConfigValidationUtil.h"
#include "config/MeasConditionsConfig.h"
#include "device/ColorCalcUtil.h"
#include "device/DeviceCommCalibration.h"
#include "device/DeviceCommSettings.h"
#include "device/DeviceCommUtil.h"
#include "operations/OP_ConnectSubstates.h"

#include <QThread>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

using SubstateRunner::Continue;
using SubstateRunner::Is;
using namespace OP_ConnectSubstates;

namespace {

using Operations::NoResponseCode;

} // namespace

OP_Connect::OP_Connect(std::shared_ptr<App::ApplicationData> applicationData,
                       std::shared_ptr<IActionCreator> actionCreator,
                       std::shared_ptr<IMeasConditionsConfig> measConditionsConfig,
                       std::shared_ptr<IDataProfileUtil> dataProfileUtil,
                       std::shared_ptr<IMeasurementService> measurementService)
    : BaseState(UseCaseType::Connect, std::move(actionCreator))
    , applicationData(std::move(applicationData))
    , measConditionsConfig(std::move(measConditionsConfig))
    , dataProfileUtil(std::move(dataProfileUtil))
    , measurementService(std::move(measurementService))
{
}

OP_Connect::~OP_Connect() = default;

// The position in the table is the substate value, so the order has to match the constants of
// OP_ConnectSubstates. It is neither the number in the method name nor the running order:
// do_Substate_09 is entry 20, and the two do_Substate_16 steps are entries 28 and 29 although they
// run right after the connection is opened.
std::span<const OP_Connect::Substate> OP_Connect::Substates()
{
    // The size is written out: an extra entry does not compile, but a missing one leaves a null
    // name and a null method at the end. The table is static, so the returned span stays valid
    // after the call.
    static constexpr std::array<Substate, 34> table{{
        {"OP_Connect::do_Substate_00_Start", &OP_Connect::do_Substate_00_Start},
        {"OP_Connect::do_Substate_01_01_CheckExistingConnectedDevice",
         &OP_Connect::do_Substate_01_01_CheckExistingConnectedDevice},
        {"OP_Connect::do_Substate_01_02_WaitForDeviceDisconnection",
         &OP_Connect::do_Substate_01_02_WaitForDeviceDisconnection},
        {"OP_Connect::do_Substate_02_RequestConnectionToTargetDevice",
         &OP_Connect::do_Substate_02_RequestConnectionToTargetDevice},
        {"OP_Connect::do_Substate_03_ShowErrorFailedToConnectToDevice",
         &OP_Connect::do_Substate_03_ShowErrorFailedToConnectToDevice},
        {"OP_Connect::do_Substate_04_01_AcquireMeasConditionsFromDevice",
         &OP_Connect::do_Substate_04_01_AcquireMeasConditionsFromDevice},
        {"OP_Connect::do_Substate_04_02_WriteProvisionalInstMeasCondLogFile",
         &OP_Connect::do_Substate_04_02_WriteProvisionalInstMeasCondLogFile},
        {"OP_Connect::do_Substate_05_ShowErrorOccurredDeviceCommunication",
         &OP_Connect::do_Substate_05_ShowErrorOccurredDeviceCommunication},
        {"OP_Connect::do_Substate_06_ShowErrorFailedToWriteProvisionalInstMeasCondLogFile",
         &OP_Connect::do_Substate_06_ShowErrorFailedToWriteProvisionalInstMeasCondLogFile},
        {"OP_Connect::do_Substate_07_01_ReadAppProgMeasCondLogFile",
         &OP_Connect::do_Substate_07_01_ReadAppProgMeasCondLogFile},
        {"OP_Connect::do_Substate_07_02_ApplyAppProgMeasCondLogFileToDevice",
         &OP_Connect::do_Substate_07_02_ApplyAppProgMeasCondLogFileToDevice},
        {"OP_Connect::do_Substate_07_02_01_ApplyUserCalibChannelToDevice",
         &OP_Connect::do_Substate_07_02_01_ApplyUserCalibChannelToDevice},
        {"OP_Connect::do_Substate_07_03_ReadBrightnessUnitFromDevice",
         &OP_Connect::do_Substate_07_03_ReadBrightnessUnitFromDevice},
        {"OP_Connect::do_Substate_07_04_ApplyDisplayRemoteModeToDevice",
         &OP_Connect::do_Substate_07_04_ApplyDisplayRemoteModeToDevice},
        {"OP_Connect::do_Substate_07_05_ReadAccessorySettingsFromDevice",
         &OP_Connect::do_Substate_07_05_ReadAccessorySettingsFromDevice},
        {"OP_Connect::do_Substate_07_06_ReadNegativeValueFromDevice",
         &OP_Connect::do_Substate_07_06_ReadNegativeValueFromDevice},
        {"OP_Connect::do_Substate_07_07_ApplyAppCMFToDevice", &OP_Connect::do_Substate_07_07_ApplyAppCMFToDevice},
        {"OP_Connect::do_Substate_07_08_ShowAutoReconnectConfirmation",
         &OP_Connect::do_Substate_07_08_ShowAutoReconnectConfirmation},
        {"OP_Connect::do_Substate_07_09_WaitingForClearList", &OP_Connect::do_Substate_07_09_WaitingForClearList},
        {"OP_Connect::do_Substate_08_ShowErrorFailedToReadAppProgMeasCondLogFile",
         &OP_Connect::do_Substate_08_ShowErrorFailedToReadAppProgMeasCondLogFile},
        {"OP_Connect::do_Substate_09_OfficializeConnectionToTargetDevice",
         &OP_Connect::do_Substate_09_OfficializeConnectionToTargetDevice},
        {"OP_Connect::do_Substate_10_ResolveGuiBasedOnDeviceType",
         &OP_Connect::do_Substate_10_ResolveGuiBasedOnDeviceType},
        {"OP_Connect::do_Substate_14_01_UpdateDeviceLabelInMainWindow",
         &OP_Connect::do_Substate_14_01_UpdateDeviceLabelInMainWindow},
        {"OP_Connect::do_Substate_14_02_WaitingForReflectingMeasCondition",
         &OP_Connect::do_Substate_14_02_WaitingForReflectingMeasCondition},
        {"OP_Connect::do_Substate_14_03_WaitingForDevicePolling",
         &OP_Connect::do_Substate_14_03_WaitingForDevicePolling},
        {"OP_Connect::do_Substate_14_06_CheckInstrumentResultDisplaySetting",
         &OP_Connect::do_Substate_14_06_CheckInstrumentResultDisplaySetting},
        {"OP_Connect::do_Substate_14_06_01_ShowMessageDifferentMeasuredValues",
         &OP_Connect::do_Substate_14_06_01_ShowMessageDifferentMeasuredValues},
        {"OP_Connect::do_Substate_15_ShowErrorSpecifiedInvalidUserCalibrationChannel",
         &OP_Connect::do_Substate_15_ShowErrorSpecifiedInvalidUserCalibrationChannel},
        {"OP_Connect::do_Substate_16_01_AcquireAdditionalInfoFromDeviceAttachmentValue",
         &OP_Connect::do_Substate_16_01_AcquireAdditionalInfoFromDeviceAttachmentValue},
        {"OP_Connect::do_Substate_16_02_AcquireAdditionalInfoFromDeviceChannelIds",
         &OP_Connect::do_Substate_16_02_AcquireAdditionalInfoFromDeviceChannelIds},
        {"OP_Connect::do_Substate_17_HandleFailedToConnectTargetDevice",
         &OP_Connect::do_Substate_17_HandleFailedToConnectTargetDevice},
        {"OP_Connect::do_Substate_18_01_WriteApplicationMeasCondLogFile",
         &OP_Connect::do_Substate_18_01_WriteApplicationMeasCondLogFile},
        {"OP_Connect::do_Substate_18_02_ShowErrorFailedToWriteApplicationMeasCondLogFile",
         &OP_Connect::do_Substate_18_02_ShowErrorFailedToWriteApplicationMeasCondLogFile},
        {"OP_Connect::do_Substate_90_ExitConnection", &OP_Connect::do_Substate_90_ExitConnection},
    }};
    return table;
}

// The index is not checked. It has to be 0..33; a negative value would turn into a huge one in the
// cast.
const char* OP_Connect::LogName(int index)
{
    return Substates()[static_cast<std::size_t>(index)].logName;
}

void OP_Connect::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    // A copy, because the steps replace the action by reference when they go on with a continue
    // action.
    ActionPtr action = incoming;
    // Both actions restart the run from whatever substate it is in, even while a question is open.
    // The action itself is passed on unchanged, since the Start step checks for it again.
    if (Is(action, ActionType::SYSTEM_START_CURRENT_USE_CASE)
        || Is(action, ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT)) {
        // Everything but the previous instrument's kind belongs to one run.
        reconnection = Is(action, ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT);
        lastResult = {0, 0};
        instrumentFileWritten = false;
        rewriteAppFile = false;
        // Back to defaults, so that conditions collected by a run that was given up do not leak
        // into this one.
        measConditionsConfig->GetDefaultMeasConditions(instrumentConditions);
        measConditionsConfig->GetDefaultAppMeasConditions(appConditions);
        substate = Start;
    }
    SubstateRunner::Run(*this, Substates(), substate, action, "OP_Connect::process");
}

// Returns a reference to the shared pointer itself, so it follows later changes. Officialize
// empties selectedDevice; steps that run after it have to use connectedDevice instead.
const std::shared_ptr<App::DeviceInfo>& OP_Connect::Target() const
{
    return applicationData->selectedDevice;
}

// An operation the instrument does not offer counts as accepted and leaves lastResult alone. Any
// other result is stored, successful or not, so after a failure lastResult holds the code that the
// communication-error box shows.
bool OP_Connect::Accept(const VQX::RetCode& result)
{
    if (DeviceCommUtil::IsNotOffered(result))
        return true;
    lastResult = result;
    return !DeviceCommUtil::IsFailed(result);
}

// Returns true so that a failed step can return this call directly and the error box comes up in
// the same run. The current action has to be the continue action at that point, because the error
// step shows its box on that one.
bool OP_Connect::RetryPath(int own)
{
    retrySubstate = own;
    substate = CommunicationError;
    return true;
}

// On another action the substate is left unchanged, so the step keeps waiting and a stray click or
// instrument event does not move the run forward.
bool OP_Connect::OnlyContinue(int index, const ActionPtr& action, const char* format)
{
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE))
        return true;
    SubstateRunner::LogUnhandled(LogName(index), action, format);
    return false;
}

// Sends the box and returns at once; the user's answer comes later as a separate action to the
// same substate. Steps that need an answer therefore return false after this call. The signal
// takes the two communication texts before the title, unlike this method.
void OP_Connect::ShowBox(const QString& message, const QString& title, App::UserDialogType type,
                         App::UserDialogResponseConfig buttons, const QString& commErrorMsg,
                         const QString& commErrorDetails)
{
    // Copied through UiText: the arguments are often the UI text globals themselves.
    emit broadcast_WaitingForUserResponse(LocalizationUtil::UiText(message), LocalizationUtil::UiText(commErrorMsg),
                                          LocalizationUtil::UiText(commErrorDetails), LocalizationUtil::UiText(title),
                                          type, buttons);
}

// ---- Start and the previous instrument --------------------------------------------------------

bool OP_Connect::do_Substate_00_Start(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_START_CURRENT_USE_CASE)
        && !Is(action, ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT)) {
        SubstateRunner::LogUnhandled(LogName(Start), action);
        return false;
    }
    // Both the next step and the retry target are set, so retrySubstate never carries over a step
    // from the previous run.
    substate = CheckExisting;
    retrySubstate = CheckExisting;
    // The steps that follow refuse the start and reconnect actions, so the run goes on with a
    // continue action.
    action = Continue();
    return true;
}

bool OP_Connect::do_Substate_01_01_CheckExistingConnectedDevice(ActionPtr& action)
{
    if (!OnlyContinue(CheckExisting, action))
        return false;
    if (!Target()) {
        DebugLogger::Log(Text("%1: invalid program state: no target device set!").arg(Text(LogName(CheckExisting))),
                         LogCategory::WarningLog);
        // Nothing to connect: end, so the use case below goes on (it sees no connection).
        PopUseCase();
        return false;
    }
    const auto& connected = applicationData->connectedDevice;
    // With nothing connected, the kind remembered from an earlier run is kept. This is what lets a
    // reconnection be compared with the instrument that was lost.
    if (!connected) {
        substate = RequestConnection;
        return true;
    }
    // Taken before Disconnect runs, because connectedDevice is expected to be empty afterwards and
    // the kind could no longer be read from it.
    RememberKind(*connected);
    PushUseCase(UseCaseType::Disconnect);
    substate = WaitForDisconnection;
    return false;
}

bool OP_Connect::do_Substate_01_02_WaitForDeviceDisconnection(ActionPtr& action)
{
    if (!OnlyContinue(WaitForDisconnection, action))
        return false;
    // connectedDevice is the sign of whether Disconnect succeeded; its outcome is not passed in
    // any other way.
    if (applicationData->connectedDevice) {
        PopUseCase(); // the previous instrument stayed connected: the new one is not connected
        return false;
    }
    substate = RequestConnection;
    return true;
}

// ---- Opening the connection ---------------------------------------------------------------------

bool OP_Connect::do_Substate_02_RequestConnectionToTargetDevice(ActionPtr& action)
{
    if (!OnlyContinue(RequestConnection, action))
        return false;
    emit broadcast_UpdateUiForDeviceConnecting();
    // A box without buttons: no answer is awaited, and the step goes straight on to the connection
    // attempt.
    ShowBox(MESSAGE_MSG_INFO_CONNECTING_TO_INSTRUMENT, MESSAGE_TITLE_INFORMATION, App::UserDialogType::Information,
            App::UserDialogResponseConfig::NoButtons);
    const auto device = Target();
    // The result is not put into lastResult, since this failure has its own question in
    // FailedToConnect. The action is still the continue action there, so the question appears at
    // once.
    if (DeviceCommUtil::IsFailed(DeviceCommUtil::Connect(1, device))) {
        substate = FailedToConnect;
        return true;
    }
    std::string profileText;
    // From here on the connection is open. A missing or unreadable profile is not offered for
    // retry but goes to GiveUp, which disconnects.
    if (DeviceCommUtil::IsFailed(DeviceCommUtil::GetDataProfile(profileText, device))) {
        DebugLogger::Log(Text("%1: failed to get data profile!").arg(Text(LogName(RequestConnection))),
                         LogCategory::WarningLog);
        substate = GiveUp;
        action = Continue();
        return true;
    }
    if (!dataProfileUtil->ParseDataProfile(QString::fromStdString(profileText), device->dataProfile)) {
        DebugLogger::Log(Text("%1: failed to parse data profile!").arg(Text(LogName(RequestConnection))),
                         LogCategory::WarningLog);
        substate = GiveUp;
        action = Continue();
        return true;
    }
    device->volatileMemory = device->dataProfile.supportedFeatures.volatileMemory;
    // The order matters: the profile has to be parsed into the device first, then the device
    // handed over, because the two calls below take no device and work from the one set here.
    measConditionsConfig->SetDeviceInfo(device);
    measConditionsConfig->GetMeasConditionsFromDeviceInfo(instrumentConditions);
    measConditionsConfig->GetMeasConditionsFromDeviceInfo(appConditions.measSettings);
    // Marks whether the instrument can show data in remote mode at all. CheckInstrumentDisplay
    // tests this flag before it looks at the value.
    appConditions.showDataOnInstrument.valid = device->dataProfile.displayDataInRemoteMode.supported;
    substate = ReadAttachment;
    return true;
}

// The first pass asks the question, the second handles the answer. Yes needs a fresh continue
// action, because RequestConnection would log and refuse the button action; No pops without
// passing through GiveUp.
bool OP_Connect::do_Substate_03_ShowErrorFailedToConnectToDevice(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(MESSAGE_MSG_ERR_CANNOT_CONNECT_TO_INSTRUMENT, MESSAGE_TITLE_CONFIRMATION,
                App::UserDialogType::Warning, App::UserDialogResponseConfig::YesNo);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        action = Continue();
        substate = RequestConnection;
        return true;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        PopUseCase();
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(FailedToConnect), action);
        return false;
    }
}

// Reads the attachment before the instrument change is judged, because the illuminance mode is
// part of the kind that SameKind compares. A failure leads to the retry question for this same
// step.
bool OP_Connect::do_Substate_16_01_AcquireAdditionalInfoFromDeviceAttachmentValue(ActionPtr& action)
{
    if (!OnlyContinue(ReadAttachment, action))
        return false;
    int attachment = 0;
    const VQX::RetCode result = DeviceCommUtil::GetOptionalAttachment(attachment, Target());
    if (!Accept(result)) {
        DebugLogger::Log(Text("%1: Failed to get optional attachment settings!").arg(Text(LogName(ReadAttachment))),
                         LogCategory::ErrorLog);
        return RetryPath(ReadAttachment);
    }
    // When the instrument does not offer the operation, `attachment` says nothing about it and the
    // mode in the device record is kept. Otherwise 1 turns illuminance mode on and any other value
    // turns it off.
    if (!DeviceCommUtil::IsNotOffered(result))
        Target()->isIlluminanceMode = attachment == 1;
    substate = ReadChannelIds;
    return true;
}

bool OP_Connect::do_Substate_16_02_AcquireAdditionalInfoFromDeviceChannelIds(ActionPtr& action)
{
    if (!OnlyContinue(ReadChannelIds, action))
        return false;
    // The channels are read straight into the device record, so they travel with it when it
    // becomes the connected device. An instrument without this operation moves on as if the read
    // had succeeded.
    if (!Accept(DeviceCommUtil::GetUserCalibChannelInfo(Target()->userCalChannels, Target())))
        return RetryPath(ReadChannelIds);
    substate = AcquireConditions;
    return true;
}

// ---- Communication errors -----------------------------------------------------------------------

bool OP_Connect::do_Substate_05_ShowErrorOccurredDeviceCommunication(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        // With no response there is just an OK button, so a retry is not offered. Other failures
        // offer Yes and No and add the text for the code and the command log.
        if (lastResult.code == NoResponseCode) {
            ShowBox(MESSAGE_MSG_ERR_NO_RESPONSE_FROM_INSTRUMENT, MESSAGE_TITLE_APPLICATION_ERROR,
                    App::UserDialogType::Error, App::UserDialogResponseConfig::Ok);
            DebugLogger::Log(Text("%1: No Response From Instrument").arg(Text(LogName(CommunicationError))),
                             LogCategory::ErrorLog);
        } else {
            ShowBox(MESSAGE_MSG_ERR_COMM_ERR_RETRY, MESSAGE_TITLE_COMMUNICATION_ERROR, App::UserDialogType::Error,
                    App::UserDialogResponseConfig::YesNo, CommonUtil::GetRetCodeMessage(lastResult.code),
                    CommonUtil::GetComCommandLogText(Target()));
        }
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        // The repeated step accepts nothing but a continue action. For example, after
        // RetryPath(ReadChannelIds) a Yes runs the channel read again and does not repeat the
        // attachment read before it.
        action = Continue();
        substate = retrySubstate;
        return true;
    // OK comes from the no-response box and ends the attempt just as No does.
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        action = Continue();
        substate = GiveUp;
        return true;
    default:
        SubstateRunner::LogUnhandled(LogName(CommunicationError), action);
        return false;
    }
}

// Common end of a failed or refused attempt: closes the connection, puts the window back to
// disconnected and removes what this run left on disk.
bool OP_Connect::do_Substate_17_HandleFailedToConnectTargetDevice(ActionPtr& action)
{
    if (!OnlyContinue(GiveUp, action))
        return false;
    if (Target())
        DeviceCommUtil::Disconnect(Target());
    emit broadcast_UpdateUiForDeviceDisconnected();
    // The temporary file is deleted only when this run wrote it. A failed deletion is logged and
    // does not keep the use case from ending.
    if (instrumentFileWritten && !measConditionsConfig->DeleteInstrumentMeasConditionsTempFile())
        DebugLogger::Log(Text("%1: failed to delete device meas conditions temporary file!").arg(Text(LogName(GiveUp))),
                         LogCategory::WarningLog);
    PopUseCase();
    return false;
}

// ---- Instrument change and officialising --------------------------------------------------------

void OP_Connect::RememberKind(const App::DeviceInfo& device)
{
    previousProductName = device.description.productName;
    previousVariationCode = device.description.variationCode;
    // Stored as 1 or 0 rather than as a bool, so that -1 can mean that no instrument has been
    // remembered yet.
    previousAttachmentState = device.isIlluminanceMode ? 1 : 0;
}

// All three parts have to match, and a part not yet known (-1 or an empty name) matches anything,
// so the first instrument counts as the same kind. With variation code 2 and attachment 0
// remembered, an instrument with code 2 in illuminance mode is another kind.
bool OP_Connect::SameKind(const App::DeviceInfo& device) const
{
    // Another model lists other columns and is another instrument whatever its codes.
    return (previousVariationCode == -1 || previousVariationCode == device.description.variationCode)
           && (previousAttachmentState == -1 || previousAttachmentState == (device.isIlluminanceMode ? 1 : 0))
           && (previousProductName.empty() || previousProductName == device.description.productName);
}

bool OP_Connect::do_Substate_07_08_ShowAutoReconnectConfirmation(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE: {
        // No question is needed when there are no measurements to lose or when they fit the new
        // instrument.
        if (applicationData->measurementList.empty() || SameKind(*Target())) {
            substate = Officialize;
            return true;
        }
        // On a reconnection the user has chosen nothing, so the question is asked here before the
        // list is cleared.
        if (reconnection) {
            ShowBox(MESSAGE_MSG_INSTRUMENT_SELECT_CONFIRM, MESSAGE_TITLE_CONFIRMATION, App::UserDialogType::Warning,
                    App::UserDialogResponseConfig::YesNo);
            return false;
        }
        // The selection dialog asked already.
        substate = WaitForClearList;
        PushUseCase(UseCaseType::ClearList);
        return false;
    }
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        substate = WaitForClearList;
        PushUseCase(UseCaseType::ClearList);
        return false;
    // Refusing keeps the list and gives up the new instrument instead.
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        action = Continue();
        substate = GiveUp;
        return true;
    case ActionType::USER_USB_PORT_REMOVED_INSTRUMENT:
    case ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT:
        // The event may concern a different instrument, so the device list decides. If the target
        // is gone, no answer can help any more: the box is taken down by the program and the
        // attempt is given up.
        if (Target() && !App::IsListed(applicationData->deviceList, *Target())) {
            DebugLogger::Log(Text(LogName(ConfirmInstrumentChange))
                                 + QStringLiteral(": Device was disconnected during reconnection confirmation."),
                             LogCategory::DeviceConnectionLog);
            emit broadcast_HideMessageBox();
            action = Continue();
            substate = GiveUp;
            return true;
        }
        return false; // still listed: the question stays
    default:
        SubstateRunner::LogUnhandled(LogName(ConfirmInstrumentChange), action, UnhandledCapitalised);
        return false;
    }
}

// Reached with the continue action after ClearList. Making the connection official waits for this,
// so the old measurements are dealt with before the new instrument is published.
bool OP_Connect::do_Substate_07_09_WaitingForClearList(ActionPtr& action)
{
    if (!OnlyContinue(WaitForClearList, action))
        return false;
    substate = Officialize;
    return true;
}

bool OP_Connect::do_Substate_09_OfficializeConnectionToTargetDevice(ActionPtr& action)
{
    if (!OnlyContinue(Officialize, action))
        return false;
    App::ApplicationData& data = *applicationData;
    // The handover point: selectedDevice is emptied after its pointer has been copied, so Target()
    // is empty from here on. The reference taken below stays valid because connectedDevice keeps
    // the record alive.
    data.connectedDevice = data.selectedDevice;
    data.selectedDevice = nullptr;
    data.lastConnectedDevice = nullptr;
    const App::DeviceInfo& device = *data.connectedDevice;
    // The measurement service may be absent; the connection is then made without it.
    if (measurementService)
        measurementService->SetSensor(data.connectedDevice);
    DebugLogger::Log(Text("%1: Device Connected \nProduct Name: %2 \nFW Version: %3 \nSerial Number: %4 "
                          "\nVariationCode: %5")
                         .arg(Text(LogName(Officialize)), QString::fromStdString(device.description.productName),
                              QString::fromStdString(device.description.firmwareVersion),
                              QString::fromStdString(device.description.serialNumber),
                              QString::number(device.description.variationCode)),
                     LogCategory::DeviceConnectionLog);
    // The conditions were kept in a temporary file until the connection was certain, so an attempt
    // given up earlier does not replace the real file. Now they are written over it and the
    // temporary file is removed. Failures here are logged and the connection stands.
    if (instrumentFileWritten) {
        if (!measConditionsConfig->OverWriteInstrumentMeasConditionsFile())
            DebugLogger::Log(Text("%1: failed to create device meas conditions file!").arg(Text(LogName(Officialize))),
                             LogCategory::WarningLog);
        if (!measConditionsConfig->DeleteInstrumentMeasConditionsTempFile())
            DebugLogger::Log(
                Text("%1: failed to delete device meas conditions temporary file!").arg(Text(LogName(Officialize))),
                LogCategory::WarningLog);
    }
    // Copied to the shared data before the working set goes back to defaults; the other way round,
    // the defaults would be published. The application conditions below follow the same order.
    data.deviceMeasConditions = instrumentConditions;
    measConditionsConfig->GetDefaultMeasConditions(instrumentConditions);
    data.appMeasConditions = appConditions;
    emit broadcast_InitializeStatusDisplay(data.appMeasConditions,
                                           device.dataProfile.supportedFeatures.extSyncFrequencyScan);
    measConditionsConfig->GetDefaultAppMeasConditions(appConditions);
    // Remembered for the next run, which may start when this instrument is already lost and
    // connectedDevice is empty.
    RememberKind(device);
    // The application file is written just when this run has asked for it; otherwise that step is
    // skipped.
    substate = rewriteAppFile ? WriteAppFile : ResolveGui;
    return true;
}

bool OP_Connect::do_Substate_10_ResolveGuiBasedOnDeviceType(ActionPtr& action)
{
    if (!OnlyContinue(ResolveGui, action))
        return false;
    RememberKind(*applicationData->connectedDevice);
    substate = UpdateDeviceLabel;
    return true;
}

bool OP_Connect::do_Substate_14_01_UpdateDeviceLabelInMainWindow(ActionPtr& action)
{
    if (!OnlyContinue(UpdateDeviceLabel, action))
        return false;
    emit broadcast_UpdateDeviceLabelInMainWindow(applicationData->connectedDevice);
    // One use case is pushed at a time, with a waiting substate for each. The conditions are
    // reflected before WaitForReflect starts the polling, so the two do not overlap.
    PushUseCase(UseCaseType::ReflectMeasConditions);
    substate = WaitForReflect;
    return false;
}

bool OP_Connect::do_Substate_14_02_WaitingForReflectingMeasCondition(ActionPtr& action)
{
    if (!OnlyContinue(WaitForReflect, action))
        return false;
    PushUseCase(UseCaseType::DevicePolling);
    substate = WaitForPolling;
    return false;
}

// Reached once DevicePolling hands control back; what is left is a check of the display settings.
bool OP_Connect::do_Substate_14_03_WaitingForDevicePolling(ActionPtr& action)
{
    if (!OnlyContinue(WaitForPolling, action))
        return false;
    substate = CheckInstrumentDisplay;
    return true;
}

bool OP_Connect::do_Substate_14_06_CheckInstrumentResultDisplaySetting(ActionPtr& action)
{
    if (!OnlyContinue(CheckInstrumentDisplay, action))
        return false;
    const App::ValidPair<int>& show = applicationData->appMeasConditions.showDataOnInstrument;
    // Exit is the normal way on; it is replaced below only when the values on the two displays may
    // differ.
    substate = Exit;
    if (show.valid && show.value == 1) {
        const App::CalcSettings& calc = applicationData->appSetupInfo.calcSettings;
        int cmf = -1;
        // The looked-up type is read only if the lookup succeeded, so an index without an entry
        // counts as no user-defined CMF. The white point below is treated the same way.
        const bool userCmf = ColorCalcUtil::GetCmfTypeAt(calc.selectedCmfIndex, calc.cmfList, cmf)
                             && cmf == UserCmfStandard;
        int whitePoint = 0;
        const bool otherWhitePoint =
            WhitePointUtil::GetTypeAt(calc.selectedWhitePointIndex, calc.whitePointList, whitePoint) && whitePoint != 0;
        // One reason is enough. With display on the instrument enabled, a white point of type 2
        // leads to the message; type 0 together with a CMF other than UserCmfStandard goes
        // straight to Exit.
        if (userCmf || otherWhitePoint)
            substate = ValuesMayDiffer;
    }
    return true;
}

// For information only: OK is the one button and the connection is kept. The OK action is swapped
// for a continue action because Exit refuses anything else.
bool OP_Connect::do_Substate_14_06_01_ShowMessageDifferentMeasuredValues(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(MESSAGE_MSG_MEASURED_VALUES_DIFFERENT, MESSAGE_TITLE_INFORMATION, App::UserDialogType::Information,
                App::UserDialogResponseConfig::Ok);
        DebugLogger::Log(Text("%1: The measured values displayed by the application and the instrument may be "
                              "different.")
                             .arg(Text(LogName(ValuesMayDiffer))),
                         LogCategory::ErrorLog);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        action = Continue();
        substate = Exit;
        return true;
    default:
        SubstateRunner::LogUnhandled(LogName(ValuesMayDiffer), action);
        return false;
    }
}

// The successful end. connectedDevice stays set, which tells the use case below that the
// connection was made.
bool OP_Connect::do_Substate_90_ExitConnection(ActionPtr& action)
{
    if (!OnlyContinue(Exit, action))
        return false;
    // Blocks the calling thread for half a second, so no other action is processed on that thread
    // meanwhile.
    QThread::msleep(500); // the main window settles before it is told
    // Popped first: what the window sends once it takes input again comes behind the pop, to the
    // use case that pushed this one, not to this one on its way out.
    PopUseCase();
    emit broadcast_UpdateUiForDeviceConnected();
    return false;
}
