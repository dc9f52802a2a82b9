// Apply: validating, confirming and writing the edited settings, saving the instrument's
// measurement-condition file, clearing the list where needed, and handing the instrument back to
// the application's conditions when the dialog closes.

#include "operations/OP_InstrumentUtility.h"
#include "operations/OperationCommon.h"

#include "common/UiTexts.h"
#include "device/DeviceCommUtil.h"

using SubstateRunner::Continue;

namespace {

using Operations::Text;

} // namespace

// With no connected device this returns false, so callers then treat the instrument as
// non-volatile: the time estimate is not forced to zero and the restore on closing is skipped.
bool OP_InstrumentUtility::IsVolatileInstrument() const
{
    return appData->connectedDevice && appData->connectedDevice->volatileMemory;
}

// Ends an Apply that went through. It differs from BackToIdleEnabled only in refreshing the apply
// status first. The false result leaves the state machine waiting in idle for the next action.
bool OP_InstrumentUtility::FinishApplyInIdle()
{
    UpdateApplyStatus();
    emit broadcast_EnableInstrumentUtilitySettingUi(true);
    substate = S08_IdleState;
    return false;
}

// Used when the user declines or validation fails, before anything has been written, so the apply
// status needs no refresh. The last Apply step also uses it, having refreshed the status itself.
bool OP_InstrumentUtility::BackToIdleEnabled()
{
    emit broadcast_EnableInstrumentUtilitySettingUi(true);
    substate = S08_IdleState;
    return false;
}

// Disables the settings UI along with the question, so every way out of the dialog has to reach
// idle through one of the two helpers above, which enable it again.
void OP_InstrumentUtility::AskDuringApply(const QString& message, const QString& title, App::UserDialogType type,
                                          App::UserDialogResponseConfig buttons)
{
    AskUser(message, title, type, buttons);
    emit broadcast_EnableInstrumentUtilitySettingUi(false);
}

bool OP_InstrumentUtility::do_SubState_09_00_InitializingApply(ActionPtr& action)
{
    if (!OnlyContinue(S09_00_InitializingApply, action))
        return false;
    // Validation has to wait for the angle read from the hardware, so the step to resume at is
    // stored before detouring through S90.
    substateAfterAngleUpdate = S09_01_ValidatingSettings;
    substate = S90_Updating_MeasAngle_From_Hardware;
    return true;
}

bool OP_InstrumentUtility::do_SubState_09_01_ValidatingSettings(ActionPtr& action)
{
    if (!OnlyContinue(S09_01_ValidatingSettings, action))
        return false;
    // An empty message means the settings passed. The text is kept in a member because the dialog
    // is raised by the next substate, not here.
    validationMessage = CheckMeasSettingsBeforeWrite().value_or(QString());
    substate = validationMessage.isEmpty() ? S09_01_02_ConfirmingWriteMeasSettingToInstrument
                                           : S09_01_01_ShowingUIValidationFailed;
    return true;
}

bool OP_InstrumentUtility::do_SubState_09_01_01_ShowingUIValidationFailed(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        AskDuringApply(validationMessage, MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error,
                       App::UserDialogResponseConfig::Ok);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        return BackToIdleEnabled();
    default:
        SubstateRunner::LogUnhandled(LogName(S09_01_01_ShowingUIValidationFailed), action);
        return false;
    }
}

bool OP_InstrumentUtility::do_SubState_09_01_02_ConfirmingWriteMeasSettingToInstrument(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        // Stored rather than kept local, because it is read again after the write to decide
        // whether the measurement-condition file must be saved.
        instMeasSettingChanged = IsMeasSettingChanged();
        if (instMeasSettingChanged) {
            AskDuringApply(MESSAGE_MSG_CONFIRM_WRITE_SETTINGS_TO_INSTRUMENT, MESSAGE_TITLE_CONFIRMATION,
                           App::UserDialogType::Warning, App::UserDialogResponseConfig::YesNo);
            return false;
        }
        substate = S09_01_03_CheckingListDataUpdateRequired;
        return true;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        // The answer must be replaced before moving on. The next substate has its own Yes case, so
        // a leftover Yes would count as consent to clear the list without that question being
        // asked.
        action = Continue();
        substate = S09_01_03_CheckingListDataUpdateRequired;
        return true;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        return BackToIdleEnabled();
    default:
        SubstateRunner::LogUnhandled(LogName(S09_01_02_ConfirmingWriteMeasSettingToInstrument), action);
        return false;
    }
}

bool OP_InstrumentUtility::do_SubState_09_01_03_CheckingListDataUpdateRequired(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE: {
        // Reset on each pass, because an Apply that ended in a communication error can leave the
        // flag set.
        listClearRequired = false;
        const App::Accessory edited = accSettingInfo.selectedAccessory;
        const App::Accessory device = deviceAccSettingInfo.selectedAccessory;
        // Compared before the write, while the device record still holds the old accessory. None
        // to Illuminance gives true; Illuminance to Illuminance gives false. When true, one of the
        // messages below is always chosen, so the Apply takes the longer path that ends at the
        // focus notice.
        illuminanceSelectedOnApply = edited != device && edited == App::Accessory::Illuminance;
        const App::MeasConditions& instrument = appData->deviceMeasConditions;
        QString message;
        // Only the first match is asked about: if both the luminance unit and the accessory
        // changed, the user sees just the unit question, and one Yes covers both. An accessory
        // change counts only when Illuminance is on either side.
        if (measSettingInfo.luminanceUnit.value != instrument.luminanceUnit.value)
            message = MESSAGE_MSG_CONFIRM_LUMINANCE_UNIT_CHANGE;
        else if (measSettingInfo.negativeValue.value != instrument.negativeValue.value)
            message = MESSAGE_MSG_CONFIRM_NEGATIVE_VALUE_CHANGE;
        else if (edited != device && (edited == App::Accessory::Illuminance || device == App::Accessory::Illuminance))
            message = MESSAGE_MSG_CONFIRM_ACCESSORY_CHANGE;
        if (!message.isEmpty()) {
            if (!appData->measurementList.empty()) {
                AskDuringApply(message, MESSAGE_TITLE_CONFIRMATION, App::UserDialogType::Warning,
                               App::UserDialogResponseConfig::YesNo);
                return false;
            }
            // With an empty list there is nothing to confirm, but the flag is still set: it also
            // makes the later steps update the device label and reflect the conditions.
            listClearRequired = true;
        }
        substate = S09_02_01_ApplyingSettingChanges;
        return true;
    }
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        listClearRequired = true;
        // The write step accepts only the continue action, so the Yes must not be passed on to it.
        action = Continue();
        substate = S09_02_01_ApplyingSettingChanges;
        return true;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        return BackToIdleEnabled();
    default:
        SubstateRunner::LogUnhandled(LogName(S09_01_03_CheckingListDataUpdateRequired), action);
        return false;
    }
}

// Adds calibration writes and accessory selection writes. Two changed calibrations plus a switch
// between two real accessories cost two of each; a switch from None to an accessory costs one
// selection write. A volatile instrument counts as zero.
double OP_InstrumentUtility::EstimateApplySeconds(int changedCalibrations) const
{
    if (IsVolatileInstrument())
        return 0.0;
    const double calib = changedCalibrations * estimateAccessoryCalibWriteSec;
    double selection = 0.0;
    const App::Accessory from = deviceAccSettingInfo.selectedAccessory;
    const App::Accessory to = accSettingInfo.selectedAccessory;
    if (from != to) {
        if (from != App::Accessory::None)
            selection += estimateAccessoryWriteSec;
        if (to != App::Accessory::None)
            selection += estimateAccessoryWriteSec;
    }
    return calib + selection;
}

bool OP_InstrumentUtility::do_SubState_09_02_01_ApplyingSettingChanges(ActionPtr& action)
{
    if (!OnlyContinue(S09_02_01_ApplyingSettingChanges, action))
        return false;
    emit broadcast_EnableInstrumentUtilitySettingUi(false);
    const bool isVolatile = IsVolatileInstrument();
    const int changedCalibrations = CountChangedAccessoryCalibrations();
    if (changedCalibrations < 1)
        emit broadcast_SetBusyCursor();
    else
        StartWriteProgress(EstimateApplySeconds(changedCalibrations));
    // The writes stop at the first failure, so a failed measurement setting write leaves the
    // accessory and setup settings unsent.
    const bool written = SetInstrumentMeasSettingInfoToDevice(!isVolatile) && SetInstrumentACCSettingInfoToDevice()
                         && SetInstrumentSetupInfoToDevice();
    // Progress and cursor are cleared before the result is examined, so the error path does not
    // leave them on screen.
    if (IsProgressTaskRunning()) {
        emit broadcast_CloseProgressDialog();
        StopProgressTask();
    }
    emit broadcast_UnsetCursor();
    if (!written) {
        lastSubstate = S09_02_01_ApplyingSettingChanges;
        substate = S91_ShowingCommunicationError;
        return true;
    }
    emit broadcast_UpdatedMeasSettingInfo(appData->deviceMeasConditions);
    emit broadcast_UpdatedACCSettingInfo(deviceAccSettingInfo);
    // The file is saved only for a non-volatile instrument whose measurement settings differed
    // before the write. Accessory or setup changes alone skip it.
    substate = !isVolatile && instMeasSettingChanged ? S09_02_02_WritingInstMeasCondLogFile
                                                     : S09_04_UpdatingListDataSetting;
    return true;
}

bool OP_InstrumentUtility::do_SubState_09_02_02_WritingInstMeasCondLogFile(ActionPtr& action)
{
    if (!OnlyContinue(S09_02_02_WritingInstMeasCondLogFile, action))
        return false;
    // The real file is overwritten only once the temporary one has been written, so a failure in
    // the first step leaves it untouched. The temporary file is deleted either way.
    bool saved = measConditionsConfig->WriteToInstrumentMeasConditionsTempFile(appData->deviceMeasConditions);
    if (saved)
        saved = measConditionsConfig->OverWriteInstrumentMeasConditionsFile();
    measConditionsConfig->DeleteInstrumentMeasConditionsTempFile();
    substate = saved ? S09_04_UpdatingListDataSetting : S09_02_03_ShowingInstMeasCondLogFileWriteFailed;
    return true;
}

bool OP_InstrumentUtility::do_SubState_09_02_03_ShowingInstMeasCondLogFileWriteFailed(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        AskDuringApply(MESSAGE_MSG_ERR_SAVE_SYSTEM_FILE_RETRY, MESSAGE_TITLE_APPLICATION_ERROR,
                       App::UserDialogType::Error, App::UserDialogResponseConfig::YesNo);
        DebugLogger::Log(Text("%1: Failed to write Meas setting file")
                             .arg(Text(LogName(S09_02_03_ShowingInstMeasCondLogFileWriteFailed))),
                         LogCategory::ErrorLog);
        return false;
    // Yes repeats the save as often as the user wishes. No carries on without the file, since the
    // instrument already holds the new settings by now.
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        action = Continue();
        substate = S09_02_02_WritingInstMeasCondLogFile;
        return true;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        action = Continue();
        substate = S09_04_UpdatingListDataSetting;
        return true;
    default:
        SubstateRunner::LogUnhandled(LogName(S09_02_03_ShowingInstMeasCondLogFileWriteFailed), action);
        return false;
    }
}

bool OP_InstrumentUtility::do_SubState_09_04_UpdatingListDataSetting(ActionPtr& action)
{
    if (!OnlyContinue(S09_04_UpdatingListDataSetting, action))
        return false;
    // Nothing that affects the list changed, so the label and reflection steps are skipped and the
    // Apply ends here.
    if (!listClearRequired)
        return FinishApplyInIdle();
    listClearRequired = false;
    if (appData->measurementList.empty()) {
        substate = S09_06_UpdatingDeviceLabelInMainWindow;
        return true;
    }
    // The waiting substate is set before the use case is pushed, so the next continue action
    // arrives there.
    substate = S09_05_WaitingForClearList;
    PushUseCase(UseCaseType::ClearList);
    return false;
}

bool OP_InstrumentUtility::do_SubState_09_05_WaitingForClearList(ActionPtr& action)
{
    if (!OnlyContinue(S09_05_WaitingForClearList, action))
        return false;
    substate = S09_06_UpdatingDeviceLabelInMainWindow;
    return true;
}

bool OP_InstrumentUtility::do_SubState_09_06_UpdatingDeviceLabelInMainWindow(ActionPtr& action)
{
    if (!OnlyContinue(S09_06_UpdatingDeviceLabelInMainWindow, action))
        return false;
    // Stays null when no device is connected, and the signal is still emitted with that null
    // pointer.
    std::shared_ptr<App::DeviceInfo> shown;
    if (const auto& device = appData->connectedDevice) {
        device->isIlluminanceMode = deviceAccSettingInfo.selectedAccessory == App::Accessory::Illuminance;
        device->luminanceUnit = appData->deviceMeasConditions.luminanceUnit.value;
        // The main window reads it on its own thread: a copy, never the record this thread changes.
        shown = std::make_shared<App::DeviceInfo>(*device);
    }
    emit broadcast_UpdateDeviceLabelInMainWindow(shown);
    substate = S09_07_WaitingForReflectingMeasCondition;
    PushUseCase(UseCaseType::ReflectMeasConditions);
    return false;
}

bool OP_InstrumentUtility::do_SubState_09_07_WaitingForReflectingMeasCondition(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        UpdateApplyStatus();
        // Reached first by the continue action after reflection, then by OK if the focus notice
        // was shown. The flag is dropped before asking so that the notice appears once per Apply.
        if (illuminanceSelectedOnApply) {
            illuminanceSelectedOnApply = false;
            AskDuringApply(MESSAGE_MSG_INFO_SET_FOCUS_INFINITY, MESSAGE_TITLE_INFORMATION,
                           App::UserDialogType::Information, App::UserDialogResponseConfig::Ok);
            return false;
        }
        return BackToIdleEnabled();
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        return FinishApplyInIdle();
    default:
        SubstateRunner::LogUnhandled(LogName(S09_07_WaitingForReflectingMeasCondition), action);
        return false;
    }
}

bool OP_InstrumentUtility::do_SubState_09_03_RestoringAppSettingsToInstrument(ActionPtr& action)
{
    if (!OnlyContinue(S09_03_RestoringAppSettingsToInstrument, action))
        return false;
    // Only a volatile instrument gets the application's conditions back; others keep what was
    // applied. Remote mode is set first and the chain stops at the first failure, which goes to
    // the communication error instead of exiting.
    if (IsVolatileInstrument()) {
        const bool restored = SetRemoteMode(2) && ApplyMeasConditionsToDevice(appData->appMeasConditions.measSettings)
                              && ApplyCalcSettingsToDevice(appData->appSetupInfo.calcSettings)
                              && ApplyDisplayOnRemoteModeToDevice(appData->appMeasConditions.showDataOnInstrument);
        if (!restored) {
            lastSubstate = S09_03_RestoringAppSettingsToInstrument;
            substate = S91_ShowingCommunicationError;
            return true;
        }
    }
    substate = SXX_Exiting;
    return true;
}
